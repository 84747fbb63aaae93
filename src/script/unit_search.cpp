#include "script/unit_search.h"

#include <string>

#include "script/category_lookup.h"
#include "script/unit_lookup.h"
#include "text/cp437.h"
#include "text/strings.h"
#include "text/unit_forms.h"

namespace tovak {

namespace {

bool holds(const std::string& text, const std::string& wanted) { return text.find(wanted) != std::string::npos; }

// What is looked for: the text as typed, in capitals and in code page 437,
// and its keyboard forms as a symbol and as names (its singulars' too).
struct Wanted {
  std::string bytes;
  std::string symbol;
  std::vector<std::string> names;
};

Wanted wantedOf(std::string_view text) {
  Wanted wanted{upperCase(typedAsCp437(text)), upperCase(symbolForm(text)), {nameForm(text)}};
  for (const std::string& singular : singularForms(text)) wanted.names.push_back(nameForm(singular));
  return wanted;
}

// The text as it stands in any case, or in its keyboard forms.
bool matches(const UnitEntry& unit, const Wanted& wanted) {
  if (holds(upperCase(unit.name), wanted.bytes) || holds(upperCase(unit.symbol), wanted.bytes)) return true;
  if (holds(upperCase(symbolForm(cp437StringToUtf8(unit.symbol))), wanted.symbol)) return true;
  const std::string name = nameForm(cp437StringToUtf8(unit.name));
  for (const std::string& form : wanted.names) {
    if (holds(name, form)) return true;
  }
  return false;
}

}  // namespace

std::vector<FoundUnit> findUnits(CatalogueLookups& lookups, std::string_view text) {
  const UnitCatalogue& catalogue = lookups.catalogue();
  const Wanted wanted = wantedOf(text);
  std::vector<FoundUnit> found;
  for (const TableState& table : everyTable(lookups)) {
    const int16_t n = table.chosenNumber;
    for (int index = table.firstIndex + 1; index < table.endIndex; ++index) {
      const UnitEntry& unit = catalogue.unit(index);
      if (!matches(unit, wanted)) continue;
      found.push_back(FoundUnit{n, cp437StringToUtf8(catalogue.category(n).name),
                                static_cast<int16_t>(index - table.firstIndex), cp437StringToUtf8(unit.name),
                                cp437StringToUtf8(unit.symbol)});
    }
  }
  return found;
}

}  // namespace tovak
