// The digit generator behind the number forms: the first 16 digits of a
// value's exact stored value, cut, and their rounding.
#include "text/decimal_digits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>

namespace tovak {
namespace {

// Digits as the cases write them: sign, digit string, exponent.
struct Digits {
  bool negative = false;
  std::string digits = "0";
  int exponent = 0;
};

// The digits of a generator's result.
Digits shown(const FixedDigits& d) {
  return {d.negative, std::string(d.text, static_cast<size_t>(d.count)), d.exponent};
}

// The generator's form of a case's digits.
FixedDigits fixed(const Digits& d) {
  FixedDigits out;
  out.negative = d.negative;
  out.count = static_cast<int>(d.digits.size());
  out.exponent = d.exponent;
  std::memcpy(out.text, d.digits.data(), d.digits.size());
  return out;
}

struct RoundCase {
  Digits in;
  int k;
  Digits out;
};

TEST(RoundDigits, HalfAwayFromZeroOnTheDigitString) {
  const RoundCase cases[] = {
      {{false, "12345", 0}, 5, {false, "12345", 0}},
      {{false, "12345", 0}, 9, {false, "12345", 0}},
      {{false, "12344", 0}, 4, {false, "1234", 1}},
      {{false, "12345", 0}, 4, {false, "1235", 1}},
      {{true, "12345", -9}, 4, {true, "1235", -8}},
      {{false, "12349999", 0}, 4, {false, "1235", 4}},
      {{false, "1000004", 2}, 3, {false, "1", 8}},
      {{false, "19996", -3}, 4, {false, "2", 1}},
      {{false, "99996", -5}, 4, {false, "1", 0}},
      {{false, "9999999999999999", -16}, 7, {false, "1", 0}},
      {{false, "5", -7}, 0, {false, "1", -6}},
      {{false, "5999", -10}, 0, {false, "1", -6}},
      {{true, "5", 0}, 0, {true, "1", 1}},
      {{true, "4999", -3}, 0, {false, "0", 0}},
      {{false, "0", 0}, 0, {false, "0", 0}},
      {{false, "7", 0}, -1, {false, "0", 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.digits << "e" << c.in.exponent << " to " << c.k);
    const Digits r = shown(roundTo(fixed(c.in), c.k));
    EXPECT_EQ(r.negative, c.out.negative);
    EXPECT_EQ(r.digits, c.out.digits);
    EXPECT_EQ(r.exponent, c.out.exponent);
  }
}

struct DigitsCase {
  double value;
  bool negative;
  std::string_view digits;
  int exponent;
};

TEST(ExactDigits, FirstSixteenDigitsOfTheExactValueAreCut) {
  const DigitsCase cases[] = {
      {0.0, false, "0", 0},
      {-0.0, false, "0", 0},
      {1.0, false, "1", 0},
      {1200.0, false, "12", 2},
      {-5.0, true, "5", 0},
      {0.5, false, "5", -1},
      // 0.1000000000000000055511... and the single 0.100000001490116119...
      {0.1, false, "1", -1},
      {double{0.1f}, false, "1000000014901161", -16},
      // 333.33334350585937500: the 17th digit 7 is cut, not rounded.
      {double{1000.0f / 3.0f}, false, "3333333435058593", -13},
      // 0.69999999999999995559...: rounding would give 7.
      {0.7, false, "6999999999999999", -16},
      {-0.7, true, "6999999999999999", -16},
      {1e300, false, "1", 300},
      {9007199254740993.0, false, "9007199254740992", 0},
      {DBL_MAX, false, "1797693134862315", 293},
      {std::numeric_limits<double>::denorm_min(), false, "4940656458412465", -339},
      {double{std::numeric_limits<float>::denorm_min()}, false, "1401298464324817", -60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value);
    const Digits d = shown(exactDigits(c.value));
    EXPECT_EQ(d.negative, c.negative);
    EXPECT_EQ(d.digits, c.digits);
    EXPECT_EQ(d.exponent, c.exponent);
  }
}

// The 16-digit cut of a double's exact value from its full expansion.
Digits referenceDigits(double value) {
  char text[1024];
  const auto end =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 780)
          .ptr;
  std::string digits{text[0]};
  digits.append(text + 2, text + 17);
  const char* mark = std::find(text, end, 'e');
  int power = 0;
  std::from_chars(mark + (mark[1] == '+' ? 2 : 1), end, power);
  int exponent = power - 15;
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  return {std::signbit(value), digits, exponent};
}

// Compares the digits with the full expansion.
void expectCutMatchesExpansion(double value) {
  const Digits expected = referenceDigits(value);
  const Digits d = shown(exactDigits(value));
  ASSERT_EQ(d.digits, expected.digits) << "value " << value;
  ASSERT_EQ(d.exponent, expected.exponent) << "value " << value;
  ASSERT_EQ(d.negative, expected.negative) << "value " << value;
}

TEST(ExactDigits, AgreesWithTheFullExpansion) {
  // Singles take their own route: a run of consecutive ones, then random bit
  // patterns. Other doubles go through a rounded text, checked for a carry
  // hidden behind digits 17 to 20 reading 0000; the random doubles include
  // real carries through 9999.
  float single = 0.7f;
  for (int i = 0; i < 300000; ++i, single = std::nextafter(single, 1.0f))
    expectCutMatchesExpansion(single);
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (std::isfinite(value)) expectCutMatchesExpansion(value);
  }
  for (int i = 0; i < 100000; ++i) {
    const double value = std::bit_cast<double>((random() & ~(uint64_t{0x7ff} << 52)) |
                                               (uint64_t{random() % 2046 + 1} << 52));
    expectCutMatchesExpansion(value);
  }
  for (uint64_t bits = 1; bits < 2000; ++bits)
    expectCutMatchesExpansion(std::bit_cast<double>(bits));
}

// The digits of a single through its own route and through the double path.
void expectSingleMatchesDouble(float value) {
  const Digits single = shown(exactDigits(value));
  const Digits widened = shown(exactDigits(double{value}));
  ASSERT_EQ(single.digits, widened.digits) << "single " << std::bit_cast<uint32_t>(value);
  ASSERT_EQ(single.exponent, widened.exponent) << "single " << std::bit_cast<uint32_t>(value);
  ASSERT_EQ(single.negative, widened.negative) << "single " << std::bit_cast<uint32_t>(value);
}

// The value and its two neighbours, of each sign.
void expectAroundMatchesDouble(float value) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float v : {std::nextafter(value, -inf), value, std::nextafter(value, inf)}) {
    if (!std::isfinite(v)) continue;
    expectSingleMatchesDouble(v);
    expectSingleMatchesDouble(-v);
  }
}

TEST(ExactDigits, SinglesAgreeWithTheirWidenedDoubles) {
  // Most singles take an integer route of their own; the double path is the
  // reference. Hard cases first: the edges of the integer route (2^-21, and
  // mantissas ending at 2^-44 and 2^-45), integers just below and above a
  // power of ten or 2^64 (the count of digits), the largest integers (a cut
  // by more than 10^19), halves and nines, subnormals; then every power of
  // two and the singles nearest each power of ten, all with their neighbours.
  const float edges[] = {0x1p-21f,        0x1.fffffep-21f, 0x1p-44f,       0x1p-45f,
                         0x1.fffffep-44f, 0x1.fffffep-45f, 0x1.fffffep-22f};
  const float integers[] = {9999999.0f, 16777215.0f, 16777216.0f,    1e16f, 0x1.fffffep63f,
                            0x1p64f,    0x1p70f,     0x1.000002p70f, 1e19f, 1e20f,
                            0x1p100f,   0x1p127f,    FLT_MAX};
  const float others[] = {0.5f,      1.5f,           2.5e-3f, 0.3333335f,     0.99999994f,
                          99999.99f, 99999.996f,     1e-5f,   9.9999988e-06f, 0.1f,
                          0.3048f,   1000.0f / 3.0f, FLT_MIN, FLT_TRUE_MIN,   0x1.fffffcp-127f};
  for (const auto& group : {std::span<const float>(edges), std::span<const float>(integers),
                            std::span<const float>(others)})
    for (float value : group) expectAroundMatchesDouble(value);
  for (int k = -149; k <= 127; ++k) expectAroundMatchesDouble(std::ldexp(1.0f, k));
  for (int k = -45; k <= 38; ++k) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", k);
    expectAroundMatchesDouble(std::strtof(text, nullptr));
  }
  // A run across the lower edge of the route, then a sweep of all patterns.
  float single = 0x1p-22f;
  for (int i = 0; i < 200000; ++i, single = std::nextafter(single, 1.0f))
    expectSingleMatchesDouble(single);
  for (uint64_t bits = 0; bits < (uint64_t{1} << 32); bits += 4099) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(bits));
    if (std::isfinite(value)) expectSingleMatchesDouble(value);
  }
}

}  // namespace
}  // namespace tovak
