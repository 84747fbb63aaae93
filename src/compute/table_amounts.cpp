#include "compute/table_amounts.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "errors/error_codes.h"
#include "text/number_format.h"

namespace tovak {
namespace {

// Where an arithmetic failure on a line arose, in plain words.
std::string lineWhere(int line) {
  return "while showing line " + std::to_string(line) + " of the table";
}

// A catalogue value as the decimal that the catalogue gives for it (the
// shortest decimal that reads back as the stored double), in long double.
long double decimalValue(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text - 1, value);
  *result.ptr = '\0';
  return std::strtold(text, nullptr);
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

void fitTable(const UnitCatalogue& catalogue, TableState& table, const TableFit& fit) {
  table.enteredAmount = fit.amount;
  table.basisTotal = newBasisTotal(table, catalogue.unit(table.firstIndex + table.basisLine).value);
  table.enteredAmount = 1.0;
}

// The basis line reads the amount given exactly; the others are that amount
// times the ratio of the two values' decimals, worked out in long double and
// rounded once. So 12 inches come to 1 foot, where the doubles nearest to
// 0.0254 and 0.3048 give 0.9999999999999999 even when rounded only once.
std::optional<double> doublePrecisionAmount(const UnitCatalogue& catalogue, const TableState& table,
                                            const TableFit& fit, int index) {
  const long double value = decimalValue(catalogue.unit(index).value);
  long double amount = 0;
  if (fit.fitted) {
    if (index == table.firstIndex + table.basisLine) return fit.amount;
    const long double basis =
        decimalValue(catalogue.unit(table.firstIndex + table.basisLine).value);
    const long double given = decimalValue(fit.amount);
    amount = table.isRates() ? given * value / basis : given * basis / value;
  } else {
    amount = table.isRates() ? value : 1.0L / value;
  }
  const double rounded = static_cast<double>(amount);
  if (!std::isfinite(rounded)) return std::nullopt;
  return rounded;
}

LineAmounts lineAmounts(const UnitCatalogue& catalogue, const TableState& table, const TableFit& fit,
                        int index, bool exact) {
  LineAmounts result;
  result.stops = stopsOnZeroValue(catalogue, table, index);
  if (result.stops) return result;
  result.shown = amountOf(table, catalogue.unit(index).value);
  result.beyondDouble = std::isinf(result.shown);
  if (!beyondSingle(result.shown)) result.single = toSingle(result.shown, {});
  if (exact) result.exact = doublePrecisionAmount(catalogue, table, fit, index);
  return result;
}

}  // namespace tovak
