// The outputs of the commands for scripts: the category list and one table,
// in text, CSV (RFC 4180) and JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "catalogue/catalogue.h"

namespace tovak {

// One line of a computed table: its texts in UTF-8, the amount as shown.
struct ScriptLine {
  int16_t line = 0;
  float amount = 0.0f;
  std::string name;
  std::string symbol;
  bool basis = false;
};

// A whole computed table.
struct ScriptTable {
  int16_t number = 0;    // the category chosen
  std::string category;  // its name, UTF-8
  std::string symbol;    // its example symbol, UTF-8
  bool rates = false;
  int16_t basisLine = 0;     // 0: no line is the basis
  float basisAmount = 0.0f;  // the amount the basis line reads
  std::vector<ScriptLine> lines;
  // The rows a disk printout of the table holds, code page 437, without
  // their line ends.
  std::vector<std::string> printoutRows;
};

// The shortest decimal that reads back as the same single-precision value.
std::string shortestDecimal(float value);
// A CSV field, in double quotes when it holds a comma, a quote or a line end.
std::string csvField(const std::string& text);

// The categories 1 to categoryCount in the format asked for.
std::string formatCategoryList(const UnitCatalogue& catalogue, OutputFormat format);
// The table in the format and encoding asked for.
std::string formatTable(const ScriptTable& table, OutputFormat format, OutputEncoding encoding);

}  // namespace tovak
