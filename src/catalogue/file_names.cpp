// The rules for the program's file names.
#include "catalogue/file_names.h"

#include <sys/stat.h>

#include <climits>
#include <cwchar>
#include <optional>

#include "text/cp437.h"
#include "text/strings.h"

namespace tovak {
namespace {

constexpr std::string_view ForbiddenCharacters = "\"+,:;<=>[]|";
constexpr unsigned char FirstNonAscii = 128;

// A letter A-Z in either case.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when the byte may not stand anywhere in a name.
bool isForbiddenByte(unsigned char c) {
  return c < 32 || c == 127 ||
         ForbiddenCharacters.find(static_cast<char>(c)) != std::string_view::npos;
}

// The glyph of a code page 437 character past ASCII in the locale's
// encoding, or nothing when the encoding has no such character.
std::optional<std::string> encodedCharacter(unsigned char code) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(cp437ToUnicode(code)), &state);
  if (length == static_cast<size_t>(-1)) return std::nullopt;
  return std::string(bytes, length);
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
    const auto code = static_cast<unsigned char>(c);
    if (isForbiddenByte(code)) return true;
    if (code >= FirstNonAscii && !encodedCharacter(code)) return true;
  }
  return false;
}

// "NUL" in any case.
bool isNullDeviceName(std::string_view name) { return upperCase(name) == "NUL"; }

// Backslashes become slashes, characters past ASCII the locale's bytes for
// them; everything else stays.
std::string hostPath(std::string_view name) {
  std::string path;
  path.reserve(name.size());
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '\\') {
      path += '/';
    } else if (code >= FirstNonAscii) {
      path += encodedCharacter(code).value_or("?");
    } else {
      path += c;
    }
  }
  return path;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool linkMayBeFollowed(uid_t linkOwner, mode_t directoryMode, uid_t directoryOwner,
                       uid_t follower) {
  const bool shared = (directoryMode & S_ISVTX) != 0 && (directoryMode & S_IWOTH) != 0;
  return !shared || linkOwner == follower || linkOwner == directoryOwner;
}

}  // namespace tovak
