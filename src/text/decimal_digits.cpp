// Digit generation and rounding: singles by exact integer arithmetic on
// mantissa * 2^power, other doubles through a scientific text long enough
// to be exact where it matters.
#include "text/decimal_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tovak {
namespace {

__extension__ typedef unsigned __int128 Wide;

// A 192-bit unsigned integer, lowest 64 bits first.
struct Wide192 {
  uint64_t limb[3] = {0, 0, 0};
};

// a * m for a factor m below 2^32 (the result must fit in 192 bits).
constexpr Wide192 multiply(const Wide192& a, uint64_t m) {
  const Wide low = Wide{a.limb[0]} * m;
  const Wide middle = Wide{a.limb[1]} * m + (low >> 64);
  const Wide high = Wide{a.limb[2]} * m + (middle >> 64);
  return Wide192{
      {static_cast<uint64_t>(low), static_cast<uint64_t>(middle), static_cast<uint64_t>(high)}};
}

// 5^0 to 5^61: the largest scale a single needs is 61 (for 2^-149).
constexpr int FivePowerCount = 62;
constexpr std::array<Wide192, FivePowerCount> FivePowers = [] {
  std::array<Wide192, FivePowerCount> table{};
  Wide192 power{{1, 0, 0}};
  for (auto& entry : table) {
    entry = power;
    power = multiply(power, 5);
  }
  return table;
}();

constexpr uint64_t SixteenDigits = 10'000'000'000'000'000;

// floor(a / 2^shift), for a quotient known to fit in 64 bits.
uint64_t shiftDown(const Wide192& a, int shift) {
  const int index = shift / 64;
  const int bits = shift % 64;
  if (index >= 3) return 0;
  const uint64_t next = index + 1 < 3 ? a.limb[index + 1] : 0;
  if (bits == 0) return a.limb[index];
  return (a.limb[index] >> bits) | (next << (64 - bits));
}

// floor(n * log10(2)) or one less, for |n| below 1650.
int floorLog10OfPowerOfTwo(int n) { return static_cast<int>((int64_t{n} * 78913) >> 18); }

// floor(mantissa * 2^power * 10^scale) for scale >= 0, below 10^18.
uint64_t scaleUp(uint32_t mantissa, int power, int scale) {
  const Wide192 product = multiply(FivePowers[static_cast<size_t>(scale)], mantissa);
  const int shift = power + scale;
  return shift >= 0 ? product.limb[0] << shift : shiftDown(product, -shift);
}

// floor(mantissa * 2^power / 10^drop) for drop > 0, where power >= drop.
uint64_t scaleDown(uint32_t mantissa, int power, int drop) {
  const Wide numerator = Wide{mantissa} << (power - drop);
  return static_cast<uint64_t>(numerator / FivePowers[static_cast<size_t>(drop)].limb[0]);
}

// Removes trailing zeros of the digit string, moving them into the exponent.
void trimZeros(FixedDigits& d) {
  while (d.count > 1 && d.text[d.count - 1] == '0') {
    --d.count;
    ++d.exponent;
  }
}

// The digits of a 16-digit integer times 10^exponent.
FixedDigits fromSixteenDigits(uint64_t digits, int exponent, bool negative) {
  FixedDigits d;
  d.negative = negative;
  d.count = static_cast<int>(std::to_chars(d.text, d.text + MaxDigits, digits).ptr - d.text);
  d.exponent = exponent;
  trimZeros(d);
  return d;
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

// True when the double holds exactly a single-precision value.
bool isSingle(double value) {
  return std::fabs(value) <= 0x1.fffffep+127 && double{static_cast<float>(value)} == value;
}

}  // namespace

// The cut digits of a finite single: mantissa * 2^power scaled by a power of
// ten to 16 to 18 whole digits, exactly, then cut to 16.
FixedDigits exactDigits(float value) {
  if (value == 0) return FixedDigits{};
  const auto bits = std::bit_cast<uint32_t>(value);
  const int field = static_cast<int>((bits >> 23) & 0xff);
  uint32_t mantissa = bits & 0x7fffff;
  int power = -149;
  if (field != 0) {
    mantissa |= uint32_t{1} << 23;
    power = field - 150;
  }
  const int log2 = static_cast<int>(std::bit_width(mantissa)) - 1 + power;
  int decimal = floorLog10OfPowerOfTwo(log2) - 1;  // at most floor(log10 |value|)
  const int scale = 15 - decimal;
  uint64_t scaled =
      scale >= 0 ? scaleUp(mantissa, power, scale) : scaleDown(mantissa, power, -scale);
  while (scaled >= SixteenDigits) {
    scaled /= 10;
    ++decimal;
  }
  return fromSixteenDigits(scaled, decimal - (MaxDigits - 1), std::signbit(value));
}

// The cut digits of a finite double from its scientific text.
FixedDigits scientificDigits(double value) {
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

// The cut digits of a finite double; singles take the integer route.
FixedDigits exactDigits(double value) {
  if (value != 0 && isSingle(value)) return exactDigits(static_cast<float>(value));
  return scientificDigits(value);
}

// The cut digits of a finite single, through the library.
FixedDigits libraryDigits(float value) { return scientificDigits(double{value}); }

// The exact digits of an integer.
FixedDigits integerDigits(int32_t value) {
  FixedDigits d;
  d.negative = value < 0;
  const auto magnitude = static_cast<uint32_t>(d.negative ? -int64_t{value} : value);
  d.count = static_cast<int>(std::to_chars(d.text, d.text + MaxDigits, magnitude).ptr - d.text);
  trimZeros(d);
  return d;
}

// Rounds text[0..count) to k digits, half away from zero.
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
