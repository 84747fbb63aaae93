// The commands for scripts on the process's own streams: a command's output
// on standard output and its messages on standard error, a batch answered as
// its requests come on standard input, a closed pipe ending the program as
// it ends a filter.
#pragma once

#include <string>

#include "catalogue/catalogue_open.h"
#include "script/command_line.h"
#include "script/commands.h"

namespace tovak {

// Runs the command line when it needs no terminal and returns its exit
// status; -1 for the screens. A one-answer command (--list, --table, --unit,
// --find) leaves the catalogue it loaded in `kept`, its output written: the
// process ends right after, and giving its memory back at once spares the
// freeing of some 600 names one by one (a tenth of the program's own work
// in such a process).
int runScriptFace(const CommandLine& command, const FallbackDirs& catalogueDirs, ScriptCatalogue& kept);

// Writes a message to standard error with its control bytes made visible;
// `text` is whole lines.
void printError(const std::string& text);

}  // namespace tovak
