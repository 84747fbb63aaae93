#include "compute/table_amounts.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "compute/exact_ratio.h"
#include "compute/unit_amounts.h"
#include "errors/error_codes.h"
#include "text/number_format.h"

namespace tovak {
namespace {

// Where an arithmetic failure on a line arose, in plain words.
std::string lineWhere(int line) {
  return "while showing line " + std::to_string(line) + " of the table";
}

// Measures divide the basis total by the unit's value, rates multiply by
// it; a scale's and a reciprocal unit's measures have their own arithmetic,
// and their rates none (NaN).
double amountIn(const TableState& table, const UnitEntry& unit) {
  if (unit.kind == UnitKind::Proportional)
    return table.isRates() ? unit.value * table.basisTotal : table.basisTotal / unit.value;
  if (table.isRates()) return std::nan("");
  return amountOf(unit, table.basisTotal);
}

// True when the table's arithmetic is that of proportional units alone, on
// the basis line and on the line of `unit`.
bool bothProportional(const UnitEntry& basis, const UnitEntry& unit) {
  return basis.kind == UnitKind::Proportional && unit.kind == UnitKind::Proportional;
}

// A value that a line can be computed from: a scale's not zero, any other
// unit's above zero.
bool usableValue(const UnitEntry& unit) {
  return unit.kind == UnitKind::Scale ? unit.value != 0.0 : unit.value > 0.0;
}

// Whether a fit of a proportional basis line outside readings takes the
// size of its amount (1 for 0), the sign then given to every line: the basis
// total of the screen's arithmetic stays above zero.
bool fitsBySize(const UnitCatalogue& catalogue, const TableState& table, const TableFit& fit) {
  return fit.fitted && !(fit.amount > 0.0) && !table.readings &&
         catalogue.unit(table.firstIndex + table.basisLine).kind == UnitKind::Proportional;
}

// The sign that fitsBySize leaves to the lines: -1, 0 or 1.
double fitSign(const UnitCatalogue& catalogue, const TableState& table, const TableFit& fit) {
  if (!fitsBySize(catalogue, table, fit)) return 1.0;
  return fit.amount < 0.0 ? -1.0 : 0.0;
}

}  // namespace

void startFirstShowing(TableState& table) {
  table.basisTotal = 1.0;
  table.firstShowing = true;
}

void settleFirstShowing(const UnitCatalogue& catalogue, TableState& table) {
  if (!table.firstShowing || !table.readings || table.basisLine <= 0) return;
  if (table.firstIndex + table.basisLine >= table.endIndex) return;
  table.basisTotal = firstShowingCommon(&catalogue.unit(table.firstIndex + table.basisLine));
}

bool stopsOnZeroValue(const UnitCatalogue& catalogue, const TableState& table, int index) {
  const UnitEntry& unit = catalogue.unit(index);
  const bool value = unit.kind == UnitKind::Scale ? unit.value != 0.0 : unit.value > 0.0;
  const bool basis = table.readings ? table.basisTotal >= 0.0 : table.basisTotal > 0.0;
  return !value || !basis;
}

bool hasNoRate(const UnitEntry& unit) { return unit.kind != UnitKind::Proportional; }

bool takesReading(const TableState& table, const UnitEntry& unit) {
  return table.readings || unit.kind == UnitKind::Scale;
}

EntryFault entryFault(const TableState& table, const UnitEntry& unit, double amount) {
  switch (unit.kind) {
    case UnitKind::Scale:
      return readingPossible(unit, amount) ? EntryFault::None : EntryFault::BelowAbsoluteZero;
    case UnitKind::Reciprocal:
      if (amount == 0.0) return EntryFault::ZeroReciprocal;
      return amount > 0.0 ? EntryFault::None : EntryFault::NotAboveZero;
    case UnitKind::Proportional:
      break;
  }
  // A proportional unit among readings (the kelvin) reads from absolute zero.
  if (table.readings) return amount >= 0.0 ? EntryFault::None : EntryFault::BelowAbsoluteZero;
  return amount > 0.0 ? EntryFault::None : EntryFault::NotAboveZero;
}

RatesFault ratesFault(const TableState& table, const UnitEntry& unit) {
  if (table.readings) return RatesFault::Readings;
  return unit.kind == UnitKind::Reciprocal ? RatesFault::Reciprocal : RatesFault::None;
}

void raiseLineOverflow(int line) { raiseError(ErrorCode::Overflow, lineWhere(line)); }

double lineAmount(const UnitCatalogue& catalogue, const TableState& table, int index) {
  const double amount = amountIn(table, catalogue.unit(index));
  if (std::isinf(amount)) raiseLineOverflow(index - table.firstIndex);
  return amount;
}

// Divides for rates, multiplies for measures (through a scale's or a
// reciprocal unit's own arithmetic).
double newBasisTotal(const TableState& table, const UnitEntry& unit) {
  const double amount = table.enteredAmount;
  const double value = unit.value;
  if (table.isRates() && (value == 0.0 || hasNoRate(unit))) {
    raiseError(ErrorCode::DivisionByZero, "computing the new table of rates");
  }
  const double total = table.isRates() ? amount / value : commonOf(unit, amount);
  if (std::isinf(total)) raiseError(ErrorCode::Overflow, "computing the new table");
  return total;
}

bool belowNormalRange(double amount, bool single) {
  return amount != 0.0 && std::fabs(amount) < (single ? FLT_MIN : DBL_MIN);
}

bool beyondSingle(double amount) {
  try {
    toSingle(amount, {});
    return false;
  } catch (const TovakError&) {
    return true;
  }
}

double firstShowingAmount(double value) { return 1.0 / value; }
double firstShowingRate(double value) { return value; }

double firstShowingAmount(const UnitEntry& unit, bool readings, double firstCommon) {
  if (unit.kind == UnitKind::Proportional && !readings) return firstShowingAmount(unit.value);
  return amountOf(unit, firstCommon);
}

void fitTable(const UnitCatalogue& catalogue, TableState& table, const TableFit& fit) {
  table.enteredAmount = !fitsBySize(catalogue, table, fit) ? fit.amount
                        : fit.amount == 0.0                 ? 1.0
                                                            : std::fabs(fit.amount);
  table.basisTotal = newBasisTotal(table, catalogue.unit(table.firstIndex + table.basisLine));
  table.enteredAmount = 1.0;
  table.firstShowing = false;
}

void fitTableForDouble(const UnitCatalogue& catalogue, TableState& table, const TableFit& fit) {
  try {
    fitTable(catalogue, table, fit);
  } catch (const TovakError&) {
    table.basisTotal = std::nan("");
    table.firstShowing = false;
  }
}

// The basis line reads the amount given exactly; the others are that amount
// times the ratio of the two values' decimals, worked out exactly and
// rounded once. So 12 inches come to 1 foot, where the doubles nearest to
// 0.0254 and 0.3048 give 0.9999999999999999, and 1e-30 statWb come to
// 2.99792458e-28 Wb.
std::optional<double> doublePrecisionAmount(const UnitCatalogue& catalogue, const TableState& table,
                                            const TableFit& fit, int index) {
  const UnitEntry& unit = catalogue.unit(index);
  if (fit.fitted && index == table.firstIndex + table.basisLine) return fit.amount;
  // A scale or a reciprocal unit, on this line or the basis line: through
  // the common quantity, worked out exactly and rounded once.
  const bool fittedSpecial =
      fit.fitted && !bothProportional(catalogue.unit(table.firstIndex + table.basisLine), unit);
  if (fittedSpecial || (!fit.fitted && (table.readings || unit.kind != UnitKind::Proportional))) {
    if (table.isRates()) return std::nullopt;
    const std::optional<ExactRational> common =
        fit.fitted ? exactCommonOf(catalogue.unit(table.firstIndex + table.basisLine), fit.amount)
                   : ExactRational::ofDecimal(table.basisTotal);
    const std::optional<ExactRational> exact = exactAmountOf(unit, common);
    if (!exact) return std::nullopt;
    const double amount = exact->nearest();
    // Beyond the range of a double, or below its normal range: no amount,
    // as for proportional units.
    if (!std::isfinite(amount) || (!exact->isZero() && (amount == 0.0 || belowNormalRange(amount, false))))
      return std::nullopt;
    return amount;
  }
  double amount = 0.0;
  if (fit.fitted) {
    const double basis = catalogue.unit(table.firstIndex + table.basisLine).value;
    amount = table.isRates() ? exactRatio(fit.amount, unit.value, basis) : exactRatio(fit.amount, basis, unit.value);
  } else {
    amount = table.isRates() ? unit.value : exactRatio(1.0, 1.0, unit.value);
  }
  // Beyond the range of a double, or below its normal range (where digits
  // are lost, down to zero for an amount that is not), there is no amount,
  // as for an overflow; the values are above zero, so only an amount of
  // zero gives zero.
  const bool zero = fit.fitted && fit.amount == 0.0;
  if (!std::isfinite(amount) || (!zero && (amount == 0.0 || belowNormalRange(amount, false)))) return std::nullopt;
  return amount;
}

// In double precision the amounts of proportional units come from the
// decimals, not from the basis total, which a tiny amount given may take
// below a double's range: only a value that cannot be used (the line's or
// the basis line's) stops the table.
bool lineStops(const UnitCatalogue& catalogue, const TableState& table, const TableFit& fit, int index,
               bool exact) {
  if (!exact) return stopsOnZeroValue(catalogue, table, index);
  const bool basis = !fit.fitted || usableValue(catalogue.unit(table.firstIndex + table.basisLine));
  return !basis || !usableValue(catalogue.unit(index));
}

int firstStoppingIndex(const UnitCatalogue& catalogue, const TableState& table, const TableFit& fit, bool exact) {
  const int first = table.firstIndex + 1;
  if (first >= table.endIndex) return table.endIndex;
  // What every line's stop shares, the basis, then each line's own value.
  const bool basis = exact ? !fit.fitted || usableValue(catalogue.unit(table.firstIndex + table.basisLine))
                           : (table.readings ? table.basisTotal >= 0.0 : table.basisTotal > 0.0);
  if (!basis) return first;
  for (int index = first; index < table.endIndex; ++index) {
    if (!usableValue(catalogue.unit(index))) return index;
  }
  return table.endIndex;
}

LineAmounts lineAmounts(const UnitCatalogue& catalogue, const TableState& table, const TableFit& fit,
                        int index, bool exact) {
  LineAmounts result;
  result.stops = lineStops(catalogue, table, fit, index, exact);
  if (result.stops) return result;
  const UnitEntry& unit = catalogue.unit(index);
  if (table.isRates() && hasNoRate(unit)) {
    result.noRate = true;
    return result;
  }
  if (exact) result.exact = doublePrecisionAmount(catalogue, table, fit, index);
  // No basis total (a fit beyond the range of a double, in double
  // precision): only the exact amount.
  if (std::isnan(table.basisTotal)) return result;
  const double sign = fitSign(catalogue, table, fit);
  // Zero of a proportional basis: a reciprocal unit's amount is infinite.
  result.shown = sign == 0.0 && unit.kind == UnitKind::Reciprocal ? HUGE_VAL : sign * amountIn(table, unit);
  if (result.shown == 0.0) result.shown = 0.0;  // no negative zero (absolute zero on a falling scale)
  result.beyondDouble = std::isinf(result.shown);
  if (!beyondSingle(result.shown)) result.single = toSingle(result.shown, {});
  result.belowSingle = belowNormalRange(result.shown, true);
  return result;
}

}  // namespace tovak
