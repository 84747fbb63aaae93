// The N command: a line, an amount and measures or rates give a new basis total.
#pragma once

#include "core/session.h"

namespace tovak {

void runNewTableDialog(Session& session);

}  // namespace tovak
