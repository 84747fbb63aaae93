// The typed line entry: one edited line, ended by Enter, converted to a text
// or a whole number; wrong input gets "Redo from start".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_console.h"
#include "text/entry_conversion.h"

namespace tovak {

std::string enterText(TextConsole& console, bool askMark);
int16_t enterWholeNumber(TextConsole& console, bool askMark);

}  // namespace tovak
