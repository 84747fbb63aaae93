// The six stored text pages and how one is printed at the cursor.
#pragma once

#include <string>
#include <vector>

#include "console/screen.h"

namespace tovak {

enum class PageId { ExitBox, HelpPage, ClosingPage, CommandBox, PrecisionNote, IntroPage };

// The lines of a page as code page 437 bytes, without the closing end mark.
const std::vector<std::string>& pageLines(PageId page);

// Prints the page line under line from the cursor; past row 24 each further
// line first takes a new line and is printed on row 24.
void printPage(Screen& screen, PageId page);

}  // namespace tovak
