// The commands for scripts, which need no terminal: the category list, one
// table, and the check of a catalogue file. Each returns its whole output, so
// that nothing half-written reaches standard output when it fails.
#pragma once

#include <string>

#include "app/command_line.h"
#include "catalogue/catalogue_open.h"

namespace tovak {

struct ScriptResult {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error: whole lines
};

// --list and --table. `catalogueDirs` are where the standard catalogue is
// looked for besides the current directory.
ScriptResult runTableCommand(const CommandLine& command, const FallbackDirs& catalogueDirs);

// --check FILE.
ScriptResult runCheckCommand(const CommandLine& command);

}  // namespace tovak
