// The first screen: title, intro page, the data file prompt and the loading.
#pragma once

#include "app/session.h"

namespace tovak {

void showLoadingScreen(Session& session);

}  // namespace tovak
