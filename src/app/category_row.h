// The texts of the category list's box: its borders and its rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace tovak {

// Width of the name, the dots and the example symbol together.
inline constexpr int NameAndSymbolWidth = 47;

// Appends the row from its left border to the " ║" after the symbol
// (columns 10-65): the number, then the name, dots and symbol in exactly 47
// characters. When name and symbol together are longer, the name is cut so
// that the symbol still shows at the right; a symbol longer than the whole
// width shows its first 47 characters.
void appendChooserRowStart(std::string& out, int16_t number, const CategoryEntry& entry);
// Appends the whole row (columns 10-70) as the chooser prints it in pieces:
// the row start, the number's free form, blanks up to column 70 and the
// right border. False, appending nothing, when the free form would reach
// column 70 (printed in pieces, the border then goes on a row of its own).
bool appendChooserRow(std::string& out, int16_t number, const CategoryEntry& entry);
// The right border of a row (column 70).
const std::string& chooserRowEnd();
// The borders above and below the rows (columns 10-70).
const std::string& chooserTopBorder();
const std::string& chooserBottomBorder();

}  // namespace tovak
