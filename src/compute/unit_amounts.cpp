// Scales and reciprocal units. Their arithmetic runs in long double, each
// number taken as the shortest decimal that reads back as it (the number
// typed or written in the catalogue), so that a conversion between two
// scales ends in one rounding of a nearly exact result: 98.6 degrees
// Fahrenheit is 37 degrees Celsius, not 37.00000000000002.
#include "compute/unit_amounts.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace tovak {
namespace {

using Wide = long double;

// A number of the arithmetic as the decimal it stands for.
Wide widen(double value) { return decimalOf(value); }

// The factor's parts; a unit filled without them (numerator 0) has only
// its value.
Wide numeratorOf(const UnitEntry& unit) {
  return unit.numerator != 0.0 ? widen(unit.numerator) : widen(unit.value);
}
Wide denominatorOf(const UnitEntry& unit) {
  return unit.numerator != 0.0 ? widen(unit.denominator) : 1.0L;
}

}  // namespace

long double decimalOf(double value) {
  if (!std::isfinite(value) || value == 0.0) return value;
  char text[40];
  const auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
  if (error != std::errc()) return value;
  *end = '\0';
  return std::strtold(text, nullptr);
}

double commonOf(const UnitEntry& unit, double amount) {
  switch (unit.kind) {
    case UnitKind::Scale:
      return static_cast<double>(numeratorOf(unit) * (widen(amount) + widen(unit.offset)) /
                                 denominatorOf(unit));
    case UnitKind::Reciprocal:
      if (amount == 0.0) return HUGE_VAL;
      return static_cast<double>(numeratorOf(unit) / (denominatorOf(unit) * widen(amount)));
    case UnitKind::Proportional:
      break;
  }
  return unit.value * amount;
}

double amountOf(const UnitEntry& unit, double common) {
  switch (unit.kind) {
    case UnitKind::Scale:
      return static_cast<double>(widen(common) * denominatorOf(unit) / numeratorOf(unit) -
                                 widen(unit.offset));
    case UnitKind::Reciprocal:
      if (common == 0.0) return HUGE_VAL;
      return static_cast<double>(numeratorOf(unit) / (denominatorOf(unit) * widen(common)));
    case UnitKind::Proportional:
      break;
  }
  return common / unit.value;
}

namespace {

// The factor's parts as exact decimals.
ExactRational exactNumerator(const UnitEntry& unit) {
  return ExactRational::ofDecimal(unit.numerator != 0.0 ? unit.numerator : unit.value);
}
ExactRational exactDenominator(const UnitEntry& unit) {
  return ExactRational::ofDecimal(unit.numerator != 0.0 ? unit.denominator : 1.0);
}

}  // namespace

std::optional<ExactRational> exactCommonOf(const UnitEntry& unit, double amount) {
  const ExactRational given = ExactRational::ofDecimal(amount);
  switch (unit.kind) {
    case UnitKind::Scale:
      return exactNumerator(unit) * (given + ExactRational::ofDecimal(unit.offset)) / exactDenominator(unit);
    case UnitKind::Reciprocal:
      if (given.isZero()) return std::nullopt;
      return exactNumerator(unit) / (exactDenominator(unit) * given);
    case UnitKind::Proportional:
      break;
  }
  return exactNumerator(unit) * given / exactDenominator(unit);
}

std::optional<ExactRational> exactAmountOf(const UnitEntry& unit, const std::optional<ExactRational>& common) {
  if (!common) {
    if (unit.kind == UnitKind::Reciprocal) return ExactRational::ofDecimal(0.0);
    return std::nullopt;
  }
  switch (unit.kind) {
    case UnitKind::Scale:
      return *common * exactDenominator(unit) / exactNumerator(unit) - ExactRational::ofDecimal(unit.offset);
    case UnitKind::Reciprocal:
      if (common->isZero()) return std::nullopt;
      return exactNumerator(unit) / (exactDenominator(unit) * *common);
    case UnitKind::Proportional:
      break;
  }
  return *common * exactDenominator(unit) / exactNumerator(unit);
}

double absoluteZeroOf(const UnitEntry& unit) {
  return unit.kind == UnitKind::Scale ? -unit.offset : 0.0;
}

bool readingPossible(const UnitEntry& unit, double amount) {
  const double common = commonOf(unit, amount);
  // Rounding may leave the reading of absolute zero itself a hair below 0.
  if (unit.kind == UnitKind::Scale && amount == absoluteZeroOf(unit)) return true;
  return common >= 0.0;
}


double firstShowingCommon(const UnitEntry* basisUnit) {
  if (basisUnit != nullptr && basisUnit->kind == UnitKind::Scale) return commonOf(*basisUnit, 0.0);
  return 1.0;
}

}  // namespace tovak
