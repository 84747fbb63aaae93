#include "app/category_row.h"

#include <algorithm>

#include "text/cp437.h"
#include "text/number_format.h"

namespace tovak {

namespace {

// Bytes of a row before its right border (columns 10-69).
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

// The name cut to leave room for the symbol, the dots, the symbol: laid
// down as 47 dots first, over which the name and the symbol are copied.
void writeNameAndSymbol(char* field, std::string_view name, std::string_view symbol) {
  std::fill_n(field, NameAndSymbolWidth, '.');
  if (symbol.size() >= static_cast<size_t>(NameAndSymbolWidth)) {
    std::copy_n(symbol.data(), NameAndSymbolWidth, field);
    return;
  }
  const size_t nameRoom = NameAndSymbolWidth - symbol.size();
  std::copy_n(name.data(), std::min(name.size(), nameRoom), field);
  std::copy_n(symbol.data(), symbol.size(), field + nameRoom);
}

// The number format of the rows, parsed once.
const NumberFormat& rowNumberFormat() {
  static const NumberFormat format(" ## ");
  return format;
}

// The most bytes of a row start.
size_t rowStartRoom() { return rowNumberFormat().maxLength() + NameAndSymbolWidth + 5; }

// Writes the bar, the number in " ## ", the bar, the name and symbol, the
// bar at `out`, which has room for rowStartRoom() bytes; returns the end.
char* writeRowStart(char* out, int16_t number, const CategoryEntry& entry) {
  *out++ = Bar;
  out = rowNumberFormat().write(out, number);
  *out++ = Bar;
  *out++ = ' ';
  writeNameAndSymbol(out, entry.name, entry.exampleSymbol);
  out += NameAndSymbolWidth;
  *out++ = ' ';
  *out++ = Bar;
  return out;
}

}  // namespace

// The row start appended: room for the longest is made first.
void appendChooserRowStart(std::string& out, int16_t number, const CategoryEntry& entry) {
  const size_t start = out.size();
  out.resize(start + rowStartRoom());
  char* end = writeRowStart(out.data() + start, number, entry);
  out.resize(static_cast<size_t>(end - out.data()));
}

// The pieces of the row, the blanks standing for the tab to column 70.
bool appendChooserRow(std::string& out, int16_t number, const CategoryEntry& entry) {
  const size_t start = out.size();
  out.resize(start + rowStartRoom() + MaxFreeIntegerLength);
  char* row = out.data() + start;
  const auto written =
      static_cast<size_t>(writeFreeNumber(writeRowStart(row, number, entry), number) - row);
  if (written > RowBeforeBorderWidth) {
    out.resize(start);
    return false;
  }
  std::fill(row + written, row + RowBeforeBorderWidth, ' ');
  row[RowBeforeBorderWidth] = Bar;
  out.resize(start + RowBeforeBorderWidth + 1);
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
