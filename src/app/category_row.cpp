#include "app/category_row.h"

#include <algorithm>

#include "text/cp437.h"
#include "text/number_format.h"

namespace tovak {

namespace {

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

std::string nameAndSymbol(std::string_view name, std::string_view symbol) {
  if (symbol.size() >= static_cast<size_t>(NameAndSymbolWidth)) {
    return std::string(symbol.substr(0, NameAndSymbolWidth));
  }
  size_t nameRoom = NameAndSymbolWidth - symbol.size();
  std::string field(name.substr(0, std::min(name.size(), nameRoom)));
  field.append(nameRoom - field.size(), '.');
  field.append(symbol);
  return field;
}

std::string chooserRowStart(int16_t number, const CategoryEntry& entry) {
  static const std::string bar = utf8ToCp437("║");
  return bar + formatUsingNumber(" ## ", number) + bar + " " +
         nameAndSymbol(entry.name, entry.exampleSymbol) + " " + bar;
}

const std::string& chooserRowEnd() {
  static const std::string bar = utf8ToCp437("║");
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
