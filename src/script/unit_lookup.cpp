#include "script/unit_lookup.h"

#include <vector>

#include "compute/table_amounts.h"
#include "script/category_lookup.h"
#include "text/cp437.h"
#include "text/strings.h"

namespace tovak {
namespace {

// The kinds of match, from the strictest.
enum class Match { Symbol, SymbolInAnyCase, Name, NameBeginning };
constexpr Match Matches[] = {Match::Symbol, Match::SymbolInAnyCase, Match::Name, Match::NameBeginning};

// What is looked for: the typed text in code page 437, as typed and in capitals.
struct Wanted {
  std::string bytes;
  std::string upper;
};

bool matches(const UnitEntry& unit, const Wanted& wanted, Match kind) {
  switch (kind) {
    case Match::Symbol: return unit.symbol == wanted.bytes;
    case Match::SymbolInAnyCase: return upperCase(unit.symbol) == wanted.upper;
    case Match::Name: return upperCase(unit.name) == wanted.upper;
    case Match::NameBeginning: return upperCase(unit.name).starts_with(wanted.upper);
  }
  return false;
}

// The lines of the table whose unit matches so.
std::vector<int16_t> linesMatching(const UnitCatalogue& catalogue, const TableState& table, const Wanted& wanted,
                                   Match kind) {
  std::vector<int16_t> lines;
  for (int index = table.firstIndex + 1; index < table.endIndex; ++index) {
    if (matches(catalogue.unit(index), wanted, kind)) lines.push_back(static_cast<int16_t>(index - table.firstIndex));
  }
  return lines;
}

// One line found, or the error that lists the several.
UnitLookup decide(const UnitCatalogue& catalogue, const TableState& table, const std::vector<int16_t>& lines,
                  std::string_view typed) {
  if (lines.size() == 1) return {table.chosenNumber, lines.front(), ""};
  std::vector<std::string> items;
  for (const int16_t line : lines) {
    const UnitEntry& unit = catalogue.unit(table.firstIndex + line);
    items.push_back(std::to_string(line) + " " + cp437StringToUtf8(unit.name) + " [" +
                    cp437StringToUtf8(unit.symbol) + "]");
  }
  return {table.chosenNumber, 0,
          "'" + std::string(typed) + "' names several units of " +
              cp437StringToUtf8(catalogue.category(table.chosenNumber).name) + ": " + candidateList(items) +
              "; give the symbol, more of the name, or --line"};
}

Wanted wantedOf(std::string_view typed) {
  Wanted wanted{typedAsCp437(typed), ""};
  wanted.upper = upperCase(wanted.bytes);
  return wanted;
}

}  // namespace

TableState locatedTable(UnitCatalogue& catalogue, int16_t chosen) {
  TableState table;
  table.chosenNumber = chosen;
  table.category = resolveCategory(catalogue, chosen);
  table.mode = static_cast<int16_t>(TableMode::Measures);
  startFirstShowing(table);
  table.enteredAmount = 1.0;
  locateCategory(catalogue, table, table.category);
  settleFirstShowing(catalogue, table);
  return table;
}

UnitLookup findUnit(const UnitCatalogue& catalogue, const TableState& table, std::string_view typed) {
  if (typed.empty()) return {table.chosenNumber, 0, "an empty unit name"};
  const Wanted wanted = wantedOf(typed);
  for (const Match kind : Matches) {
    const std::vector<int16_t> lines = linesMatching(catalogue, table, wanted, kind);
    if (!lines.empty()) return decide(catalogue, table, lines, typed);
  }
  return {table.chosenNumber, 0,
          "no unit of " + cp437StringToUtf8(catalogue.category(table.chosenNumber).name) + " is named '" +
              std::string(typed) + "' or has it as its symbol (tovak --find shows where a unit is)"};
}

UnitLookup findUnitAnywhere(UnitCatalogue& catalogue, std::string_view typed) {
  if (typed.empty()) return {0, 0, "an empty unit name"};
  const Wanted wanted = wantedOf(typed);
  std::vector<TableState> tables;
  for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
    if (resolveCategory(catalogue, n) == n) tables.push_back(locatedTable(catalogue, n));
  }
  for (const Match kind : Matches) {
    for (const TableState& table : tables) {
      const std::vector<int16_t> lines = linesMatching(catalogue, table, wanted, kind);
      if (!lines.empty()) return decide(catalogue, table, lines, typed);
    }
  }
  return {0, 0,
          "no unit is named '" + std::string(typed) +
              "' or has it as its symbol (tovak --find shows the units that hold a text)"};
}

}  // namespace tovak
