/*
 * Builds exact rationals from decimal literals, chains arithmetic on them and converts to double
 * only at the end, so each expected value reflects a single rounding. Operands pass through one
 * helper, and a table pairs expressions with their nearest doubles.
 */
#include "compute/exact_rational.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tovak {
namespace {

ExactRational q(double value) { return ExactRational::ofDecimal(value); }

// 2^53, written exactly as a decimal.
const ExactRational TwoTo53 = q(9007199254740992.0);

TEST(ExactRational, SumsAndProductsOfDecimalsRoundOnce) {
  struct Case {
    const char* what;
    ExactRational value;
    double nearest;
  };
  // Doubles are 2^-52 apart just above 1 but 2^-53 just below, so ties below 1 need the doubled
  // divisor: 1 - 3/2^54 lies midway between 1 - 2^-53 (odd) and 1 - 2^-52 (even).
  const Case cases[] = {
      {"0.1 + 0.2 is the decimal 0.3", q(0.1) + q(0.2), 0.3},
      {"98.6 F in C", (q(98.6) + q(459.67)) * q(5) / q(9) - q(273.15), 37.0},
      {"120.87 F in R", (q(120.87) + q(459.67)) * q(5) / q(9) * q(9) / q(5) - q(0), 580.54},
      {"one third", q(1) / q(3), 1.0 / 3.0},
      {"a difference to zero", q(273.15) - q(273.15), 0.0},
      {"a negative result", q(-19.4) - q(12.6), -32.0},
      {"tie between 1 and the next: the even one, 1", q(1) + q(1) / TwoTo53, 1.0},
      {"tie above an odd mantissa goes up", q(1) + q(3) / TwoTo53, 1.0 + 0x1p-51},
      {"tie below a power of two: the even one, 1", q(1) - q(1) / (TwoTo53 * q(2)), 1.0},
      {"tie below a power of two, odd below", q(1) - q(3) / (TwoTo53 * q(2)), 1.0 - 0x1p-52},
      {"just above a tie goes up", q(1) + q(1) / TwoTo53 + q(1e-300), 1.0 + 0x1p-52},
      {"large exponents", q(6.02214076e23) * q(1.602176634e-19), 96485.33212331001},
      {"beyond a double", q(1e308) * q(10), HUGE_VAL},
      {"beyond a double, negative", q(-1e308) * q(10), -HUGE_VAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.value.nearest(), c.nearest);
  }
  // EXPECT_EQ takes -0.0 and 0.0 as equal, so only the sign bit shows a negative zero.
  EXPECT_FALSE(std::signbit((q(-2) + q(2)).nearest()));
  EXPECT_TRUE((q(5) - q(5)).isZero());
}

}  // namespace
}  // namespace tovak
