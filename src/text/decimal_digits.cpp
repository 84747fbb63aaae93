// Digit generation and rounding: the digits come from std::to_chars, in a
// scientific text long enough to be exact where it matters.
#include "text/decimal_digits.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tovak {
namespace {

// Removes trailing zeros of the digit string, moving them into the exponent.
void trimZeros(FixedDigits& d) {
  while (d.count > 1 && d.text[d.count - 1] == '0') {
    --d.count;
    ++d.exponent;
  }
}

// Requested digits on the first, cheap try; more only when a carry may hide.
constexpr int FirstTryDigits = 20;

// An upper bound of the number of significant decimal digits of a finite,
// nonzero double's exact value (mantissa * 2^power).
int significantDigitBound(double magnitude) {
  const auto bits = std::bit_cast<uint64_t>(magnitude);
  const int field = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int power = -1074;
  if (field != 0) {
    mantissa |= uint64_t{1} << 52;
    power = field - 1075;
  }
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  power += zeros;
  const int mantissaBits = 64 - std::countl_zero(mantissa);
  // 2^power adds log10(2) digits per step, 5^-power log10(5) digits per step.
  const long scaled =
      power >= 0 ? 30103L * (mantissaBits + power) : 30103L * mantissaBits + 69898L * -power;
  return static_cast<int>(scaled / 100000) + 2;
}

// Writes `magnitude` in scientific form with `digits` significant digits.
std::to_chars_result scientific(char* begin, char* end, double magnitude, int digits) {
  return std::to_chars(begin, end, magnitude, std::chars_format::scientific, digits - 1);
}

// True when the digits 17 to 20 of a rounded scientific text are all zeros,
// that is when rounding may have carried into the first 16 digits.
bool carryMayHide(const char* text) {
  return std::all_of(text + MaxDigits + 1, text + FirstTryDigits + 1,
                     [](char c) { return c == '0'; });
}

// The first 16 digits of an exact scientific text "d.ddd...e+XX" that
// holds `written` digits, cut.
FixedDigits digitsFromScientific(const char* text, const char* end, int written, bool negative) {
  FixedDigits d;
  d.negative = negative;
  d.count = std::min(written, MaxDigits);
  d.text[0] = text[0];
  std::memcpy(d.text + 1, text + 2, static_cast<size_t>(d.count - 1));
  const char* mark = text + (written > 1 ? written + 1 : 1);
  int power = 0;
  std::from_chars(mark + (mark[1] == '+' ? 2 : 1), end, power);
  d.exponent = power - (d.count - 1);
  trimZeros(d);
  return d;
}

}  // namespace

// The cut digits of a finite double from its scientific text: 20 digits
// first, all of them when a carry may hide behind digits 17 to 20.
FixedDigits exactDigits(double value) {
  if (value == 0) return FixedDigits{};
  const double magnitude = std::fabs(value);
  const int needed = significantDigitBound(magnitude);
  int written = std::min(needed, FirstTryDigits);
  char text[800];
  auto result = scientific(text, text + sizeof text, magnitude, written);
  if (needed > FirstTryDigits && carryMayHide(text)) {
    written = needed;
    result = scientific(text, text + sizeof text, magnitude, written);
  }
  return digitsFromScientific(text, result.ptr, written, std::signbit(value));
}

// The cut digits of a finite single: its value widened to double is exact.
FixedDigits exactDigits(float value) { return exactDigits(double{value}); }

// The exact digits of an integer.
FixedDigits integerDigits(int32_t value) {
  FixedDigits d;
  d.negative = value < 0;
  const auto magnitude = static_cast<uint32_t>(d.negative ? -int64_t{value} : value);
  d.count = static_cast<int>(std::to_chars(d.text, d.text + MaxDigits, magnitude).ptr - d.text);
  trimZeros(d);
  return d;
}

// Rounds text[0..count) to k digits, half away from zero. Written by hand:
// the number forms round the cut 16-digit string half away from zero, which
// no library's rounding (of the exact value, half to even) gives.
int roundInPlace(char* text, int count, int k, int& exponent) {
  if (count <= k) return count;
  if (k <= 0) {
    if (k < 0 || text[0] < '5') return 0;
    exponent += count;
    text[0] = '1';
    return 1;
  }
  const bool up = text[k] >= '5';
  exponent += count - k;
  count = k;
  if (up) {
    while (count > 0 && text[count - 1] == '9') {
      --count;
      ++exponent;
    }
    if (count == 0)
      text[count++] = '1';
    else
      ++text[count - 1];
  }
  while (count > 1 && text[count - 1] == '0') {
    --count;
    ++exponent;
  }
  return count;
}

// The digits rounded to k significant digits; zero loses its sign.
FixedDigits roundTo(FixedDigits d, int k) {
  d.count = roundInPlace(d.text, d.count, k, d.exponent);
  if (d.count == 0) return FixedDigits{};
  return d;
}

}  // namespace tovak
