/*
 * Renders category lists and computed tables as complete strings, so the caller has the whole
 * output before any of it is written. formatCategoryList reads the catalogue itself and converts
 * its code page 437 texts to UTF-8, while formatTable picks one of three writers for a ScriptTable
 * that is already computed. The text form joins the ready printout rows; CSV and JSON are built
 * from the table's separate line values instead. Nothing is kept between calls.
 */
#include "app/table_formats.h"

#include <charconv>
#include <map>

#include <nlohmann/json.hpp>

#include "text/cp437.h"

namespace tovak {
namespace {

// JSON whose real numbers are single-precision values, written in their
// shortest form, with members in the order they are set.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

constexpr const char* CsvLineEnd = "\r\n";

// The line number right-aligned in two columns.
std::string twoColumns(int number) {
  std::string text = std::to_string(number);
  // The size test also guards the subtraction, which is unsigned and would wrap for three digits:
  // 7 becomes " 7", while 12 and 123 stay as they are.
  if (text.size() < 2) text.insert(0, 2 - text.size(), ' ');
  return text;
}

// With its default error handling dump throws on invalid UTF-8, so texts must be converted before
// they are put into the JSON.
std::string jsonText(const Json& json) { return json.dump(2) + "\n"; }

std::string tableText(const ScriptTable& table, OutputEncoding encoding) {
  std::string out;
  for (const std::string& row : table.printoutRows) {
    // The rows are already in code page 437, so this branch copies their bytes unchanged and ends
    // them with CR LF.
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

std::string tableCsv(const ScriptTable& table) {
  std::string out = std::string("line,amount,name,symbol,basis,per") + CsvLineEnd;
  const char* per = table.rates ? "1" : "0";
  for (const ScriptLine& line : table.lines) {
    out += std::to_string(line.line) + "," + shortestDecimal(line.amount) + "," + csvField(line.name) +
           "," + csvField(line.symbol) + "," + (line.basis ? "1" : "0") + "," + per + CsvLineEnd;
  }
  return out;
}

std::string tableJson(const ScriptTable& table) {
  Json json = Json::object();
  json["number"] = table.number;
  json["category"] = table.category;
  json["symbol"] = table.symbol;
  json["mode"] = table.rates ? "rates" : "measures";
  // Without a basis line, both "line" and "amount" are null, so a reader cannot take the 0 for a
  // line number.
  json["line"] = table.basisLine > 0 ? Json(table.basisLine) : Json(nullptr);
  json["amount"] = table.basisLine > 0 ? Json(table.basisAmount) : Json(nullptr);
  Json lines = Json::array();
  for (const ScriptLine& line : table.lines) {
    Json item = Json::object();
    item["line"] = line.line;
    item["amount"] = line.amount;
    item["name"] = line.name;
    item["symbol"] = line.symbol;
    item["basis"] = line.basis;
    item["per"] = table.rates;
    lines.push_back(std::move(item));
  }
  json["lines"] = std::move(lines);
  return jsonText(json);
}

}  // namespace

std::string shortestDecimal(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end comes from result.ptr; 32 characters are ample
  // for a shortest float.
  return std::string(buffer, result.ptr);
}

std::string csvField(const std::string& text) {
  // Text with none of these characters, empty text included, goes out unquoted; otherwise inner
  // quotes are doubled, so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string formatCategoryList(const UnitCatalogue& catalogue, OutputFormat format) {
  std::string out;
  Json json = Json::array();
  // Written before the loop, so a catalogue with no categories still yields the header row.
  if (format == OutputFormat::Csv) out = std::string("number,name,symbol") + CsvLineEnd;
  for (int n = 1; n <= catalogue.categoryCount; ++n) {
    const std::string name = cp437StringToUtf8(catalogue.category(n).name);
    const std::string symbol = cp437StringToUtf8(catalogue.category(n).exampleSymbol);
    switch (format) {
      case OutputFormat::Text: out += twoColumns(n) + " " + name + " [" + symbol + "]\n"; break;
      case OutputFormat::Csv:
        out += std::to_string(n) + "," + csvField(name) + "," + csvField(symbol) + CsvLineEnd;
        break;
      case OutputFormat::Json: {
        Json item = Json::object();
        item["number"] = n;
        item["name"] = name;
        item["symbol"] = symbol;
        json.push_back(std::move(item));
        break;
      }
    }
  }
  return format == OutputFormat::Json ? jsonText(json) : out;
}

// The encoding matters only for text; CSV and JSON keep the table's UTF-8.
std::string formatTable(const ScriptTable& table, OutputFormat format, OutputEncoding encoding) {
  switch (format) {
    case OutputFormat::Text: return tableText(table, encoding);
    case OutputFormat::Csv: return tableCsv(table);
    case OutputFormat::Json: return tableJson(table);
  }
  return "";
}

}  // namespace tovak
