// The one handler of the program's failures: a message, a key, and the
// screen that runs next, or the end of the program with a report.
#pragma once

#include "app/session.h"
#include "errors/error_codes.h"

namespace tovak {

enum class Restart { LoadingScreen, CategoryChooser, TableScreen };

// Handles `error`; returns the screen to restart, or ends the program
// (throws ProgramEnd) with the fatal report. A failure while handling ends
// the program with the fatal report of that failure.
Restart runErrorTrap(Session& session, const TovakError& error);

// Prints the fatal report of `error` and ends the program.
[[noreturn]] void fatalReport(Session& session, const TovakError& error);

}  // namespace tovak
