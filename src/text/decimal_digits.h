// The digit generator behind the number forms: the first 16 significant
// digits of a value's exact stored value, cut, kept without heap storage.
#pragma once

#include <cstdint>

namespace tovak {

// At most this many significant digits are kept of any value.
inline constexpr int MaxDigits = 16;

// A value as sign, digit string D (no trailing zeros) and exponent e:
// magnitude = D * 10^e. Zero is D = "0", e = 0, not negative.
struct FixedDigits {
  bool negative = false;
  int count = 1;
  int exponent = 0;
  char text[MaxDigits + 1] = {'0'};
  bool isZero() const { return text[0] == '0'; }
  // Digits before the decimal point when written out (n + e).
  int wholeDigits() const { return count + exponent; }
};

// The cut digits of a finite double.
FixedDigits exactDigits(double value);
// The cut digits of a finite single (its value widened to double is exact).
FixedDigits exactDigits(float value);
// The digits of an integer.
FixedDigits integerDigits(int32_t value);

// Rounds text[0..count) to k digits, half away from zero, adjusting the
// exponent; returns the new count without trailing zeros, or 0 when the
// result is zero (k below 0, or k = 0 and a first digit below 5).
int roundInPlace(char* text, int count, int k, int& exponent);
// The digits rounded to k significant digits.
FixedDigits roundTo(FixedDigits digits, int k);

}  // namespace tovak
