// Shared pieces of the table tests: a catalogue built from a short
// description, and a session ready to show a chosen category.
#pragma once

#include <string>
#include <vector>

#include "app/session.h"
#include "catalogue/catalogue.h"
#include "compute/table_amounts.h"
#include "support/test_support.h"

namespace tovak::test {

struct UnitSpec {
  std::string name;
  std::string symbol;
  double value;
};

struct CategorySpec {
  std::string name;
  std::string exampleSymbol;
  std::vector<UnitSpec> units;
};

// Lays the categories out as the reader would: entry 1 the leading end mark,
// then each category's units followed by an end mark.
inline void fillCatalogue(UnitCatalogue& catalogue, const std::vector<CategorySpec>& categories) {
  int index = 1;
  catalogue.unit(index) = UnitEntry{std::string(EndMark), "", 0.0};
  for (size_t n = 0; n < categories.size(); ++n) {
    catalogue.category(static_cast<int>(n + 1)) = {categories[n].name, categories[n].exampleSymbol};
    for (const UnitSpec& unit : categories[n].units) {
      catalogue.unit(++index) = UnitEntry{unit.name, unit.symbol, unit.value};
    }
    catalogue.unit(++index) = UnitEntry{std::string(EndMark), "", 0.0};
  }
  catalogue.categoryCount = static_cast<int16_t>(categories.size());
  catalogue.lastFilledUnit = static_cast<int16_t>(index);
}

// `count` units named "unit 1", "unit 2", ... with symbols u1, u2, ... and
// the value n for unit n.
inline CategorySpec numberedCategory(int count) {
  CategorySpec category{"COUNTED", "u1", {}};
  for (int n = 1; n <= count; ++n) {
    category.units.push_back({"unit " + std::to_string(n), "u" + std::to_string(n), double(n)});
  }
  return category;
}

// The small category most tests show: metre is the common unit.
inline CategorySpec lengthCategory() {
  return {"LENGTH",
          "m",
          {{"metre", "m", 1.0},
           {"foot", "ft", 0.3048},
           {"inch", "in", 0.0254},
           {"mile", "mi", 1609.344},
           {"micrometre", "\xE6m", 1e-6}}};
}

// A headless console and session for showing tables.
struct TableRun : HeadlessRun {
  using HeadlessRun::HeadlessRun;

  // The table state as the chooser leaves it for category `chosen`.
  void choose(int16_t chosen) {
    TableState& table = session.table;
    table = TableState{};
    table.chosenNumber = chosen;
    table.category = resolveCategory(session.catalogue, chosen);
    table.mode = static_cast<int16_t>(TableMode::Measures);
    startFirstShowing(table);
    table.enteredAmount = 1.0;
  }
  // Chooses and locates the category, as the table screen does at its start.
  void locate(int16_t chosen) {
    choose(chosen);
    locateCategory(session.catalogue, session.table, session.table.category);
    settleFirstShowing(session.catalogue, session.table);
  }
};

// Rows joined with the channel's CR LF line ends.
inline std::string crlfRows(const std::vector<std::string>& rows) {
  std::string bytes;
  for (const std::string& row : rows) bytes += row + "\r\n";
  return bytes;
}

}  // namespace tovak::test
