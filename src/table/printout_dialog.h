// The P command: sends the next showing to a printer, a disk file or neither.
#pragma once

#include "table/table_session.h"

namespace tovak {

void runPrintoutDialog(TableSession& session);

}  // namespace tovak
