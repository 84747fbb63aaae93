// The boxed, numbered list of categories and the choice of one.
#pragma once

#include "core/session.h"

namespace tovak {

void chooseCategory(Session& session);

}  // namespace tovak
