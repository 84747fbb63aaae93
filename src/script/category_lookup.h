// Finding a category from what a command line names: its number as the
// chooser takes it, its name or its example symbol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"

namespace tovak {

// Candidates named in one message, at most; the rest are counted.
inline constexpr size_t MostCandidates = 12;

// "A, B, C" for a message: the first MostCandidates of `items`, then
// " and 1 other" or " and N others".
std::string candidateList(const std::vector<std::string>& items);

// The category found (number 1 to categoryCount), or 0 and one line, without
// "tovak: " and without a line end, that says why none was.
struct CategoryLookup {
  CategoryLookup() = default;
  CategoryLookup(int16_t found, std::string why, std::string said = {})
      : number(found), error(std::move(why)), note(std::move(said)) {}

  int16_t number = 0;
  std::string error;
  std::string note;  // a category taken by one of its units' symbols says so
};

// `typed` (UTF-8) made of digits alone is a category number. Anything else is
// a name, compared with the names of the catalogue without regard to the case
// of a-z and with a trailing " !!" ignored on both sides: an exact match wins;
// then the first category whose example symbol is `typed` byte for byte,
// then the first whose example symbol has its keyboard form
// (text/unit_forms.h: m2 for m²); otherwise the one name that begins with it. No match, or a beginning
// shared by several names, is an error that lists the candidates.
CategoryLookup findCategory(UnitCatalogue& catalogue, std::string_view typed);

// The typed text (UTF-8) in code page 437; ASCII is the same in both.
std::string typedAsCp437(std::string_view typed);

}  // namespace tovak
