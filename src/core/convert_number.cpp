// The number conversion shared by the catalogue's number items, the typed
// amounts and the chooser: text in, the nearest double out.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/catalogue_reader.h"
#include "errors/error_codes.h"

namespace tovak {
namespace {

constexpr int SignificantDigits = 18;
// Exponents are clamped here: any value of M * 10^e with e this large in
// magnitude is far outside the range of a double either way.
constexpr int64_t ExponentClamp = 1'000'000'000;
// With at most 18 mantissa digits, 10^e beyond these bounds overflows or
// underflows for certain, so the text never reaches strtod.
constexpr int64_t OverflowExponent = 400;
constexpr int64_t UnderflowExponent = -400;

const char* const OverflowWhere = "converting a number";

// Blanks, tabs, carriage returns and line feeds do not count inside a number.
bool isIgnorable(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Lower-cases an ASCII letter; other bytes are unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Walks the text of a decimal number, stepping over the ignorable bytes.
class DecimalCursor {
 public:
  explicit DecimalCursor(std::string_view text) : text_(text) {}
  // The next byte that counts, or 0 at the end.
  char peek() {
    while (pos_ < text_.size() && isIgnorable(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void take() { ++pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The decimal number as at most 18 significant digits M and a power of ten:
// value = M * 10^exponent.
struct CleanDecimal {
  bool negative = false;
  std::string digits;  // no leading zeros; empty for zero
  int64_t exponent = 0;
};

// Adds one mantissa digit; `fraction` tells whether it stands after the point.
void addDigit(CleanDecimal& number, char digit, bool fraction) {
  const bool leadingZero = number.digits.empty() && digit == '0';
  if (leadingZero) {
    if (fraction) --number.exponent;
    return;
  }
  if (number.digits.size() < SignificantDigits) {
    number.digits.push_back(digit);
    if (fraction) --number.exponent;
  } else if (!fraction) {
    ++number.exponent;  // a dropped digit of the whole part still scales
  }
}

// Reads the optional exponent after the mantissa: E or D, a sign, digits.
int64_t readExponent(DecimalCursor& cursor) {
  const char mark = lower(cursor.peek());
  if (mark != 'e' && mark != 'd') return 0;
  cursor.take();
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    cursor.take();
  }
  int64_t value = 0;
  while (isDigit(cursor.peek())) {
    value = std::min<int64_t>(value * 10 + (cursor.peek() - '0'), ExponentClamp);
    cursor.take();
  }
  return negative ? -value : value;
}

// Parses sign, digits, point, digits and exponent, stopping at the first
// byte that does not fit.
CleanDecimal parseDecimal(std::string_view text) {
  DecimalCursor cursor(text);
  CleanDecimal number;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    number.negative = cursor.peek() == '-';
    cursor.take();
  }
  for (; isDigit(cursor.peek()); cursor.take()) addDigit(number, cursor.peek(), false);
  if (cursor.peek() == '.') {
    cursor.take();
    for (; isDigit(cursor.peek()); cursor.take()) addDigit(number, cursor.peek(), true);
  }
  number.exponent += readExponent(cursor);
  return number;
}

// The double nearest to M * 10^exponent; error 6 beyond the double range.
double toDouble(const CleanDecimal& number) {
  if (number.digits.empty()) return 0.0;
  if (number.exponent > OverflowExponent) raiseError(ErrorCode::Overflow, OverflowWhere);
  if (number.exponent < UnderflowExponent) return 0.0;
  std::string clean = number.negative ? "-" : "";
  clean += number.digits + "e" + std::to_string(number.exponent);
  const double value = std::strtod(clean.c_str(), nullptr);
  if (std::isinf(value)) raiseError(ErrorCode::Overflow, OverflowWhere);
  return value == 0.0 ? 0.0 : value;
}

// The value of one digit in base 16 or 8, or -1 when the byte is no digit.
int digitValue(char c, int base) {
  const char l = lower(c);
  int value = -1;
  if (isDigit(l)) value = l - '0';
  if (l >= 'a' && l <= 'f') value = l - 'a' + 10;
  return value < base ? value : -1;
}

// The binary digits of a hex or octal digit string, leading zeros dropped.
std::string toBits(std::string_view text, int base) {
  const int width = base == 16 ? 4 : 3;
  std::string bits;
  for (char c : text) {
    const int value = digitValue(c, base);
    if (value < 0) break;
    for (int bit = width - 1; bit >= 0; --bit) {
      const char b = ((value >> bit) & 1) ? '1' : '0';
      if (!bits.empty() || b == '1') bits.push_back(b);
    }
  }
  return bits;
}

// The nearest double to a binary digit string; error 6 beyond the range.
double bitsToDouble(const std::string& bits) {
  if (bits.empty()) return 0.0;
  // 1025 bits or more make at least 2^1024, beyond the largest double.
  if (bits.size() > 1024) raiseError(ErrorCode::Overflow, OverflowWhere);
  const size_t lead = bits.size() % 4;
  const std::string padded = std::string(lead == 0 ? 0 : 4 - lead, '0') + bits;
  std::string hex = "0x";
  for (size_t i = 0; i < padded.size(); i += 4) {
    int nibble = 0;
    for (size_t k = i; k < i + 4; ++k) nibble = nibble * 2 + (padded[k] - '0');
    hex.push_back("0123456789abcdef"[nibble]);
  }
  const double value = std::strtod(hex.c_str(), nullptr);
  if (std::isinf(value)) raiseError(ErrorCode::Overflow, OverflowWhere);
  return value;
}

// The & forms: &H and hex digits, &O and octal digits, & and octal digits.
// No byte is skipped inside them.
double convertAmpersand(std::string_view rest) {
  if (!rest.empty() && lower(rest.front()) == 'h') return bitsToDouble(toBits(rest.substr(1), 16));
  if (!rest.empty() && lower(rest.front()) == 'o') return bitsToDouble(toBits(rest.substr(1), 8));
  return bitsToDouble(toBits(rest, 8));
}

}  // namespace

// The & forms when the text starts with "&", otherwise the decimal form.
double convertNumber(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && isIgnorable(text[start])) ++start;
  if (start < text.size() && text[start] == '&') return convertAmpersand(text.substr(start + 1));
  return toDouble(parseDecimal(text));
}

// Rounds in the default mode of the floating-point unit: to nearest, ties to even.
double roundHalfEven(double value) { return std::nearbyint(value); }

}  // namespace tovak
