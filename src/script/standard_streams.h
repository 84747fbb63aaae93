// The commands for scripts on the process's own streams: a command's output
// on standard output and its messages on standard error, a batch answered as
// its requests come on standard input, a closed pipe ending the program as
// it ends a filter.
#pragma once

#include <string>

#include "catalogue/catalogue_open.h"
#include "script/command_line.h"

namespace tovak {

// Runs the command line when it needs no terminal and returns its exit
// status; -1 for the screens.
int runScriptFace(const CommandLine& command, const FallbackDirs& catalogueDirs);

// Writes a message to standard error with its control bytes made visible;
// `text` is whole lines.
void printError(const std::string& text);

}  // namespace tovak
