// The shipped catalogues, ZARADUZ and its companions: their bytes follow the
// file's layout, they load through the program's own reader, and every entry
// fits the screens; the standard one covers what readers look for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_open.h"
#include "compute/table_amounts.h"
#include "data/definitions_table.h"
#include "support/test_support.h"
#include "table/table_lines.h"

namespace tovak::test {
namespace {

constexpr size_t ScreenWidth = 80;
constexpr size_t FieldRoom = 53;     // name field before its ".." and symbol
constexpr int MinCategories = 60;
constexpr int MinUnits = 850;
constexpr int MinCompanionCategories = 10;
constexpr int MinCompanionUnits = 100;

// The name of each shipped catalogue, for the tests that hold for all of them.
class ShippedCatalogueName : public testing::TestWithParam<std::string_view> {};

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedCatalogueName, testing::ValuesIn(ShippedCatalogues),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(ShippedCatalogueName, LinesEndInCrLfAndHoldOneEntryEach) {
  const std::string bytes = readFile(shippedCatalogue(std::string(GetParam())));
  ASSERT_FALSE(bytes.empty());
  for (char c : {'\0', '\t', '\x1a'}) EXPECT_EQ(bytes.find(c), std::string::npos) << int(c);
  const std::vector<std::string> lines = catalogueLines(bytes);
  EXPECT_EQ(lines.back(), "") << "the file must end with CR LF";
  // A value, or a fraction, scale or reciprocal unit in the value notation.
  const std::regex number(
      "-?[0-9]+(\\.[0-9]+)?(E[-+][0-9]+)?(/[0-9]+(\\.[0-9]+)?)*(@-?[0-9]+(\\.[0-9]+)?(E[-+][0-9]+)?|/x)?");
  bool expectHeading = true;
  for (size_t n = 0; n + 1 < lines.size(); ++n) {
    const std::string& text = lines[n];
    SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + text);
    ASSERT_EQ(text.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF";
    if (text == "///") {
      expectHeading = true;
      continue;
    }
    const CatalogueLine line = splitCatalogueLine(text);
    ASSERT_EQ(line.items.size(), expectHeading ? 2u : 3u);
    for (size_t i = 0; i < line.items.size(); ++i) {
      const std::string& item = line.items[i];
      EXPECT_FALSE(item.empty());
      EXPECT_EQ(item.find('"'), std::string::npos) << "a quote inside an item";
      EXPECT_TRUE(item.front() != ' ' && item.back() != ' ') << "blanks around [" << item << "]";
      if (item.find(',') != std::string::npos) {
        EXPECT_TRUE(line.quoted[i]) << "an unquoted comma";
      }
    }
    if (!expectHeading) {
      EXPECT_TRUE(std::regex_match(line.items[2], number)) << line.items[2];
    }
    expectHeading = false;
  }
}

// A shipped catalogue as the program loads it: the standard one, or each in
// turn for the tests that hold for all of them.
class LoadedCatalogue : public testing::TestWithParam<std::string_view> {
 protected:
  void SetUp() override {
    CatalogueFile file;
    ASSERT_NO_THROW(openCatalogue(file, shippedCatalogue(name()).string(), {}));
    ASSERT_NO_THROW(loadCatalogue(file, *catalogue, [this] { ++dots; }));
    EXPECT_FALSE(file.isOpen());
  }

  // The category's stretch of the unit table, as the table screen finds it.
  TableState located(int16_t category) const {
    TableState state;
    locateCategory(*catalogue, state, category);
    return state;
  }

  // The catalogue's name: the parameter where there is one.
  virtual std::string name() const { return std::string(GetParam()); }

  std::unique_ptr<UnitCatalogue> catalogue = std::make_unique<UnitCatalogue>();
  int dots = 0;
};

// The standard catalogue, for the tests of what it alone must hold.
class StandardCatalogue : public LoadedCatalogue {
 protected:
  std::string name() const override { return "ZARADUZ"; }
};

INSTANTIATE_TEST_SUITE_P(Shipped, LoadedCatalogue, testing::ValuesIn(ShippedCatalogues),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(LoadedCatalogue, LoadsEveryCategoryWithinTheLimits) {
  const int count = catalogue->categoryCount;
  const bool standard = name() == "ZARADUZ";
  EXPECT_GE(count, standard ? MinCategories : MinCompanionCategories);
  EXPECT_LE(count, MaxCategories);
  EXPECT_EQ(dots, count);
  int units = 0;
  int endMarks = 0;
  for (int i = 2; i <= UnitTableSize; ++i) {
    const UnitEntry& entry = catalogue->unit(i);
    if (entry.name.empty()) break;
    (entry.name == EndMark ? endMarks : units) += 1;
  }
  EXPECT_EQ(endMarks, count);
  EXPECT_GE(units, standard ? MinUnits : MinCompanionUnits);
  // Exactly the headings and units of its part of the table of definitions.
  const std::vector<DefinitionRow> rows = catalogueRows(readDefinitionRows(definitionsFile()), name());
  const auto headings =
      std::count_if(rows.begin(), rows.end(), [](auto& r) { return r.isHeading(); });
  EXPECT_EQ(count, headings);
  EXPECT_EQ(units, static_cast<int>(rows.size() - static_cast<size_t>(headings)));
  EXPECT_LE(units + endMarks, UnitTableSize - 1);
  EXPECT_NE(catalogue->category(count).name, EndMark)
      << "the file ends right after the last end mark";
}

TEST_P(LoadedCatalogue, CategoryRowsFitTheChooserAndTheTableTitle) {
  std::set<std::string> names;
  for (int p = 1; p <= catalogue->categoryCount; ++p) {
    const CategoryEntry& entry = catalogue->category(p);
    SCOPED_TRACE(std::to_string(p) + " " + entry.name);
    // The title line of the table is not cut: it must not wrap.
    const std::string title =
        "A table of units for: " + entry.name + "  [e.g., " + entry.exampleSymbol + "]...";
    EXPECT_LE(title.size(), ScreenWidth) << title;
    EXPECT_FALSE(entry.name.empty() || entry.exampleSymbol.empty());
    EXPECT_TRUE(std::none_of(entry.name.begin(), entry.name.end(), [](char c) {
      return c >= 'a' && c <= 'z';
    })) << "category names are written in capitals";
    EXPECT_TRUE(names.insert(entry.name).second) << "a name used twice";
  }
}

TEST_P(LoadedCatalogue, UnitsFitTheNameFieldInBothModes) {
  for (int p = 1; p <= catalogue->categoryCount; ++p) {
    const TableState state = located(static_cast<int16_t>(p));
    std::set<std::string> symbols;
    for (int i = state.firstIndex + 1; i < state.endIndex; ++i) {
      const UnitEntry& unit = catalogue->unit(i);
      SCOPED_TRACE(catalogue->category(p).name + ": " + unit.name);
      // A scale's factor may be negative (the Delisle scale falls).
      if (unit.kind == UnitKind::Scale) {
        EXPECT_NE(unit.value, 0.0);
      } else {
        EXPECT_GT(unit.value, 0.0);
      }
      EXPECT_FALSE(unit.name.empty() || unit.symbol.empty());
      EXPECT_TRUE(symbols.insert(unit.symbol).second) << "symbol used twice: " << unit.symbol;
      for (const std::string prefix : {"x ", "per "}) {
        const std::string shown = prefix + unit.name;
        EXPECT_LT(shown.size() + unit.symbol.size(), FieldRoom) << "no dot left after " << prefix;
        // The field as the table prints it: nothing of the name or symbol is cut.
        const std::string field = nameField(prefix, unit.name, unit.symbol);
        EXPECT_EQ(field.substr(0, shown.size()), shown);
        EXPECT_EQ(field.substr(field.size() - unit.symbol.size()), unit.symbol);
      }
    }
  }
}

TEST_P(LoadedCatalogue, ASymbolNamesOneUnitThroughoutTheCatalogue) {
  // Where a symbol recurs in another category it is the same unit there (a
  // millilitre among the cooking measures, an inch in typography).
  std::map<std::string, std::pair<std::string, std::string>> meaning;  // symbol: name, category
  for (int p = 1; p <= catalogue->categoryCount; ++p) {
    const TableState state = located(static_cast<int16_t>(p));
    for (int i = state.firstIndex + 1; i < state.endIndex; ++i) {
      const UnitEntry& unit = catalogue->unit(i);
      const auto first =
          meaning.try_emplace(unit.symbol, unit.name, catalogue->category(p).name).first;
      EXPECT_EQ(first->second.first, unit.name)
          << unit.symbol << " in " << catalogue->category(p).name << " and in "
          << first->second.second;
    }
  }
}

TEST_P(LoadedCatalogue, EachCategoryMarksItsCommonUnitOfValueOne) {
  for (int p = 1; p <= catalogue->categoryCount; ++p) {
    const CategoryEntry& entry = catalogue->category(p);
    SCOPED_TRACE(std::to_string(p) + " " + entry.name);
    const int16_t resolved = resolveCategory(*catalogue, static_cast<int16_t>(p));
    const TableState own = located(static_cast<int16_t>(p));
    const bool hasUnits = own.endIndex > own.firstIndex + 1;
    // A category without units is an alias of an earlier one with units.
    EXPECT_EQ(resolved == p, hasUnits);
    const TableState shown = located(resolved);
    ASSERT_GT(shown.endIndex, shown.firstIndex + 1);
    ASSERT_GT(shown.basisLine, 0) << "no unit carries the example symbol";
    const UnitEntry& basis = catalogue->unit(shown.firstIndex + shown.basisLine);
    EXPECT_EQ(basis.symbol, entry.exampleSymbol);
    EXPECT_EQ(basis.value, 1.0);
  }
}

TEST_F(StandardCatalogue, FundamentalCategoriesAreTheSiBaseQuantities) {
  const std::set<std::string> baseUnits = {"m", "kg", "s", "A", "K", "mol", "cd"};
  std::set<std::string> marked;
  for (int p = 1; p <= catalogue->categoryCount; ++p) {
    const CategoryEntry& entry = catalogue->category(p);
    if (resolveCategory(*catalogue, static_cast<int16_t>(p)) != p) continue;
    const bool fundamental = entry.name.find("!!") != std::string::npos;
    EXPECT_EQ(fundamental, baseUnits.count(entry.exampleSymbol) > 0) << entry.name;
    if (fundamental) marked.insert(entry.exampleSymbol);
  }
  EXPECT_EQ(marked, baseUnits);
}

TEST_F(StandardCatalogue, CoversTheQuantitiesPeopleLookFor) {
  // Example symbols of the categories that must be there (code page 437).
  const std::vector<std::string> wanted = {
      "m",        "m\xFD", "m3",     "kg",        "s",       "m/s",     "m/s\xFD", "N",
      "Pa",       "J",     "W",      "kg/m3",     "m3/s",    "kg/s",    "rad",     "Hz",
      "rad/s",    "K",     "N\xFAm", "kg\xFAm/s", "Pa\xFAs", "m\xFD/s", "C",       "A",
      "V",        "\xEA",  "S",      "F",         "H",       "Wb",      "T",       "cd",
      "cd/m\xFD", "lx",    "Bq",     "Gy",        "Sv",      "mol",     "B",       "B/s",
      "L/100 km", "\xF8" "C", "mm",     "mL",     "min/km",
      // ratios, counts, dose rates, energy density, U-value (with the R-value), radiant
      // exposure, resistivity, conductivity, current density, specific
      // volume, thermal expansion, resolution and dioptres, power to weight,
      // luminous efficacy, angular acceleration, electric cars, application
      // rates by volume, heat pump and air conditioner efficiency
      "1", "ea", "Gy/s", "Sv/s", "J/m3", "W/(m\xFD\xFAK)", "J/m\xFD",
      "\xEA\xFAm", "S/m", "A/m\xFD", "m3/kg", "1/K", "m-1", "W/kg", "lm/W",
      "rad/s\xFD", "kW\xFAh/100 km", "L/ha", "COP"};
  std::set<std::string> present;
  for (int p = 1; p <= catalogue->categoryCount; ++p)
    present.insert(catalogue->category(p).exampleSymbol);
  for (const std::string& symbol : wanted) EXPECT_EQ(present.count(symbol), 1u) << symbol;
  std::set<std::string> aliases;
  for (int p = 1; p <= catalogue->categoryCount; ++p) {
    if (resolveCategory(*catalogue, static_cast<int16_t>(p)) != p)
      aliases.insert(catalogue->category(p).name);
  }
  EXPECT_EQ(aliases, std::set<std::string>{"WEIGHT"});
  // The other everyday words stand in the names of the categories they mean.
  const std::map<std::string, std::string> words = {
      {"m3", "CAPACITY"},  {"Pa", "STRESS"},        {"V", "VOLTAGE"},
      {"L/100 km", "MILEAGE"}, {"kg/m3", "CONCENTRATION"}, {"m-1", "DPI"}};
  for (const auto& [symbol, word] : words) {
    int named = 0;
    for (int p = 1; p <= catalogue->categoryCount; ++p) {
      const CategoryEntry& entry = catalogue->category(p);
      if (entry.exampleSymbol == symbol && entry.name.find(word) != std::string::npos) ++named;
    }
    EXPECT_EQ(named, 1) << word;
  }
}

TEST_F(StandardCatalogue, CategorySevenSuitsTheTypicalRun) {
  // The typical run chooses category 7 and refits the table on its line 3.
  ASSERT_GE(catalogue->categoryCount, 7);
  EXPECT_EQ(resolveCategory(*catalogue, 7), 7);
  const TableState state = located(7);
  EXPECT_GE(state.endIndex - state.firstIndex - 1, 3);
}

TEST_P(LoadedCatalogue, EveryTableShowsToItsEndInBothModes) {
  // Each table, as the chooser leaves it (one common unit, or 0 on a scale's
  // line), must print every
  // line in single precision: a unit too small or too large for that would
  // end its table in the overflow message instead of the bottom border.
  for (int p = 1; p <= catalogue->categoryCount; ++p) {
    for (const TableMode mode : {TableMode::Measures, TableMode::Rates}) {
      SCOPED_TRACE(catalogue->category(p).name + (mode == TableMode::Rates ? " rates" : ""));
      HeadlessRun run;
      run.session.catalogue = *catalogue;
      TableState& table = run.session.table;
      table.chosenNumber = static_cast<int16_t>(p);
      table.category = resolveCategory(*catalogue, table.chosenNumber);
      table.mode = static_cast<int16_t>(mode);
      startFirstShowing(table);
      locateCategory(run.session.catalogue, table, table.category);
      settleFirstShowing(run.session.catalogue, table);
      // Readings on a scale have no table of rates.
      if (mode == TableMode::Rates && table.readings) continue;
      run.session.channel.open();
      table.lineIndex = table.firstIndex;
      showTableHead(run.session);
      EXPECT_NO_THROW(while (showTableLines(run.session) == ShowResult::PageFull) {});
      EXPECT_EQ(table.lineIndex, table.firstIndex) << "the table did not reach its end";
      for (int i = table.firstIndex + 1; i < table.endIndex; ++i) {
        const double amount = lineAmount(run.session, i);
        // A unit read the other way round shows no rate, and a reading of 0 is a reading.
        if (mode == TableMode::Rates && hasNoRate(catalogue->unit(i))) continue;
        if (table.readings) continue;
        EXPECT_GE(std::abs(amount), 1.1754943508222875e-38) << "shows as zero: "
                                                           << catalogue->unit(i).name;
      }
    }
  }
}

}  // namespace
}  // namespace tovak::test
