// What the fuzz targets share: the check that stops a run where the fuzzer
// sees it, and the fields of a CSV row.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovak::fuzz {

// Stops the run at a broken invariant.
inline void require(bool condition) {
  if (!condition) __builtin_trap();
}

// The fields of one CSV row: quoted fields may hold commas, quotes and line ends.
inline size_t csvFields(std::string_view row) {
  size_t fields = 1;
  bool quoted = false;
  for (char c : row) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) ++fields;
  }
  require(!quoted);
  return fields;
}

}  // namespace tovak::fuzz
