// The stored pages: their exact texts, the closing page's shape, and where
// printPage puts each line (straight down, rising from row 24 once there).
#include "console/pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/headless.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace tovak {
namespace {

// A page's lines as UTF-8 text, for comparing with the texts written here.
std::vector<std::string> utf8Lines(PageId page) {
  // The stored lines are code page 437 bytes, one to a glyph. After the conversion a box character
  // takes three bytes, so these strings serve for comparing, but their size is not a number of
  // columns.
  std::vector<std::string> lines;
  for (const std::string& line : pageLines(page)) lines.push_back(cp437StringToUtf8(line));
  return lines;
}

using test::cellsText;
using test::repeated;

// A page whose whole text is compared line by line; the name only labels a failure.
struct FixedPage {
  const char* name;
  PageId page;
  // In UTF-8 as written in the source. An empty string is a line of the page and counts, also at
  // the end, where it moves the cursor down one more row.
  std::vector<std::string> lines;
};

const std::vector<FixedPage>& fixedPages() {
  // Built once, on the first call, so the reference handed out stays valid for the rest of the
  // run.
  static const std::vector<FixedPage> pages = {
      {"ExitBox",
       PageId::ExitBox,
       {"┌════════════════════════┐", "│                        │", "│    Are you through     │",
        "│                        │", "│         using          │", "│                        │",
        "│ 'Tovak! Tovak! Tovak!' │", "│                        │", "│        (y/n)?          │",
        "│                        │", "└════════════════════════┘"}},
      {"HelpPage",
       PageId::HelpPage,
       {"",
        " After you choose a CATEGORY OF MEASUREMENT (for example, AREA) from a numbered",
        " list, TTT displays a table with the units for that category and appropriate",
        " values based on a common unit (for example, SQUARE METRE) having a value of",
        " exactly 1.",
        "",
        " You are then offered a choice of one-key commands:",
        "",
        "  <SPACE BAR> - To SCROLL more of a large table onto the screen.",
        "",
        "          <N> - To generate a NEW TABLE of equivalent measures or rates, con-",
        "                sistent with one of the lines having a value you will specify.",
        "                'Rates' relate even unlike units: $x per foot determines $y",
        "                per yard.  'Per' appears on every line of rate tables.",
        "",
        "          <P> - To PRINTOUT the whole table on paper, or to a disk file.",
        "",
        "          <C> - To change to a different CATEGORY of units.",
        "",
        "   <E> or <X> - To EXIT the program, returning to the computer system prompt.",
        "",
        ""}},
      {"CommandBox",
       PageId::CommandBox,
       {"┌════════════════════════┐", "│ Scroll       Space Bar │", "│ New Table            n │",
        "│ Category Change      c │", "│ Printout the Table   p │", "│ Exit                 x │",
        "└════════════════════════┘"}},
      {"PrecisionNote",
       PageId::PrecisionNote,
       {"     Note!  It will always remain for you to  ROUND OFF  the amounts dis-",
        "     played!  The correct precision for your current application is not",
        "     likely to be as many digits as the computer shows.  The number of",
        "     digits that are really appropriate for your use will be limited by:", "",
        "      - The precision of your original measurements. (Amounts can never",
        "        be more precise than your LEAST precise measurement!)", "",
        "      - The actual meaning of the units used.  For example, a 'yard' has",
        "        been defined precisely, but a 'pace' is a rough measurement.", "", ""}},
  };
  return pages;
}

TEST(StoredPages, FixedPagesHoldExactlyTheirTexts) {
  for (const FixedPage& fixed : fixedPages()) {
    SCOPED_TRACE(fixed.name);
    EXPECT_EQ(utf8Lines(fixed.page), fixed.lines);
  }
}

TEST(StoredPages, IntroPageHasItsTextsAndAFullWidthBoxWithA42CharacterNotice) {
  std::vector<std::string> lines = utf8Lines(PageId::IntroPage);
  ASSERT_EQ(lines.size(), 16u);
  // The indexes count from 0 and skip 7; the trace adds 1 to name the line as a reader would count
  // it.
  const std::vector<std::pair<size_t, std::string>> fixed = {
      {0, "  TOVAK! TOVAK! TOVAK! displays and prints TABLES OF EQUIVALENT MEASURES and"},
      {1, "  equivalent rates.  Units of all kinds, in all disciplines, are compared in"},
      {2, "  tables which you can adjust immediately for a given case or problem."},
      {3, ""},
      {4, ""},
      {5, "╔" + repeated("═", 78) + "╗"},
      {6, "║ π      ╔╦╦╦╦╦╦╦╗            TOVAK! TOVAK! TOVAK!            ╔╦╦╦╦╦╦╦╗     $  ║"},
      {8, "╚" + repeated("═", 78) + "╝"},
      {9, ""},
      {10, ""},
      {11, "      To load a custom data file of unit categories, names, symbols, and"},
      {12, "      multipliers, enter the file specification now."},
      {13, ""},
      {14, "      Otherwise, to load the standard file, ZARAduz in the default disk"},
      {15, "      directory, just press ENTER alone."},
  };
  for (const auto& [index, text] : fixed) {
    SCOPED_TRACE("line " + std::to_string(index + 1));
    EXPECT_EQ(lines[index], text);
  }
  // Taken as code page bytes, so that substr cuts by columns: 19 for the left edge, 42 for the
  // notice and 19 for the right edge make 80. Cutting the UTF-8 text at these offsets could split
  // a glyph.
  const std::string& line8 = pageLines(PageId::IntroPage)[7];
  ASSERT_EQ(line8.size(), 80u);
  EXPECT_EQ(cp437StringToUtf8(line8.substr(0, 19)), "║    µ   ╚╩╩╩╩╩╩╩╝ ");
  EXPECT_EQ(cp437StringToUtf8(line8.substr(61)), " ╚╩╩╩╩╩╩╩╝   Ω    ║");
  std::string notice = line8.substr(19, 42);
  EXPECT_NE(notice.find_first_not_of(' '), std::string::npos);
  // Holds for either signedness of char: a byte from 128 up is negative when char is signed and
  // fails the first comparison, and otherwise fails the second.
  for (char c : notice) EXPECT_TRUE(c >= 32 && c < 127) << "notice byte " << int(uint8_t(c));
}

TEST(StoredPages, EveryLineFitsAndNoneEndsInABlank) {
  const std::vector<std::pair<PageId, size_t>> counts = {
      {PageId::ExitBox, 11},   {PageId::HelpPage, 22},      {PageId::ClosingPage, 24},
      {PageId::CommandBox, 7}, {PageId::PrecisionNote, 12}, {PageId::IntroPage, 16}};
  for (const auto& [page, count] : counts) {
    SCOPED_TRACE(static_cast<int>(page));
    const std::vector<std::string>& lines = pageLines(page);
    ASSERT_EQ(lines.size(), count);
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 80u) << line;
      // The test for an empty line must come first, since back() may not be called on an empty
      // string.
      EXPECT_FALSE(!line.empty() && line.back() == ' ') << '"' << line << '"';
      EXPECT_NE(line, "///");
    }
  }
}

TEST(StoredPages, ClosingPageIsTextInTheProgramsOwnGlyphs) {
  // No character fell back to '?' when the UTF-8 source was converted.
  for (const std::string& line : pageLines(PageId::ClosingPage)) {
    // This also means that the closing page cannot contain a question mark of its own.
    EXPECT_EQ(line.find('?'), std::string::npos) << cp437StringToUtf8(line);
    // Without the cast, glyphs from 128 up would be negative where char is signed and would fail
    // the comparison.
    for (char c : line) EXPECT_GE(static_cast<uint8_t>(c), 32) << cp437StringToUtf8(line);
  }
}

// Fills every row of the screen with a label, so moves and scrolls show.
void labelRows(Screen& screen) {
  // The window is reset and the cursor ends behind the last label, so a test sets its own window
  // and start position after calling this.
  screen.resetPrintWindow();
  for (int row = 1; row <= 25; ++row) {
    screen.moveCursor(row, 1);
    screen.printText("row" + std::to_string(row));
  }
}

struct Placement {
  const char* name;
  PageId page;
  int row, column;  // where the page starts
  // Equals row plus the number of lines less 1: ExitBox has 11 lines and starts on row 7, so it
  // ends on row 17.
  int lastRow;      // the row of its last line
};

TEST(PrintPage, PagesThatFitGoStraightDownFromTheCursorWithoutScrolling) {
  const Placement cases[] = {
      {"ExitBox", PageId::ExitBox, 7, 27, 17},
      {"IntroPage", PageId::IntroPage, 4, 1, 19},
      {"PrecisionNote", PageId::PrecisionNote, 9, 1, 20},
      {"ClosingPage", PageId::ClosingPage, 1, 1, 24},
      {"CommandBox", PageId::CommandBox, 2, 50, 8},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    labelRows(screen);
    // Row 25 lies outside this window and must keep its label. ClosingPage is the tightest case:
    // its 24 lines from row 1 end exactly on row 24.
    screen.setPrintWindow(1, 24);
    screen.moveCursor(c.row, c.column);
    printPage(screen, c.page);
    const std::vector<std::string>& lines = pageLines(c.page);
    // Checks the table itself first, so that a page that gains or loses a line is reported here
    // and not as a wrong cursor row.
    ASSERT_EQ(c.lastRow - c.row + 1, static_cast<int>(lines.size()));
    for (size_t k = 0; k < lines.size(); ++k) {
      // An empty line writes nothing and leaves the old label in place, so there is no text to
      // compare.
      if (lines[k].empty()) continue;
      EXPECT_EQ(cellsText(screen, c.row + static_cast<int>(k), c.column, lines[k].size()),
                cp437StringToUtf8(lines[k]))
          << "line " << k + 1;
    }
    // The cursor stands behind the last line, and nothing scrolled.
    EXPECT_EQ(screen.cursorRow(), c.lastRow);
    // ExitBox starts in column 27 and its last line has 26 glyphs, which gives column 53.
    // PrecisionNote ends with an empty line, so its cursor stays in column 1.
    EXPECT_EQ(screen.cursorColumn(), c.column + static_cast<int>(lines.back().size()));
    // ClosingPage starts on row 1 and has no row above it.
    if (c.row > 1) {
      EXPECT_EQ(rowText(screen, c.row - 1).substr(0, 3), "row");
    }
    EXPECT_EQ(rowText(screen, 25), "row25");
  }
}

TEST(PrintPage, EmptyLinesMoveDownWithoutWriting) {
  Screen screen;
  labelRows(screen);
  screen.setPrintWindow(1, 24);
  screen.moveCursor(9, 1);
  printPage(screen, PageId::PrecisionNote);
  // Lines 5, 8, 11 and 12 of the note are empty: rows 13, 16, 19, 20 keep their labels.
  for (int row : {13, 16, 19, 20}) EXPECT_EQ(rowText(screen, row), "row" + std::to_string(row));
  // Index 5 is the sixth line, and 9 + 5 is row 14: the empty fifth line wrote nothing but still
  // took up row 13.
  EXPECT_EQ(rowText(screen, 14), cp437StringToUtf8(pageLines(PageId::PrecisionNote)[5]));
}

TEST(PrintPage, HelpPageRisesFromRowTwentyFour) {
  Screen screen;
  labelRows(screen);
  // The window starts at row 2, so row 1 must stay put like row 25 while the rows between them
  // scroll.
  screen.setPrintWindow(2, 24);
  screen.moveCursor(24, 1);
  printPage(screen, PageId::HelpPage);
  std::vector<std::string> lines = utf8Lines(PageId::HelpPage);
  // Going from each line to the next scrolls once, 21 times for 22 lines. Line k is followed by 22
  // - k scrolls and so ends on row 24 - (22 - k), which is k + 2.
  for (int k = 1; k <= 22; ++k) {
    SCOPED_TRACE("line " + std::to_string(k));
    // The first line is empty and printed on row 24 over its label, which
    // then scrolls up with the rest; line k ends on row k + 2.
    if (k == 1) {
      EXPECT_EQ(rowText(screen, 3), "row24");
    } else {
      // The empty lines after the first compare equal to "" here because a scroll brings in a
      // blank row; no label lies beneath them as it does when a page goes straight down.
      EXPECT_EQ(rowText(screen, k + 2), lines[k - 1]);
    }
  }
  // The same 21 scrolls carry the label of row 23 up to row 2; the labels of rows 2 to 22 have
  // left the window.
  EXPECT_EQ(rowText(screen, 2), "row23");
  EXPECT_EQ(rowText(screen, 1), "row1");
  EXPECT_EQ(rowText(screen, 25), "row25");
  EXPECT_EQ(screen.cursorRow(), 24);
  // The last line of the page is empty, so the cursor stays in the start column.
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(PrintPage, AStartColumnIsKeptWhenThePageRisesFromTheBottom) {
  Screen screen;
  labelRows(screen);
  screen.setPrintWindow(1, 24);
  screen.moveCursor(20, 50);
  printPage(screen, PageId::CommandBox);
  // Seven lines from row 20: five fit, the last two scroll the window twice,
  // so the box ends up on rows 18 to 24, still from column 50.
  std::vector<std::string> lines = utf8Lines(PageId::CommandBox);
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    // The width is written as 26 cells because lines holds UTF-8 here, where size() would count
    // three bytes for each box glyph.
    EXPECT_EQ(cellsText(screen, 18 + k, 50, 26), lines[k]);
  }
  // Two scrolls drop the labels of rows 1 and 2 and bring row 3 to the top.
  EXPECT_EQ(rowText(screen, 1), "row3");
  EXPECT_EQ(rowText(screen, 25), "row25");
  EXPECT_EQ(screen.cursorRow(), 24);
  // Start column 50 plus the 26 glyphs of the bottom border.
  EXPECT_EQ(screen.cursorColumn(), 76);
}

}  // namespace
}  // namespace tovak
