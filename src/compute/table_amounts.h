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

// Puts the table in its first showing: one common unit, in the mode the
// table holds; settled by settleFirstShowing once the table is located.
void startFirstShowing(TableState& table);

// Once the table is located: a table still in its first showing whose basis
// line is a scale shows the reading 0 there (0 degrees Celsius); every
// other first showing stays at one common unit.
void settleFirstShowing(const UnitCatalogue& catalogue, TableState& table);

// True when the unit at `index` stops the showing: its value or the basis
// total is not above zero (compared as doubles). A scale's factor may be
// negative (a falling scale), and a table of readings may have a basis
// total of 0 (absolute zero).
bool stopsOnZeroValue(const UnitCatalogue& catalogue, const TableState& table, int index);

// True when the unit's line of a table of rates has no rate: a unit read the
// other way round (a reciprocal unit) or a reading.
bool hasNoRate(const UnitEntry& unit);

// The amount of the unit at `index`: measures divide the basis total by the
// value (the inverse of a scale's or a reciprocal unit's arithmetic), rates
// multiply by it (error 6 beyond the range of a double). NaN for a line of
// a table of rates that has no rate.
double lineAmount(const UnitCatalogue& catalogue, const TableState& table, int index);

// The basis total that makes a line of unit `unit` show the table's
// enteredAmount, in the table's mode (error 11 for rates on a zero value or
// on a unit without rates, error 6 beyond the range of a double).
double newBasisTotal(const TableState& table, const UnitEntry& unit);

// True when an amount entered on the line of `unit` is a reading: on a
// scale, and on any line of a table of readings (the kelvin among them).
bool takesReading(const TableState& table, const UnitEntry& unit);

// What stands against an amount entered on a line of unit `unit`: the
// new-table dialog asks again, a script refuses it.
enum class EntryFault {
  None,
  NotAboveZero,       // a proportional or reciprocal amount below zero, or zero
  BelowAbsoluteZero,  // a reading below absolute zero
  ZeroReciprocal,     // 0 of a reciprocal unit: no common quantity
};
EntryFault entryFault(const TableState& table, const UnitEntry& unit, double amount);

// Why a table of rates cannot be based on the line of unit `unit`, if it
// cannot: a category of readings has no rates; a reciprocal unit has none.
enum class RatesFault { None, Readings, Reciprocal };
RatesFault ratesFault(const TableState& table, const UnitEntry& unit);

// True when a number that is not zero lies below the normal range of
// single (`single`) or double precision, where its digits are lost: an
// amount there is none, as one beyond the range is.
bool belowNormalRange(double amount, bool single);

// True when an amount is beyond what a table can show in single precision:
// the table's own conversion raises the overflow.
bool beyondSingle(double amount);

// What a unit of value `value` shows in its category's first showing of
// measures (one common unit) and of rates (per one common unit).
double firstShowingAmount(double value);
double firstShowingRate(double value);
// What the line of `unit` shows in its table's first showing of measures:
// one common unit (1 / value) in a table of proportional units; in a table
// of readings, or on a line of another kind, the amount that the first
// showing's common quantity `firstCommon` is.
double firstShowingAmount(const UnitEntry& unit, bool readings, double firstCommon);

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
// The same for a table whose amounts come from the catalogue's decimals in
// double precision: a basis total beyond the range of a double is then no
// failure, as no line's amount is computed from it; it is left as none (NaN).
void fitTableForDouble(const UnitCatalogue& catalogue, TableState& table, const TableFit& fit);

// Everything a showing needs of one line, computed at once: whether it
// stops the showing, the amount in double and as shown in single precision,
// and (`exact`) the amount in double precision from the catalogue's decimals.
// With `exact` only a value not above zero stops the showing; when the basis
// total is not above zero then, only `exact` is computed.
struct LineAmounts {
  bool stops = false;           // a value or the basis total not above zero: nothing else computed
  bool noRate = false;          // a line of a table of rates without a rate: nothing else computed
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

// The index of the first line that stops the showing, as lineStops says
// it, or the table's endIndex when none does.
int firstStoppingIndex(const UnitCatalogue& catalogue, const TableState& table, const TableFit& fit, bool exact);

// Raises the overflow (error 6) of table line `line`, as the screen reports it.
[[noreturn]] void raiseLineOverflow(int line);

// The amount of the line at `index` in double precision from the
// catalogue's decimals (and the amount fitted), rounded once; none beyond the
// range of a double or below its normal range.
std::optional<double> doublePrecisionAmount(const UnitCatalogue& catalogue, const TableState& table,
                                            const TableFit& fit, int index);

}  // namespace tovak
