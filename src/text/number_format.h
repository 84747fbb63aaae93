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

// The numeric field of a format: where it lies and its shape.
struct NumericField {
  size_t begin = 0;
  size_t end = 0;
  int whole = 0;  // '#' positions before the point
  bool point = false;
  int decimals = 0;  // '#' positions after the point
  bool exponent = false;
  int width() const { return whole + (point ? 1 : 0) + decimals + (exponent ? 5 : 0); }
};

// A format parsed once, for a form written many times (a table's line
// numbers and amounts): formatUsingNumber parses its format on every call.
class NumberFormat {
 public:
  // Raises error 5 for a format without a field.
  explicit NumberFormat(std::string_view format);
  // Appends what formatUsingNumber gives for this format and the value.
  void append(std::string& out, int16_t value) const;
  void append(std::string& out, float value) const;
  // The same text written at `out`, which has room for maxLength() bytes;
  // returns the end.
  char* write(char* out, int16_t value) const;
  char* write(char* out, float value) const;
  size_t maxLength() const;

 private:
  std::string text_;
  NumericField field_;
};

// Writes the free form of the integer (what formatFreeNumber gives) at
// `out`, which has room for MaxFreeIntegerLength bytes; returns the end.
inline constexpr size_t MaxFreeIntegerLength = 12;
char* writeFreeNumber(char* out, int32_t value);

// A double rounded to the nearest single-precision value for printing;
// beyond the single-precision range, and for a NaN, it raises error 6.
float toSingle(double value, const std::string& where);

}  // namespace tovak
