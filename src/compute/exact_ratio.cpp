#include "compute/exact_ratio.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tovak {
namespace {

// A decimal: digits times ten to the exponent.
struct Decimal {
  uint64_t digits = 0;  // at most 17 decimal digits
  int exponent = 0;
  bool negative = false;
};

// Below it every whole double is its own shortest decimal: any decimal that
// reads back as it lies within half a unit of its last place, which is at
// most one half.
constexpr double WholeLimit = 9007199254740992.0;  // 2^53

// The shortest decimal that reads back as `value` (a finite double).
Decimal decimalParts(double value) {
  if (std::fabs(value) < WholeLimit && value == std::trunc(value)) {
    return Decimal{static_cast<uint64_t>(std::fabs(value)), 0, std::signbit(value)};
  }
  char text[40];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  Decimal decimal;
  const char* at = text;
  if (*at == '-') {
    decimal.negative = true;
    ++at;
  }
  int fraction = 0;
  bool afterPoint = false;
  for (; at < written.ptr && *at != 'e'; ++at) {
    if (*at == '.') {
      afterPoint = true;
      continue;
    }
    decimal.digits = decimal.digits * 10 + static_cast<uint64_t>(*at - '0');
    if (afterPoint) ++fraction;
  }
  int exponent = 0;
  if (at < written.ptr) std::from_chars(at + (at[1] == '+' ? 2 : 1), written.ptr, exponent);
  decimal.exponent = exponent - fraction;
  return decimal;
}

__extension__ using Wide = unsigned __int128;  // GCC and clang: two 64-bit digits multiplied exactly

// The powers of ten that a long double holds exactly (5^27 < 2^64).
constexpr int ExactPowers = 27;

long double powerOfTen(int n) {
  long double power = 1.0L;
  for (int k = 0; k < n; ++k) power *= 10.0L;
  return power;
}

// The quotient in long double when it rounds to a double without doubt: its
// error (three roundings of long double, a few units of its last place) is
// far from the midpoint between two doubles, and it lies in their normal
// range. False when it may not.
bool quickQuotient(Wide numerator, uint64_t denominator, int exponent, double& result) {
  if (exponent > ExactPowers || exponent < -ExactPowers) return false;
  long double quotient = static_cast<long double>(numerator) / static_cast<long double>(denominator);
  quotient = exponent >= 0 ? quotient * powerOfTen(exponent) : quotient / powerOfTen(-exponent);
  int binary = 0;
  const long double fraction = std::frexp(quotient, &binary);  // in [0.5, 1)
  if (binary < -1021 || binary > 1024) return false;
  // The 11 bits of the long double's 64 below a double's 53.
  const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
  const uint64_t below = mantissa & 0x7FF;
  const uint64_t half = 0x400;
  if ((below > half ? below - half : half - below) <= 16) return false;
  result = static_cast<double>(quotient);
  return true;
}

// Enough significant digits that no midpoint between two doubles (at most
// 767 digits) lies between the digits kept and the exact quotient.
constexpr int SlowDigits = 800;

// The quotient written out to SlowDigits significant digits, with a last 1
// when digits are left over, read by strtod, which rounds correctly.
double slowQuotient(Wide numerator, uint64_t denominator, int exponent) {
  std::string digits;
  Wide whole = numerator / denominator;
  uint64_t remainder = static_cast<uint64_t>(numerator % denominator);
  while (whole > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
    whole /= 10;
  }
  int fractionDigits = 0;
  int significant = static_cast<int>(digits.size());
  while (remainder != 0 && significant < SlowDigits) {
    remainder *= 10;  // below 10 * 10^17: within 64 bits
    const auto digit = static_cast<char>('0' + static_cast<int>(remainder / denominator));
    remainder %= denominator;
    ++fractionDigits;
    if (significant > 0 || digit != '0') {
      digits += digit;
      ++significant;
    }
  }
  if (remainder != 0) {
    digits += '1';
    ++fractionDigits;
  }
  if (digits.empty()) return 0.0;
  // The digits kept, as an integer, times ten to (exponent - fractionDigits).
  digits += 'e' + std::to_string(exponent - fractionDigits);
  return std::strtod(digits.c_str(), nullptr);
}

}  // namespace

double exactRatio(double a, double b, double c) {
  if (a == 0.0) return 0.0;
  const Decimal x = decimalParts(a), y = decimalParts(b), z = decimalParts(c);
  const Wide numerator = static_cast<Wide>(x.digits) * y.digits;
  const int exponent = x.exponent + y.exponent - z.exponent;
  double result = 0.0;
  if (!quickQuotient(numerator, z.digits, exponent, result)) result = slowQuotient(numerator, z.digits, exponent);
  return x.negative != y.negative ? -result : result;
}

}  // namespace tovak
