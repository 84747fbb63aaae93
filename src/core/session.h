// The run's state: one object created at start-up and passed by reference.
#pragma once

#include <filesystem>
#include <string>

#include "console/text_console.h"
#include "core/catalogue.h"
#include "core/catalogue_reader.h"
#include "table/output_channel.h"

namespace tovak {

struct Session {
  explicit Session(TextConsole& c) : console(c) {}

  TextConsole& console;
  UnitCatalogue catalogue;
  TableState table;
  OutputChannel channel;      // channel 1 while a table is shown
  CatalogueFile catalogueFile;  // channel 1 while the catalogue is read
  std::string lastKey;        // the key reader's last result
  bool trapArmed = false;
  // Where the standard catalogue is looked for when it is not in the current
  // directory: the installed data directory, then beside the executable.
  std::vector<std::filesystem::path> catalogueDirs;
};

// Closes every open channel: the catalogue file and the output channel.
void closeAllChannels(Session& session);

}  // namespace tovak
