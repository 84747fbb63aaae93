// The notation of a value item for units that are not proportional: an exact
// fraction as factor, an offset scale and a reciprocal unit.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace tovak {

// What the first run of a value item says about its unit.
//   12.5           proportional, factor 12.5 (as always)
//   5/9            proportional, factor exactly 5/9 (one rounding)
//   5/9@459.67     offset scale: common = 5/9 x (reading + 459.67)
//   100/x          reciprocal:   common = 100 / reading
// The first run is the item's text up to its first blank, tab, CR or LF:
// the notation never reaches across them.
struct UnitNotation {
  enum class Status {
    None,       // no '/' or '@' directly after the number: read as always
    Read,       // the notation, read whole
    Malformed,  // a '/' or '@' after the number, but not the notation
  };
  Status status = Status::None;
  UnitKind kind = UnitKind::Proportional;
  double numerator = 0.0;    // the number before the first '/' or '@'
  double denominator = 1.0;  // the product of the numbers after each '/'
  double offset = 0.0;       // a scale's offset
  std::string fault;         // for Malformed: what is wrong, in words
};

// The item's text up to its first blank, tab, CR or LF.
std::string_view firstRun(std::string_view valueText);

// Reads the notation of a value item's text (the bytes of the item).
UnitNotation readUnitNotation(std::string_view valueText);

}  // namespace tovak
