// CurrentDir now lives with the other shared test helpers; this header is
// kept for the files that still include it by this name.
#pragma once

#include "support/test_support.h"
