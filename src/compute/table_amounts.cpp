#include "compute/table_amounts.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "compute/exact_ratio.h"
#include "errors/error_codes.h"
#include "text/number_format.h"

namespace tovak {
namespace {

// Where an arithmetic failure on a line arose, in plain words.
std::string lineWhere(int line) {
  return "while showing line " + std::to_string(line) + " of the table";
}

// Measures divide the basis total by the unit's value, rates multiply by it.
double amountOf(const TableState& table, double value) {
  return table.isRates() ? value * table.basisTotal : table.basisTotal / value;
}

}  // namespace

void startFirstShowing(TableState& table) { table.basisTotal = 1.0; }

bool stopsOnZeroValue(const UnitCatalogue& catalogue, const TableState& table, int index) {
  return !(catalogue.unit(index).value > 0.0) || !(table.basisTotal > 0.0);
}

void raiseLineOverflow(int line) { raiseError(ErrorCode::Overflow, lineWhere(line)); }

double lineAmount(const UnitCatalogue& catalogue, const TableState& table, int index) {
  const double amount = amountOf(table, catalogue.unit(index).value);
  if (std::isinf(amount)) raiseLineOverflow(index - table.firstIndex);
  return amount;
}

// Divides for rates, multiplies for measures.
double newBasisTotal(const TableState& table, double value) {
  const double amount = table.enteredAmount;
  if (table.isRates() && value == 0.0) {
    raiseError(ErrorCode::DivisionByZero, "computing the new table of rates");
  }
  const double total = table.isRates() ? amount / value : value * amount;
  if (std::isinf(total)) raiseError(ErrorCode::Overflow, "computing the new table");
  return total;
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

// A table fitted to a negative amount or to zero is its table of the
// amount's size, or of 1, times the sign: the basis total stays above zero.
double fitSign(const TableFit& fit) {
  if (!fit.fitted || fit.amount > 0.0) return 1.0;
  return fit.amount < 0.0 ? -1.0 : 0.0;
}

void fitTable(const UnitCatalogue& catalogue, TableState& table, const TableFit& fit) {
  table.enteredAmount = fit.amount == 0.0 ? 1.0 : std::fabs(fit.amount);
  table.basisTotal = newBasisTotal(table, catalogue.unit(table.firstIndex + table.basisLine).value);
  table.enteredAmount = 1.0;
}

// The basis line reads the amount given exactly; the others are that amount
// times the ratio of the two values' decimals, worked out exactly and
// rounded once. So 12 inches come to 1 foot, where the doubles nearest to
// 0.0254 and 0.3048 give 0.9999999999999999, and 1e-30 statWb come to
// 2.99792458e-28 Wb.
std::optional<double> doublePrecisionAmount(const UnitCatalogue& catalogue, const TableState& table,
                                            const TableFit& fit, int index) {
  const double value = catalogue.unit(index).value;
  double amount = 0.0;
  if (fit.fitted) {
    if (index == table.firstIndex + table.basisLine) return fit.amount;
    const double basis = catalogue.unit(table.firstIndex + table.basisLine).value;
    amount = table.isRates() ? exactRatio(fit.amount, value, basis) : exactRatio(fit.amount, basis, value);
  } else {
    amount = table.isRates() ? value : exactRatio(1.0, 1.0, value);
  }
  // Beyond the range of a double, or below its normal range (where digits
  // are lost, down to zero for an amount that is not), there is no amount,
  // as for an overflow; the values are above zero, so only an amount of
  // zero gives zero.
  const bool zero = fit.fitted && fit.amount == 0.0;
  if (!std::isfinite(amount) || (!zero && std::fabs(amount) < DBL_MIN)) return std::nullopt;
  return amount;
}

// In double precision the amounts come from the decimals, not from the
// basis total, which a tiny amount given may take below a double's range:
// only a value not above zero (the line's or the basis line's) stops the
// table.
bool lineStops(const UnitCatalogue& catalogue, const TableState& table, const TableFit& fit, int index,
               bool exact) {
  if (!exact) return stopsOnZeroValue(catalogue, table, index);
  const bool zeroBasis = fit.fitted && !(catalogue.unit(table.firstIndex + table.basisLine).value > 0.0);
  return zeroBasis || !(catalogue.unit(index).value > 0.0);
}

LineAmounts lineAmounts(const UnitCatalogue& catalogue, const TableState& table, const TableFit& fit,
                        int index, bool exact) {
  LineAmounts result;
  result.stops = lineStops(catalogue, table, fit, index, exact);
  if (result.stops) return result;
  if (exact) result.exact = doublePrecisionAmount(catalogue, table, fit, index);
  if (!(table.basisTotal > 0.0)) return result;
  const double sign = fitSign(fit);
  result.shown = sign * amountOf(table, catalogue.unit(index).value);
  result.beyondDouble = std::isinf(result.shown);
  if (!beyondSingle(result.shown)) result.single = toSingle(result.shown, {});
  result.belowSingle = result.shown != 0.0 && std::fabs(result.shown) < FLT_MIN;
  return result;
}

}  // namespace tovak
