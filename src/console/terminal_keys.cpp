#include "console/terminal_keys.h"

#include <curses.h>

#include <array>
#include <string>

#include "text/cp437.h"

namespace tovak {

namespace {

// A fixed ncurses key code and the PC scan code it stands for.
struct FixedKey {
  int cursesCode;
  uint8_t scanCode;
};

// Cursor and editing keys; the shifted forms give the same scan codes as on
// a PC keyboard.
constexpr std::array<FixedKey, 30> FixedKeys{{
    {KEY_UP, ScanCode::Up},
    {KEY_DOWN, ScanCode::Down},
    {KEY_LEFT, ScanCode::Left},
    {KEY_RIGHT, ScanCode::Right},
    {KEY_HOME, ScanCode::Home},
    {KEY_END, ScanCode::End},
    {KEY_PPAGE, ScanCode::PgUp},
    {KEY_NPAGE, ScanCode::PgDn},
    {KEY_IC, ScanCode::Ins},
    {KEY_DC, ScanCode::Del},
    {KEY_A1, ScanCode::Home},
    {KEY_A3, ScanCode::PgUp},
    {KEY_B2, 76},
    {KEY_C1, ScanCode::End},
    {KEY_C3, ScanCode::PgDn},
    {KEY_FIND, ScanCode::Home},
    {KEY_SELECT, ScanCode::End},
    {KEY_LL, ScanCode::End},
    {KEY_SR, ScanCode::Up},
    {KEY_SF, ScanCode::Down},
    {KEY_SLEFT, ScanCode::Left},
    {KEY_SRIGHT, ScanCode::Right},
    {KEY_SHOME, ScanCode::Home},
    {KEY_SEND, ScanCode::End},
    {KEY_SPREVIOUS, ScanCode::PgUp},
    {KEY_SNEXT, ScanCode::PgDn},
    {KEY_SIC, ScanCode::Ins},
    {KEY_SDC, ScanCode::Del},
    {KEY_BTAB, 15},
    {KEY_BEG, 76},
}};

// Scan codes of F1-F12 alone, with Shift, with Ctrl and with Alt. Terminals
// of the xterm family report the modified ones as F13-F24, F25-F36 and
// F49-F60.
constexpr std::array<uint8_t, 12> PlainF{59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
constexpr std::array<uint8_t, 12> ShiftF{84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136};
constexpr std::array<uint8_t, 12> CtrlF{94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138};
constexpr std::array<uint8_t, 12> AltF{104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140};

// The scan code of function key n (1-60), if the program has one for it.
std::optional<uint8_t> functionKeyScan(int n) {
  int index = (n - 1) % 12;
  switch ((n - 1) / 12) {
    case 0: return PlainF[index];
    case 1: return ShiftF[index];
    case 2: return CtrlF[index];
    case 4: return AltF[index];
    default: return std::nullopt;
  }
}

// The key for an ncurses key code (getResult KEY_CODE_YES).
std::optional<Key> decodeCursesKey(int code, const ModifiedKeyCodes& modified) {
  if (code == KEY_BACKSPACE) return Key::ordinary(8);
  if (code == KEY_ENTER) return Key::ordinary(13);
  if (code >= KEY_F(1) && code <= KEY_F(60)) {
    if (auto scan = functionKeyScan(code - KEY_F0)) return Key::extended(*scan);
    return std::nullopt;
  }
  for (const FixedKey& k : FixedKeys) {
    if (k.cursesCode == code) return Key::extended(k.scanCode);
  }
  for (const ModifiedKeyCode& k : modified) {
    if (k.cursesCode == code) return Key::extended(k.scanCode);
  }
  return std::nullopt;
}

// The UTF-8 form of a code point.
std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The scan codes of a cursor or editing key alone (or with Shift), with
// Ctrl and with Alt.
struct EditingKey {
  uint8_t plain, ctrl, alt;
};
constexpr EditingKey UpKey{72, 141, 152}, DownKey{80, 145, 160}, RightKey{77, 116, 157},
    LeftKey{75, 115, 155}, EndKey{79, 117, 159}, HomeKey{71, 119, 151}, InsKey{82, 146, 162},
    DelKey{83, 147, 163}, PgUpKey{73, 132, 153}, PgDnKey{81, 118, 161};

// Which of the three forms an xterm modifier parameter (1 + a bit mask of
// Shift 1, Alt 2, Ctrl 4) selects: 0 plain, 1 Ctrl, 2 Alt.
int modifierForm(int modifier) {
  int mask = modifier - 1;
  if (mask & 4) return 1;
  if (mask & 2) return 2;
  return 0;
}

// The scan code of an editing key in the form the modifier selects.
uint8_t editingScan(const EditingKey& key, int modifier) {
  switch (modifierForm(modifier)) {
    case 1: return key.ctrl;
    case 2: return key.alt;
    default: return key.plain;
  }
}

// The scan code of F1-F12 (n) with the modifier.
uint8_t functionScan(int n, int modifier) {
  int mask = modifier - 1;
  if (mask & 4) return CtrlF[n - 1];
  if (mask & 2) return AltF[n - 1];
  if (mask & 1) return ShiftF[n - 1];
  return PlainF[n - 1];
}

// The key of a final letter (arrows, Home, End, F1-F4).
std::optional<Key> letterKey(char final, int modifier) {
  switch (final) {
    case 'A': return Key::extended(editingScan(UpKey, modifier));
    case 'B': return Key::extended(editingScan(DownKey, modifier));
    case 'C': return Key::extended(editingScan(RightKey, modifier));
    case 'D': return Key::extended(editingScan(LeftKey, modifier));
    case 'F': return Key::extended(editingScan(EndKey, modifier));
    case 'H': return Key::extended(editingScan(HomeKey, modifier));
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return Key::extended(functionScan(final - 'P' + 1, modifier));
    default: return std::nullopt;
  }
}

// The key of a "number ~" sequence (editing keys and F1-F12).
std::optional<Key> tildeKey(int number, int modifier) {
  switch (number) {
    case 1:
    case 7: return Key::extended(editingScan(HomeKey, modifier));
    case 2: return Key::extended(editingScan(InsKey, modifier));
    case 3: return Key::extended(editingScan(DelKey, modifier));
    case 4:
    case 8: return Key::extended(editingScan(EndKey, modifier));
    case 5: return Key::extended(editingScan(PgUpKey, modifier));
    case 6: return Key::extended(editingScan(PgDnKey, modifier));
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return Key::extended(functionScan(number - 10, modifier));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return Key::extended(functionScan(number - 11, modifier));
    case 23:
    case 24: return Key::extended(functionScan(number - 12, modifier));
    default: return std::nullopt;
  }
}

// The numeric parameters of a sequence body ("1;5" gives 1 and 5); a
// missing or empty one is 1. False when the body holds anything else.
bool parseParameters(std::string_view params, int& first, int& second) {
  first = second = 1;
  int* target = &first;
  bool seen = false;
  for (char c : params) {
    if (c == ';' && target == &first) {
      target = &second;
      seen = false;
    } else if (c >= '0' && c <= '9' && *target < 1000) {
      *target = (seen ? *target * 10 : 0) + (c - '0');
      seen = true;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Key> decodeControlSequence(char introducer, std::string_view body) {
  if (body.empty() || (introducer != '[' && introducer != 'O')) return std::nullopt;
  char final = body.back();
  int first = 1, modifier = 1;
  if (!parseParameters(body.substr(0, body.size() - 1), first, modifier)) return std::nullopt;
  if (introducer == 'O') return body.size() == 1 ? letterKey(final, 1) : std::nullopt;
  if (final == '~') return tildeKey(first, modifier);
  return letterKey(final, modifier);
}

const std::vector<ModifiedKeyName>& modifiedKeyNames() {
  static const std::vector<ModifiedKeyName> names{
      {"kLFT5", ScanCode::CtrlLeft},
      {"kRIT5", ScanCode::CtrlRight},
      {"kEND5", ScanCode::CtrlEnd},
      {"kNXT5", 118},
      {"kHOM5", 119},
      {"kPRV5", 132},
      {"kUP5", 141},
      {"kDN5", 145},
      {"kIC5", 146},
      {"kDC5", 147},
      {"kHOM3", 151},
      {"kUP3", 152},
      {"kPRV3", 153},
      {"kLFT3", 155},
      {"kRIT3", 157},
      {"kEND3", 159},
      {"kDN3", 160},
      {"kNXT3", 161},
      {"kIC3", 162},
      {"kDC3", 163},
      {"kUP", ScanCode::Up},
      {"kDN", ScanCode::Down},
  };
  return names;
}

std::optional<Key> decodeCharacter(wint_t ch) {
  if (ch == 0) return Key::extended(3);  // Ctrl+Space, as Ctrl+2 on a PC
  if (ch == 127 || ch == 8) return Key::ordinary(8);
  if (ch < 128) return Key::ordinary(static_cast<uint8_t>(ch));
  if (ch > 0x10FFFF) return std::nullopt;
  std::string bytes = utf8ToCp437(utf8Of(static_cast<char32_t>(ch)));
  if (bytes.size() != 1 || bytes[0] == '?') return std::nullopt;
  return Key::ordinary(static_cast<uint8_t>(bytes[0]));
}

std::optional<Key> decodeKey(int getResult, wint_t ch, const ModifiedKeyCodes& modified) {
  if (getResult == KEY_CODE_YES) return decodeCursesKey(static_cast<int>(ch), modified);
  if (getResult == OK) return decodeCharacter(ch);
  return std::nullopt;
}

bool endsControlSequence(wint_t c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace tovak
