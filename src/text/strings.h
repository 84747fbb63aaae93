// Small helpers over code page 437 byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovak {

// Letters a-z become A-Z; every other code is unchanged.
std::string upperCase(std::string_view text);

// A hash of the bytes (FNV-1a), for the tables that find a text at once.
inline uint64_t textHash(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

}  // namespace tovak
