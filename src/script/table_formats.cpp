/*
 * Turns computed tables, category lists and found units into the finished output text, without
 * writing it anywhere itself. Sheet formats go row by row through one row builder that escapes
 * each field, while JSON is first built as a tree of nodes and then written in one pass, indented
 * or on a single line. Amounts in every format but the printout text go through the same
 * shortest-decimal conversion, so a figure has the same digits in each, apart from very large JSON
 * numbers. Header and row functions are separate so that a batch can write one header and then
 * many parts; both must be given matching lead columns. Nothing is shared between calls.
 */
#include "script/table_formats.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "text/cp437.h"

namespace tovak {
namespace {

constexpr const char* CsvLineEnd = "\r\n";

// A JSON value built for writing: a scalar already written as JSON text, an
// object with its members in order, or an array. The amounts are written by
// shortestDecimal, so that JSON gives them the same text as CSV.
struct JsonNode {
  // The kind decides which fields count: a scalar uses only text, an array only items, an object
  // both names and items.
  enum class Kind { Scalar, Object, Array } kind = Kind::Scalar;
  std::string text;
  std::vector<std::string> names;  // of an object's members
  std::vector<JsonNode> items;      // an object's members or an array's items

  static JsonNode object() { return JsonNode{Kind::Object, "", {}, {}}; }
  static JsonNode array() { return JsonNode{Kind::Array, "", {}, {}}; }
  // Keeps names[k] and items[k] in step, which writeJson relies on when it reads both with one
  // index. Objects must be filled through here; arrays push to items directly and leave names
  // empty. A name added twice would be written twice.
  void add(std::string name, JsonNode value) {
    names.push_back(std::move(name));
    items.push_back(std::move(value));
  }
};

// A JSON string, escaped by the JSON library.
JsonNode jsonString(const std::string& text) { return JsonNode{JsonNode::Kind::Scalar, nlohmann::json(text).dump(), {}, {}}; }
// The text is copied to the output as it stands, without escaping, so it must already be valid
// JSON such as null, true or a number. Other text belongs in jsonString.
JsonNode jsonRaw(std::string text) { return JsonNode{JsonNode::Kind::Scalar, std::move(text), {}, {}}; }
JsonNode jsonNumber(long value) { return jsonRaw(std::to_string(value)); }
JsonNode jsonBool(bool value) { return jsonRaw(value ? "true" : "false"); }

// Writes the node: indented by two blanks a level (`pretty`), or on one line
// without blanks.
void writeJson(const JsonNode& node, bool pretty, int depth, std::string& out) {
  // The break before a member is one level deeper than the one before the closing bracket: at
  // depth 1 members start after four blanks and the bracket after two. Both are empty in compact
  // output, so the code below needs no second path.
  const std::string inner = pretty ? "\n" + std::string(2 * (depth + 1), ' ') : "";
  const std::string outer = pretty ? "\n" + std::string(2 * depth, ' ') : "";
  switch (node.kind) {
    case JsonNode::Kind::Scalar: out += node.text; return;
    case JsonNode::Kind::Object:
      // An empty object or array returns before the breaks are added, so it stays {} or [] even in
      // indented output.
      if (node.items.empty()) { out += "{}"; return; }
      out += '{';
      for (size_t k = 0; k < node.items.size(); ++k) {
        out += (k > 0 ? "," : "") + inner + nlohmann::json(node.names[k]).dump() + (pretty ? ": " : ":");
        writeJson(node.items[k], pretty, depth + 1, out);
      }
      out += outer + "}";
      return;
    case JsonNode::Kind::Array:
      if (node.items.empty()) { out += "[]"; return; }
      out += '[';
      for (size_t k = 0; k < node.items.size(); ++k) {
        out += (k > 0 ? "," : "") + inner;
        writeJson(node.items[k], pretty, depth + 1, out);
      }
      out += outer + "]";
      return;
  }
}

// The whole output of one JSON value, with its final line end.
std::string jsonText(const JsonNode& node, bool pretty) {
  std::string out;
  writeJson(node, pretty, 0, out);
  return out + "\n";
}

// The amount in the table's precision, "" when there is none.
std::string amountText(const std::optional<double>& amount, Precision precision) {
  // No amount gives an empty text, so a sheet row keeps its column and the bare-amount output
  // keeps an empty line in that place.
  if (!amount) return "";
  // The narrowing to float must come before the digits are chosen. A single-precision 0.1 held in
  // a double would otherwise print as 0.10000000149011612 instead of 0.1.
  return precision == Precision::Double ? shortestDecimal(*amount) : shortestDecimal(static_cast<float>(*amount));
}

// An amount as a JSON number: null when there is none (JSON has no infinity
// and no NaN), and a whole number of 2^53 or more with an exponent, which
// a reader takes as the same double where the plain digits
// (6241509074460762000) may be read as an integer that is not.
JsonNode jsonAmount(const std::optional<double>& amount, Precision precision) {
  if (!amount || !std::isfinite(*amount)) return jsonRaw("null");
  std::string text = amountText(amount, precision);
  constexpr double Exact = 9007199254740992.0;  // 2^53
  // Only plain digits are rewritten; a text with a point or an exponent is already read as a
  // floating number. 6241509074460762000 becomes 6.241509074460762e18.
  if (std::fabs(*amount) >= Exact && text.find_first_of(".e") == std::string::npos) {
    // The longest shortest-form double in this notation has 24 characters, so 64 always hold it
    // and the error code needs no check.
    char buffer[64];
    const auto written = precision == Precision::Double
                             ? std::to_chars(buffer, buffer + sizeof buffer, *amount, std::chars_format::scientific)
                             : std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(*amount),
                                             std::chars_format::scientific);
    text.assign(buffer, written.ptr);
    // Drops the plus sign, which JSON allows but does not need. At this size the exponent is at
    // least 15, so it is never negative.
    if (const size_t plus = text.find("e+"); plus != std::string::npos) text.erase(plus + 1, 1);
  }
  return jsonRaw(std::move(text));
}

// The line number right-aligned in two columns.
std::string twoColumns(int number) {
  std::string text = std::to_string(number);
  // The size test also keeps the unsigned subtraction from wrapping for numbers of three or more
  // digits, which are written whole.
  if (text.size() < 2) text.insert(0, 2 - text.size(), ' ');
  return text;
}

// A row of CSV or TSV fields, with the format's separator and line end.
std::string sheetRow(const std::vector<std::string>& fields, OutputFormat format) {
  // Every format but TSV is treated as CSV here, so callers must come only with one of these two.
  std::string row;
  for (size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) row += format == OutputFormat::Tsv ? '\t' : ',';
    row += format == OutputFormat::Tsv ? tsvField(fields[k]) : csvField(fields[k]);
  }
  return row + (format == OutputFormat::Tsv ? "\n" : CsvLineEnd);
}

bool isSheet(OutputFormat format) { return format == OutputFormat::Csv || format == OutputFormat::Tsv; }

// The printout rows, UTF-8 with LF or code page 437 with CR LF.
std::string tableText(const ScriptTable& table, OutputEncoding encoding) {
  // The rows are filled only when the table was computed for a printout; otherwise the result is
  // empty.
  std::string out;
  for (const std::string& row : table.printoutRows) {
    if (encoding == OutputEncoding::Cp437) {
      out += row;
      out += "\r\n";
    } else {
      out += cp437StringToUtf8(row);
      out += '\n';
    }
  }
  return out;
}

// The order of the fields must match the names in tableHeader for the same lead columns. The
// request number is used only with RequestAndCategory.
std::string tableSheet(const ScriptTable& table, OutputFormat format, LeadColumns lead, int request) {
  std::string out;
  const char* per = table.rates ? "1" : "0";
  for (const ScriptLine& line : table.lines) {
    std::vector<std::string> fields;
    if (lead == LeadColumns::RequestAndCategory) fields.push_back(std::to_string(request));
    if (lead != LeadColumns::None) fields.push_back(std::to_string(table.number));
    fields.insert(fields.end(), {std::to_string(line.line), amountText(line.amount, table.precision), line.name,
                                 line.symbol, line.basis ? "1" : "0", per});
    out += sheetRow(fields, format);
  }
  return out;
}

std::string tableValues(const ScriptTable& table) {
  std::string out;
  // One output line for each table line, even without an amount, so a reader can match them by
  // position.
  for (const ScriptLine& line : table.lines) out += amountText(line.amount, table.precision) + "\n";
  return out;
}

// The member order here is the order in the output. A request of 0 means there is none, and the
// member is left out. Here `category` is the name and `number` the number, whereas the `category`
// column of the sheets holds the number.
JsonNode tableJson(const ScriptTable& table, int request) {
  JsonNode json = JsonNode::object();
  if (request > 0) json.add("request", jsonNumber(request));
  json.add("number", jsonNumber(table.number));
  json.add("category", jsonString(table.category));
  json.add("symbol", jsonString(table.symbol));
  json.add("mode", jsonString(table.rates ? "rates" : "measures"));
  json.add("precision", jsonString(table.precision == Precision::Double ? "double" : "single"));
  json.add("line", table.basisLine > 0 ? jsonNumber(table.basisLine) : jsonRaw("null"));
  // Null has two causes: no basis line, or a basis amount that cannot be held in the precision.
  // The line member tells them apart, being null only in the first case.
  json.add("amount", table.basisLine > 0 ? jsonAmount(table.basisAmount, table.precision) : jsonRaw("null"));
  JsonNode lines = JsonNode::array();
  for (const ScriptLine& line : table.lines) {
    JsonNode item = JsonNode::object();
    item.add("line", jsonNumber(line.line));
    item.add("amount", jsonAmount(line.amount, table.precision));
    item.add("name", jsonString(line.name));
    item.add("symbol", jsonString(line.symbol));
    item.add("basis", jsonBool(line.basis));
    item.add("per", jsonBool(table.rates));
    // Only a line that is not proportional says what it is.
    if (!line.kind.empty()) item.add("kind", jsonString(line.kind));
    lines.items.push_back(std::move(item));
  }
  json.add("lines", std::move(lines));
  return json;
}

JsonNode foundJson(const FoundUnit& unit) {
  JsonNode item = JsonNode::object();
  item.add("number", jsonNumber(unit.category));
  item.add("category", jsonString(unit.categoryName));
  item.add("line", jsonNumber(unit.line));
  item.add("name", jsonString(unit.name));
  item.add("symbol", jsonString(unit.symbol));
  return item;
}

// Writes the shortest digits of `value` (from the library) plainly or with
// an exponent, whichever is shorter.
template <typename Real>
std::string shortest(Real value) {
  // Scientific form is asked for because it splits cleanly into digits and exponent. 1609.344
  // arrives as 1.609344e+03, from which the digits 1609344 and four places before the point are
  // taken.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string scientific(buffer, result.ptr);
  const size_t e = scientific.find('e');
  if (e == std::string::npos) return scientific;  // inf or nan, which no caller gives
  const bool negative = scientific.front() == '-';
  std::string digits;
  for (size_t k = negative ? 1 : 0; k < e; ++k) {
    if (scientific[k] != '.') digits += scientific[k];
  }
  const int before = std::atoi(scientific.c_str() + e + 1) + 1;  // digits before the point
  std::string plain;
  const int count = static_cast<int>(digits.size());
  if (before <= 0) {
    // For 0.3048, written 3.048e-01, before is 0 and no zeros follow the point. For 3.945707e-05
    // it is -4, which gives 0.00003945707.
    plain = "0." + std::string(static_cast<size_t>(-before), '0') + digits;
  } else if (before >= count) {
    // Zeros fill the places the digits do not reach: 2.9979245e+08 has eight digits and nine
    // places, giving 299792450. Zero itself, 0e+00, also comes here and gives 0.
    plain = digits + std::string(static_cast<size_t>(before - count), '0');
  } else {
    plain = digits.substr(0, static_cast<size_t>(before)) + "." + digits.substr(static_cast<size_t>(before));
  }
  if (negative) plain.insert(0, 1, '-');
  // Both texts carry the sign, so it does not affect the choice. 10000 ties with 1e+04 and stays
  // plain, while 100000 is longer than 1e+05 and takes the exponent.
  return plain.size() <= scientific.size() ? plain : scientific;
}

}  // namespace

std::string shortestDecimal(float value) { return shortest(value); }
std::string shortestDecimal(double value) { return shortest(value); }

// A quote inside is doubled, so 1/2" pipe becomes "1/2"" pipe". Text with none of the four
// characters is returned unchanged, blanks at its ends included.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string tsvField(const std::string& text) {
  std::string field = text;
  for (char& c : field) {
    // Each character is replaced by one blank, so CR LF becomes two. Bytes of UTF-8 sequences are
    // all above 127 and cannot match.
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return field;
}

std::string formatCategoryList(const UnitCatalogue& catalogue, OutputFormat format) {
  std::string out;
  JsonNode json = JsonNode::array();
  if (isSheet(format)) out = sheetRow({"number", "name", "symbol"}, format);
  // Categories are numbered from 1, the last included. With none, a sheet still has its header and
  // JSON is an empty array.
  for (int n = 1; n <= catalogue.categoryCount; ++n) {
    const std::string name = cp437StringToUtf8(catalogue.category(n).name);
    const std::string symbol = cp437StringToUtf8(catalogue.category(n).exampleSymbol);
    if (isSheet(format)) {
      out += sheetRow({std::to_string(n), name, symbol}, format);
    } else if (format == OutputFormat::Json) {
      JsonNode item = JsonNode::object();
      item.add("number", jsonNumber(n));
      item.add("name", jsonString(name));
      item.add("symbol", jsonString(symbol));
      json.items.push_back(std::move(item));
    } else {
      // Bare-amount format also ends up here, since a category has no amount to give.
      out += twoColumns(n) + " " + name + " [" + symbol + "]\n";
    }
  }
  return format == OutputFormat::Json ? jsonText(json, true) : out;
}

std::string tableHeader(OutputFormat format, LeadColumns lead) {
  if (!isSheet(format)) return "";
  std::vector<std::string> names;
  if (lead == LeadColumns::RequestAndCategory) names.push_back("request");
  if (lead != LeadColumns::None) names.push_back("category");
  // These names must stay in the order in which tableSheet pushes its fields.
  names.insert(names.end(), {"line", "amount", "name", "symbol", "basis", "per"});
  return sheetRow(names, format);
}

std::string tableRows(const ScriptTable& table, OutputFormat format, OutputEncoding encoding, LeadColumns lead,
                      int request) {
  switch (format) {
    case OutputFormat::Text: return tableText(table, encoding);
    case OutputFormat::Csv:
    case OutputFormat::Tsv: return tableSheet(table, format, lead, request);
    case OutputFormat::Value: return tableValues(table);
    // Compact form keeps each table on one line, so the parts of a batch can follow one another
    // and be read line by line.
    case OutputFormat::Json: return jsonText(tableJson(table, request), false);
  }
  return "";
}

std::string formatTables(const std::vector<ScriptTable>& tables, bool all, OutputFormat format,
                         OutputEncoding encoding) {
  if (format == OutputFormat::Json) {
    // A single table is a bare object only when one table was asked for. With `all` the result is
    // an array even for one table, and an empty list gives an empty array.
    if (!all && tables.size() == 1) return jsonText(tableJson(tables.front(), 0), true);
    JsonNode array = JsonNode::array();
    for (const ScriptTable& table : tables) array.items.push_back(tableJson(table, 0));
    return jsonText(array, true);
  }
  const LeadColumns lead = all ? LeadColumns::Category : LeadColumns::None;
  // The header is written once before all tables, and also when there are none. It is empty
  // outside CSV and TSV, so it can be added without a test.
  std::string out = tableHeader(format, lead);
  for (const ScriptTable& table : tables) out += tableRows(table, format, encoding, lead, 0);
  return out;
}

// `request` must be true exactly when foundRows gets a request above 0, or the columns and their
// names no longer line up.
std::string foundHeader(OutputFormat format, bool request) {
  if (!isSheet(format)) return "";
  std::vector<std::string> names;
  if (request) names.push_back("request");
  names.insert(names.end(), {"category", "category_name", "line", "name", "symbol"});
  return sheetRow(names, format);
}

// `text` is used only in JSON, where the object is written even when nothing was found, with an
// empty units array. In the other formats an empty list gives no output.
std::string foundRows(const std::vector<FoundUnit>& found, OutputFormat format, int request,
                      const std::string& text) {
  std::string out;
  if (format == OutputFormat::Json) {
    JsonNode json = JsonNode::object();
    JsonNode units = JsonNode::array();
    for (const FoundUnit& unit : found) units.items.push_back(foundJson(unit));
    if (request > 0) json.add("request", jsonNumber(request));
    json.add("find", jsonString(text));
    json.add("units", std::move(units));
    return jsonText(json, false);
  }
  for (const FoundUnit& unit : found) {
    if (isSheet(format)) {
      std::vector<std::string> fields;
      if (request > 0) fields.push_back(std::to_string(request));
      fields.insert(fields.end(), {std::to_string(unit.category), unit.categoryName, std::to_string(unit.line),
                                   unit.name, unit.symbol});
      out += sheetRow(fields, format);
    } else {
      // The request number is not shown in this readable form, even when one is given.
      out += twoColumns(unit.category) + " " + unit.categoryName + ", line " + std::to_string(unit.line) + ": " +
             unit.name + " [" + unit.symbol + "]\n";
    }
  }
  return out;
}

std::string formatFound(const std::vector<FoundUnit>& found, OutputFormat format) {
  // JSON does not go through foundRows, which would wrap the units in an object with the text
  // looked for; here the output is the bare array, indented.
  if (format == OutputFormat::Json) {
    JsonNode array = JsonNode::array();
    for (const FoundUnit& unit : found) array.items.push_back(foundJson(unit));
    return jsonText(array, true);
  }
  return foundHeader(format, false) + foundRows(found, format, 0, "");
}

}  // namespace tovak
