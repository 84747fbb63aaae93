// Finding a unit from what a command line names: its symbol or its name,
// in one table or in every category.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace tovak {

// The line found (1 and up) with its category, or line 0 and one line,
// without "tovak: " and without a line end, that says why none was.
struct UnitLookup {
  int16_t category = 0;  // the category number chosen
  int16_t line = 0;
  std::string error;
};

// The unit of the located `table` that `typed` (UTF-8) names, tried in this
// order: a symbol that is `typed` byte for byte; a symbol that differs from
// it only in the case of a-z; a name that is `typed` in any case; a name that
// begins with it in any case. The first of these that any unit meets decides:
// one unit is the answer, several are an error listing them.
UnitLookup findUnit(const UnitCatalogue& catalogue, const TableState& table, std::string_view typed);

// The same over every category in chooser order (an alias shares the units
// of the category it names again, and is passed over): for each kind of match
// in the order above, the first category that holds such a unit decides.
UnitLookup findUnitAnywhere(UnitCatalogue& catalogue, std::string_view typed);

// The table of category `chosen` as the chooser leaves it, located as the
// table screen locates it.
TableState locatedTable(UnitCatalogue& catalogue, int16_t chosen);

}  // namespace tovak
