// The number conversion of catalogue items, typed amounts and the chooser's
// number.
#pragma once

#include <string>
#include <string_view>

namespace tovak {

// Sign, digits, point, E/D exponent, &H/&O/& forms, first 18 significant
// digits, stops at the first byte that does not fit, no digits give 0.
// Blanks, tabs, CR and LF inside are ignored (not inside & forms).
// A value beyond the range of a double raises error 6.
double convertNumber(std::string_view text);

// The part of the text that the conversion does not read (without the
// blanks, tabs and line ends that it ignores); empty when it reads it all.
std::string unconvertedPart(std::string_view text);

// The whole number nearest to the conversion's result, halves to even.
double roundHalfEven(double value);

}  // namespace tovak
