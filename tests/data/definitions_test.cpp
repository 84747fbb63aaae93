// The shipped catalogues against their table of definitions: the table is
// consistent, every value of every catalogue is recomputed from its
// definition, and each file holds exactly one line for each row of its part of
// the table, in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue_open.h"
#include "catalogue/unit_notation.h"
#include "data/definitions_table.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace tovak::test {
namespace {

constexpr long double Agreement = 1e-15L;  // one part in 10^15

class StandardDefinitions : public testing::Test {
 protected:
  std::vector<DefinitionRow> rows = readDefinitionRows(definitionsFile());
};

TEST_F(StandardDefinitions, RowsAreConsistent) {
  const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
  std::set<std::string> ids;
  std::set<std::string> exampleSymbols;
  const DefinitionRow* heading = nullptr;
  std::map<const DefinitionRow*, int> unitsUnder;
  std::string catalogue;
  for (const DefinitionRow& row : rows) {
    SCOPED_TRACE("line " + std::to_string(row.line));
    if (row.catalogue != catalogue) {
      // Each catalogue has headings of its own: its example symbols start afresh.
      catalogue = row.catalogue;
      exampleSymbols.clear();
      heading = nullptr;
      EXPECT_TRUE(row.isHeading()) << catalogue << " starts with a unit";
    }
    if (row.isHeading()) {
      heading = &row;
      unitsUnder[heading] = 0;
      EXPECT_TRUE(row.id.empty() && row.name.empty() && row.definition.empty());
      // An alias borrows an earlier category's units; any other heading has its own symbol.
      const bool earlier = exampleSymbols.count(row.symbol) > 0;
      EXPECT_EQ(earlier, row.kind == "alias") << row.category << " [" << row.symbol << "]";
      exampleSymbols.insert(row.symbol);
      continue;
    }
    ASSERT_EQ(row.kind, "unit");
    ASSERT_NE(heading, nullptr) << "a unit before the first heading";
    EXPECT_EQ(row.category, heading->category);
    EXPECT_TRUE(std::regex_match(row.id, identifier)) << row.id;
    EXPECT_TRUE(ids.insert(row.id).second) << "id used twice: " << row.id;
    EXPECT_FALSE(row.definition.empty() || row.source.empty()) << row.id;
    ++unitsUnder[heading];
  }
  for (const auto& [h, count] : unitsUnder) {
    EXPECT_EQ(count > 0, h->kind == "category") << h->category << " has " << count << " units";
  }
}

TEST_F(StandardDefinitions, DefineTheShippedCataloguesInTheirOrder) {
  // The program looks for these names in its data directories; the table
  // must define exactly them, the standard catalogue first.
  const std::vector<std::string> shipped(std::begin(ShippedCatalogues), std::end(ShippedCatalogues));
  EXPECT_EQ(definedCatalogues(rows), shipped);
}

TEST_F(StandardDefinitions, EveryDefinitionEvaluatesToAPositiveValue) {
  DefinitionValues values(rows);
  for (const DefinitionRow& row : rows) {
    if (row.kind != "unit") continue;
    SCOPED_TRACE(row.id + " = " + row.definition);
    long double value = 0;
    ASSERT_NO_THROW(value = values.value(row.id));
    // A scale may fall (the Delisle scale reads more as it grows colder).
    if (values.kind(row.id) == UnitKind::Scale) {
      EXPECT_NE(value, 0.0L);
      EXPECT_NO_THROW(values.offset(row.id));
    } else {
      EXPECT_GT(value, 0.0L);
    }
    EXPECT_TRUE(std::isfinite(value));
  }
}

// The line that a row of the table becomes in the catalogue, without its value.
std::vector<std::string> expectedItems(const DefinitionRow& row) {
  if (row.isHeading()) return {utf8ToCp437(row.category), utf8ToCp437(row.symbol)};
  return {utf8ToCp437(row.name), utf8ToCp437(row.symbol)};
}

TEST_F(StandardDefinitions, CataloguesHoldEveryDefinitionLineForLine) {
  DefinitionValues values(rows);
  for (const std::string& catalogue : definedCatalogues(rows)) {
    SCOPED_TRACE(catalogue);
    const std::vector<DefinitionRow> own = catalogueRows(rows, catalogue);
    const std::vector<std::string> lines = catalogueLines(readFile(shippedCatalogue(catalogue)));
    size_t next = 0;
    auto expectEndMark = [&] {
      ASSERT_LT(next, lines.size());
      EXPECT_EQ(lines[next++], "///") << "after line " << next - 1;
    };
    for (size_t r = 0; r < own.size(); ++r) {
      const DefinitionRow& row = own[r];
      SCOPED_TRACE("definitions line " + std::to_string(row.line) + ", catalogue line " +
                   std::to_string(next + 1));
      ASSERT_LT(next, lines.size()) << "the catalogue ends before this row";
      const CatalogueLine line = splitCatalogueLine(lines[next++]);
      const std::vector<std::string> expected = expectedItems(row);
      ASSERT_EQ(line.items.size(), row.isHeading() ? 2u : 3u) << lines[next - 1];
      EXPECT_EQ(line.items[0], expected[0]);
      EXPECT_EQ(line.items[1], expected[1]);
      if (row.kind == "unit") {
        const long double computed = values.value(row.id);
        // The value item as the reader takes it: the factor of a scale or a
        // reciprocal unit is written as an exact fraction, its offset exactly.
        const UnitNotation notation = readUnitNotation(line.items[2]);
        const UnitKind kind = values.kind(row.id);
        long double written = std::strtod(line.items[2].c_str(), nullptr);
        if (notation.status == UnitNotation::Status::Read) {
          written = static_cast<long double>(notation.numerator) / notation.denominator;
          EXPECT_EQ(notation.offset, static_cast<double>(values.offset(row.id))) << row.id;
        } else {
          EXPECT_EQ(notation.status, UnitNotation::Status::None) << line.items[2];
        }
        EXPECT_EQ(notation.kind, kind) << row.id << ": file " << line.items[2];
        EXPECT_LE(std::fabs(written - computed), Agreement * std::fabs(computed))
            << row.id << ": file " << line.items[2] << ", definition " << row.definition;
      }
      const bool lastOfCategory = r + 1 == own.size() || own[r + 1].isHeading();
      if (lastOfCategory) expectEndMark();
    }
    ASSERT_EQ(next + 1, lines.size()) << "the catalogue has lines without a definition";
    EXPECT_EQ(lines.back(), "") << "bytes after the last line end";
  }
}

}  // namespace
}  // namespace tovak::test
