// The value notation of scales, reciprocal units and exact fractions: what
// the reader makes of a value item, and what it leaves as it always read.
#include "catalogue/unit_notation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalogue/catalogue_reader.h"
#include "catalogue/io_fixtures.h"

namespace tovak {
namespace {

using Status = UnitNotation::Status;

struct NotationCase {
  std::string text;
  Status status;
  UnitKind kind;
  double numerator, denominator, offset;
};

TEST(UnitNotation, ReadsEachFormAndLeavesEverythingElseAsItWas) {
  const NotationCase cases[] = {
      {"0.3048", Status::None, UnitKind::Proportional, 0, 1, 0},
      {"5/9", Status::Read, UnitKind::Proportional, 5, 9, 0},
      {"1@273.15", Status::Read, UnitKind::Scale, 1, 1, 273.15},
      {"5/9@459.67", Status::Read, UnitKind::Scale, 5, 9, 459.67},
      {"-2/3@-559.725", Status::Read, UnitKind::Scale, -2, 3, -559.725},
      {"5/9@0", Status::Read, UnitKind::Scale, 5, 9, 0},
      {"100/x", Status::Read, UnitKind::Reciprocal, 100, 1, 0},
      {"378.5411784/1.609344/x", Status::Read, UnitKind::Reciprocal, 378.5411784, 1.609344, 0},
      {"1E2/4E1", Status::Read, UnitKind::Proportional, 100, 40, 0},
      // Never across a blank, a tab or a line end: the reader joins the
      // next line of an LF-only file into the item ("1" LF "///").
      {"1\n///", Status::None, UnitKind::Proportional, 0, 1, 0},
      {"1\t/x", Status::None, UnitKind::Proportional, 0, 1, 0},
      {"1\r\n@5", Status::None, UnitKind::Proportional, 0, 1, 0},
      // Text that is no notation is ignored as it always was.
      {"12abc", Status::None, UnitKind::Proportional, 0, 1, 0},
      {"1#", Status::None, UnitKind::Proportional, 0, 1, 0},
      // A mark directly after the number that is not the notation.
      {"1///", Status::Malformed, UnitKind::Proportional, 0, 1, 0},
      {"1/", Status::Malformed, UnitKind::Proportional, 0, 1, 0},
      {"1/0", Status::Malformed, UnitKind::Proportional, 0, 1, 0},
      {"1@", Status::Malformed, UnitKind::Proportional, 0, 1, 0},
      {"1@x", Status::Malformed, UnitKind::Proportional, 0, 1, 0},
      {"5/9@1@2", Status::Malformed, UnitKind::Proportional, 0, 1, 0},
      {"1/x/2", Status::Malformed, UnitKind::Proportional, 0, 1, 0},
      {"-100/x", Status::Malformed, UnitKind::Proportional, 0, 1, 0},
      {"0@273.15", Status::Malformed, UnitKind::Proportional, 0, 1, 0},
      {"/9", Status::Malformed, UnitKind::Proportional, 0, 1, 0},
  };
  for (const NotationCase& c : cases) {
    SCOPED_TRACE(c.text);
    const UnitNotation notation = readUnitNotation(c.text);
    EXPECT_EQ(notation.status, c.status);
    if (c.status == Status::Malformed) {
      EXPECT_FALSE(notation.fault.empty());
    }
    if (c.status != Status::Read) continue;
    EXPECT_EQ(notation.kind, c.kind);
    EXPECT_EQ(notation.numerator, c.numerator);
    EXPECT_EQ(notation.denominator, c.denominator);
    EXPECT_EQ(notation.offset, c.offset);
  }
}

// A catalogue loaded from bytes.
std::unique_ptr<UnitCatalogue> loaded(const std::string& bytes) {
  auto catalogue = std::make_unique<UnitCatalogue>();
  CatalogueFile file;
  file.openBytes(bytes);
  EXPECT_EQ(filetest::raisedCode([&] { loadCatalogue(file, *catalogue, {}); }), 0);
  return catalogue;
}

TEST(UnitNotation, TheReaderGivesEachUnitItsKindAndExactFactor) {
  const auto catalogue = loaded(
      "TEMPERATURE, K\r\nkelvin, K, 1\r\ndegree Celsius, \xF8" "C, 1@273.15\r\n"
      "degree Fahrenheit, \xF8" "F, 5/9@459.67\r\n///\r\n"
      "FUEL, L/100 km\r\nlitre per 100 km, L/100 km, 1\r\nkm per litre, km/L, 100/x\r\n"
      "left as read, a, 1///\r\n///\r\n");
  const UnitEntry& kelvin = catalogue->unit(2);
  const UnitEntry& celsius = catalogue->unit(3);
  const UnitEntry& fahrenheit = catalogue->unit(4);
  const UnitEntry& kmPerLitre = catalogue->unit(7);
  const UnitEntry& asRead = catalogue->unit(8);
  EXPECT_EQ(kelvin.kind, UnitKind::Proportional);
  EXPECT_EQ(celsius.kind, UnitKind::Scale);
  EXPECT_EQ(celsius.offset, 273.15);
  EXPECT_EQ(fahrenheit.kind, UnitKind::Scale);
  EXPECT_EQ(fahrenheit.value, 5.0 / 9.0);
  EXPECT_EQ(kmPerLitre.kind, UnitKind::Reciprocal);
  EXPECT_EQ(kmPerLitre.value, 100.0);
  EXPECT_EQ(asRead.kind, UnitKind::Proportional);
  EXPECT_EQ(asRead.value, 1.0);
}

}  // namespace
}  // namespace tovak
