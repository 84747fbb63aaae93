// Finding a unit from what a command line names: its symbol or its name,
// in one table or in every category.
#pragma once

#include <cstdint>
#include <memory>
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

// What the lookups work out of one loaded catalogue: where every category's
// table lies, the category each number shows (an alias shows the one it
// names again), the first showing of every table, the texts of the units
// for the loose matches, and for many lookups an index of the symbols and
// the names. Each part is made when a lookup first needs it and kept for
// the lookups after it, so that a batch works it out once for all its
// requests; a single command makes only what its lookup needs. The
// catalogue must not change while its lookups are kept.
class CatalogueLookups {
 public:
  // Once: a command that looks a unit up once or twice, which compares
  // the symbols and names one by one rather than index them. Many: a
  // batch, where the index pays for itself from the first requests.
  enum class Use { Once, Many };

  explicit CatalogueLookups(UnitCatalogue& catalogue, Use use = Use::Once);
  ~CatalogueLookups();
  CatalogueLookups(const CatalogueLookups&) = delete;
  CatalogueLookups& operator=(const CatalogueLookups&) = delete;

  UnitCatalogue& catalogue() const { return catalogue_; }
  Use use() const { return use_; }

  // resolveCategory(`chosen`).
  int16_t resolved(int16_t chosen);
  // Resolves every category in one pass, for the lookups over all of them.
  void resolveEvery();
  // What locateCategory sets for `category` (1 to categoryCount); the
  // reference holds until the next call.
  const TableState& located(int16_t category);
  // Locates every category in one pass, for the lookups over all of them.
  void locateEvery();

  // The parts kept, for the lookups of unit_lookup.cpp.
  struct Kept;
  Kept& kept();

 private:
  UnitCatalogue& catalogue_;
  Use use_;
  std::unique_ptr<Kept> kept_;
};

// The unit of the located `table` that `typed` (UTF-8) names.
UnitLookup findUnit(CatalogueLookups& lookups, const TableState& table, std::string_view typed);

// The same over every category in chooser order (an alias shares the units
// of the category it names again, and is passed over).
UnitLookup findUnitAnywhere(CatalogueLookups& lookups, std::string_view typed);

// `unit` and every one of `to` in one table: the first category in chooser
// order that holds a match of each, every text matched by the rung that
// decides it over the whole catalogue. The line is `unit`'s; the lines of
// `to` are for findUnit in that category.
UnitLookup findUnitWith(CatalogueLookups& lookups, std::string_view unit, const std::vector<std::string>& to);

// The table of category `chosen` as the chooser leaves it, located as the
// table screen locates it.
TableState locatedTable(CatalogueLookups& lookups, int16_t chosen);

// The first showing of every category but the aliases, in chooser order.
const std::vector<TableState>& everyTable(CatalogueLookups& lookups);

}  // namespace tovak
