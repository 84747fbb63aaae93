#include "script/category_lookup.h"

#include <charconv>
#include <vector>

#include "text/cp437.h"
#include "text/printable.h"
#include "text/strings.h"
#include "text/unit_forms.h"

namespace tovak {
namespace {

constexpr std::string_view FundamentalMark = " !!";

// The name as names are compared: capitals, without a trailing " !!".
std::string comparable(std::string_view name) {
  if (name.ends_with(FundamentalMark)) name.remove_suffix(FundamentalMark.size());
  return upperCase(name);
}

bool onlyDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "N NAME, N NAME, ..." for the error line.
std::string categoryCandidates(const UnitCatalogue& catalogue, const std::vector<int16_t>& numbers) {
  std::vector<std::string> items;
  for (const int16_t n : numbers) items.push_back(std::to_string(n) + " " + cp437StringToUtf8(catalogue.category(n).name));
  return candidateList(items);
}

// The first category whose example symbol is `symbol` (code page 437), or 0.
int16_t byExampleSymbol(const UnitCatalogue& catalogue, std::string_view symbol) {
  for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
    if (catalogue.category(n).exampleSymbol == symbol) return n;
  }
  return 0;
}

// The first category whose example symbol has the keyboard form of `typed`
// (UTF-8), or 0: m2 and m^2 for m², kWh/100km for kW·h/100 km.
int16_t byExampleSymbolForm(const UnitCatalogue& catalogue, std::string_view typed) {
  const std::string wanted = symbolForm(typed);
  for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
    if (symbolForm(cp437StringToUtf8(catalogue.category(n).exampleSymbol)) == wanted) return n;
  }
  return 0;
}

// The one category whose table holds a unit of symbol `symbol` (code page
// 437), so that an old example symbol of a category stays findable. An
// alias and the category it borrows from count as one, and so do the same
// unit (name and symbol) in several categories: the first. 0 for none, or
// for units of that symbol that differ; `line` is the unit's index.
int16_t byUnitSymbol(UnitCatalogue& catalogue, std::string_view symbol, int& line) {
  const std::vector<TableState> tables = locateEveryCategory(catalogue);
  const std::vector<int16_t> resolved = resolveEveryCategory(catalogue);
  int16_t found = 0;
  for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
    const TableState& table = tables[static_cast<size_t>(resolved[static_cast<size_t>(n)])];
    for (int index = table.firstIndex + 1; index < table.endIndex; ++index) {
      const UnitEntry& unit = catalogue.unit(index);
      if (unit.symbol != symbol) continue;
      if (found == 0) {
        found = n;
        line = index;
      } else if (unit.name != catalogue.unit(line).name) {
        return 0;
      }
      break;
    }
  }
  return found;
}

// A category by its number, as the chooser accepts it: 1 to categoryCount.
CategoryLookup byNumber(const UnitCatalogue& catalogue, std::string_view typed) {
  int value = 0;
  const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
  const bool inRange = ec == std::errc{} && end == typed.data() + typed.size() && value >= 1 &&
                       value <= catalogue.categoryCount;
  if (inRange) return {static_cast<int16_t>(value), ""};
  if (catalogue.categoryCount <= 0) return {0, "no category " + std::string(typed) + ": the catalogue has none"};
  return {0, "no category " + std::string(typed) + ": the categories are numbered 1 to " +
                 std::to_string(catalogue.categoryCount)};
}

}  // namespace

std::string typedAsCp437(std::string_view typed) {
  for (char c : typed) {
    if (static_cast<unsigned char>(c) >= 0x80) return utf8ToCp437(typed);
  }
  return std::string(typed);
}

std::string candidateList(const std::vector<std::string>& items) {
  std::string list;
  for (size_t k = 0; k < items.size() && k < MostCandidates; ++k) {
    if (k > 0) list += ", ";
    list += items[k];
  }
  if (items.size() > MostCandidates) {
    const size_t rest = items.size() - MostCandidates;
    list += " and " + std::to_string(rest) + (rest == 1 ? " other" : " others");
  }
  return list;
}

CategoryLookup findCategory(UnitCatalogue& catalogue, std::string_view typed) {
  if (onlyDigits(typed)) return byNumber(catalogue, typed);
  const std::string quoted = "'" + echoed(typed) + "'";
  if (typed.empty()) return {0, "an empty category name"};
  const std::string cp437 = typedAsCp437(typed);
  const std::string wanted = comparable(cp437);
  const std::string wantedAsTyped = upperCase(cp437);
  std::vector<int16_t> exact, beginning, inside;
  for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
    const Bytes& name = catalogue.category(n).name;
    const std::string compared = comparable(name);
    if (compared == wanted) {
      exact.push_back(n);
    } else if (compared.starts_with(wanted) || upperCase(name).starts_with(wantedAsTyped)) {
      beginning.push_back(n);
    } else if (compared.find(wanted) != std::string::npos) {
      inside.push_back(n);
    }
  }
  if (exact.size() == 1) return {exact.front(), ""};
  if (exact.size() > 1) {
    return {0, quoted + " names several categories: " + categoryCandidates(catalogue, exact) +
                   "; choose one by its number"};
  }
  if (const int16_t symbol = byExampleSymbol(catalogue, cp437); symbol > 0) return {symbol, ""};
  if (const int16_t symbol = byExampleSymbolForm(catalogue, typed); symbol > 0) return {symbol, ""};
  if (beginning.size() == 1) return {beginning.front(), ""};
  if (beginning.size() > 1) {
    return {0, quoted + " begins several category names: " + categoryCandidates(catalogue, beginning) +
                   "; give more of the name or the number"};
  }
  int index = 0;
  if (const int16_t holder = byUnitSymbol(catalogue, cp437, index); holder > 0) {
    return {holder, "", quoted + " is no category's example symbol: taken as " + std::to_string(holder) + " " +
                            cp437StringToUtf8(catalogue.category(holder).name) + ", which holds " +
                            cp437StringToUtf8(catalogue.unit(index).name) + " [" + std::string(typed) + "]"};
  }
  if (!inside.empty()) {
    return {0, "no category name begins with " + quoted + "; names that hold it: " +
                   categoryCandidates(catalogue, inside)};
  }
  return {0, "no category name begins with " + quoted + " (tovak --list shows them)"};
}

}  // namespace tovak
