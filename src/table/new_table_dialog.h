// The N command: a line, an amount and measures or rates give a new basis total.
#pragma once

#include "table/table_session.h"

namespace tovak {

void runNewTableDialog(TableSession& session);

}  // namespace tovak
