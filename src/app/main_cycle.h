// The program's cycle: loading screen once, then chooser and table screen for
// ever, with the error trap deciding the screen that follows a failure.
#pragma once

#include "app/session.h"

namespace tovak {

// Runs until the program ends (throws ProgramEnd).
[[noreturn]] void runMainCycle(Session& session);

}  // namespace tovak
