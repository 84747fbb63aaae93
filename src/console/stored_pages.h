// The stored pages' source text, built into the program from data/pages/*.txt
// when the project is configured (see the generated stored_pages.cpp).
#pragma once

#include <string_view>

#include "console/pages.h"

namespace tovak {

// The page's file as UTF-8 text, its lines ended by line feeds and closed by
// the end mark.
std::string_view storedPageSource(PageId page);

}  // namespace tovak
