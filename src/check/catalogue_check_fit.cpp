// The catalogue check's view of a unit line's name field: what a table of
// measures and a table of rates show of a unit's name and symbol.
#include <algorithm>
#include <string>

#include "check/catalogue_check_parts.h"

namespace tovak::check {
namespace {

// The name field's rule, as the table lines apply it: prefix, name and 53
// dots are cut to 53 characters less the symbol, then ".." and the symbol
// follow; when prefix, name and symbol exceed 75 characters the field is the
// first 55 characters of prefix, name and dots, without the symbol. A symbol
// of 53 characters or more leaves no room before the "..", and the field
// keeps 55 characters.
constexpr size_t FieldWidth = 55;
constexpr size_t DotsAppended = 53;
constexpr size_t SymbolShownLimit = 75;  // the long-name limit 128 less the 53 dots
constexpr size_t MeasuresPrefix = 2;     // "x "
constexpr size_t RatesPrefix = 4;        // "per "

// What one table does to the name and the symbol: "" when it shows both whole.
std::string effectOf(size_t prefix, size_t name, size_t symbol) {
  const FieldShows shows = fieldShows(prefix, name, symbol);
  std::string effect;
  auto add = [&effect](const std::string& part) {
    effect += effect.empty() ? part : " and " + part;
  };
  auto cut = [](const char* what, size_t shown) {
    return std::string("cuts the ") + what + " to its first " + std::to_string(shown) +
           (shown == 1 ? " character" : " characters");
  };
  if (shows.name < name) add(shows.name == 0 ? "leaves out the name" : cut("name", shows.name));
  if (shows.symbol < symbol)
    add(shows.symbol == 0 ? "leaves out the symbol" : cut("symbol", shows.symbol));
  return effect;
}

}  // namespace

FieldShows fieldShows(size_t prefix, size_t name, size_t symbol) {
  if (prefix + name + symbol > SymbolShownLimit) return {std::min(name, FieldWidth - prefix), 0};
  const size_t room = symbol < DotsAppended ? DotsAppended - symbol : 0;
  return {room > prefix ? std::min(name, room - prefix) : 0,
          std::min(symbol, FieldWidth - 2)};
}

std::string fitEffect(size_t name, size_t symbol) {
  const std::string measures = effectOf(MeasuresPrefix, name, symbol);
  const std::string rates = effectOf(RatesPrefix, name, symbol);
  if (rates.empty()) return "";
  if (measures == rates) return "every table " + rates;
  if (measures.empty()) return "a table of rates " + rates + " (a table of measures shows both whole)";
  return "a table of measures " + measures + "; a table of rates " + rates;
}

}  // namespace tovak::check
