// The conversions of an entered line, as plain functions over bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovak {

// The text value, or nothing when anything but blanks follows it.
std::optional<std::string> convertTextEntry(std::string_view line);
// The whole number: empty when refused ("Redo from start"); `overflow` is set
// when the number lies outside -32768 to 32767.
std::optional<int16_t> convertWholeNumberEntry(std::string_view line, bool& overflow);

}  // namespace tovak
