#include "app/category_row.h"

#include <algorithm>

#include "text/cp437.h"
#include "text/number_format.h"

namespace tovak {

namespace {

// Bytes from the left border to the " ║" after the symbol (columns 10-65),
// and to the right border (columns 10-69).
constexpr size_t RowStartWidth = 56;
constexpr size_t RowBeforeBorderWidth = 60;
// "║" in code page 437.
constexpr char Bar = '\xBA';

// A border: its corners and joints with runs of "═" of 4, 49 and 4 between.
std::string border(std::string_view left, std::string_view joint, std::string_view right) {
  const std::string rule = utf8ToCp437("═");
  auto run = [&rule](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += rule;
    return text;
  };
  return utf8ToCp437(left) + run(4) + utf8ToCp437(joint) + run(49) + utf8ToCp437(joint) + run(4) +
         utf8ToCp437(right);
}

}  // namespace

// The 47 characters alone.
std::string nameAndSymbol(std::string_view name, std::string_view symbol) {
  std::string field;
  field.reserve(NameAndSymbolWidth);
  appendNameAndSymbol(field, name, symbol);
  return field;
}

// The name cut to leave room for the symbol, the dots, the symbol: laid
// down as 47 dots first, over which the name and the symbol are copied.
void appendNameAndSymbol(std::string& out, std::string_view name, std::string_view symbol) {
  const size_t start = out.size();
  out.resize(start + NameAndSymbolWidth, '.');
  char* field = out.data() + start;
  if (symbol.size() >= static_cast<size_t>(NameAndSymbolWidth)) {
    std::copy_n(symbol.data(), NameAndSymbolWidth, field);
    return;
  }
  const size_t nameRoom = NameAndSymbolWidth - symbol.size();
  std::copy_n(name.data(), std::min(name.size(), nameRoom), field);
  std::copy_n(symbol.data(), symbol.size(), field + nameRoom);
}

// The row start alone.
std::string chooserRowStart(int16_t number, const CategoryEntry& entry) {
  std::string row;
  row.reserve(RowStartWidth);
  appendChooserRowStart(row, number, entry);
  return row;
}

// The bar, the number in " ## ", the bar, the name and symbol, the bar.
void appendChooserRowStart(std::string& out, int16_t number, const CategoryEntry& entry) {
  static const NumberFormat numberFormat(" ## ");
  out.push_back(Bar);
  numberFormat.append(out, number);
  out.push_back(Bar);
  out.push_back(' ');
  appendNameAndSymbol(out, entry.name, entry.exampleSymbol);
  out.push_back(' ');
  out.push_back(Bar);
}

// The pieces of the row, the blanks standing for the tab to column 70.
bool appendChooserRow(std::string& out, int16_t number, const CategoryEntry& entry) {
  const size_t start = out.size();
  appendChooserRowStart(out, number, entry);
  appendFreeNumber(out, number);
  const size_t beforeBorder = start + RowBeforeBorderWidth;
  if (out.size() > beforeBorder) {
    out.resize(start);
    return false;
  }
  out.resize(beforeBorder, ' ');
  out.push_back(Bar);
  return true;
}

// The bar as a text.
const std::string& chooserRowEnd() {
  static const std::string bar(1, Bar);
  return bar;
}

const std::string& chooserTopBorder() {
  static const std::string text = border("╔", "╦", "╗");
  return text;
}

const std::string& chooserBottomBorder() {
  static const std::string text = border("╚", "╩", "╝");
  return text;
}

}  // namespace tovak
