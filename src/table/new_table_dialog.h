// The N command: a line, an amount and measures or rates give a new basis total.
#pragma once

#include "table/table_session.h"

namespace tovak {

void runNewTableDialog(TableSession& session);

// The basis total that makes a line of unit value `value` show the table's
// enteredAmount, in the table's mode (error 11 for rates on a zero value,
// error 6 beyond the range of a double).
double newBasisTotal(const TableState& table, double value);

}  // namespace tovak
