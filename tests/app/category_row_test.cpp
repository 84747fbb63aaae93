#include "app/category_row.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp437.h"

namespace tovak {
namespace {

TEST(CategoryRow, NameDotsAndSymbolFillFortySevenCharacters) {
  struct Case {
    std::string name, symbol, expected;
  };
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

}  // namespace
}  // namespace tovak
