// The first screen: title, intro page, the data file prompt and the loading;
// a catalogue named on the command line skips the prompt once.
#pragma once

#include "app/session.h"

namespace tovak {

void showLoadingScreen(Session& session);

}  // namespace tovak
