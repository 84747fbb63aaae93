// The number conversion: its accepted form, where it stops, the 18-digit
// limit, the & forms, correct rounding and the range of a double.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "catalogue/io_fixtures.h"
#include "errors/error_codes.h"
#include "text/convert_number.h"

namespace tovak {
namespace {

using filetest::raisedCode;

// A text and the double it must give. The rounding test further down reuses it, with the expected
// value taken after rounding.
struct Case {
  std::string text;
  double expected;
};

// The comparison is exact, with no tolerance, so a result one bit off fails. It can't tell -0 from
// 0, because the two compare equal.
void expectConversions(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(convertNumber(c.text), c.expected);
  }
}

// Either letter, in either case, marks the exponent, and all spellings of 0.3048 must reach the
// same double as the literal.
TEST(ConvertNumber, AcceptsSignDigitsPointAndEOrDExponent) {
  expectConversions({
      {"0.3048", 0.3048},
      {"3.048E-1", 0.3048},
      {"3.048e-1", 0.3048},
      {"3.048d-1", 0.3048},
      {"3.048D-1", 0.3048},
      {"30.48E-2", 0.3048},
      {".3048", 0.3048},
      {"+12", 12},
      {"-12", -12},
      {"-1.5e+2", -150},
      {"5.", 5},
      {"2d3", 2000},
      {"1E0", 1},
  });
}

// Blanks are skipped even between a sign and its digits: "- 1 . 5 E - 1" reads as -1.5E-1, which
// is -0.15.
TEST(ConvertNumber, BlanksTabsAndLineEndsInsideAreIgnored) {
  expectConversions({
      {"1 000", 1000},
      {"  42  ", 42},
      {"1\t2\n3\r4", 1234},
      {"- 1 . 5 E - 1", -0.15},
      {"\n\n7", 7},
  });
}

// What was read before the stop still counts. "1e+" has no exponent digits and stays 1, "1E2E3"
// ends at the second E with 100, and "+-5" ends before any digit, so it gives 0.
TEST(ConvertNumber, StopsAtTheFirstByteThatDoesNotFit) {
  expectConversions({
      {"12#", 12},
      {"12!", 12},
      {"12%", 12},
      {"12&", 12},
      {"1.5#", 1.5},
      {"1.2.3", 1.2},
      {"1,5", 1},
      {"1e", 1},
      {"1e+", 1},
      {"1E2E3", 100},
      {"3x4", 3},
      {"+-5", 0},
      {"1e5.5", 100000},
  });
}

// A sign rules out the & forms, so "-&H10" stops at the ampersand with no digit read.
TEST(ConvertNumber, NoDigitsGiveZero) {
  expectConversions({
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"\"12\"", 0},
      {".", 0},
      {"-", 0},
      {"E5", 0},
      {"-&H10", 0},
  });
  // A zero must come out without a sign. The sign bit is tested because an equality check would
  // accept -0.
  EXPECT_FALSE(std::signbit(convertNumber("-0")));
  EXPECT_FALSE(std::signbit(convertNumber("-0.0e7")));
}

// &H reads hexadecimal, &O or a bare & octal: "&777" is 7*64 + 7*8 + 7 = 511. Seventeen F digits
// are 2^68 - 1, which rounds to 2^68.
TEST(ConvertNumber, AmpersandFormsGiveWholeNumbers) {
  expectConversions({
      {"&H10", 16},
      {"&h10", 16},
      {"&HfF", 255},
      {"  &H10", 16},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&777", 511},
      {"&O78", 7},
      {"&8", 0},
      {"&", 0},
      {"&H", 0},
      {"&HG", 0},
      {"&H1 0", 1},  // blanks end the & forms
      {"& H10", 0},
      {"&H10#", 16},
      {"&H0000000000000000000001", 1},
      {"&HFFFFFFFFFFFFFFFFF", 295147905179352825856.0},
  });
}

// Of the 22 digits in "1234567890123456789999" the first 18 are kept and the other four become a
// factor of 10^4.
TEST(ConvertNumber, OnlyTheFirstEighteenSignificantDigitsCount) {
  expectConversions({
      // Leading zeros are not significant, before or after the point.
      {"00000000000000000000001.5", 1.5},
      {"0.0000000000000000000000125", 1.25e-23},
      // Digits past the 18th are dropped, but still scale the whole part.
      {"1234567890123456789999", 1234567890123456780000.0},
      {"123456789012345678.9", 123456789012345678.0},
  });
  // 72057594037927944 lies halfway between two doubles. The digits "01"
  // beyond the 18th would round it up; dropped, the tie goes to the even one.
  EXPECT_EQ(convertNumber("72057594037927944.01"), 72057594037927936.0);
  // Reading every digit gives the upper neighbour, which shows that the cut decides the result
  // above.
  EXPECT_EQ(std::strtod("72057594037927944.01", nullptr), 72057594037927952.0);
  // Here the 1 is itself the 18th digit, so it counts and lifts the value off the tie.
  EXPECT_EQ(convertNumber("72057594037927944.1"), 72057594037927952.0);
}

// No text has more than 18 significant digits, so the cut can't cause a difference from strtod.
// 9007199254740993 is 2^53 + 1, a tie that goes to the even neighbour.
TEST(ConvertNumber, GivesTheNearestDoubleAsStrtodDoes) {
  const std::vector<std::string> texts = {
      "0.1",
      "2.2250738585072011e-308",
      "4.9406564584124654e-324",
      "1.7976931348623157e308",
      "9007199254740993",
      "123456789012345678",
      "0.000000000000000000000000000001",
      "3.14159265358979323",
      "1e-310",
      "8.98846567431158e307",
      "2.4703282292062328e-324",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(convertNumber(text), std::strtod(text.c_str(), nullptr));
  }
  EXPECT_EQ(convertNumber("17976931348623158e292"), DBL_MAX);  // within half an ulp
}

// The & texts sit at the limit of 2^1024: a 1 with 256 hexadecimal zeros is exactly 2^1024, and
// 256 F digits round up to it.
TEST(ConvertNumber, BeyondTheDoubleRangeIsOverflow) {
  const std::vector<std::string> texts = {
      "1E309",
      "-1E309",
      "17976931348623159e292",
      "1E999999999",
      "1D99999999999999999999999",
      "99999999999999999999999999999999999999e300",
      "&H1" + std::string(256, '0'),
      "&H" + std::string(256, 'F'),
      "&1" + std::string(342, '0'),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_EQ(raisedCode([&] { convertNumber(text); }), ErrorCode::Overflow);
  }
}

// Zero digits win over a huge exponent, so "0E999999999" is 0 and not an overflow.
TEST(ConvertNumber, TooSmallToHoldIsZeroWithoutError) {
  expectConversions({
      {"1E-400", 0},
      {"-1E-400", 0},
      {"1E-999999999", 0},
      {"0E999999999", 0},
      {"0.0000E99999", 0},
  });
  // 16^255 is 2^1020 and still fits; one more zero overflows.
  EXPECT_EQ(convertNumber("&H1" + std::string(255, '0')), std::ldexp(1.0, 1020));
}

// Halves such as 2.5 are exact in binary, so the conversion can't push them off the tie before the
// rounding sees them.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const std::vector<Case> cases = {
      {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"2.4", 2}, {"2.6", 3}, {"0.5", 0}, {"7", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(roundHalfEven(convertNumber(c.text)), c.expected);
  }
}

// What a conversion leaves unread, as the check of a catalogue reports it.
TEST(UnconvertedPart, IsWhatTheConversionStopsBefore) {
  struct Rest {
    std::string text;
    std::string rest;
  };
  // Blanks between or after digits count as read, so "1 2x" leaves only "x". In "&9" the ampersand
  // is consumed although no octal digit follows.
  const std::vector<Rest> cases = {
      {"12", ""},      {"0.3048", ""},  {"3.048d-1", ""},  {" 1 2\t3\r\n", ""}, {"&H1F", ""},
      {"&17", ""},     {"", ""},        {"12abc", "abc"},  {"1 2x", "x"},        {"12#", "#"},
      {"1.2.3", ".3"}, {"\"3\"", "\"3\""}, {"&H1G", "G"},     {"&O78", "8"},        {"&9", "9"},
      {"///", "///"},  {"1e5.5", ".5"}, {"abc", "abc"},
  };
  for (const Rest& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(unconvertedPart(c.text), c.rest);
  }
}

// The one-pass reading of a plain decimal gives what the general conversion
// gives for the same beginning, or leaves the text to it.
TEST(ReadPlainDecimal, AgreesWithTheConversionOrDefersToIt) {
  struct Plain {
    std::string text;
    size_t length;  // 0: left to convertNumber
  };
  const std::vector<Plain> cases = {
      {"0.3048", 6},
      {"1609.344,", 8},
      {"0.3048006096012192", 18},       // 16 digits: from_chars
      {"3.085677581491367E+16\r", 21},  // exponent with a sign
      {"1E-6", 4},
      {"2.54e-5,x", 7},
      {"0.000000000000000000000000001", 29},  // past 22 places
      {"123456789012345678", 18},             // 18 digits: all kept
      {"1234567890123456789", 0},             // 19: the conversion drops one
      {"0", 1},
      {"000.000", 7},
      {"5.", 2},
      {".5", 2},
      {"7/9", 1},   // the reader decides what follows
      {"1E", 0},    // an exponent mark without digits
      {"1E+", 0},
      {"1E1234", 0},  // more exponent digits than a double needs
      {"1D3", 1},     // D is no exponent here: the conversion's own way
      {".", 0},
      {"", 0},
      {"-1", 0},
      {"+1", 0},
      {" 1", 0},
      {"1e-400", 0},  // below the normal doubles
      {"1e400", 0},   // beyond the range: the conversion raises the error
      {"2.2250738585072011e-308", 23},  // just below the normal doubles, as the conversion reads it
  };
  for (const Plain& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    double value = -7.0;
    const size_t length = readPlainDecimal(c.text, value);
    EXPECT_EQ(length, c.length);
    if (length == 0) {
      EXPECT_EQ(value, -7.0);
    } else {
      EXPECT_EQ(value, convertNumber(c.text.substr(0, length)));
    }
  }
  // A sweep of digit strings, points and exponents: every one read is the
  // conversion's own double, bit for bit.
  uint64_t seed = 12345;
  auto next = [&seed](uint64_t below) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return (seed >> 33) % below;
  };
  int read = 0;
  for (int k = 0; k < 20000; ++k) {
    std::string text;
    const uint64_t digits = 1 + next(19);
    const uint64_t point = next(digits + 2);
    for (uint64_t d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + next(10));
    }
    if (next(3) == 0) text += (next(2) ? "E" : "e") + std::string(next(2) ? "-" : "") + std::to_string(next(330));
    double value = 0.0;
    const size_t length = readPlainDecimal(text, value);
    if (length == 0) continue;
    ++read;
    ASSERT_EQ(length, text.size()) << text;
    ASSERT_EQ(value, convertNumber(text)) << text;
  }
  EXPECT_GT(read, 15000);
}

}  // namespace
}  // namespace tovak
