// Digit generation and rounding: the digits come from std::to_chars, in a
// scientific text long enough to be exact where it matters, or for most
// singles from their exact value as a 128-bit integer.
#include "text/decimal_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// An unsigned 128-bit integer, for the exact value of most singles.
__extension__ using Wide = unsigned __int128;

// Powers of five up to the largest by which any single's mantissa (24 bits)
// may be multiplied within 128 bits: 2^24 * 5^44 < 2^128.
constexpr int MaxFivePower = 44;
constexpr auto FivePowers = [] {
  std::array<Wide, MaxFivePower + 1> powers{};
  powers[0] = 1;
  for (int k = 1; k <= MaxFivePower; ++k) powers[k] = powers[k - 1] * 5;
  return powers;
}();

// Powers of ten up to 10^38, the largest below 2^128.
constexpr auto TenPowers = [] {
  std::array<Wide, 39> powers{};
  powers[0] = 1;
  for (size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
  return powers;
}();

// The number of decimal digits of n > 0: the estimate from its bit length
// (1233 / 4096 just below log10(2)), less one when n is below 10^estimate.
int decimalLength(Wide n) {
  const auto high = static_cast<uint64_t>(n >> 64);
  const int bits =
      high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<uint64_t>(n));
  const int estimate = bits * 1233 >> 12;
  return estimate + 1 - (n < TenPowers[static_cast<size_t>(estimate)] ? 1 : 0);
}

// The first 16 digits of n > 0 times 10^exponent, cut.
FixedDigits cutDigits(Wide n, int exponent, bool negative) {
  FixedDigits d;
  d.negative = negative;
  const int dropped = std::max(decimalLength(n) - MaxDigits, 0);
  const auto kept = static_cast<uint64_t>(n / TenPowers[static_cast<size_t>(dropped)]);
  d.count = static_cast<int>(std::to_chars(d.text, d.text + MaxDigits, kept).ptr - d.text);
  d.exponent = exponent + dropped;
  trimZeros(d);
  return d;
}

// Written by hand for speed (a table line formats one single, and the
// scientific text of the general path cost most of the session's number
// formatting): a single is mantissa * 2^power, which is the integer
// mantissa * 5^-power times 10^power when the power is negative. Whenever
// that integer fits in 128 bits (every single from about 2^-21 up, the
// largest included), its digits are the exact ones. False for the others,
// which take the general path.
bool exactSingleDigits(float value, FixedDigits& d) {
  const auto bits = std::bit_cast<uint32_t>(value);
  const int field = static_cast<int>((bits >> 23) & 0xff);
  uint32_t mantissa = bits & ((uint32_t{1} << 23) - 1);
  int power = -149;
  if (field != 0) {
    mantissa |= uint32_t{1} << 23;
    power = field - 150;
  }
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  power += zeros;
  if (power < -MaxFivePower) return false;
  const Wide whole = power >= 0 ? Wide{mantissa} << power
                                : Wide{mantissa} * FivePowers[static_cast<size_t>(-power)];
  d = cutDigits(whole, std::min(power, 0), std::signbit(value));
  return true;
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

// The cut digits of a finite single: mostly from its exact integer form,
// else from its value widened to double, which is exact.
FixedDigits exactDigits(float value) {
  if (value == 0) return FixedDigits{};
  FixedDigits d;
  if (exactSingleDigits(value, d)) return d;
  return exactDigits(double{value});
}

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
