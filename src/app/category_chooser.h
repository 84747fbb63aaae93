// The boxed, numbered list of categories and the choice of one.
#pragma once

#include "app/session.h"

namespace tovak {

void chooseCategory(Session& session);

}  // namespace tovak
