// The arithmetic of scales and reciprocal units: between an amount of such a
// unit and the common quantity, and the lines of a table of each kind.
#include "compute/unit_amounts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "catalogue/catalogue_reader.h"
#include "catalogue/io_fixtures.h"
#include "catalogue/unit_notation.h"
#include "compute/table_amounts.h"
#include "errors/error_codes.h"

namespace tovak {
namespace {

using Status = UnitNotation::Status;
using filetest::raisedCode;

// A catalogue loaded from bytes.
std::unique_ptr<UnitCatalogue> loaded(const std::string& bytes) {
  auto catalogue = std::make_unique<UnitCatalogue>();
  CatalogueFile file;
  file.openBytes(bytes);
  EXPECT_EQ(filetest::raisedCode([&] { loadCatalogue(file, *catalogue, {}); }), 0);
  return catalogue;
}

// The units of the cases below, as the reader makes them.
UnitEntry unitOf(const std::string& value) {
  UnitEntry unit{"u", "u", 0.0};
  UnitNotation notation = readUnitNotation(value);
  if (notation.status == Status::None) notation.numerator = std::stod(value);
  unit.kind = notation.kind;
  unit.numerator = notation.numerator;
  unit.denominator = notation.denominator;
  unit.offset = notation.offset;
  unit.value = notation.numerator / notation.denominator;
  return unit;
}

struct ConversionCase {
  std::string from;  // the value item of the unit converted from
  double amount;
  std::string to;
  double expected;  // exactly, after one rounding
};

TEST(UnitAmounts, ConvertsBetweenScalesAndReciprocalsWithOneRounding) {
  const std::string K = "1", C = "1@273.15", F = "5/9@459.67", R = "5/9@0", De = "-2/3@-559.725";
  const std::string L100km = "1", kmL = "100/x", mpg = "378.5411784/1.609344/x";
  const ConversionCase cases[] = {
      {F, 98.6, C, 37.0},
      {F, -40, C, -40.0},
      {C, -40, F, -40.0},
      {C, 100, F, 212.0},
      {C, 0, K, 273.15},
      {K, 0, C, -273.15},
      {K, 0, F, -459.67},
      {C, -273.15, K, 0.0},
      {F, 32, R, 491.67},
      {De, 0, C, 100.0},
      {De, 150, C, 0.0},
      {C, 37, De, 94.5},
      {kmL, 12.5, L100km, 8.0},
      {L100km, 8.0, kmL, 12.5},
      {mpg, 30, L100km, 7.840486111111111},
      {kmL, 1e-6, L100km, 1e8},
      {kmL, 1e6, L100km, 1e-4},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.from + " " + std::to_string(c.amount) + " -> " + c.to);
    EXPECT_EQ(amountOf(unitOf(c.to), commonOf(unitOf(c.from), c.amount)), c.expected);
  }
}

TEST(UnitAmounts, AReadingBelowAbsoluteZeroIsNoReading) {
  const UnitEntry celsius = unitOf("1@273.15"), delisle = unitOf("-2/3@-559.725");
  EXPECT_TRUE(readingPossible(celsius, -273.15));
  EXPECT_TRUE(readingPossible(celsius, -40));
  EXPECT_FALSE(readingPossible(celsius, -273.16));
  EXPECT_EQ(absoluteZeroOf(celsius), -273.15);
  // The Delisle scale falls: absolute zero is its highest reading.
  EXPECT_TRUE(readingPossible(delisle, 559.725));
  EXPECT_TRUE(readingPossible(delisle, -100));
  EXPECT_FALSE(readingPossible(delisle, 560));
  EXPECT_TRUE(std::isinf(commonOf(unitOf("100/x"), 0.0)));
}

}  // namespace
}  // namespace tovak

namespace tovak {
namespace {

// A table of readings (kelvin, Celsius) and one of fuel use (L/100 km,
// km/L), located as the table screen locates them.
struct KindsTables {
  std::unique_ptr<UnitCatalogue> catalogue = loaded(
      "T,\xF8" "C\r\nkelvin,K,1\r\ndegree Celsius,\xF8" "C,1@273.15\r\n"
      "degree Delisle,D,-2/3@-559.725\r\n///\r\n"
      "FUEL,L\r\nlitre per 100 km,L,1\r\nkm per litre,km/L,100/x\r\n///\r\n");
  TableState table(int16_t category, TableMode mode = TableMode::Measures) {
    TableState state;
    state.chosenNumber = state.category = category;
    state.mode = static_cast<int16_t>(mode);
    startFirstShowing(state);
    locateCategory(*catalogue, state, category);
    settleFirstShowing(*catalogue, state);
    return state;
  }
  const UnitEntry& unit(const TableState& state, int line) const {
    return catalogue->unit(state.firstIndex + line);
  }
};

TEST(TableAmountsOfKinds, WhatEachKindOfLineTakes) {
  KindsTables t;
  const TableState readings = t.table(1), fuel = t.table(2);
  struct Case {
    const TableState& table;
    int line;
    double amount;
    EntryFault fault;
  };
  const Case cases[] = {
      {readings, 1, 0, EntryFault::None},
      {readings, 1, -1, EntryFault::BelowAbsoluteZero},
      {readings, 2, -273.15, EntryFault::None},
      {readings, 2, -273.16, EntryFault::BelowAbsoluteZero},
      {readings, 2, -40, EntryFault::None},
      {readings, 3, 559.725, EntryFault::None},
      {readings, 3, 560, EntryFault::BelowAbsoluteZero},
      {readings, 3, -100, EntryFault::None},
      {fuel, 1, 0, EntryFault::NotAboveZero},
      {fuel, 1, 8, EntryFault::None},
      {fuel, 2, 0, EntryFault::ZeroReciprocal},
      {fuel, 2, -3, EntryFault::NotAboveZero},
      {fuel, 2, 1e-30, EntryFault::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ": " + std::to_string(c.amount));
    EXPECT_EQ(entryFault(c.table, t.unit(c.table, c.line), c.amount), c.fault);
  }
  EXPECT_EQ(ratesFault(readings, t.unit(readings, 1)), RatesFault::Readings);
  EXPECT_EQ(ratesFault(fuel, t.unit(fuel, 1)), RatesFault::None);
  EXPECT_EQ(ratesFault(fuel, t.unit(fuel, 2)), RatesFault::Reciprocal);
}

TEST(TableAmountsOfKinds, LinesOfEachKindAndWhatStopsThem) {
  KindsTables t;
  TableState readings = t.table(1);
  EXPECT_DOUBLE_EQ(readings.basisTotal, 273.15);  // 0 degrees Celsius
  EXPECT_EQ(lineAmount(*t.catalogue, readings, readings.firstIndex + 2), 0.0);
  EXPECT_EQ(lineAmount(*t.catalogue, readings, readings.firstIndex + 3), 150.0);
  // A falling scale's negative factor and absolute zero itself stop nothing.
  readings.basisTotal = 0.0;
  for (int line = 1; line <= 3; ++line)
    EXPECT_FALSE(stopsOnZeroValue(*t.catalogue, readings, readings.firstIndex + line)) << line;
  EXPECT_EQ(lineAmount(*t.catalogue, readings, readings.firstIndex + 2), -273.15);
  // A basis total of 0 still stops a table of fuel use, as it stops every table of today.
  TableState fuel = t.table(2);
  fuel.basisTotal = 0.0;
  EXPECT_TRUE(stopsOnZeroValue(*t.catalogue, fuel, fuel.firstIndex + 1));
  // Rates of fuel use: the reciprocal line has none.
  TableState rates = t.table(2, TableMode::Rates);
  rates.enteredAmount = 8;
  rates.basisTotal = newBasisTotal(rates, t.unit(rates, 1));
  const LineAmounts reciprocal = lineAmounts(*t.catalogue, rates, {}, rates.firstIndex + 2, true);
  EXPECT_TRUE(reciprocal.noRate);
  EXPECT_FALSE(reciprocal.single.has_value());
  EXPECT_EQ(lineAmounts(*t.catalogue, rates, {}, rates.firstIndex + 1, false).single, 8.0f);
  EXPECT_EQ(raisedCode([&] { newBasisTotal(rates, t.unit(rates, 2)); }), ErrorCode::DivisionByZero);
}

TEST(TableAmountsOfKinds, DoublePrecisionThroughTheCommonQuantity) {
  KindsTables t;
  TableState readings = t.table(1);
  readings.basisLine = 2;
  fitTable(*t.catalogue, readings, {true, 37});
  EXPECT_EQ(doublePrecisionAmount(*t.catalogue, readings, {true, 37}, readings.firstIndex + 1), 310.15);
  EXPECT_EQ(doublePrecisionAmount(*t.catalogue, readings, {true, 37}, readings.firstIndex + 3), 94.5);
  TableState fuel = t.table(2);
  fuel.basisLine = 2;
  fitTable(*t.catalogue, fuel, {true, 12.5});
  EXPECT_EQ(doublePrecisionAmount(*t.catalogue, fuel, {true, 12.5}, fuel.firstIndex + 1), 8.0);
}

}  // namespace
}  // namespace tovak
