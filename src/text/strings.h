// Small helpers over code page 437 byte strings.
#pragma once

#include <string>
#include <string_view>

namespace tovak {

// Letters a-z become A-Z; every other code is unchanged.
std::string upperCase(std::string_view text);

}  // namespace tovak
