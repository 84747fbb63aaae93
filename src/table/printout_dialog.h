// The P command: sends the next showing to a printer, a disk file or neither.
#pragma once

#include "core/session.h"

namespace tovak {

void runPrintoutDialog(Session& session);

}  // namespace tovak
