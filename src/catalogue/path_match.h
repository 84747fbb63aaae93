// Finding a typed path on a file system whose names are case-sensitive,
// while the program's names are not.
#pragma once

#include <cstdint>
#include <string>

namespace tovak {

// A typed path matched to the file system, part by part.
struct PathMatch {
  std::string path;  // the path to open
  int16_t code = 0;  // 0, or the code of a part that names several entries
};

// Each part of `path` (all but the last one when `matchLast` is false)
// stands as typed when an entry of that name exists; otherwise it becomes
// the one entry of its directory whose name differs from it only in the
// case of letters. A part that matches no entry stays as typed, and so does
// the rest of the path, so that opening it fails as the system says. A part
// that several entries match gives code 76 for a directory, 53 for the last
// part.
PathMatch matchPathParts(const std::string& path, bool matchLast);

}  // namespace tovak
