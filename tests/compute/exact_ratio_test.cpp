// The exact ratio of decimals rounded once, against results worked out by
// hand (and by a rational reference: Python's Fraction).
#include "compute/exact_ratio.h"

#include <gtest/gtest.h>

#include <limits>

namespace tovak {
namespace {

TEST(ExactRatio, RoundsTheExactRatioOfTheDecimalsOnce) {
  struct Case {
    double a, b, c, expected;
  };
  const Case cases[] = {
      // 12 in = 1 ft exactly, though the doubles of 0.0254 and 0.3048 give
      // 0.9999999999999999.
      {12, 0.0254, 0.3048, 1},
      {1, 0.0254, 0.3048, 0.08333333333333333},
      {2, 0.45359237, 1, 0.90718474},
      // 1e-30 statWb in Wb: long double rounded twice gives 2.9979245800000002e-28.
      {1e-30, 299.792458, 1, 2.99792458e-28},
      // 1 PB in YiB: 10^15 / 2^80 (the slow path: the quotient lies near a
      // midpoint for long double).
      {1, 1e15, 1.2089258196146292e24, 8.271806125530277e-10},
      // Signs and zero.
      {-5, 1, 0.3048, -16.404199475065617},
      {0, 1, 3, 0},
      // Exponents beyond those a long double holds exactly: worked out in full.
      {1e-300, 1e-10, 1e10, 1e-320},
      {1e300, 1e10, 1e-10, std::numeric_limits<double>::infinity()},
      {1e-300, 1e-30, 1, 0},
      {1, 1, 1e-310, std::numeric_limits<double>::infinity()},
      {3, 1, 7, 0.42857142857142855},
      // Whole numbers, up to the last below 2^53, with and without a sign.
      {1, 1609.344, 1000, 1.609344},
      {3, 1e6, 1, 3e6},
      {-3, 2, 7, -0.8571428571428571},
      {12, 1, 0.3048, 39.37007874015748},
      {4503599627370497.0, 1, 3, 1501199875790165.8},
      {9007199254740991.0, 10, 3, 3.0023997515803304e16},
      {123456789012345.0, 0.001, 7, 17636684144.620716},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " * " << c.b << " / " << c.c);
    EXPECT_EQ(exactRatio(c.a, c.b, c.c), c.expected);
  }
}

// Ties between two doubles go to the even one, as strtod rounds: 2^53 + 1
// lies halfway between 2^53 and 2^53 + 2.
TEST(ExactRatio, HalfwayGoesToEven) {
  EXPECT_EQ(exactRatio(3, 3002399751580331.0, 1), 9007199254740992.0);  // 2^53 + 1: down to even
  EXPECT_EQ(exactRatio(3, 3002399751580333.0, 1), 9007199254741000.0);  // 2^53 + 7: up to even
}

}  // namespace
}  // namespace tovak
