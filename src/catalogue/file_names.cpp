// The rules for the program's file names.
#include "catalogue/file_names.h"

#include "text/strings.h"

namespace tovak {
namespace {

constexpr std::string_view ForbiddenCharacters = "\"+,:;<=>[]|";

// A letter A-Z in either case.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when the byte may not stand anywhere in a name.
bool isForbiddenByte(unsigned char c) {
  return c < 32 || c >= 127 ||
         ForbiddenCharacters.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

// A letter and a colon as the first two bytes.
bool hasDriveLetter(std::string_view name) {
  return name.size() >= 2 && isLetter(name[0]) && name[1] == ':';
}

// Looks at every byte after an optional drive.
bool isForbiddenFileName(std::string_view name) {
  if (hasDriveLetter(name)) name.remove_prefix(2);
  for (char c : name) {
    if (isForbiddenByte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// "NUL" in any case.
bool isNullDeviceName(std::string_view name) { return upperCase(name) == "NUL"; }

// Backslashes become slashes; everything else stays.
std::string hostPath(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace tovak
