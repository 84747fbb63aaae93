// The table screen: showings of the chosen category's table with the pauses
// and the one-key commands. Returns on C.
#pragma once

#include "table/table_session.h"

namespace tovak {

void runTableScreen(TableSession& session);

}  // namespace tovak
