// The outputs of the commands for scripts: the category list, tables and the
// units found, in text, CSV (RFC 4180), TSV, JSON and bare amounts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "script/command_line.h"

namespace tovak {

// One line of a computed table: its texts in UTF-8 and its amount in the
// table's precision; none when the amount cannot be held in it.
struct ScriptLine {
  int16_t line = 0;
  std::optional<double> amount;
  std::string name;
  std::string symbol;
  bool basis = false;
  // "scale" (a reading: common = value x (reading + offset)) or "reciprocal"
  // (common = value / amount); empty for a proportional unit.
  std::string kind;
};

// A whole computed table.
struct ScriptTable {
  int16_t number = 0;    // the category chosen
  std::string category;  // its name, UTF-8
  std::string symbol;    // its example symbol, UTF-8
  bool rates = false;
  Precision precision = Precision::Single;
  int16_t basisLine = 0;              // 0: no line is the basis
  std::optional<double> basisAmount;  // the amount the basis line reads
  std::vector<ScriptLine> lines;
  // The rows a disk printout of the table holds, code page 437, without
  // their line ends (the text format only).
  std::vector<std::string> printoutRows;
  // The units taken by a loose match: one line each for standard error,
  // without "tovak: " and without a line end.
  std::vector<std::string> notes;
};

// A unit whose name or symbol holds the text looked for.
struct FoundUnit {
  int16_t category = 0;
  std::string categoryName;  // UTF-8
  int16_t line = 0;
  std::string name;    // UTF-8
  std::string symbol;  // UTF-8
};

// The shortest decimal that reads back as the same value: the fewest
// significant digits, written plainly or with an exponent, whichever is
// shorter (plainly on a tie), e.g. 0.3048, 299792450, 3.945707e-05.
std::string shortestDecimal(float value);
std::string shortestDecimal(double value);
// A CSV field, in double quotes when it holds a comma, a quote or a line end.
std::string csvField(const std::string& text);
// A TSV field: a tab or a line end inside becomes a blank.
std::string tsvField(const std::string& text);

// The columns before `line` in CSV and TSV rows of tables.
enum class LeadColumns { None, Category, RequestAndCategory };

// The categories 1 to categoryCount in the format asked for.
std::string formatCategoryList(const UnitCatalogue& catalogue, OutputFormat format);

// The header row of tables in CSV or TSV; "" in the other formats.
std::string tableHeader(OutputFormat format, LeadColumns lead);
// One table's part of the output: its printout rows (text), its rows (CSV,
// TSV), its amounts (value), or (JSON) one object on a line of its own with
// `request` as its first member.
std::string tableRows(const ScriptTable& table, OutputFormat format, OutputEncoding encoding, LeadColumns lead,
                      int request);
// The whole output of --table: one table, or (`all`) every table.
std::string formatTables(const std::vector<ScriptTable>& tables, bool all, OutputFormat format,
                         OutputEncoding encoding);

// The header row of units found in CSV or TSV; "" in the other formats.
std::string foundHeader(OutputFormat format, bool request);
// The units found as part of a batch's output (JSON: one object on a line of
// its own, with `request` and the text looked for).
std::string foundRows(const std::vector<FoundUnit>& found, OutputFormat format, int request,
                      const std::string& text);
// The whole output of --find.
std::string formatFound(const std::vector<FoundUnit>& found, OutputFormat format);

}  // namespace tovak
