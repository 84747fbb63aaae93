// The notation in which tests and the headless backend write keys, and the
// queue in which such keys wait.
#include "console/key_notation.h"

#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string>

namespace tovak {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// The special keys known to the notation by name.
constexpr std::array<NamedKey, 28> NamedKeys{{
    {"ENTER", {Key::Kind::Ordinary, 13}},
    {"ESC", {Key::Kind::Ordinary, 27}},
    {"SPACE", {Key::Kind::Ordinary, 32}},
    {"BS", {Key::Kind::Ordinary, 8}},
    {"TAB", {Key::Kind::Ordinary, 9}},
    {"LBRACE", {Key::Kind::Ordinary, '{'}},
    {"F1", {Key::Kind::Extended, ScanCode::F1}},
    {"F2", {Key::Kind::Extended, ScanCode::F2}},
    {"F3", {Key::Kind::Extended, ScanCode::F3}},
    {"F4", {Key::Kind::Extended, ScanCode::F4}},
    {"F5", {Key::Kind::Extended, ScanCode::F5}},
    {"F6", {Key::Kind::Extended, ScanCode::F6}},
    {"F7", {Key::Kind::Extended, ScanCode::F7}},
    {"F8", {Key::Kind::Extended, ScanCode::F8}},
    {"F9", {Key::Kind::Extended, ScanCode::F9}},
    {"F10", {Key::Kind::Extended, ScanCode::F10}},
    {"F11", {Key::Kind::Extended, ScanCode::F11}},
    {"F12", {Key::Kind::Extended, ScanCode::F12}},
    {"UP", {Key::Kind::Extended, ScanCode::Up}},
    {"DOWN", {Key::Kind::Extended, ScanCode::Down}},
    {"LEFT", {Key::Kind::Extended, ScanCode::Left}},
    {"RIGHT", {Key::Kind::Extended, ScanCode::Right}},
    {"HOME", {Key::Kind::Extended, ScanCode::Home}},
    {"END", {Key::Kind::Extended, ScanCode::End}},
    {"PGUP", {Key::Kind::Extended, ScanCode::PgUp}},
    {"PGDN", {Key::Kind::Extended, ScanCode::PgDn}},
    {"INS", {Key::Kind::Extended, ScanCode::Ins}},
    {"DEL", {Key::Kind::Extended, ScanCode::Del}},
}};

struct CtrlKey {
  std::string_view name;
  uint8_t scan;
};

// Control-modified cursor keys, which are extended keys of their own.
constexpr std::array<CtrlKey, 3> CtrlCursorKeys{{
    {"CTRL-LEFT", ScanCode::CtrlLeft},
    {"CTRL-RIGHT", ScanCode::CtrlRight},
    {"CTRL-END", ScanCode::CtrlEnd},
}};

[[noreturn]] void badNotation(std::string_view name) {
  throw std::invalid_argument("unknown key name {" + std::string(name) + "}");
}

// The single letter after a prefix such as "ALT-", or 0 when there is none.
char letterAfter(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + 1 || !name.starts_with(prefix)) return 0;
  char letter = name.back();
  return (letter >= 'A' && letter <= 'Z') ? letter : 0;
}

// {#nnn}: the ordinary key of character code nnn (1-255).
Key numberedKey(std::string_view name) {
  std::string_view digits = name.substr(1);
  int code = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
      code < 1 || code > 255) {
    badNotation(name);
  }
  return Key::ordinary(static_cast<uint8_t>(code));
}

// The key a name in braces stands for (names are not case-sensitive).
Key namedKey(std::string_view written) {
  std::string name(written);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.starts_with('#')) return numberedKey(name);
  if (name == "NOGLYPH") return Key::unnamed();
  for (const NamedKey& entry : NamedKeys) {
    if (entry.name == name) return entry.key;
  }
  for (const CtrlKey& entry : CtrlCursorKeys) {
    if (entry.name == name) return Key::extended(entry.scan);
  }
  if (char letter = letterAfter(name, "CTRL-")) return Key::ordinary(letter - 'A' + 1);
  if (char letter = letterAfter(name, "ALT-")) return Key::extended(letterScanCode(letter));
  badNotation(written);
}

}  // namespace

// Turns the test notation into the keys it stands for.
std::vector<Key> parseKeys(std::string_view notation) {
  std::vector<Key> keys;
  size_t at = 0;
  while (at < notation.size()) {
    char c = notation[at];
    if (c != '{') {
      if (c == '\0') throw std::invalid_argument("character code 0 is not a key");
      keys.push_back(Key::ordinary(static_cast<uint8_t>(c)));
      ++at;
      continue;
    }
    size_t close = notation.find('}', at + 1);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed { in key notation");
    keys.push_back(namedKey(notation.substr(at + 1, close - at - 1)));
    at = close + 1;
  }
  return keys;
}

// Takes the key typed first, if any.
std::optional<Key> KeyQueue::pop() {
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace tovak
