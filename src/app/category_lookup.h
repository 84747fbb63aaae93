// Finding a category from what a command line names: its number as the
// chooser takes it, or its name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace tovak {

// The category found (number 1 to categoryCount), or 0 and one line, without
// "tovak: " and without a line end, that says why none was.
struct CategoryLookup {
  int16_t number = 0;
  std::string error;
};

// `typed` (UTF-8) made of digits alone is a category number. Anything else is
// a name, compared with the names of the catalogue without regard to the case
// of a-z and with a trailing " !!" ignored on both sides: an exact match wins;
// otherwise the one name that begins with it. No match, or a beginning shared
// by several names, is an error that lists the candidates.
CategoryLookup findCategory(const UnitCatalogue& catalogue, std::string_view typed);

}  // namespace tovak
