// The free and formatted number forms and the conversion to single
// precision.
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "errors/error_codes.h"

namespace tovak {
namespace {

// The blanks around the field are literal text and reappear in the output. The two positions must
// also hold a minus sign.
constexpr std::string_view LineNumber = " ## ";
// Six integer positions, the point, six decimals and a blank on each side make 15 characters.
constexpr std::string_view Plain = " ######.###### ";
// The five carets stand for E, the exponent's sign and three exponent digits, so this format is 15
// characters long as well. One of the two leading positions goes to the sign.
constexpr std::string_view Exponent = "##.######^^^^^ ";

// The expected text includes the leading place, a blank or a minus, and the trailing blank.
struct FreeCase {
  float value;
  std::string_view text;
};

// The value is cut to seven digits without trailing zeros, times 10^e. It is plain while it has at
// most seven whole digits and e is at least -7. 0.1234567 is 1234567 * 10^-7 and stays plain;
// 0.01234567 needs 10^-8 and turns exponential, while the shorter 2.54E-05 is 254 * 10^-7 and
// stays plain.
TEST(FreeForm, RealsKeepSevenDigitsInPlainOrExponentialLayout) {
  const FreeCase cases[] = {
      {1.0f, " 1 "},
      {0.1f, " .1 "},
      {2.54E-05f, " .0000254 "},
      {1.0f / 3.0f, " .3333333 "},
      {1000.0f / 3.0f, " 333.3333 "},
      {12345.678f, " 12345.68 "},
      {1E+07f, " 1E+07 "},
      {12345670.0f, " 1.234567E+07 "},
      {0.01234567f, " 1.234567E-02 "},
      {-1.5f, "-1.5 "},
      // Zero of either sign, a point without a leading zero, zeros filled in.
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {0.5f, " .5 "},
      {-0.5f, "-.5 "},
      {100.0f, " 100 "},
      {9999999.0f, " 9999999 "},
      // The boundaries of the plain layout: seven whole digits, e = -7.
      {1e-7f, " .0000001 "},
      {1.5e-8f, " 1.5E-08 "},
      {0.1234567f, " .1234567 "},
      {0.001234567f, " 1.234567E-03 "},
      {99999992.0f, " 9.999999E+07 "},
      // The single 0.00999999977648258 carries into a new first digit.
      {0.01f, " .01 "},
      // Exact ties at the eighth digit round away from zero.
      {1234567.5f, " 1234568 "},
      {-1234567.5f, "-1234568 "},
      // 2.4999999e-07 rounds to 25 * 10^-8: e is below -7.
      {2.5e-7f, " 2.5E-07 "},
      {-0.01234567f, "-1.234567E-02 "},
      {FLT_MAX, " 3.402823E+38 "},
      {FLT_MIN, " 1.175494E-38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
      // The non-numbers toSingle never lets through.
      {std::numeric_limits<float>::infinity(), " Inf "},
      {-std::numeric_limits<float>::infinity(), "-Inf "},
      {std::numeric_limits<float>::quiet_NaN(), " NaN "},
      {-std::numeric_limits<float>::quiet_NaN(), " NaN "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatFreeNumber(c.value), c.text);
  }
}

// The seven-digit limit of the reals does not apply here: 2147483647 keeps all ten digits. The
// lowest int32_t is included because its magnitude doesn't fit the type, so it can't simply be
// negated.
TEST(FreeForm, IntegersAreWrittenInFull) {
  EXPECT_EQ(formatFreeNumber(int16_t{0}), " 0 ");
  EXPECT_EQ(formatFreeNumber(int16_t{76}), " 76 ");
  EXPECT_EQ(formatFreeNumber(int16_t{-5}), "-5 ");
  EXPECT_EQ(formatFreeNumber(int16_t{32767}), " 32767 ");
  EXPECT_EQ(formatFreeNumber(int16_t{-32768}), "-32768 ");
  EXPECT_EQ(formatFreeNumber(int32_t{1000000}), " 1000000 ");
  EXPECT_EQ(formatFreeNumber(std::numeric_limits<int32_t>::max()), " 2147483647 ");
  EXPECT_EQ(formatFreeNumber(std::numeric_limits<int32_t>::min()), "-2147483648 ");
}

// One row of the three program formats; an empty text means "not used".
struct FormatRow {
  float value;
  // This column is checked with the value cast to int16_t, so a row that fills it needs a whole
  // number within that range.
  std::string_view lineNumber;
  std::string_view plain;
  std::string_view exponent;
};

// A number too wide for its field is written in full after a % mark: -15 needs three positions
// where " ## " has two, giving " %-15 ". The plain field shows the stored single beyond seven
// digits, so 12345.678f prints as 12345.677734, while the exponent field rounds the same value to
// 1.234568E+004.
TEST(FormattedForm, ProgramFormatsGiveTheWorkedExamples) {
  const FormatRow rows[] = {
      {0, "  0 ", "      0.000000 ", " 0.000000E+000 "},
      {1, "  1 ", "      1.000000 ", " 1.000000E+000 "},
      {12, " 12 ", "     12.000000 ", " 1.200000E+001 "},
      {100, " %100 ", "    100.000000 ", " 1.000000E+002 "},
      {-5, " -5 ", "     -5.000000 ", "-5.000000E+000 "},
      {-15, " %-15 ", "    -15.000000 ", "-1.500000E+001 "},
      {0.1f, "", "      0.100000 ", " 1.000000E-001 "},
      {0.00001f, "", "      0.000010 ", " 1.000000E-005 "},
      {0.0000004f, "", "      0.000000 ", " 4.000000E-007 "},
      {1000.0f / 3.0f, "", "    333.333344 ", " 3.333333E+002 "},
      {12345.678f, "", "  12345.677734 ", " 1.234568E+004 "},
      {99999.99999f, "", " 100000.000000 ", " 1.000000E+005 "},
      {123456.7f, "", "", " 1.234567E+005 "},
      {1E+38f, "", "", " 1.000000E+038 "},
      // Rounding half away from zero at the sixth decimal.
      {0.0000006f, "", "      0.000001 ", " 6.000000E-007 "},
      {-0.0000006f, "", "     -0.000001 ", "-6.000000E-007 "},
      // Below 1: a 0 before the point when there is room.
      {0.5f, "", "      0.500000 ", " 5.000000E-001 "},
      {-0.5f, "", "     -0.500000 ", "-5.000000E-001 "},
      {2.54E-05f, "", "      0.000025 ", " 2.540000E-005 "},
      {-2.54E-05f, "", "     -0.000025 ", "-2.540000E-005 "},
      // A carry through the seventh digit moves the exponent.
      {0.01f, "", "      0.010000 ", " 1.000000E-002 "},
      {99999.5f, "", "  99999.500000 ", " 9.999950E+004 "},
      // The line number field: its width, the overflow mark, the sign.
      {9, "  9 ", "", ""},
      {99, " 99 ", "", ""},
      {-9, " -9 ", "", ""},
      {-99, " %-99 ", "", ""},
      {999, " %999 ", "", ""},
      {1000, " %1000 ", "", ""},
      {32767, " %32767 ", "", ""},
      {-32768, " %-32768 ", "", ""},
      // The widest values of the plain field's six integer positions.
      {-99999.0f, "", " -99999.000000 ", "-9.999900E+004 "},
      {-100000.0f, "", " %-100000.000000 ", "-1.000000E+005 "},
      {1234567.0f, "", " %1234567.000000 ", " 1.234567E+006 "},
      {FLT_MIN, "", "      0.000000 ", " 1.175494E-038 "},
      {-FLT_MAX, "", "", "-3.402823E+038 "},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "value " << r.value);
    if (!r.lineNumber.empty()) {
      EXPECT_EQ(formatUsingNumber(LineNumber, static_cast<int16_t>(r.value)), r.lineNumber);
    }
    if (!r.plain.empty()) {
      EXPECT_EQ(formatUsingNumber(Plain, r.value), r.plain);
    }
    if (!r.exponent.empty()) {
      EXPECT_EQ(formatUsingNumber(Exponent, r.value), r.exponent);
    }
  }
}

// Drawing the power of ten evenly from -44 to 38 spreads the values over the whole single range,
// subnormals included, and the sign alternates. The fixed seed repeats the same engine sequence on
// each run.
TEST(FormattedForm, RealFieldsAreFifteenCharactersInTheirRanges) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<float> exponent(-44.0f, 38.0f);
  for (int i = 0; i < 20000; ++i) {
    const float value = std::pow(10.0f, exponent(random)) * (i % 2 ? -1.0f : 1.0f);
    if (!std::isfinite(value)) continue;
    SCOPED_TRACE(testing::Message() << "value " << value);
    EXPECT_EQ(formatUsingNumber(Exponent, value).size(), 15u);
    // Below 99999 even a negative value fits the six integer positions, the sign taking one. From
    // -100000 on the % mark would lengthen the text.
    if (std::fabs(value) < 99999.0f) {
      EXPECT_EQ(formatUsingNumber(Plain, value).size(), 15u);
    }
  }
}

// A format, a real and the complete text expected, literal characters included.
struct FieldCase {
  std::string_view format;
  float value;
  std::string_view text;
};

// "#.##" drops the 0 before the point to make room for the minus, while "##.##" has room for both.
// A value that rounds to zero loses its sign, as -0.4 in "###" does. Four carets are literal text;
// five make an exponent. With an exponent the first of several positions is kept for the sign, so
// 12345 in "###^^^^^" shows two digits, 12E+003.
TEST(FormattedForm, OtherFieldShapesFollowTheSameRules) {
  const FieldCase cases[] = {
      {"##.##", 3.14159f, " 3.14"},
      {"Pi=#.### ok", 3.14159f, "Pi=3.142 ok"},
      {".##", 0.5f, ".50"},
      {"#.##", -0.5f, "-.50"},
      {"##.##", -0.5f, "-0.50"},
      {"##.", 2.5f, " 3."},
      {"#", 12.0f, "%12"},
      {"###", -0.4f, "  0"},
      {"#####", 12345.5f, "12346"},
      {"#####", 123456.0f, "%123456"},
      {"##^^^^", 5.0f, " 5^^^^"},
      {"###^^^^^", 12345.0f, " 12E+003"},
      {"#.#^^^^^", 0.25f, " .3E+000"},
      {"#^^^^^", 7.0f, " 7E+000"},
      {"[##.######^^^^^]", 1e-40f, "[ 9.999946E-041]"},
      {" ######.###### ", std::numeric_limits<float>::infinity(), "           Inf "},
      {"##.######^^^^^ ", -std::numeric_limits<float>::infinity(), "          -Inf "},
      {" ## ", std::numeric_limits<float>::quiet_NaN(), " %NaN "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.format << "\" " << c.value);
    EXPECT_EQ(formatUsingNumber(c.format, c.value), c.text);
  }
  // An integer in an exponent field is rounded like a real: -1.2345E+004 keeps two decimals and
  // becomes -1.23E+004.
  EXPECT_EQ(formatUsingNumber("##.##^^^^^", int16_t{-12345}), "-1.23E+004");
}

// A single holds every int16_t value exactly, so the widened reference loses nothing. The formats
// with a point or an exponent cover the integers that do need the general path.
TEST(FormattedForm, IntegersInWholeFieldsMatchTheSameValueAsASingle) {
  // Integers in a field without point or exponent skip the rounding; the
  // same value as a single goes through it and is the reference.
  const std::string_view formats[] = {"#",      "##",   LineNumber, "<#####>",
                                      "######", "##.#", ".##^^^^^"};
  for (std::string_view format : formats) {
    const NumberFormat parsed(format);
    // The counter is an int because an int16_t could never exceed 32767 and end the loop.
    for (int v = -32768; v <= 32767; ++v) {
      const auto value = static_cast<int16_t>(v);
      const std::string expected = formatUsingNumber(format, static_cast<float>(v));
      // The assertion ends the test at the first mismatch, which avoids a report for each of the
      // 65536 values.
      ASSERT_EQ(formatUsingNumber(format, value), expected) << format << " " << v;
      std::string appended;
      parsed.append(appended, value);
      ASSERT_EQ(appended, expected) << format << " " << v;
    }
  }
}

// One parsed format is reused for many values, so this also shows that a call leaves nothing
// behind that changes the next one.
TEST(FormattedForm, ParsedFormatAppendsWhatFormatUsingNumberGives) {
  // Literal text makes this format 136 characters long. The dashes before the field are copied as
  // text and are not taken as a sign.
  const std::string longFormat = std::string(70, '-') + "[##.######^^^^^]" + std::string(50, '=');
  const std::string_view formats[] = {LineNumber, Plain, Exponent, "#", "##.##", longFormat};
  const float inf = std::numeric_limits<float>::infinity();
  const float reals[] = {0.0f,     -0.0f,     1.0f,   -2.5f,
                         0.3048f,  99999.99f, 1e-40f, FLT_MAX,
                         -FLT_MAX, inf,       -inf,   std::numeric_limits<float>::quiet_NaN()};
  const int16_t integers[] = {0, 1, -1, 9, 99, 100, -99, 32767, -32768};
  for (std::string_view format : formats) {
    SCOPED_TRACE(testing::Message() << '"' << format << '"');
    const NumberFormat parsed(format);
    // Appended to a text, and written into room of exactly maxLength().
    auto expectBoth = [&parsed](auto value, const std::string& expected) {
      std::string text = "before";
      parsed.append(text, value);
      EXPECT_EQ(text, "before" + expected) << value;
      // The room must cover overflow too: 1234567 in the plain format takes 17 characters, two
      // more than the format itself.
      std::string room(parsed.maxLength(), '\0');
      char* end = parsed.write(room.data(), value);
      // The text runs up to the returned pointer, so no terminating zero is needed.
      EXPECT_EQ(std::string(room.data(), end), expected) << value;
    };
    for (float value : reals) expectBoth(value, formatUsingNumber(format, value));
    for (int16_t value : integers) expectBoth(value, formatUsingNumber(format, value));
  }
  // The lowest value is spelled as a subtraction because 2147483648 doesn't fit an int, and the
  // list needs elements of one type.
  for (int32_t value : {0, 7, -5, 2147483647, -2147483647 - 1}) {
    // The longest text here is "-2147483648 " with its trailing blank, 12 characters.
    char room[MaxFreeIntegerLength];
    EXPECT_EQ(std::string(room, writeFreeNumber(room, value)), formatFreeNumber(value));
  }
  // A point without a # is no field, so the constructor already throws, before any value is given.
  EXPECT_THROW(NumberFormat("no digits."), TovakError);
}

// The one-call form must raise the error as well, and here its code is checked, not just its type.
TEST(FormattedForm, FormatWithoutFieldIsIllegalFunctionCall) {
  try {
    formatUsingNumber("no digits.", int16_t{3});
    FAIL() << "no error raised";
  } catch (const TovakError& e) {
    EXPECT_EQ(e.code(), ErrorCode::IllegalFunctionCall);
  }
}

// Values too small for a single go to the nearest one without an error: 1e-50 becomes 0, while
// 1e-45 lies above half the smallest subnormal, about 1.4e-45, and rounds up to it.
TEST(ToSingle, RoundsToNearestSingle) {
  EXPECT_EQ(toSingle(1.0, "test"), 1.0f);
  EXPECT_EQ(toSingle(1000.0 / 3.0, "test"), 1000.0f / 3.0f);
  EXPECT_EQ(toSingle(0.1, "test"), 0.1f);
  EXPECT_EQ(toSingle(-2.5, "test"), -2.5f);
  EXPECT_EQ(toSingle(double{FLT_MAX}, "test"), FLT_MAX);
  // Just below halfway to the next power of two still rounds down to FLT_MAX.
  EXPECT_EQ(toSingle(std::nextafter(0x1.ffffffp+127, 0.0), "test"), FLT_MAX);
  EXPECT_EQ(toSingle(-std::nextafter(0x1.ffffffp+127, 0.0), "test"), -FLT_MAX);
  EXPECT_EQ(toSingle(1e-50, "test"), 0.0f);
  EXPECT_EQ(toSingle(1e-45, "test"), std::numeric_limits<float>::denorm_min());
}

// 0x1.ffffffp+127 is exactly halfway between FLT_MAX and 2^128. The tie would go to 2^128, which
// no single holds, so it is the first value to overflow. NaN raises the same error.
TEST(ToSingle, BeyondTheSingleRangeIsOverflow) {
  const double values[] = {0x1.ffffffp+127,
                           -0x1.ffffffp+127,
                           1e39,
                           -1e300,
                           DBL_MAX,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double value : values) {
    SCOPED_TRACE(testing::Message() << value);
    try {
      // The second argument names the place of the conversion and must come back unchanged from
      // where().
      toSingle(value, "table amount");
      // A failure recorded this way doesn't leave the test, so the remaining values are still
      // tried.
      ADD_FAILURE() << "no error";
    } catch (const TovakError& e) {
      EXPECT_EQ(e.code(), ErrorCode::Overflow);
      EXPECT_EQ(e.where(), "table amount");
    }
  }
}

}  // namespace
}  // namespace tovak
