// Products and ratios of decimals rounded once to a double: the amounts of a
// table in double precision, from the decimals the catalogue gives for its
// values (the shortest decimal that reads back as each stored double).
#pragma once

namespace tovak {

// The decimal of `a` times that of `b` over that of `c`, worked out exactly
// and rounded once to the nearest double (ties to even); an infinity beyond
// the range of a double, and a subnormal or zero below it, as strtod gives
// them. `a` may be zero or negative; `b` and `c` are above zero.
double exactRatio(double a, double b, double c);

}  // namespace tovak
