#include "console/pages.h"

#include <array>

#include "console/stored_pages.h"
#include "text/cp437.h"

namespace tovak {

namespace {

constexpr std::string_view EndMark = "///";
constexpr int LastPageRow = 24;
constexpr PageId AllPages[] = {PageId::ExitBox,    PageId::HelpPage,      PageId::ClosingPage,
                               PageId::CommandBox, PageId::PrecisionNote, PageId::IntroPage};

// Splits a page's UTF-8 source into code page 437 lines, up to the end mark.
std::vector<std::string> splitPage(std::string_view source) {
  std::vector<std::string> lines;
  while (!source.empty()) {
    size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line == EndMark) break;
    lines.push_back(utf8ToCp437(line));
  }
  return lines;
}

}  // namespace

// The lines of a page as code page 437 bytes, converted once on first use.
const std::vector<std::string>& pageLines(PageId page) {
  // Each page is split when it is first shown: a run shows few of them.
  static std::array<std::vector<std::string>, std::size(AllPages)> pages;
  static std::array<bool, std::size(AllPages)> split{};
  const size_t index = static_cast<size_t>(page);
  if (!split[index]) {
    pages[index] = splitPage(storedPageSource(page));
    split[index] = true;
  }
  return pages[index];
}

// Prints the page line under line from the cursor's column; once row 24 is
// reached, every further line first takes a new line and goes on row 24.
void printPage(Screen& screen, PageId page) {
  int column = screen.cursorColumn();
  int row = screen.cursorRow() - 1;
  for (const std::string& line : pageLines(page)) {
    ++row;
    if (row > LastPageRow) {
      screen.printLine("");
      row = LastPageRow;
    }
    screen.moveCursor(row, column);
    screen.printText(line);
  }
}

}  // namespace tovak
