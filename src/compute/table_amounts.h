// The arithmetic of a showing: the amount of each line of a table, the basis
// total from an amount entered on a line, the first showing, and the amounts
// in single and double precision with their overflow. It prints nothing,
// reads no key and knows no number form; the table screen, its dialogs, the
// printouts, the script commands and the catalogue check all compute here.
#pragma once

#include <cstdint>
#include <optional>

#include "catalogue/catalogue.h"

namespace tovak {

// Puts the located table in its first showing: one common unit, in the mode
// the table holds.
void startFirstShowing(TableState& table);

// True when the unit at `index` stops the showing: its value or the basis
// total is not above zero (compared as doubles).
bool stopsOnZeroValue(const UnitCatalogue& catalogue, const TableState& table, int index);

// The amount of the unit at `index`: measures divide the basis total by the
// value, rates multiply by it (error 6 beyond the range of a double).
double lineAmount(const UnitCatalogue& catalogue, const TableState& table, int index);

// The basis total that makes a line of unit value `value` show the table's
// enteredAmount, in the table's mode (error 11 for rates on a zero value,
// error 6 beyond the range of a double).
double newBasisTotal(const TableState& table, double value);

// True when an amount is beyond what a table can show in single precision:
// the table's own conversion raises the overflow.
bool beyondSingle(double amount);

// What a unit of value `value` shows in its category's first showing of
// measures (one common unit) and of rates (per one common unit).
double firstShowingAmount(double value);
double firstShowingRate(double value);

// How a table for scripts is fitted: its basis line reads `amount`
// (fitted), or the basis total is the first showing's 1. Any finite amount
// may be fitted: the units are proportional, so the table of -5 or of 0 is
// the table of 5 or of 1 times -1 or 0.
struct TableFit {
  bool fitted = false;
  double amount = 1.0;
};

// Fits the located table so that its basis line reads the size of
// `fit.amount` (1 for 0), as the new-table dialog does (error 6 or 11 as
// newBasisTotal); lineAmounts gives the sign.
void fitTable(const UnitCatalogue& catalogue, TableState& table, const TableFit& fit);

// Everything a showing needs of one line, computed at once: whether it
// stops the showing, the amount in double and as shown in single precision,
// and (`exact`) the amount in double precision from the catalogue's decimals.
// With `exact` only a value not above zero stops the showing; when the basis
// total is not above zero then, only `exact` is computed.
struct LineAmounts {
  bool stops = false;           // a value or the basis total not above zero: nothing else computed
  double shown = 0.0;           // the screen's amount, in double
  bool beyondDouble = false;    // the screen's amount is beyond the range of a double
  std::optional<float> single;  // the screen's amount rounded to single; none beyond its range
  bool belowSingle = false;     // not zero, but below the normal range of single precision
  std::optional<double> exact;  // in double precision from the decimals, when asked for
};
LineAmounts lineAmounts(const UnitCatalogue& catalogue, const TableState& table, const TableFit& fit,
                        int index, bool exact);

// Whether the line at `index` stops the showing, as lineAmounts says it,
// without computing its amounts.
bool lineStops(const UnitCatalogue& catalogue, const TableState& table, const TableFit& fit, int index,
               bool exact);

// Raises the overflow (error 6) of table line `line`, as the screen reports it.
[[noreturn]] void raiseLineOverflow(int line);

// The amount of the line at `index` in double precision from the
// catalogue's decimals (and the amount fitted), rounded once; none beyond the
// range of a double or below its normal range.
std::optional<double> doublePrecisionAmount(const UnitCatalogue& catalogue, const TableState& table,
                                            const TableFit& fit, int index);

}  // namespace tovak
