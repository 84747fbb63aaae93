// The catalogue's lookups: aliases by example symbol, and a category's
// stretch of the unit table with its basis line.
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text/strings.h"

namespace tovak {
namespace {

// A catalogue filled as the reader fills it, from entry 2 on.
class CatalogueLookup : public testing::Test {
 protected:
  struct Unit {
    std::string name;
    std::string symbol;
  };
  struct Category {
    std::string name;
    std::string exampleSymbol;
    std::vector<Unit> units;
  };

  void fill(const std::vector<Category>& categories) {
    int index = 1;
    int number = 0;
    for (const Category& category : categories) {
      catalogue->category(++number) = {category.name, category.exampleSymbol};
      for (const Unit& unit : category.units)
        catalogue->unit(++index) = {unit.name, unit.symbol, 1.0};
      catalogue->unit(++index).name = "///";
    }
    catalogue->categoryCount = static_cast<int16_t>(number);
    catalogue->lastFilledUnit = static_cast<int16_t>(index);
  }

  // Locates `category` with a table state as the chooser leaves it.
  TableState locate(int16_t category) {
    TableState state;
    locateCategory(*catalogue, state, category);
    return state;
  }

  std::unique_ptr<UnitCatalogue> catalogue = std::make_unique<UnitCatalogue>();
};

TEST_F(CatalogueLookup, CategoriesFollowEachOtherBetweenEndMarks) {
  fill({{"LENGTH", "m", {{"metre", "m"}, {"foot", "ft"}}},
        {"EMPTY", "e", {}},
        {"MASS", "g", {{"gram", "g"}}}});
  struct Case {
    int16_t category;
    int16_t first, end, basis;
  };
  const std::vector<Case> cases = {
      {1, 1, 4, 1},  // category 1 opens at entry 1: line 1 is entry 2
      {2, 4, 5, 0},  // no units: end right after first
      {3, 5, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category));
    const TableState state = locate(c.category);
    EXPECT_EQ(state.firstIndex, c.first);
    EXPECT_EQ(state.endIndex, c.end);
    EXPECT_EQ(state.basisLine, c.basis);
  }
  EXPECT_EQ(catalogue->unit(1).name, "///");
}

TEST_F(CatalogueLookup, BasisLineIsTheLastUnitWithTheExactExampleSymbol) {
  fill({{"TWO", "m", {{"a", "m"}, {"b", "x"}, {"c", "m"}, {"d", "y"}}},
        {"CASE", "Ft", {{"foot", "ft"}, {"FOOT", "FT"}, {"padded", " Ft"}}}});
  EXPECT_EQ(locate(1).basisLine, 3);
  // Symbols that differ in case or by a blank do not match; basisLine keeps
  // what it held.
  TableState state;
  state.basisLine = 7;
  locateCategory(*catalogue, state, 2);
  EXPECT_EQ(state.basisLine, 7);
  EXPECT_EQ(locate(2).basisLine, 0);
}

TEST_F(CatalogueLookup, AliasesResolveToTheFirstCategoryWithTheSymbol) {
  fill({{"LENGTH", "m", {{"metre", "m"}}},
        {"MASS", "g", {{"gram", "g"}}},
        {"DISTANCE", "m", {}},
        {"WEIGHT", "g", {}},
        {"CASE", "M", {}}});
  const std::vector<std::pair<int16_t, int16_t>> cases = {{1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 5}};
  const std::vector<int16_t> every = resolveEveryCategory(*catalogue);
  ASSERT_EQ(every.size(), cases.size() + 1);
  for (const auto& [chosen, resolved] : cases) {
    SCOPED_TRACE("chosen " + std::to_string(chosen));
    EXPECT_EQ(resolveCategory(*catalogue, chosen), resolved);
    EXPECT_EQ(every[static_cast<size_t>(chosen)], resolved);
  }
}

// Every category resolved at once is each resolved alone, among many
// categories whose example symbols repeat, differ in case or by a blank, are
// empty, or crowd into a few places of a table of them.
TEST_F(CatalogueLookup, EveryCategoryResolvedAtOnceIsEachAlone) {
  std::vector<std::string> crowded;  // 30 symbols whose hashes end alike
  for (int k = 0; crowded.size() < 30; ++k) {
    const std::string symbol = "s" + std::to_string(k);
    if ((textHash(symbol) & 0xFF) < 4) crowded.push_back(symbol);
  }
  const char* const symbols[] = {"m", "g", "m", "M", "", "g", " m", "kg", "", "m", "kg", "mm", "s", "S", "", "g"};
  std::vector<Category> categories;
  for (size_t k = 0; k < 60; ++k) categories.push_back({"C" + std::to_string(k), crowded[k * 7 % 30], {}});
  for (const char* symbol : symbols) categories.push_back({"D", symbol, {}});
  fill(categories);
  const std::vector<int16_t> every = resolveEveryCategory(*catalogue);
  ASSERT_EQ(every.size(), categories.size() + 1);
  for (int16_t n = 1; n <= catalogue->categoryCount; ++n) EXPECT_EQ(every[static_cast<size_t>(n)], resolveCategory(*catalogue, n)) << n;
}

TEST_F(CatalogueLookup, AUnitNamedWithTheEndMarkEndsItsCategory) {
  fill({{"A", "a", {{"one", "a"}, {"///", "a"}, {"two", "a"}}}, {"B", "b", {{"bee", "b"}}}});
  const TableState first = locate(1);
  EXPECT_EQ(first.firstIndex, 1);
  EXPECT_EQ(first.endIndex, 3);
  // The entries after it count as the next category.
  const TableState second = locate(2);
  EXPECT_EQ(second.firstIndex, 3);
  EXPECT_EQ(second.endIndex, 5);
}

TEST_F(CatalogueLookup, AMissingClosingEndMarkEndsTheTableAtTheLastFilledEntry) {
  fill({{"A", "a", {{"one", "a"}}}});
  catalogue->category(2) = {"B", "a"};
  for (int i = 4; i <= UnitTableSize; ++i) catalogue->unit(i) = {"unit", "a", 1.0};
  struct Case {
    int16_t lastFilled;
    int16_t end;
  };
  // Entries past the last one filled are never scanned, whatever they hold.
  for (const Case c : {Case{UnitTableSize, UnitTableSize + 1}, Case{10, 11}, Case{3, 4}}) {
    SCOPED_TRACE("last filled " + std::to_string(c.lastFilled));
    catalogue->lastFilledUnit = c.lastFilled;
    const TableState open = locate(2);
    EXPECT_EQ(open.firstIndex, 3);
    EXPECT_EQ(open.endIndex, c.end);
    EXPECT_EQ(open.basisLine, c.end - 4);
    // A category whose opening end mark is missing too has no lines.
    const TableState none = locate(3);
    EXPECT_EQ(none.firstIndex + 1, none.endIndex);
    EXPECT_LE(none.endIndex, c.end);
  }
}

// Every category located in one pass is each category located alone: the
// end marks, the last unit with the example symbol, a scale's readings, a unit named with the
// end mark, a category with no units, and tables past the last mark.
TEST_F(CatalogueLookup, EveryCategoryAtOnceIsEachAlone) {
  const std::vector<Category> cases[] = {
      {{"A", "a", {{"one", "a"}, {"two", "b"}, {"three", "a"}}}, {"B", "b", {}}, {"C", "a", {{"cee", "c"}}}},
      {{"A", "a", {{"one", "a"}, {"///", "a"}, {"two", "a"}}}, {"B", "b", {{"bee", "b"}}}},
      {{"A", "x", {{"one", "a"}}}},
  };
  for (const std::vector<Category>& categories : cases) {
    catalogue = std::make_unique<UnitCatalogue>();
    fill(categories);
    catalogue->unit(3).kind = UnitKind::Scale;  // the first category holds readings
    for (const int16_t extra : {0, 2}) {  // categories beyond the file's end marks too
      SCOPED_TRACE(testing::Message() << categories.size() << " categories, " << extra << " more");
      catalogue->categoryCount = static_cast<int16_t>(categories.size() + extra);
      const std::vector<TableState> all = locateEveryCategory(*catalogue);
      ASSERT_EQ(all.size(), static_cast<size_t>(catalogue->categoryCount) + 1);
      for (int16_t k = 1; k <= catalogue->categoryCount; ++k) {
        const TableState alone = locate(k);
        EXPECT_EQ(all[k].firstIndex, alone.firstIndex) << k;
        EXPECT_EQ(all[k].endIndex, alone.endIndex) << k;
        EXPECT_EQ(all[k].basisLine, alone.basisLine) << k;
        EXPECT_EQ(all[k].readings, alone.readings) << k;
      }
    }
  }
}

}  // namespace
}  // namespace tovak
