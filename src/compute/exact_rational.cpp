/*
 * Builds exact fractions from the shortest decimals of doubles, combines them with schoolbook
 * arithmetic on 32-bit limbs, and rounds once at the end. Values enter through ofDecimal, pass
 * through the operators and leave through nearest, which takes a long double estimate and corrects
 * it by exact comparisons. Size comparison and the zero test look at the limb count, so results
 * must carry no zero limbs at the top. The operators also keep zero from being negative.
 */
#include "compute/exact_rational.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace tovak {
namespace {

// Drops zero limbs from the top, so that zero has no limbs and a longer number is a larger one;
// compare and isZero rely on both.
void trim(Natural& n) {
  while (!n.limbs.empty() && n.limbs.back() == 0) n.limbs.pop_back();
}

// Splits into limbs, lowest first: 4294967301 (2^32 + 5) becomes {5, 1}, and 0 becomes no limbs.
Natural natural(uint64_t value) {
  Natural n;
  while (value != 0) {
    n.limbs.push_back(static_cast<uint32_t>(value));
    value >>= 32;
  }
  return n;
}

// n = n x factor + carry.
void multiplyAdd(Natural& n, uint32_t factor, uint32_t carry = 0) {
  uint64_t up = carry;
  for (uint32_t& limb : n.limbs) {
    up += static_cast<uint64_t>(limb) * factor;
    limb = static_cast<uint32_t>(up);
    up >>= 32;
  }
  // The carry can outgrow the limbs there were, so it becomes a new top limb; a zero one is not
  // stored.
  if (up != 0) n.limbs.push_back(static_cast<uint32_t>(up));
}

Natural product(const Natural& a, const Natural& b) {
  if (a.limbs.empty() || b.limbs.empty()) return {};
  Natural result;
  result.limbs.assign(a.limbs.size() + b.limbs.size(), 0);
  for (size_t i = 0; i < a.limbs.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < b.limbs.size(); ++j) {
      // Cannot overflow: (2^32 - 1)^2 + 2 x (2^32 - 1) is exactly 2^64 - 1.
      const uint64_t sum = static_cast<uint64_t>(a.limbs[i]) * b.limbs[j] + result.limbs[i + j] + carry;
      result.limbs[i + j] = static_cast<uint32_t>(sum);
      carry = sum >> 32;
    }
    // No earlier row reached this limb, so the carry is stored, not added.
    result.limbs[i + b.limbs.size()] = static_cast<uint32_t>(carry);
  }
  trim(result);
  return result;
}

Natural sum(const Natural& a, const Natural& b) {
  Natural result;
  const size_t size = std::max(a.limbs.size(), b.limbs.size());
  // One limb more than the longer number, for the last carry; trim removes it when it stays zero.
  result.limbs.resize(size + 1);
  uint64_t carry = 0;
  for (size_t i = 0; i < size; ++i) {
    carry += (i < a.limbs.size() ? a.limbs[i] : 0ull) + (i < b.limbs.size() ? b.limbs[i] : 0ull);
    result.limbs[i] = static_cast<uint32_t>(carry);
    carry >>= 32;
  }
  result.limbs[size] = static_cast<uint32_t>(carry);
  trim(result);
  return result;
}

// a - b, for a at least b.
Natural difference(const Natural& a, const Natural& b) {
  Natural result = a;
  int64_t borrow = 0;
  for (size_t i = 0; i < result.limbs.size(); ++i) {
    int64_t limb = static_cast<int64_t>(result.limbs[i]) - borrow - (i < b.limbs.size() ? b.limbs[i] : 0);
    borrow = limb < 0 ? 1 : 0;
    // A limb that went below zero takes 2^32 from the next one, which pays it back through borrow.
    if (limb < 0) limb += int64_t{1} << 32;
    result.limbs[i] = static_cast<uint32_t>(limb);
  }
  trim(result);
  return result;
}

// Gives -1, 0 or 1. Both numbers must be trimmed, since the limb count decides before any limb is
// looked at, from the top down.
int compare(const Natural& a, const Natural& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
  for (size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

// Whole limbs of the shift become zero limbs at the bottom, the rest moves bits between
// neighbours: 37 bits are one zero limb and a shift by 5.
Natural shiftedLeft(const Natural& n, int bits) {
  if (n.limbs.empty() || bits == 0) return n;
  Natural result;
  result.limbs.assign(static_cast<size_t>(bits / 32), 0);
  const int rest = bits % 32;
  uint32_t carry = 0;
  for (const uint32_t limb : n.limbs) {
    result.limbs.push_back(rest == 0 ? limb : (limb << rest) | carry);
    // With no rest the shift would be by 32, which is undefined for a 32-bit limb.
    carry = rest == 0 ? 0 : limb >> (32 - rest);
  }
  if (carry != 0) result.limbs.push_back(carry);
  return result;
}

// Goes in steps of 10^9, the largest power of ten that fits a limb: 10^20 is 10^9 twice, then 100.
Natural powerOfTen(int n) {
  Natural power = natural(1);
  for (; n >= 9; n -= 9) multiplyAdd(power, 1000000000u);
  uint32_t last = 1;
  while (n-- > 0) last *= 10;
  multiplyAdd(power, last);
  return power;
}

// The number in long double: its top three limbs, scaled (accurate to
// about one part in 2^64, far finer than a double's last place).
long double approximate(const Natural& n) {
  long double value = 0.0L;
  const size_t top = n.limbs.size();
  const size_t from = top > 3 ? top - 3 : 0;
  for (size_t i = top; i-- > from;) value = value * 4294967296.0L + n.limbs[i];
  return std::ldexp(value, static_cast<int>(32 * from));
}

// A positive double as m x 2^e, m of 53 bits (below 2^53, at least 2^52
// for a normal double).
struct Binary {
  uint64_t mantissa;
  int exponent;
};
// The fraction lies in [0.5, 1), so scaling by 2^53 gives a whole number: 1.0 becomes 2^52 x
// 2^-52.
Binary binaryOf(double d) {
  int exponent = 0;
  const double fraction = std::frexp(d, &exponent);
  return {static_cast<uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

}  // namespace

ExactRational ExactRational::ofDecimal(double value) {
  ExactRational result;
  // Zero and values that are not finite come back as 0 / 1.
  if (value == 0.0 || !std::isfinite(value)) return result;
  char text[40];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  uint64_t digits = 0;
  int fraction = 0;
  bool afterPoint = false;
  const char* at = text;
  if (*at == '-') {
    result.negative_ = true;
    ++at;
  }
  for (; at < written.ptr && *at != 'e'; ++at) {
    if (*at == '.') {
      afterPoint = true;
      continue;
    }
    digits = digits * 10 + static_cast<uint64_t>(*at - '0');
    if (afterPoint) ++fraction;
  }
  int exponent = 0;
  // from_chars takes no plus sign, so it is skipped. For 0.0254 the text is 2.54e-02: digits 254,
  // two of them after the point, exponent -2 - 2 = -4, hence 254 / 10^4.
  if (at < written.ptr) std::from_chars(at + (at[1] == '+' ? 2 : 1), written.ptr, exponent);
  exponent -= fraction;
  result.numerator_ = natural(digits);
  if (exponent >= 0) {
    result.numerator_ = product(result.numerator_, powerOfTen(exponent));
  } else {
    result.denominator_ = powerOfTen(-exponent);
  }
  return result;
}

ExactRational ExactRational::operator+(const ExactRational& other) const {
  ExactRational result;
  const Natural a = product(numerator_, other.denominator_);
  const Natural b = product(other.numerator_, denominator_);
  result.denominator_ = product(denominator_, other.denominator_);
  // Equal signs add the sizes; otherwise the smaller is taken from the larger, as difference
  // needs, and the larger gives the sign.
  if (negative_ == other.negative_) {
    result.numerator_ = sum(a, b);
    result.negative_ = negative_;
  } else if (compare(a, b) >= 0) {
    result.numerator_ = difference(a, b);
    result.negative_ = negative_;
  } else {
    result.numerator_ = difference(b, a);
    result.negative_ = other.negative_;
  }
  if (result.isZero()) result.negative_ = false;
  return result;
}

ExactRational ExactRational::operator-(const ExactRational& other) const {
  ExactRational negated = other;
  // May make a negative zero for a moment; the addition clears the sign of a zero result.
  negated.negative_ = !other.negative_;
  return *this + negated;
}

ExactRational ExactRational::operator*(const ExactRational& other) const {
  ExactRational result;
  result.numerator_ = product(numerator_, other.numerator_);
  result.denominator_ = product(denominator_, other.denominator_);
  result.negative_ = !result.isZero() && negative_ != other.negative_;
  return result;
}

ExactRational ExactRational::operator/(const ExactRational& other) const {
  ExactRational result;
  result.numerator_ = product(numerator_, other.denominator_);
  // A zero divisor would leave the denominator without limbs, breaking the rule that it is above
  // zero.
  result.denominator_ = product(denominator_, other.numerator_);
  result.negative_ = !result.isZero() && negative_ != other.negative_;
  return result;
}

// An estimate from the top limbs, then moved to the double whose half-way
// points to its neighbours enclose the exact value, each compared exactly.
double ExactRational::nearest() const {
  if (isZero()) return 0.0;
  const double sign = negative_ ? -1.0 : 1.0;
  double d = static_cast<double>(approximate(numerator_) / approximate(denominator_));
  if (!std::isfinite(d)) return sign * HUGE_VAL;
  if (d < 0x1p-1022) return sign * d;  // below the normal range: near enough
  // True when numerator / denominator lies above (1), on (0) or below (-1)
  // m x 2^e.
  auto side = [this](uint64_t m, int e) {
    // Compares without dividing: the denominator goes to the other side, and a negative power of
    // two is moved onto the numerator, so both sides stay whole.
    const Natural scaled = product(denominator_, natural(m));
    return e >= 0 ? compare(numerator_, shiftedLeft(scaled, e))
                  : compare(shiftedLeft(numerator_, -e), scaled);
  };
  for (int step = 0; step < 64; ++step) {
    const Binary b = binaryOf(d);
    // Half-way up: (2m + 1) x 2^(e - 1); half-way down likewise, finer
    // below a power of two (unless d is the smallest normal double).
    const int up = side(2 * b.mantissa + 1, b.exponent - 1);
    if (up > 0) {
      d = std::nextafter(d, HUGE_VAL);
      // Past the upper half-way point of the largest double the result is an infinity.
      if (!std::isfinite(d)) return sign * d;
      continue;
    }
    // Below a power of two the doubles lie twice as close, so the half-way point is a quarter unit
    // down: for 1.0 it is (2^54 - 1) x 2^-54.
    const bool finer = b.mantissa == (uint64_t{1} << 52) && d > 0x1p-1022;
    const int down = finer ? side(4 * b.mantissa - 1, b.exponent - 2) : side(2 * b.mantissa - 1, b.exponent - 1);
    if (down < 0) {
      d = std::nextafter(d, 0.0);
      continue;
    }
    // On an exact half-way point the even mantissa wins; the neighbour of an odd one is even. 2^53
    // + 1 lies midway between 2^53 and 2^53 + 2 and stays at 2^53, whose mantissa 2^52 is even.
    const bool even = (b.mantissa & 1) == 0;
    if (up == 0 && !even) d = std::nextafter(d, HUGE_VAL);
    if (down == 0 && !even) d = std::nextafter(d, 0.0);
    break;
  }
  return sign * d;
}

}  // namespace tovak
