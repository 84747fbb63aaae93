// Exact rational numbers made of decimals, and their nearest double: the
// conversions of scales and reciprocal units in double precision, whose
// sums and products of decimals must be rounded once.
#pragma once

#include <cstdint>
#include <vector>

namespace tovak {

// A natural number of any size, in 32-bit limbs, the lowest first; zero has
// none. Written by hand: the few operations the conversions need, without
// a library loaded at every start of the program for them.
struct Natural {
  std::vector<uint32_t> limbs;
};

// A rational number: sign x numerator / denominator (the denominator above
// zero). Not reduced: the numbers of a conversion stay a few hundred digits.
class ExactRational {
 public:
  // The decimal that `value` stands for (the shortest decimal that reads
  // back as it: the number typed or written in the catalogue), exactly. A
  // finite value only.
  static ExactRational ofDecimal(double value);

  ExactRational operator+(const ExactRational& other) const;
  ExactRational operator-(const ExactRational& other) const;
  ExactRational operator*(const ExactRational& other) const;
  // `other` is not zero.
  ExactRational operator/(const ExactRational& other) const;

  bool isZero() const { return numerator_.limbs.empty(); }
  // The nearest double, ties to even; an infinity beyond the range of a
  // double. Below its normal range the result is near, not always nearest.
  double nearest() const;

 private:
  bool negative_ = false;
  Natural numerator_;
  Natural denominator_{{1}};
};

}  // namespace tovak
