// The arithmetic of the kinds of unit: between an amount of a unit
// (proportional, an offset scale's reading, a reciprocal unit's amount) and
// its category's common quantity.
#pragma once

#include <optional>

#include "catalogue/catalogue.h"
#include "compute/exact_rational.h"

namespace tovak {

// A number as the decimal it stands for (the shortest decimal that reads
// back as the double: the number typed or written in the catalogue), in
// long double.
long double decimalOf(double value);

// The common quantity that `amount` of the unit is: value x amount for a
// proportional unit (as always), value x (amount + offset) for a scale,
// value / amount for a reciprocal unit (infinite for 0).
double commonOf(const UnitEntry& unit, double amount);

// The amount of the unit that the common quantity `common` is: the inverse
// of commonOf (infinite for a reciprocal unit at a common quantity of 0).
double amountOf(const UnitEntry& unit, double common);

// The same two, exactly, for double precision: every number taken as the
// decimal it stands for. None stands for an infinite common quantity (a
// reciprocal unit's amount of 0); its amount is none too, but for a
// reciprocal unit, whose amount is then 0.
std::optional<ExactRational> exactCommonOf(const UnitEntry& unit, double amount);
std::optional<ExactRational> exactAmountOf(const UnitEntry& unit, const std::optional<ExactRational>& common);

// The reading of the scale at absolute zero (a common quantity of 0): -273.15
// for the degree Celsius, 0 for a proportional unit.
double absoluteZeroOf(const UnitEntry& unit);

// True when a reading of `amount` on the unit is at or above absolute zero
// (at or below it for a falling scale such as the Delisle).
bool readingPossible(const UnitEntry& unit, double amount);

// The common quantity of a table as first shown, given the unit of its
// basis line (none when no unit carries the example symbol): 0 on that
// line when it is a scale (0 degrees Celsius, the ice point, rather than
// 1 kelvin), else one common unit, as for every table of proportional units.
double firstShowingCommon(const UnitEntry* basisUnit);

}  // namespace tovak
