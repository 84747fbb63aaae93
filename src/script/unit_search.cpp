#include "script/unit_search.h"

#include <string>

#include "script/category_lookup.h"
#include "script/unit_lookup.h"
#include "text/cp437.h"
#include "text/strings.h"

namespace tovak {

std::vector<FoundUnit> findUnits(UnitCatalogue& catalogue, std::string_view text) {
  const std::string wanted = upperCase(typedAsCp437(text));
  std::vector<FoundUnit> found;
  for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
    if (resolveCategory(catalogue, n) != n) continue;
    const TableState table = locatedTable(catalogue, n);
    for (int index = table.firstIndex + 1; index < table.endIndex; ++index) {
      const UnitEntry& unit = catalogue.unit(index);
      if (upperCase(unit.name).find(wanted) == std::string::npos &&
          upperCase(unit.symbol).find(wanted) == std::string::npos) {
        continue;
      }
      found.push_back(FoundUnit{n, cp437StringToUtf8(catalogue.category(n).name),
                                static_cast<int16_t>(index - table.firstIndex), cp437StringToUtf8(unit.name),
                                cp437StringToUtf8(unit.symbol)});
    }
  }
  return found;
}

}  // namespace tovak
