#include "compute/table_amounts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "errors/error_codes.h"
#include "table/table_fixture.h"

namespace tovak {
namespace {

// The catalogue of test::lengthCategory, located at its first showing.
struct LengthTable {
  std::unique_ptr<UnitCatalogue> catalogue = std::make_unique<UnitCatalogue>();
  TableState table;

  explicit LengthTable(TableMode mode = TableMode::Measures) {
    test::fillCatalogue(*catalogue, {test::lengthCategory()});
    table.chosenNumber = 1;
    table.category = 1;
    table.mode = static_cast<int16_t>(mode);
    table.enteredAmount = 1.0;
    startFirstShowing(table);
    locateCategory(*catalogue, table, 1);
  }
  int index(int line) const { return table.firstIndex + line; }
};

int raisedCode(const auto& action) {
  try {
    action();
  } catch (const TovakError& error) {
    return error.code();
  }
  return 0;
}

TEST(TableAmounts, AFirstShowingIsOneCommonUnitInEveryMode) {
  LengthTable measures;
  EXPECT_DOUBLE_EQ(lineAmount(*measures.catalogue, measures.table, measures.index(1)), 1.0);
  EXPECT_DOUBLE_EQ(lineAmount(*measures.catalogue, measures.table, measures.index(2)), 1.0 / 0.3048);
  LengthTable rates(TableMode::Rates);
  EXPECT_DOUBLE_EQ(lineAmount(*rates.catalogue, rates.table, rates.index(4)), 1609.344);
  EXPECT_DOUBLE_EQ(firstShowingAmount(0.3048), 1.0 / 0.3048);
  EXPECT_DOUBLE_EQ(firstShowingRate(0.3048), 0.3048);
}

// A fit makes the basis line read the amount entered, in both modes, and
// leaves the entered amount at 1 as the dialog does.
TEST(TableAmounts, AFitMakesTheBasisLineReadItsAmount) {
  for (const TableMode mode : {TableMode::Measures, TableMode::Rates}) {
    SCOPED_TRACE(static_cast<int>(mode));
    LengthTable t(mode);
    t.table.basisLine = 3;  // inch
    fitTable(*t.catalogue, t.table, {true, 12.0});
    EXPECT_DOUBLE_EQ(lineAmount(*t.catalogue, t.table, t.index(3)), 12.0);
    EXPECT_EQ(t.table.enteredAmount, 1.0);
    const double foot = lineAmount(*t.catalogue, t.table, t.index(2));
    EXPECT_DOUBLE_EQ(foot, mode == TableMode::Rates ? 12.0 * 0.3048 / 0.0254 : 1.0);
  }
}

// Double precision works from the catalogue's decimals with one rounding:
// 12 inches are exactly 1 foot, and the basis line reads the amount given.
TEST(TableAmounts, DoublePrecisionRoundsTheRatioOfTheDecimalsOnce) {
  LengthTable t;
  t.table.basisLine = 3;
  const TableFit fit{true, 12.0};
  fitTable(*t.catalogue, t.table, fit);
  EXPECT_EQ(doublePrecisionAmount(*t.catalogue, t.table, fit, t.index(2)), 1.0);
  EXPECT_EQ(doublePrecisionAmount(*t.catalogue, t.table, fit, t.index(3)), 12.0);
  EXPECT_EQ(doublePrecisionAmount(*t.catalogue, t.table, {}, t.index(4)), 1.0 / 1609.344);
}

// Beyond a single the screen's amount is an overflow (error 6); the script's
// single-precision amount is none, and a double beyond its range too.
TEST(TableAmounts, OverflowIsErrorSixOnTheScreenAndNoneForScripts) {
  LengthTable t;
  t.table.basisLine = 5;  // micrometre
  fitTable(*t.catalogue, t.table, {true, 1e36});
  const double mile = lineAmount(*t.catalogue, t.table, t.index(4));
  EXPECT_FALSE(beyondSingle(mile));
  const double metre = lineAmount(*t.catalogue, t.table, t.index(1));
  EXPECT_TRUE(beyondSingle(metre * 1e10));
  EXPECT_TRUE(beyondSingle(FLT_MAX * 2.0));
  EXPECT_FALSE(beyondSingle(FLT_MAX));
  t.table.basisTotal = 1e305;
  EXPECT_EQ(raisedCode([&] { lineAmount(*t.catalogue, t.table, t.index(5)); }), ErrorCode::Overflow);
  EXPECT_FALSE(lineAmounts(*t.catalogue, t.table, {}, t.index(5), false).single.has_value());
  t.table.basisLine = 4;  // 1e300 miles are beyond a double in micrometres
  EXPECT_FALSE(doublePrecisionAmount(*t.catalogue, t.table, {true, 1e300}, t.index(5)).has_value());
  EXPECT_TRUE(doublePrecisionAmount(*t.catalogue, t.table, {true, 1e300}, t.index(1)).has_value());
  t.table.basisTotal = 1e30;
  EXPECT_TRUE(lineAmounts(*t.catalogue, t.table, {}, t.index(4), false).single.has_value());
}

TEST(TableAmounts, NewBasisTotalsRefuseRatesOnZeroAndOverflow) {
  TableState table;
  // A proportional unit of the value given.
  auto unit = [](double value) { return UnitEntry{"u", "u", value}; };
  table.enteredAmount = 5.0;
  table.mode = static_cast<int16_t>(TableMode::Rates);
  EXPECT_EQ(raisedCode([&] { newBasisTotal(table, unit(0.0)); }), ErrorCode::DivisionByZero);
  EXPECT_DOUBLE_EQ(newBasisTotal(table, unit(2.0)), 2.5);
  table.mode = static_cast<int16_t>(TableMode::Measures);
  EXPECT_DOUBLE_EQ(newBasisTotal(table, unit(2.0)), 10.0);
  table.enteredAmount = 1e300;
  EXPECT_EQ(raisedCode([&] { newBasisTotal(table, unit(1e10)); }), ErrorCode::Overflow);
}

// One call gives a script's line everything: the screen's amount, its single
// and, when asked for, the double from the decimals.
TEST(TableAmounts, ALineIsComputedAtOnce) {
  LengthTable t;
  t.table.basisLine = 3;
  const TableFit fit{true, 12.0};
  fitTable(*t.catalogue, t.table, fit);
  const LineAmounts foot = lineAmounts(*t.catalogue, t.table, fit, t.index(2), true);
  EXPECT_FALSE(foot.stops);
  EXPECT_EQ(foot.shown, lineAmount(*t.catalogue, t.table, t.index(2)));
  EXPECT_EQ(foot.single, static_cast<float>(foot.shown));
  EXPECT_EQ(foot.exact, 1.0);
  EXPECT_FALSE(lineAmounts(*t.catalogue, t.table, fit, t.index(2), false).exact.has_value());
}

TEST(TableAmounts, AZeroValueOrBasisStopsTheShowing) {
  LengthTable t;
  EXPECT_FALSE(stopsOnZeroValue(*t.catalogue, t.table, t.index(1)));
  t.catalogue->unit(t.index(2)).value = 0.0;
  EXPECT_TRUE(stopsOnZeroValue(*t.catalogue, t.table, t.index(2)));
  EXPECT_TRUE(lineAmounts(*t.catalogue, t.table, {}, t.index(2), true).stops);
  t.table.basisTotal = -1.0;
  EXPECT_TRUE(stopsOnZeroValue(*t.catalogue, t.table, t.index(1)));
}

// The first line that stops a showing, found at once, is the first that
// lineStops names line by line, in both precisions: a zero value on a line,
// a basis total or a fitted basis line that cannot be computed from, or none.
TEST(TableAmounts, TheFirstStoppingLineIsTheFirstThatStops) {
  struct Case {
    const char* what;
    int zeroLine;  // 0: none
    double basisTotal;
    bool fitted;
    int basisLine;
  };
  const Case cases[] = {
      {"no zero", 0, 1.0, false, 1},
      {"a zero on line 2", 2, 1.0, false, 1},
      {"a zero on the last line", -1, 1.0, false, 1},
      {"a basis total below zero", 0, -1.0, false, 1},
      {"a fitted basis line of zero value", 2, 1.0, true, 2},
      {"a fitted basis line beside a zero", 3, 1.0, true, 1},
  };
  for (const Case& c : cases) {
    for (const bool exact : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (exact ? ", exact" : ", single"));
      LengthTable t;
      const int lines = t.table.endIndex - t.table.firstIndex - 1;
      ASSERT_GE(lines, 3);
      if (c.zeroLine != 0) t.catalogue->unit(t.index(c.zeroLine > 0 ? c.zeroLine : lines)).value = 0.0;
      t.table.basisTotal = c.basisTotal;
      t.table.basisLine = static_cast<int16_t>(c.basisLine);
      const TableFit fit{c.fitted, 1.0};
      int expected = t.table.endIndex;
      for (int index = t.index(1); index < t.table.endIndex && expected == t.table.endIndex; ++index) {
        if (lineStops(*t.catalogue, t.table, fit, index, exact)) expected = index;
      }
      EXPECT_EQ(firstStoppingIndex(*t.catalogue, t.table, fit, exact), expected);
    }
  }
  // A table without lines has none that stops.
  LengthTable empty;
  empty.table.endIndex = static_cast<int16_t>(empty.table.firstIndex + 1);
  EXPECT_EQ(firstStoppingIndex(*empty.catalogue, empty.table, {}, true), empty.table.endIndex);
}

}  // namespace
}  // namespace tovak
