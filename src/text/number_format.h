// The two text forms of numbers: the free form and the formatted form of
// " ## ", " ######.###### " and "##.######^^^^^ ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovak {

// Sign character, the number, one blank. Reals keep seven significant digits.
// Infinities and NaNs never come from toSingle; should one be given, it reads
// " Inf ", "-Inf " or " NaN ".
std::string formatFreeNumber(int16_t value);
std::string formatFreeNumber(int32_t value);
std::string formatFreeNumber(float value);

// The format's text with its one numeric field filled: "#"s, an optional "."
// and "#"s, an optional "^^^^^"; "%" marks a field too narrow for the number.
// A format without a field raises error 5. An infinity or a NaN is shown as
// "Inf", "-Inf" or "NaN", right-aligned in the field's width.
std::string formatUsingNumber(std::string_view format, int16_t value);
std::string formatUsingNumber(std::string_view format, float value);

// A double rounded to the nearest single-precision value for printing;
// beyond the single-precision range, and for a NaN, it raises error 6.
float toSingle(double value, const std::string& where);

}  // namespace tovak
