// The commands for scripts, which need no terminal: the category list,
// tables, the search for units, a batch of requests, and the check of a
// catalogue file. Each returns its whole output, so that nothing
// half-written reaches standard output when it fails.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "catalogue/catalogue_open.h"
#include "script/command_line.h"

namespace tovak {

struct ScriptResult {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error: whole lines, made printable by refusalLine
};

// --list, --table, --unit and --find. `catalogueDirs` are where the standard
// catalogue is looked for besides the current directory.
ScriptResult runTableCommand(const CommandLine& command, const FallbackDirs& catalogueDirs);

// --batch: the requests of `input`, one a line.
ScriptResult runBatchCommand(const CommandLine& command, const FallbackDirs& catalogueDirs, std::string_view input);

// --check FILE.
ScriptResult runCheckCommand(const CommandLine& command);

// The catalogue named on the command line, or the standard one; a Refusal
// (status 3) when it cannot be loaded.
std::unique_ptr<UnitCatalogue> loadScriptCatalogue(const CommandLine& command, const FallbackDirs& catalogueDirs);

}  // namespace tovak
