// The table of definitions behind the shipped catalogues, read as the tests
// need it: its rows, the value of every unit computed from its definition, and
// a catalogue file split into its lines and items.
#pragma once

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "data/definition_expression.h"
#include "support/test_support.h"

namespace tovak::test {

// One row of data/definitions.tsv (texts in UTF-8, as written there), with
// the name of the catalogue whose rows it belongs to.
struct DefinitionRow {
  int line = 0;
  std::string kind;  // "category", "alias" or "unit"
  std::string category;
  std::string id;
  std::string name;
  std::string symbol;
  std::string definition;
  std::string source;
  std::string catalogue;  // "ZARADUZ" or a companion's name

  bool isHeading() const { return kind == "category" || kind == "alias"; }
};

inline const std::vector<std::string> DefinitionColumns = {"kind",   "category",   "id",    "name",
                                                           "symbol", "definition", "source"};

// The shipped catalogues and their table of definitions in the source tree.
inline std::filesystem::path shippedCatalogue(const std::string& name) {
  return sourceDir() / "data" / name;
}
inline std::filesystem::path standardCatalogue() { return shippedCatalogue("ZARADUZ"); }
inline std::filesystem::path definitionsFile() { return sourceDir() / "data" / "definitions.tsv"; }

// Splits a text at every `separator`.
inline std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// The rows of the table, without comments, the header and the rows that
// start a catalogue (each row carries its catalogue's name instead); throws
// ExpressionError for a row of the wrong shape or before the first catalogue.
inline std::vector<DefinitionRow> readDefinitionRows(const std::filesystem::path& path) {
  std::vector<DefinitionRow> rows;
  std::istringstream in(readFile(path));
  std::string text;
  std::string catalogue;
  bool headerSeen = false;
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.empty() || text.front() == '#') continue;
    const std::vector<std::string> c = splitAt(text, '\t');
    if (!headerSeen) {
      if (c != DefinitionColumns)
        throw ExpressionError("no header row before line " + std::to_string(line));
      headerSeen = true;
      continue;
    }
    if (c.size() != DefinitionColumns.size()) {
      throw ExpressionError("line " + std::to_string(line) + " has " + std::to_string(c.size()) +
                            " columns");
    }
    if (c[0] == "catalogue") {
      catalogue = c[1];
      continue;
    }
    if (catalogue.empty()) throw ExpressionError("line " + std::to_string(line) + " comes before a catalogue");
    rows.push_back({line, c[0], c[1], c[2], c[3], c[4], c[5], c[6], catalogue});
  }
  return rows;
}

// The names of the catalogues of the table, in its order.
inline std::vector<std::string> definedCatalogues(const std::vector<DefinitionRow>& rows) {
  std::vector<std::string> names;
  for (const DefinitionRow& row : rows) {
    if (names.empty() || names.back() != row.catalogue) names.push_back(row.catalogue);
  }
  return names;
}

// The rows of one catalogue.
inline std::vector<DefinitionRow> catalogueRows(const std::vector<DefinitionRow>& rows,
                                                const std::string& catalogue) {
  std::vector<DefinitionRow> kept;
  for (const DefinitionRow& row : rows) {
    if (row.catalogue == catalogue) kept.push_back(row);
  }
  return kept;
}

// The value of every unit, each computed once from its definition.
class DefinitionValues {
 public:
  explicit DefinitionValues(const std::vector<DefinitionRow>& rows) {
    for (const DefinitionRow& row : rows) {
      if (row.kind != "unit") continue;
      // "FACTOR @ OFFSET" is a scale, "FACTOR / x" a reciprocal unit; an id
      // in another definition stands for the factor.
      std::string definition = row.definition;
      const size_t at = definition.find('@');
      static const std::regex reciprocal("(.*\\S)\\s*/\\s*x\\s*");
      std::smatch match;
      if (at != std::string::npos) {
        kinds_[row.id] = UnitKind::Scale;
        offsets_[row.id] = definition.substr(at + 1);
        definition.resize(at);
      } else if (std::regex_match(definition, match, reciprocal)) {
        kinds_[row.id] = UnitKind::Reciprocal;
        definition = match[1].str();
      }
      definitions_[row.id] = definition;
    }
  }

  // The kind of unit `id`.
  UnitKind kind(const std::string& id) const {
    const auto known = kinds_.find(id);
    return known == kinds_.end() ? UnitKind::Proportional : known->second;
  }

  // The offset of the scale `id`; 0 for other units.
  long double offset(const std::string& id) {
    const auto text = offsets_.find(id);
    if (text == offsets_.end()) return 0;
    ExpressionEvaluator evaluator([this](const std::string& name) { return value(name); });
    return evaluator.evaluate(text->second);
  }

  // The value of unit `id`; throws ExpressionError for an unknown id, a
  // circular definition or a faulty expression.
  long double value(const std::string& id) {
    if (auto known = values_.find(id); known != values_.end()) return known->second;
    auto definition = definitions_.find(id);
    if (definition == definitions_.end()) throw ExpressionError("unknown unit id '" + id + "'");
    if (!busy_.insert(id).second) throw ExpressionError("'" + id + "' depends on itself");
    ExpressionEvaluator evaluator([this](const std::string& name) { return value(name); });
    const long double result = evaluator.evaluate(definition->second);
    busy_.erase(id);
    values_[id] = result;
    return result;
  }

 private:
  std::map<std::string, std::string> definitions_;
  std::map<std::string, std::string> offsets_;
  std::map<std::string, UnitKind> kinds_;
  std::map<std::string, long double> values_;
  std::set<std::string> busy_;
};

// One line of the catalogue file, split into items at the commas outside
// double quotes; `quoted` tells which items were written in quotes.
struct CatalogueLine {
  std::vector<std::string> items;
  std::vector<bool> quoted;
};

// Splits one line of the catalogue into its items.
inline CatalogueLine splitCatalogueLine(std::string_view line) {
  CatalogueLine result;
  std::string item;
  bool inQuotes = false;
  bool wasQuoted = false;
  for (char c : line) {
    if (c == '"') {
      inQuotes = !inQuotes;
      wasQuoted = true;
    } else if (c == ',' && !inQuotes) {
      result.items.push_back(item);
      result.quoted.push_back(wasQuoted);
      item.clear();
      wasQuoted = false;
    } else {
      item.push_back(c);
    }
  }
  result.items.push_back(item);
  result.quoted.push_back(wasQuoted);
  return result;
}

// The lines of the catalogue file's bytes, split at CR LF; the text after
// the last CR LF (empty for a well-formed file) is the last element.
inline std::vector<std::string> catalogueLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  lines.push_back(bytes.substr(start));
  return lines;
}

}  // namespace tovak::test
