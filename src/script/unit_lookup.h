// Finding a unit from what a command line names: its symbol or its name,
// in one table or in every category.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"

namespace tovak {

// The line found (1 and up) with its category, or line 0 and one line,
// without "tovak: " and without a line end, that says why none was.
// `note`: when the unit was taken by a loose match, the line for standard
// error that says so ("'foot' taken as foot (international) [ft]; also:
// foot (US survey)"); "" otherwise.
struct UnitLookup {
  int16_t category = 0;  // the category number chosen
  int16_t line = 0;
  std::string error;
  std::string note;
};

// The matches from the strictest, tried on every unit in question before
// the next one is (text/unit_forms.h has the keyboard forms):
//  1. a symbol that is `typed` byte for byte;
//  2. a name that is `typed` in any case of a-z;
//  3. a name without its parenthesised parts, or the whole text inside a
//     name's parentheses, in any case; a symbol without its qualifier;
//  4. the keyboard forms of `typed` (and its singulars) matched as in 1 to 3
//     with the same forms of the symbols and names;
//  5. a symbol that matches only in another case: never taken, since the
//     case of a symbol carries its meaning; the candidates are offered;
//  6. the one name that begins with `typed`, in any case.
// The first of these that any unit meets decides. Units of the same name
// and symbol in several categories count as one, the first category's.
// Units of different categories are an error that lists them; several of
// one category, the one listed first (for 6 they are an error); whatever
// 3 to 6 take comes with a note.

// The unit of the located `table` that `typed` (UTF-8) names.
UnitLookup findUnit(const UnitCatalogue& catalogue, const TableState& table,
                    std::string_view typed);

// The same over every category in chooser order (an alias shares the units
// of the category it names again, and is passed over).
UnitLookup findUnitAnywhere(UnitCatalogue& catalogue, std::string_view typed);

// `unit` and every one of `to` in one table: the first category in chooser
// order that holds a match of each, every text matched by the rung that
// decides it over the whole catalogue. The line is `unit`'s; the lines of
// `to` are for findUnit in that category.
UnitLookup findUnitWith(UnitCatalogue& catalogue, std::string_view unit,
                        const std::vector<std::string>& to);

// The table of category `chosen` as the chooser leaves it, located as the
// table screen locates it.
TableState locatedTable(UnitCatalogue& catalogue, int16_t chosen);

}  // namespace tovak
