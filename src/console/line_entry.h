// The typed line entry: one edited line, ended by Enter, converted to a text
// or a whole number; wrong input gets "Redo from start".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_console.h"

namespace tovak {

std::string enterText(TextConsole& console, bool askMark);
int16_t enterWholeNumber(TextConsole& console, bool askMark);

// The conversions of an entered line, as plain functions over bytes.
// The text value, or nothing when anything but blanks follows it.
std::optional<std::string> convertTextEntry(std::string_view line);
// The whole number: empty when refused ("Redo from start"); `overflow` is set
// when the number lies outside -32768 to 32767.
std::optional<int16_t> convertWholeNumberEntry(std::string_view line, bool& overflow);

}  // namespace tovak
