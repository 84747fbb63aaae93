// Matching the parts of a typed path without regard to case.
#include "catalogue/path_match.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "errors/error_codes.h"
#include "text/strings.h"

namespace tovak {
namespace {

// The parts of a path between its slashes; empty parts (doubled slashes)
// are dropped.
std::vector<std::string> pathParts(std::string_view path) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// True when an entry of exactly this name exists (a dangling link counts).
bool entryExists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// What the entries of a directory offer for a part in another case.
struct CaseMatches {
  std::string name;  // the one match
  int count = 0;
};

// The entries of `directory` whose names equal `part` when both are
// upper-cased.
CaseMatches caseMatches(const std::string& directory, const std::string& part) {
  CaseMatches matches;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return matches;
  const std::string wanted = upperCase(part);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != wanted.size() || upperCase(name) != wanted) continue;
    matches.name = name;
    ++matches.count;
  }
  ::closedir(dir);
  return matches;
}

// A path and a part joined by a slash.
std::string joined(const std::string& head, const std::string& part) {
  if (head.empty()) return part;
  if (head.back() == '/') return head + part;
  return head + "/" + part;
}

}  // namespace

// Walks the parts from the start, keeping the typed spelling wherever it
// exists.
PathMatch matchPathParts(const std::string& path, bool matchLast) {
  const std::vector<std::string> parts = pathParts(path);
  std::string head = path.starts_with('/') ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    const std::string& part = parts[k];
    const bool last = k + 1 == parts.size();
    const std::string exact = joined(head, part);
    if ((last && !matchLast) || part == "." || part == ".." || entryExists(exact)) {
      head = exact;
      continue;
    }
    const CaseMatches matches = caseMatches(head.empty() ? "." : head, part);
    if (matches.count > 1) return {path, last ? ErrorCode::FileNotFound : ErrorCode::PathNotFound};
    if (matches.count == 0) {
      // Nothing to match: the rest stands as typed.
      for (size_t rest = k; rest < parts.size(); ++rest) head = joined(head, parts[rest]);
      break;
    }
    head = joined(head, matches.name);
  }
  if (path.ends_with('/') && !head.ends_with('/')) head += '/';
  return {head.empty() ? path : head, 0};
}

}  // namespace tovak
