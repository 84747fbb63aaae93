// The run's state: one object created at start-up and passed by reference.
// The layers below see the parts of it they work on (ConsoleSession,
// TableSession); the loading screen and the error trap see all of it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "table/table_session.h"

namespace tovak {

struct Session : TableSession {
  using TableSession::TableSession;

  CatalogueFile catalogueFile;  // channel 1 while the catalogue is read
  bool trapArmed = false;
  // Where the standard catalogue is looked for when it is not in the current
  // directory, in this order (main.cpp fills it in): the data directory of
  // the install that holds the program, the program's own directory, the
  // data directory compiled in.
  std::vector<std::filesystem::path> catalogueDirs;
  // The catalogue named on the command line, loaded in place of the first
  // "Data file:" question.
  std::optional<std::string> startCatalogue;
};

// Closes every open channel: the catalogue file and the output channel.
void closeAllChannels(Session& session);

}  // namespace tovak
