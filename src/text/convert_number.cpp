// The number conversion shared by the catalogue's number items, the typed
// amounts and the chooser: text in, the nearest double out.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "errors/error_codes.h"
#include "text/convert_number.h"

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
constexpr bool isIgnorable(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Lower-cases an ASCII letter; other bytes are unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Walks the text of a decimal number.
class DecimalCursor {
 public:
  explicit DecimalCursor(std::string_view text) : next_(text.data()), end_(next_ + text.size()) {}
  // The next byte, or 0 at the end.
  char peek() const { return next_ != end_ ? *next_ : '\0'; }
  void take() { ++next_; }
  // The bytes not taken yet.
  std::string_view rest() const { return {next_, static_cast<size_t>(end_ - next_)}; }

 private:
  const char* next_;
  const char* end_;
};

// The decimal number as at most 18 significant digits M and a power of ten:
// value = M * 10^exponent.
struct CleanDecimal {
  bool negative = false;
  int count = 0;          // digits of M, without leading zeros; 0 for zero
  uint64_t mantissa = 0;  // M, below 10^18
  int64_t exponent = 0;
};

// Adds one mantissa digit; `fraction` tells whether it stands after the point.
void addDigit(CleanDecimal& number, char digit, bool fraction) {
  const bool leadingZero = number.count == 0 && digit == '0';
  if (leadingZero) {
    if (fraction) --number.exponent;
    return;
  }
  if (number.count < SignificantDigits) {
    ++number.count;
    number.mantissa = number.mantissa * 10 + static_cast<uint64_t>(digit - '0');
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
CleanDecimal parseDecimal(std::string_view text, bool* stoppedAtIgnorable = nullptr,
                          std::string_view* rest = nullptr) {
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
  if (stoppedAtIgnorable != nullptr) *stoppedAtIgnorable = isIgnorable(cursor.peek());
  if (rest != nullptr) *rest = cursor.rest();
  return number;
}

// Powers of ten that a double holds exactly.
constexpr double ExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int64_t LargestExactPower = 22;
constexpr int ExactMantissaDigits = 15;  // below 2^53

// M * 10^exponent when both M and the power are exact doubles: then one
// multiplication or division, rounded once, is the nearest double.
bool exactProduct(const CleanDecimal& number, double& value) {
  if (number.count > ExactMantissaDigits) return false;
  if (number.exponent < -LargestExactPower || number.exponent > LargestExactPower) return false;
  const auto mantissa = static_cast<double>(number.mantissa);
  const double power = ExactPowers[number.exponent < 0 ? -number.exponent : number.exponent];
  value = number.exponent < 0 ? mantissa / power : mantissa * power;
  if (number.negative) value = -value;
  return true;
}

// The double nearest to M * 10^exponent; error 6 beyond the double range.
// Short mantissas with small exponents are computed directly; otherwise the
// text "-MeX" is converted by from_chars, which rounds correctly, and a
// result beyond its range (overflow, or underflow to zero or to the
// subnormals) goes through strtod, whose ERANGE results are the ones kept.
double toDouble(const CleanDecimal& number) {
  if (number.count == 0) return 0.0;
  if (double exact = 0.0; exactProduct(number, exact)) return exact;
  if (number.exponent > OverflowExponent) raiseError(ErrorCode::Overflow, OverflowWhere);
  if (number.exponent < UnderflowExponent) return 0.0;
  char clean[SignificantDigits + 8];
  char* p = clean;
  if (number.negative) *p++ = '-';
  p = std::to_chars(p, clean + sizeof clean - 1, number.mantissa).ptr;
  *p++ = 'e';
  p = std::to_chars(p, clean + sizeof clean - 1, number.exponent).ptr;
  double value = 0.0;
  if (std::from_chars(clean, p, value).ec != std::errc{}) {
    *p = '\0';
    value = std::strtod(clean, nullptr);
  }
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

// The digits in base 16 or 8 up to the first byte that is no digit: the
// nearest double, directly when the number fits in 64 bits (the conversion
// rounds to nearest, ties to even, as the bit string's does).
double wholeNumber(std::string_view text, int base) {
  const int width = base == 16 ? 4 : 3;
  uint64_t value = 0;
  for (char c : text) {
    const int digit = digitValue(c, base);
    if (digit < 0) break;
    if ((value >> (64 - width)) != 0) return bitsToDouble(toBits(text, base));
    value = (value << width) | static_cast<uint64_t>(digit);
  }
  return static_cast<double>(value);
}

// The & forms: &H and hex digits, &O and octal digits, & and octal digits.
// No byte is skipped inside them.
double convertAmpersand(std::string_view rest) {
  if (!rest.empty() && lower(rest.front()) == 'h') return wholeNumber(rest.substr(1), 16);
  if (!rest.empty() && lower(rest.front()) == 'o') return wholeNumber(rest.substr(1), 8);
  return wholeNumber(rest, 8);
}

// The text without its ignorable bytes.
std::string withoutIgnorable(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (!isIgnorable(c)) kept.push_back(c);
  return kept;
}

}  // namespace

// The & forms when the text starts with "&", otherwise the decimal form,
// read as if the ignorable bytes were not there: the text is read as it
// stands, and again without those bytes only when the reading stopped at one.
double convertNumber(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && isIgnorable(text[start])) ++start;
  text.remove_prefix(start);
  if (!text.empty() && text.front() == '&') return convertAmpersand(text.substr(1));
  bool stoppedAtIgnorable = false;
  const CleanDecimal number = parseDecimal(text, &stoppedAtIgnorable);
  return toDouble(stoppedAtIgnorable ? parseDecimal(withoutIgnorable(text)) : number);
}

// Hand-written (as convertNumber is) for the catalogue's values, nearly all
// of this form: one pass, then one division or from_chars on the text as it
// stands, where the general way scans the text twice and writes it out
// again; reading the values was about a fifth of the instructions of a
// process that answers one question.
size_t readPlainDecimal(std::string_view text, double& value) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  CleanDecimal number;
  // The whole part, its leading zeros first; then the fraction, whose
  // leading zeros count only as places while no digit but 0 came before.
  // Each run is one tight loop: most values are a few digits, a point and
  // a few more.
  while (p != end && *p == '0') ++p;
  const char* digits = p;
  uint64_t mantissa = 0;
  for (; p != end && static_cast<unsigned char>(*p - '0') <= 9; ++p)
    mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  size_t count = static_cast<size_t>(p - digits);
  bool point = false;
  if (p != end && *p == '.') {
    point = true;
    ++p;
    if (count == 0) {
      const char* zeros = p;
      while (p != end && *p == '0') ++p;
      number.exponent -= p - zeros;
    }
    const char* fraction = p;
    for (; p != end && static_cast<unsigned char>(*p - '0') <= 9; ++p)
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    count += static_cast<size_t>(p - fraction);
    number.exponent -= p - fraction;
  }
  // Beyond 18 digits the general way drops digits (and the mantissa here
  // may have wrapped): its value is no longer that of the text as written.
  if (count > static_cast<size_t>(SignificantDigits)) return 0;
  number.count = static_cast<int>(count);
  number.mantissa = mantissa;
  size_t length = static_cast<size_t>(p - begin);
  if (length == (point ? 1u : 0u)) return 0;
  if (length < text.size() && (text[length] == 'E' || text[length] == 'e')) {
    size_t at = length + 1;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const size_t digitsAt = at;
    int64_t exponent = 0;
    for (; at < text.size() && isDigit(text[at]) && at - digitsAt < 4; ++at)
      exponent = exponent * 10 + (text[at] - '0');
    if (at == digitsAt || (at < text.size() && isDigit(text[at]))) return 0;
    number.exponent += negative ? -exponent : exponent;
    length = at;
  }
  if (number.count == 0) {
    value = 0.0;
    return length;
  }
  if (exactProduct(number, value)) return length;
  // from_chars rounds correctly, as the general way's own call does on the
  // same digits; what lies beyond its range takes the general way.
  double read = 0.0;
  const auto [stop, error] = std::from_chars(begin, begin + length, read);
  if (error != std::errc{} || stop != begin + length) return 0;
  value = read;
  return length;
}

// The & forms stop at the first byte that is no digit of their base; the
// decimal form is read without the ignorable bytes.
std::string unconvertedPart(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && isIgnorable(text[start])) ++start;
  text.remove_prefix(start);
  if (!text.empty() && text.front() == '&') {
    std::string_view rest = text.substr(1);
    int base = 8;
    if (!rest.empty() && (lower(rest.front()) == 'h' || lower(rest.front()) == 'o')) {
      base = lower(rest.front()) == 'h' ? 16 : 8;
      rest.remove_prefix(1);
    }
    while (!rest.empty() && digitValue(rest.front(), base) >= 0) rest.remove_prefix(1);
    return withoutIgnorable(rest).empty() ? std::string() : std::string(rest);
  }
  const std::string kept = withoutIgnorable(text);
  std::string_view rest;
  parseDecimal(kept, nullptr, &rest);
  return std::string(rest);
}

// Rounds in the default mode of the floating-point unit: to nearest, ties to even.
double roundHalfEven(double value) { return std::nearbyint(value); }

}  // namespace tovak
