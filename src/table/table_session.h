// The part of the run's state that the table screen and its dialogs work on:
// the loaded catalogue, the current table and the output channel.
#pragma once

#include "catalogue/catalogue.h"
#include "console/console_session.h"
#include "table/output_channel.h"

namespace tovak {

struct TableSession : ConsoleSession {
  // The channel sends the console's screen before it may block.
  explicit TableSession(TextConsole& c) : ConsoleSession(c) { channel.console = &c; }

  UnitCatalogue catalogue;
  TableState table;
  OutputChannel channel;  // channel 1 while a table is shown
};

}  // namespace tovak
