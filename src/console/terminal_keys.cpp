#include "console/terminal_keys.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "text/cp437.h"
#include "text/utf8.h"

namespace tovak {

namespace {

constexpr uint8_t EscByte = 27;
constexpr uint8_t CtrlZByte = 26;
constexpr uint8_t CtrlLByte = 12;
// Ctrl+Space, which a PC keyboard gives as Ctrl+2.
constexpr uint8_t CtrlSpace = 3;
// The longest control sequence read; a longer one is skipped as far as read.
constexpr size_t MaxSequenceLength = 32;

// Scan codes of F1-F12 alone, with Shift, with Ctrl and with Alt. Terminals
// of the xterm family describe the modified ones as F13-F24, F25-F36 and
// F49-F60.
constexpr std::array<uint8_t, 12> PlainF{ScanCode::F1, ScanCode::F2, ScanCode::F3,  ScanCode::F4,
                                         ScanCode::F5, ScanCode::F6, ScanCode::F7,  ScanCode::F8,
                                         ScanCode::F9, ScanCode::F10, ScanCode::F11, ScanCode::F12};
constexpr std::array<uint8_t, 12> ShiftF{84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136};
constexpr std::array<uint8_t, 12> CtrlF{94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138};
constexpr std::array<uint8_t, 12> AltF{104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140};

// The key of terminfo's function key n (1-63), if the program has one for it.
std::optional<Key> functionKey(int n) {
  const size_t index = static_cast<size_t>((n - 1) % 12);
  switch ((n - 1) / 12) {
    case 0: return Key::extended(PlainF[index]);
    case 1: return Key::extended(ShiftF[index]);
    case 2: return Key::extended(CtrlF[index]);
    case 4: return Key::extended(AltF[index]);
    default: return std::nullopt;  // Ctrl+Shift, and F61 on
  }
}

// The scan codes of a cursor or editing key alone (or with Shift), with
// Ctrl and with Alt.
struct EditingKey {
  uint8_t plain, ctrl, alt;
};
constexpr EditingKey UpKey{ScanCode::Up, 141, 152}, DownKey{ScanCode::Down, 145, 160},
    RightKey{ScanCode::Right, ScanCode::CtrlRight, 157}, LeftKey{ScanCode::Left, ScanCode::CtrlLeft, 155},
    EndKey{ScanCode::End, ScanCode::CtrlEnd, 159}, HomeKey{ScanCode::Home, 119, 151},
    InsKey{ScanCode::Ins, 146, 162}, DelKey{ScanCode::Del, 147, 163}, PgUpKey{ScanCode::PgUp, 132, 153},
    PgDnKey{ScanCode::PgDn, 118, 161};
// The keypad's 5 without Num Lock, and Shift+Tab.
constexpr uint8_t KeypadFive = 76, ShiftTab = 15;

// Cursor, editing and modified keys by their terminfo names; the shifted
// forms give the same scan codes as on a PC keyboard. The keypad's keys
// (ka1, kc3 and the like) are not among them: they type their characters.
constexpr std::pair<const char*, uint8_t> EditingCapabilities[] = {
    {"kcuu1", UpKey.plain},   {"kcud1", DownKey.plain}, {"kcub1", LeftKey.plain},
    {"kcuf1", RightKey.plain}, {"khome", HomeKey.plain}, {"kend", EndKey.plain},
    {"kpp", PgUpKey.plain},   {"knp", PgDnKey.plain},   {"kich1", InsKey.plain},
    {"kdch1", DelKey.plain},  {"kb2", KeypadFive},      {"kfnd", HomeKey.plain},
    {"kslt", EndKey.plain},   {"kll", EndKey.plain},    {"kri", UpKey.plain},
    {"kind", DownKey.plain},  {"kLFT", LeftKey.plain},  {"kRIT", RightKey.plain},
    {"kHOM", HomeKey.plain},  {"kEND", EndKey.plain},   {"kPRV", PgUpKey.plain},
    {"kNXT", PgDnKey.plain},  {"kIC", InsKey.plain},    {"kDC", DelKey.plain},
    {"kcbt", ShiftTab},       {"kbeg", KeypadFive},     {"kUP", UpKey.plain},
    {"kDN", DownKey.plain},
    // Ctrl (5) and Alt (3) with the cursor and editing keys.
    {"kLFT5", LeftKey.ctrl},  {"kRIT5", RightKey.ctrl}, {"kEND5", EndKey.ctrl},
    {"kNXT5", PgDnKey.ctrl},  {"kHOM5", HomeKey.ctrl},  {"kPRV5", PgUpKey.ctrl},
    {"kUP5", UpKey.ctrl},     {"kDN5", DownKey.ctrl},   {"kIC5", InsKey.ctrl},
    {"kDC5", DelKey.ctrl},    {"kHOM3", HomeKey.alt},   {"kUP3", UpKey.alt},
    {"kPRV3", PgUpKey.alt},   {"kLFT3", LeftKey.alt},   {"kRIT3", RightKey.alt},
    {"kEND3", EndKey.alt},    {"kDN3", DownKey.alt},    {"kNXT3", PgDnKey.alt},
    {"kIC3", InsKey.alt},     {"kDC3", DelKey.alt},
};

// The characters of the keypad in its application mode, by the final byte
// of ESC O x: Enter, the operators, the point and the digits, as a PC's
// keypad types them (whatever the terminal's description calls the key).
constexpr std::pair<char, uint8_t> KeypadCharacters[] = {
    {'M', 13},  {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'},
    {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// The keypad's character when the input starts with ESC O and one of its
// final bytes.
std::optional<Key> keypadKey(std::string_view input) {
  if (input.size() < 3 || static_cast<uint8_t>(input[0]) != EscByte || input[1] != 'O') return std::nullopt;
  for (const auto& [final, character] : KeypadCharacters) {
    if (input[2] == final) return Key::ordinary(character);
  }
  return std::nullopt;
}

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

// The UTF-8 form of a code point.
std::string utf8Of(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

// One UTF-8 character, read strictly; a beginning cut short waits for more
// while more may come.
CharacterRead readUtf8Character(std::string_view input, bool more) {
  const Utf8Read read = readUtf8(input);
  switch (read.status) {
    case Utf8Read::Status::Ok: return {CharacterRead::Status::Ok, read.codePoint, read.length};
    case Utf8Read::Status::Invalid: return {CharacterRead::Status::Invalid, 0, read.length};
    case Utf8Read::Status::Incomplete: break;
  }
  if (more) return {CharacterRead::Status::Incomplete, 0, 0};
  return {CharacterRead::Status::Invalid, 0, read.length};
}

// One character in the locale's encoding.
CharacterRead readLocaleCharacter(std::string_view input, bool more) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const size_t length = std::mbrtowc(&wide, input.data(), input.size(), &state);
  if (length == static_cast<size_t>(-2)) {
    if (more) return {CharacterRead::Status::Incomplete, 0, 0};
    return {CharacterRead::Status::Invalid, 0, input.size()};
  }
  if (length == static_cast<size_t>(-1)) return {CharacterRead::Status::Invalid, 0, 1};
  return {CharacterRead::Status::Ok, static_cast<char32_t>(wide), std::max<size_t>(length, 1)};
}

DecodedInput pressed(Key key, size_t length) { return {DecodedInput::Kind::Pressed, length, key}; }
DecodedInput skipped(size_t length) { return {DecodedInput::Kind::Skipped, length, {}}; }
DecodedInput incomplete() { return {DecodedInput::Kind::Incomplete, 0, {}}; }

// The top row of a PC keyboard, alone and with Shift, and the scan codes
// that Alt with its keys sends.
constexpr std::string_view TopRow = "1234567890-=", ShiftedTopRow = "!@#$%^&*()_+";
constexpr uint8_t AltTopRowFirst = 120;

// The PC key of each other ASCII punctuation character (US layout; shifted
// ones on the key that gives them), as Alt combinations send its scan code.
struct PunctuationKey {
  char32_t character;
  uint8_t scanCode;
};
constexpr PunctuationKey PunctuationKeys[] = {
    {'[', 26}, {'{', 26}, {']', 27}, {'}', 27},  {';', 39}, {':', 39}, {'\'', 40}, {'"', 40},
    {'`', 41}, {'~', 41}, {'\\', 43}, {'|', 43}, {',', 51}, {'<', 51}, {'.', 52},  {'>', 52},
    {'/', 53}, {'?', 53},
};

// Alt with a key of the top row, if the character is on one.
std::optional<Key> altTopRowKey(char32_t c) {
  if (c >= 128) return std::nullopt;
  for (std::string_view row : {TopRow, ShiftedTopRow}) {
    const size_t at = row.find(static_cast<char>(c));
    if (at != std::string_view::npos) return Key::extended(static_cast<uint8_t>(AltTopRowFirst + at));
  }
  return std::nullopt;
}

}  // namespace

const std::vector<KeyCapability>& keyCapabilities() {
  static const std::vector<std::string> functionNames = [] {
    std::vector<std::string> names;
    for (int n = 1; n <= 63; ++n) names.push_back("kf" + std::to_string(n));
    return names;
  }();
  static const std::vector<KeyCapability> capabilities = [] {
    std::vector<KeyCapability> list;
    list.push_back({"kbs", Key::ordinary(8)});
    list.push_back({"kent", Key::ordinary(13)});
    for (const auto& [name, scan] : EditingCapabilities) list.push_back({name, Key::extended(scan)});
    for (size_t n = 1; n <= functionNames.size(); ++n) {
      list.push_back({functionNames[n - 1].c_str(), functionKey(static_cast<int>(n))});
    }
    return list;
  }();
  return capabilities;
}

KeyDecoder::KeyDecoder(std::vector<KeyString> keyStrings, bool utf8)
    : keyStrings_(std::move(keyStrings)), utf8_(utf8) {
  std::erase_if(keyStrings_, [](const KeyString& k) { return k.bytes.empty(); });
  for (const KeyString& k : keyStrings_) startsKeyString_[static_cast<uint8_t>(k.bytes[0])] = true;
}

DecodedInput KeyDecoder::decode(std::string_view input, bool more) const {
  if (input.empty()) return incomplete();
  if (std::optional<Key> key = keypadKey(input)) return pressed(*key, 3);
  if (startsKeyString_[static_cast<uint8_t>(input[0])]) {
    const Match match = matchKeyString(input);
    if (match.longerPossible && more) return incomplete();
    if (match.length > 0) return match.key ? pressed(*match.key, match.length) : skipped(match.length);
  }
  if (static_cast<uint8_t>(input[0]) == EscByte) return decodeEscape(input, more);
  return decodeText(input, more);
}

// The longest of the terminal's key strings that the input starts with,
// and whether the input could still grow into a longer one.
KeyDecoder::Match KeyDecoder::matchKeyString(std::string_view input) const {
  Match match;
  for (const KeyString& k : keyStrings_) {
    if (input.starts_with(k.bytes)) {
      if (k.bytes.size() > match.length) {
        match.length = k.bytes.size();
        match.key = k.key;
      }
    } else if (std::string_view(k.bytes).starts_with(input)) {
      match.longerPossible = true;
    }
  }
  return match;
}

// An Esc: alone, the start of a control sequence, or Alt with the
// character after it.
DecodedInput KeyDecoder::decodeEscape(std::string_view input, bool more) const {
  const Key esc = Key::ordinary(EscByte);
  if (input.size() == 1) return more ? incomplete() : pressed(esc, 1);
  if (static_cast<uint8_t>(input[1]) == EscByte) return pressed(esc, 1);  // Esc, then what follows
  if (input[1] == '[' || input[1] == 'O') {
    if (std::optional<DecodedInput> sequence = decodeSequence(input, more)) return *sequence;
  }
  const CharacterRead next = readCharacter(input.substr(1), more, utf8_);
  switch (next.status) {
    case CharacterRead::Status::Incomplete: return incomplete();
    case CharacterRead::Status::Invalid: return skipped(1 + next.length);
    case CharacterRead::Status::Ok: break;
  }
  return pressed(altKey(next.character), 1 + next.length);
}

// ESC [ or ESC O and what follows: a control sequence read to its final
// byte (its key, or skipped whole), one cut short (skipped), or nothing
// when no sequence follows the introducer (then it is Alt+[ or Alt+O).
std::optional<DecodedInput> KeyDecoder::decodeSequence(std::string_view input, bool more) const {
  const char introducer = input[1];
  if (input.size() == 2) {
    if (more) return incomplete();
    return std::nullopt;
  }
  if (introducer == '[' && input[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    if (input.size() == 3) return more ? incomplete() : skipped(3);
    const char letter = input[3];
    if (letter >= 'A' && letter <= 'E') return pressed(Key::extended(PlainF[static_cast<size_t>(letter - 'A')]), 4);
    return skipped(3);
  }
  for (size_t i = 2; i < input.size(); ++i) {
    const auto byte = static_cast<uint8_t>(input[i]);
    if (byte >= 0x40 && byte <= 0x7E) {
      std::optional<Key> key = decodeControlSequence(introducer, input.substr(2, i - 1));
      return key ? pressed(*key, i + 1) : skipped(i + 1);
    }
    if (byte < 0x20 || byte > 0x3F) {
      if (i == 2) return std::nullopt;  // no sequence: Alt+[ or Alt+O, then this byte
      return skipped(i);                // a sequence broken off
    }
    if (i + 1 >= MaxSequenceLength) return skipped(i + 1);
  }
  return more ? incomplete() : skipped(input.size());
}

// Anything but an Esc: a character, Ctrl+Z, Ctrl+L, or undecodable bytes.
DecodedInput KeyDecoder::decodeText(std::string_view input, bool more) const {
  const CharacterRead read = readCharacter(input, more, utf8_);
  switch (read.status) {
    case CharacterRead::Status::Incomplete: return incomplete();
    case CharacterRead::Status::Invalid: return skipped(read.length);
    case CharacterRead::Status::Ok: break;
  }
  if (read.character == CtrlZByte) return {DecodedInput::Kind::Suspend, read.length, {}};
  if (read.character == CtrlLByte) return {DecodedInput::Kind::Repaint, read.length, {}};
  return pressed(decodeCharacter(static_cast<wint_t>(read.character)), read.length);
}

CharacterRead readCharacter(std::string_view input, bool more, bool utf8) {
  if (input.empty()) return {more ? CharacterRead::Status::Incomplete : CharacterRead::Status::Invalid, 0, 0};
  const auto first = static_cast<uint8_t>(input[0]);
  if (first < 0x80) return {CharacterRead::Status::Ok, first, 1};
  return utf8 ? readUtf8Character(input, more) : readLocaleCharacter(input, more);
}

std::optional<Key> decodeControlSequence(char introducer, std::string_view body) {
  if (body.empty() || (introducer != '[' && introducer != 'O')) return std::nullopt;
  char final = body.back();
  int first = 1, modifier = 1;
  if (!parseParameters(body.substr(0, body.size() - 1), first, modifier)) return std::nullopt;
  if (introducer == 'O') return body.size() == 1 ? letterKey(final, 1) : std::nullopt;
  if (final == '~') return tildeKey(first, modifier);
  return letterKey(final, modifier);
}

Key decodeCharacter(wint_t ch) {
  if (ch == 0) return Key::extended(CtrlSpace);
  if (ch == 127 || ch == 8) return Key::ordinary(8);
  if (ch < 128) return Key::ordinary(static_cast<uint8_t>(ch));
  if (ch > 0x10FFFF) return Key::unnamed();
  std::string bytes = utf8ToCp437(utf8Of(static_cast<char32_t>(ch)));
  if (bytes.size() != 1 || bytes[0] == '?') return Key::unnamed();
  return Key::ordinary(static_cast<uint8_t>(bytes[0]));
}

Key altKey(char32_t c) {
  if (c >= 'a' && c <= 'z') return Key::extended(letterScanCode(static_cast<char>(c - 'a' + 'A')));
  if (c >= 'A' && c <= 'Z') return Key::extended(letterScanCode(static_cast<char>(c)));
  if (std::optional<Key> key = altTopRowKey(c)) return *key;
  switch (c) {
    case ' ':
    case 0: return Key::extended(ScanCode::AltSpace);
    case 8:
    case 127: return Key::extended(ScanCode::AltBackspace);
    case 13:
    case 10: return Key::extended(ScanCode::AltEnter);
    case 9: return Key::extended(ScanCode::AltTab);
    case 27: return Key::extended(ScanCode::AltEsc);
    default: break;
  }
  if (c >= 1 && c <= 26) return Key::extended(letterScanCode(static_cast<char>('A' + c - 1)));  // Ctrl+Alt+letter
  for (const PunctuationKey& k : PunctuationKeys) {
    if (k.character == c) return Key::extended(k.scanCode);
  }
  return Key::extended(ScanCode::AltOther);
}

}  // namespace tovak
