// The number conversion of catalogue items, typed amounts and the chooser's
// number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovak {

// Sign, digits, point, E/D exponent, &H/&O/& forms, first 18 significant
// digits, stops at the first byte that does not fit, no digits give 0.
// Blanks, tabs, CR and LF inside are ignored (not inside & forms).
// A value beyond the range of a double raises error 6.
double convertNumber(std::string_view text);

// The plain decimal that `text` begins with (digits with at most one point,
// then perhaps E or e, a sign and up to 3 digits; no sign before it, no
// blank inside, at most 18 significant digits): its length, and in `value`
// what convertNumber gives for it. 0, and `value` untouched, for any other
// beginning or a value beyond the normal doubles: the caller then takes
// convertNumber.
size_t readPlainDecimal(std::string_view text, double& value);

// The part of the text that the conversion does not read (without the
// blanks, tabs and line ends that it ignores); empty when it reads it all.
std::string unconvertedPart(std::string_view text);

// The whole number nearest to the conversion's result, halves to even.
double roundHalfEven(double value);

}  // namespace tovak
