/*
 * Checks the pieces of a framed chooser row: its start with number, name, dots and symbol, the two
 * borders, and the whole row. Row texts hold one code page 437 byte per character, so sizes and
 * offsets count screen columns; they become UTF-8 only to be compared with box-drawing literals.
 * The last test draws each entry twice on a Screen, once from separate pieces and once as a single
 * string, and requires the same result.
 */
#include "app/category_row.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace tovak {
namespace {

// The row start alone.
std::string chooserRowStart(int16_t number, const CategoryEntry& entry) {
  std::string row;
  appendChooserRowStart(row, number, entry);
  return row;
}

// The name, dots and symbol of a row start: its 47 characters after the
// bar, the number and the bar with its blank.
std::string nameAndSymbol(const std::string& name, const std::string& symbol) {
  // The 7 skipped bytes are the bar (1), the number field (4), the second bar (1) and its blank
  // (1).
  return chooserRowStart(1, CategoryEntry{name, symbol}).substr(7, NameAndSymbolWidth);
}

TEST(CategoryRow, NameDotsAndSymbolFillFortySevenCharacters) {
  struct Case {
    std::string name, symbol, expected;
  };
  // Dots fill what name and symbol leave of 47: "LENGTH !!" takes 9 and "m" 1, so 37 dots stand
  // between them.
  const Case cases[] = {
      {"LENGTH !!", "m", "LENGTH !!.....................................m"},
      {"", "", std::string(47, '.')},
      {"AREA", "", "AREA..........................................."},
      {std::string(46, 'N'), "s", std::string(46, 'N') + "s"},
      // Longer than the width: the name gives way, the symbol stays whole.
      {std::string(50, 'N'), "km", std::string(45, 'N') + "km"},
      {"NAME", std::string(47, 'S'), std::string(47, 'S')},
      {"NAME", std::string(60, 'S'), std::string(47, 'S')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " / " + c.symbol);
    EXPECT_EQ(nameAndSymbol(c.name, c.symbol), c.expected);
    // Starting from a non-empty string shows that the call appends and keeps what the caller
    // already had.
    std::string row = "row ";
    appendChooserRowStart(row, 1, CategoryEntry{c.name, c.symbol});
    EXPECT_EQ(row, "row " + chooserRowStart(1, CategoryEntry{c.name, c.symbol}));
  }
}

TEST(CategoryRow, RowStartAndBordersSpanTheBox) {
  EXPECT_EQ(cp437StringToUtf8(chooserTopBorder()),
            "╔════╦═════════════════════════════════════════════════╦════╗");
  EXPECT_EQ(cp437StringToUtf8(chooserBottomBorder()),
            "╚════╩═════════════════════════════════════════════════╩════╝");
  EXPECT_EQ(chooserTopBorder().size(), 61u);
  EXPECT_EQ(chooserBottomBorder().size(), 61u);
  // Columns 10 to 65: the bar, " ## ", "║ ", 47 characters and " ║".
  std::string start = chooserRowStart(7, CategoryEntry{"TIME !!", "s"});
  EXPECT_EQ(start.size(), 56u);
  EXPECT_EQ(cp437StringToUtf8(start),
            "║  7 ║ TIME !!.......................................s ║");
  EXPECT_EQ(cp437StringToUtf8(chooserRowStart(42, CategoryEntry{std::string(60, 'x'), "m"})),
            "║ 42 ║ " + std::string(46, 'x') + "m ║");
}

// The cells of rows 5 and 6 and the cursor after `print` from row 5, column 10.
template <typename Print>
std::string printedFromColumnTen(Print print) {
  // Row 6 is captured too, so text that spills past row 5 shows up as a difference.
  Screen screen;
  screen.moveCursor(5, 10);
  screen.setColours(0, 7);
  print(screen);
  std::string cells;
  for (int row : {5, 6}) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      cells += {static_cast<char>(cell.code), static_cast<char>('0' + cell.colours.foreground),
                static_cast<char>('0' + cell.colours.background)};
    }
  }
  // Equal cells are not enough: a later print depends on the cursor and on a pending wrap, so both
  // join the result.
  return cells + std::to_string(screen.rawRow()) + "," + std::to_string(screen.rawColumn()) +
         (screen.wrapPending() ? " wrap" : "");
}

TEST(CategoryRow, WholeRowLeavesTheScreenOfItsPieces) {
  const CategoryEntry entries[] = {{"TIME !!", "s"},
                                   {std::string(60, 'x'), "m"},
                                   {"NAME", std::string(50, 'S')},
                                   {"BELL\x07LINE\x0a", "\x0d\x1c"}};
  for (const CategoryEntry& entry : entries) {
    // Steps by 1 up to 120, across the limit at 99, then by 97 up to 993.
    for (int n = 1; n <= 1000; n += n < 120 ? 1 : 97) {
      SCOPED_TRACE(testing::Message() << entry.name << " " << n);
      const auto number = static_cast<int16_t>(n);
      std::string row = "kept";
      const bool whole = appendChooserRow(row, number, entry);
      EXPECT_EQ(whole, n <= 99);
      if (!whole) {
        EXPECT_EQ(row, "kept");
        continue;
      }
      ASSERT_TRUE(row.starts_with("kept"));
      row.erase(0, 4);
      EXPECT_EQ(row.size(), 61u);
      // The start fills columns 10 to 65 and the free number follows at 66: " 42 " ends at 69,
      // just before the closing bar at 70, while " 100 " would cover that column.
      const std::string pieces = printedFromColumnTen([&](Screen& screen) {
        screen.printGlyphs(chooserRowStart(number, entry));
        screen.printText(formatFreeNumber(number));
        screen.tabTo(70);
        screen.printText(chooserRowEnd());
      });
      EXPECT_EQ(printedFromColumnTen([&](Screen& screen) { screen.printGlyphs(row); }), pieces);
    }
  }
  std::string row;
  ASSERT_TRUE(appendChooserRow(row, 7, CategoryEntry{"TIME !!", "s"}));
  EXPECT_EQ(cp437StringToUtf8(row),
            "║  7 ║ TIME !!.......................................s ║ 7  ║");
}

}  // namespace
}  // namespace tovak
