// libFuzzer entry: the conversions of a typed line never crash, a text value
// is a piece of the line, and a whole number is refused or taken consistently.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/line_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  auto text = tovak::convertTextEntry(line);
  if (text && line.find(*text) == std::string_view::npos) __builtin_trap();
  bool overflow = false;
  auto number = tovak::convertWholeNumberEntry(line, overflow);
  if (number && overflow) __builtin_trap();
  if (number && !text) __builtin_trap();  // a number is a text value too
  return 0;
}
