// Dialog rows that begin at column 15, the second print zone.
#pragma once

#include <string_view>

#include "console/screen.h"

namespace tovak {

// From column 1, moves to column 15 and prints `text` ending its row.
inline void lineAtColumn15(Screen& screen, std::string_view text) {
  screen.printZoned("");
  screen.printLine(text);
}

// From column 1, moves to column 15 and prints `text`, the cursor behind it.
inline void textAtColumn15(Screen& screen, std::string_view text) {
  screen.printZoned("");
  screen.printText(text);
}

}  // namespace tovak
