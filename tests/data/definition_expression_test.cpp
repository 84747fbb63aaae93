// The evaluator that recomputes the catalogue's values from their
// definitions: precedence, powers, names, and the faults it must refuse.
#include "data/definition_expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/definitions_table.h"

namespace tovak::test {
namespace {

// Names known to the evaluator in these tests.
long double knownName(const std::string& name) {
  static const std::map<std::string, long double> names = {
      {"ft", 0.3048L}, {"in", 0.0254L}, {"x_2", 2}};
  auto found = names.find(name);
  // Uses the evaluator's own error type, because the refusal test expects ExpressionError for "yd"
  // as for any syntax fault.
  if (found == names.end()) throw ExpressionError("unknown " + name);
  return found->second;
}

TEST(DefinitionExpression, EvaluatesByArithmeticRules) {
  struct Case {
    const char* text;
    long double expected;
  };
  // Several rows tell apart two possible readings. Grouping from the right would make 10/4/5 equal
  // 12.5 and 7-2-1 equal 6, and a sign binding tighter than the power would make -2^2 equal 4. In
  // x_2^3/x_2 the name stands for 2, giving 8/2 = 4.
  const std::vector<Case> cases = {
      {"1", 1},
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"10/4/5", 0.5L},
      {"7-2-1", 4},
      {"2^10", 1024},
      {"2^80", 1208925819614629174706176.0L},
      {"-2^2", -4},
      {"2^-2", 0.25L},
      {"3*2^2", 12},
      {"1E3/8", 125},
      {"1.5E-3*2", 0.003L},
      {"2.5e+2", 250},
      {" 2 * ( 3 ) ", 6},
      {"5/9", 5.0L / 9.0L},
      {"ft*3", 0.9144L},
      {"ft^2", 0.09290304L},
      {"in/ft", 1.0L / 12},
      {"x_2^3/x_2", 4},
      {"--3", 3},
      {"+4-1", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpressionEvaluator evaluator(knownName);
    const long double value = evaluator.evaluate(c.text);
    // The bound is relative, so 2^80 and 0.003 are held to the same number of digits. The cast to
    // double serves the message only.
    EXPECT_LE(std::fabs(value - c.expected), 1e-18L * std::fabs(c.expected))
        << static_cast<double>(value);
  }
}

TEST(DefinitionExpression, RefusesWhatItCannotEvaluate) {
  // Some texts fail only after a valid start: "2^0.5" reads the exponent 0 and then finds ".5"
  // left over, and "2 3" and "ft." also end with unread text.
  for (const char* text :
       {"", "2^0.5", "2^x_2", "(1+2", "1+2)", "1/0", "2 3", "3*", "1E", "ft.", "yd", "#"}) {
    SCOPED_TRACE(text);
    ExpressionEvaluator evaluator(knownName);
    EXPECT_THROW(evaluator.evaluate(text), ExpressionError);
  }
}

// Rows of a tiny table of definitions.
std::vector<DefinitionRow> unitRows(const std::vector<std::pair<std::string, std::string>>& units) {
  // DefinitionValues reads just the kind, the id and the definition; the other columns are filler.
  std::vector<DefinitionRow> rows;
  for (const auto& [id, definition] : units)
    rows.push_back({0, "unit", "L", id, id, id, definition, "", "ZARADUZ"});
  return rows;
}

TEST(DefinitionValues, FollowsDefinitionsThroughOtherUnits) {
  // "mi" comes before the units it needs, so row order must not matter. It works out as 5280 * 12
  // * 0.0254 = 1609.344.
  DefinitionValues values(
      unitRows({{"mi", "5280*ft"}, {"ft", "12*in"}, {"in", "0.0254"}, {"ac", "43560*ft^2"}}));
  EXPECT_NEAR(static_cast<double>(values.value("mi")), 1609.344, 1e-12);
  EXPECT_NEAR(static_cast<double>(values.value("ac")), 4046.8564224, 1e-9);
}

TEST(DefinitionValues, RefusesUnknownAndCircularDefinitions) {
  // "a" needs "b", which needs "a" again, while "d" names itself; "c" fails on an id that has no
  // row.
  DefinitionValues values(unitRows({{"a", "2*b"}, {"b", "a/2"}, {"c", "3*nothing"}, {"d", "d"}}));
  for (const char* id : {"a", "c", "d", "nothing"}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(values.value(id), ExpressionError);
  }
}

TEST(CatalogueLineSplit, KeepsCommasInsideQuotes) {
  const CatalogueLine line = splitCatalogueLine("\"mile (international, statute)\",mi,1609.344");
  ASSERT_EQ(line.items.size(), 3u);
  EXPECT_EQ(line.items[0], "mile (international, statute)");
  EXPECT_EQ(line.items[2], "1609.344");
  EXPECT_EQ(line.quoted, (std::vector<bool>{true, false, false}));
  // The text ends with CR LF, so the split leaves an empty third element.
  EXPECT_EQ(catalogueLines("A,m\r\n///\r\n"), (std::vector<std::string>{"A,m", "///", ""}));
}

}  // namespace
}  // namespace tovak::test
