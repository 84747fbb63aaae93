#include "console/terminal_keys.h"

#include "console/terminal_key_input.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <optional>
#include <string>

namespace tovak {
namespace {

using namespace std::string_literals;
using Kind = DecodedInput::Kind;

// A key written for the failure messages.
std::string describe(const std::optional<Key>& key) {
  if (!key) return "nothing";
  if (key->isUnnamed()) return "unnamed";
  return std::string(key->isExtended() ? "extended " : "ordinary ") + std::to_string(key->code);
}

// A decoding written for the failure messages.
std::string describe(const DecodedInput& decoded) {
  switch (decoded.kind) {
    case Kind::Pressed: return describe(decoded.key) + " from " + std::to_string(decoded.length);
    case Kind::Suspend: return "suspend from " + std::to_string(decoded.length);
    case Kind::Repaint: return "repaint from " + std::to_string(decoded.length);
    case Kind::Skipped: return "skip " + std::to_string(decoded.length);
    case Kind::Incomplete: return "incomplete";
  }
  return "?";
}

DecodedInput pressed(Key key, size_t length) { return {Kind::Pressed, length, key}; }
DecodedInput skip(size_t length) { return {Kind::Skipped, length, {}}; }
const DecodedInput Incomplete{Kind::Incomplete, 0, {}};

// Some of xterm-256color's key strings, as the backend finds them.
std::vector<KeyString> xtermKeys() {
  return {
      {"\x7f", Key::ordinary(8)},
      {"\x1bOM", Key::ordinary(13)},
      {"\x1bOA", Key::extended(ScanCode::Up)},
      {"\x1bOB", Key::extended(ScanCode::Down)},
      {"\x1bOD", Key::extended(ScanCode::Left)},
      {"\x1bOC", Key::extended(ScanCode::Right)},
      {"\x1bOH", Key::extended(ScanCode::Home)},
      {"\x1bOF", Key::extended(ScanCode::End)},
      {"\x1b[3~", Key::extended(ScanCode::Del)},
      {"\x1bOP", Key::extended(ScanCode::F1)},
      {"\x1b[15~", Key::extended(ScanCode::F5)},
      {"\x1b[1;2P", Key::extended(84)},
      {"\x1b[1;6P", std::nullopt},  // Ctrl+Shift+F1: no key of the program
      {"\x1b[1;5D", Key::extended(ScanCode::CtrlLeft)},
  };
}

struct DecodeCase {
  const char* what;
  std::string bytes;
  bool more;
  DecodedInput expected;
};

// The decoding table: what the bytes at the front of the input stand for,
// with more bytes to come or without.
std::vector<DecodeCase> decodingTable() {
  return {
      {"letter", "a", true, pressed(Key::ordinary('a'), 1)},
      {"the first of two letters", "ab", true, pressed(Key::ordinary('a'), 1)},
      {"Enter", "\r", true, pressed(Key::ordinary(13), 1)},
      {"Backspace as DEL", "\x7f", true, pressed(Key::ordinary(8), 1)},
      {"Backspace as BS", "\x08", true, pressed(Key::ordinary(8), 1)},
      {"Ctrl+C", "\x03", true, pressed(Key::ordinary(3), 1)},
      {"Tab", "\t", true, pressed(Key::ordinary(9), 1)},
      {"Ctrl+Space", "\0"s, true, pressed(Key::extended(3), 1)},
      {"Ctrl+Z suspends", "\x1a", true, {Kind::Suspend, 1, {}}},
      {"Ctrl+L repaints", "\x0c", true, {Kind::Repaint, 1, {}}},
      {"e acute", "\xc3\xa9", true, pressed(Key::ordinary(130), 2)},
      {"pi", "\xcf\x80", true, pressed(Key::ordinary(227), 2)},
      {"half a character, more to come", "\xc3", true, Incomplete},
      {"half a character, the burst over", "\xc3", false, skip(1)},
      {"a Latin-1 byte, as the start of a longer character", "\xe9", true, Incomplete},
      {"a Latin-1 byte alone", "\xe9", false, skip(1)},
      {"a Latin-1 byte before a letter", "\xe9x", true, skip(1)},
      {"no code page 437 glyph", "\xe4\xb8\xad", true, pressed(Key::unnamed(), 3)},
      {"the euro sign", "\xe2\x82\xac", true, pressed(Key::unnamed(), 3)},
      {"an emoji", "\xf0\x9f\x98\x80", true, pressed(Key::unnamed(), 4)},
      {"a C1 control", "\xc2\x85", true, pressed(Key::unnamed(), 2)},
      {"a combining accent", "\xcc\x81", true, pressed(Key::unnamed(), 2)},
      {"keypad Enter", "\x1bOM", true, pressed(Key::ordinary(13), 3)},
      {"keypad 7", "\x1bOw", true, pressed(Key::ordinary('7'), 3)},
      {"keypad 0", "\x1bOp", true, pressed(Key::ordinary('0'), 3)},
      {"keypad 9", "\x1bOy", true, pressed(Key::ordinary('9'), 3)},
      {"keypad point", "\x1bOn", true, pressed(Key::ordinary('.'), 3)},
      {"keypad plus", "\x1bOk", true, pressed(Key::ordinary('+'), 3)},
      {"keypad minus", "\x1bOm", true, pressed(Key::ordinary('-'), 3)},
      {"keypad times", "\x1bOj", true, pressed(Key::ordinary('*'), 3)},
      {"keypad divide", "\x1bOo", true, pressed(Key::ordinary('/'), 3)},
      {"keypad 7, more may come", "\x1bO", true, Incomplete},
      {"a surrogate", "\xed\xa0\x80", true, skip(1)},
      {"an overlong slash", "\xc0\xaf", true, skip(1)},
      {"past U+10FFFF", "\xf4\x90\x80\x80", true, skip(1)},
      {"a stray continuation byte", "\x80", true, skip(1)},
      {"Esc, more may come", "\x1b", true, Incomplete},
      {"Esc alone", "\x1b", false, pressed(Key::ordinary(27), 1)},
      {"Esc before Esc", "\x1b\x1b", true, pressed(Key::ordinary(27), 1)},
      {"Up, the terminal's string", "\x1bOA", true, pressed(Key::extended(ScanCode::Up), 3)},
      {"Up, and a letter after it", "\x1bOAb", true, pressed(Key::extended(ScanCode::Up), 3)},
      {"F1", "\x1bOP", true, pressed(Key::extended(ScanCode::F1), 3)},
      {"F5", "\x1b[15~", true, pressed(Key::extended(ScanCode::F5), 5)},
      {"Shift+F1", "\x1b[1;2P", true, pressed(Key::extended(84), 6)},
      {"Ctrl+Shift+F1, no key", "\x1b[1;6P", true, skip(6)},
      {"Ctrl+Left", "\x1b[1;5D", true, pressed(Key::extended(ScanCode::CtrlLeft), 6)},
      {"Up, in the other cursor mode", "\x1b[A", true, pressed(Key::extended(ScanCode::Up), 3)},
      {"Alt+Up", "\x1b[1;3A", true, pressed(Key::extended(152), 6)},
      {"Linux console F1", "\x1b[[A", true, pressed(Key::extended(ScanCode::F1), 4)},
      {"a sequence begun", "\x1b[1;", true, Incomplete},
      {"a sequence cut off", "\x1b[1;", false, skip(4)},
      {"a sequence broken off", "\x1b[12\x01", true, skip(4)},
      {"bracketed paste mark", "\x1b[200~", true, skip(6)},
      {"focus report", "\x1b[I", true, skip(3)},
      {"mouse report", "\x1b[<0;10;5M", true, skip(10)},
      {"terminal's answer", "\x1b[?1;2c", true, skip(7)},
      {"an endless sequence", "\x1b[" + std::string(40, '1'), true, skip(32)},
      {"Esc [, more may come", "\x1b[", true, Incomplete},
      {"Alt+[", "\x1b[", false, pressed(Key::extended(26), 2)},
      {"Alt+[ before Enter", "\x1b[\r", true, pressed(Key::extended(26), 2)},
      {"Alt+O", "\x1bO", false, pressed(Key::extended(24), 2)},
      {"Alt+y", "\x1by", true, pressed(Key::extended(21), 2)},
      {"Alt+Y", "\x1bY", true, pressed(Key::extended(21), 2)},
      {"Alt+x", "\x1bx", true, pressed(Key::extended(45), 2)},
      {"Alt+Space", "\x1b ", true, pressed(Key::extended(ScanCode::AltSpace), 2)},
      {"Alt+Backspace", "\x1b\x7f", true, pressed(Key::extended(ScanCode::AltBackspace), 2)},
      {"Alt+Enter", "\x1b\r", true, pressed(Key::extended(ScanCode::AltEnter), 2)},
      {"Alt+Tab", "\x1b\t", true, pressed(Key::extended(ScanCode::AltTab), 2)},
      {"Alt+1", "\x1b" "1", true, pressed(Key::extended(120), 2)},
      {"Alt+Ctrl+Z", "\x1b\x1a", true, pressed(Key::extended(44), 2)},
      {"Alt+e acute", "\x1b\xc3\xa9", true, pressed(Key::extended(ScanCode::AltOther), 3)},
      {"Alt and half a character", "\x1b\xc3", true, Incomplete},
      {"Alt and an undecodable byte", "\x1b\xe9x", true, skip(2)},
  };
}

TEST(KeyDecoder, BytesBecomeKeysOneAtATime) {
  const KeyDecoder decoder(xtermKeys(), true);
  for (const DecodeCase& c : decodingTable()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(describe(decoder.decode(c.bytes, c.more)), describe(c.expected));
  }
}

// ---- bytes that come one at a time -------------------------------------------------

using Clock = KeyInput::Clock;
using std::chrono::milliseconds;
const Clock::time_point Start{std::chrono::seconds(1000)};

// Sends the bytes to the key input one at a time, `gap` apart, and gives the
// first thing they decode to: while they come (looked at as the backend
// does, when the wait for the next byte ends and once it has come), or else
// `after` past the last byte.
DecodedInput firstDecoded(const std::string& bytes, milliseconds gap, milliseconds after) {
  KeyInput input(KeyDecoder(xtermKeys(), true));
  Clock::time_point now = Start;
  for (char byte : bytes) {
    for (bool added : {false, true}) {
      if (added) input.add(std::string_view(&byte, 1), now);
      std::optional<DecodedInput> decoded = input.next(now);
      if (decoded && decoded->kind != Kind::Incomplete) return *decoded;
    }
    now += gap;
  }
  std::optional<DecodedInput> decoded = input.next(now - gap + after);
  return decoded ? *decoded : skip(0);
}

// Every row of the decoding table, its bytes sent one at a time 15 ms
// apart, gives the same: a row with more to come before the window after
// the last byte closes, a row without once it has closed.
TEST(KeyInput, BytesFifteenMillisecondsApartDecodeAsOneBurst) {
  for (const DecodeCase& c : decodingTable()) {
    SCOPED_TRACE(c.what);
    const milliseconds after = c.more ? milliseconds(15) : milliseconds(50);
    EXPECT_EQ(describe(firstDecoded(c.bytes, milliseconds(15), after)), describe(c.expected));
  }
}

// The window runs from each byte to the next, not from the Esc: a key whose
// bytes come 30 or 49 ms apart is one key however long it takes, while a gap
// of 50 ms ends it.
TEST(KeyInput, TheWindowIsMeasuredBetweenBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    int gap;
    DecodedInput expected;
  };
  const Case cases[] = {
      {"F1 at 30 ms a byte", "\x1bOP", 30, pressed(Key::extended(ScanCode::F1), 3)},
      {"Ctrl+Left at 12 ms a byte", "\x1b[1;5D", 12, pressed(Key::extended(ScanCode::CtrlLeft), 6)},
      {"Ctrl+Left at 49 ms a byte", "\x1b[1;5D", 49, pressed(Key::extended(ScanCode::CtrlLeft), 6)},
      {"keypad Enter at 40 ms a byte", "\x1bOM", 40, pressed(Key::ordinary(13), 3)},
      {"e acute at 40 ms a byte", "\xc3\xa9", 40, pressed(Key::ordinary(130), 2)},
      {"Esc and a letter 50 ms later", "\x1bx", 50, pressed(Key::ordinary(27), 1)},
      {"F1 at 50 ms a byte", "\x1bOP", 50, pressed(Key::ordinary(27), 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(describe(firstDecoded(c.bytes, milliseconds(c.gap), milliseconds(c.gap))),
              describe(c.expected));
  }
}

// A lone Esc waits for the window after it and is Esc then; what follows
// later is a key of its own.
TEST(KeyInput, ALoneEscIsEscOnceTheWindowCloses) {
  KeyInput input(KeyDecoder(xtermKeys(), true));
  EXPECT_FALSE(input.next(Start));
  input.add("\x1b", Start);
  EXPECT_EQ(input.deadline(), Start + milliseconds(50));
  EXPECT_EQ(describe(*input.next(Start + milliseconds(49))), "incomplete");
  EXPECT_EQ(describe(*input.next(Start + milliseconds(50))), describe(pressed(Key::ordinary(27), 1)));
  EXPECT_TRUE(input.empty());
  input.add("[A", Start + milliseconds(80));
  EXPECT_EQ(describe(*input.next(Start + milliseconds(80))), describe(pressed(Key::ordinary('['), 1)));
  EXPECT_EQ(describe(*input.next(Start + milliseconds(80))), describe(pressed(Key::ordinary('A'), 1)));
  EXPECT_FALSE(input.next(Start + milliseconds(80)));
}

// Bytes read together came together: Esc and a letter in one read are Alt
// and the letter, and several keys in one read come out one by one.
TEST(KeyInput, BytesReadTogetherAreOneBurst) {
  KeyInput input(KeyDecoder(xtermKeys(), true));
  input.add("\x1bxa\x1bOP\x1b", Start);
  const Clock::time_point later = Start + milliseconds(500);
  EXPECT_EQ(describe(*input.next(later)), describe(pressed(Key::extended(45), 2)));
  EXPECT_EQ(describe(*input.next(later)), describe(pressed(Key::ordinary('a'), 1)));
  EXPECT_EQ(describe(*input.next(later)), describe(pressed(Key::extended(ScanCode::F1), 3)));
  EXPECT_EQ(describe(*input.next(later)), describe(pressed(Key::ordinary(27), 1)));
  EXPECT_TRUE(input.empty());
}

TEST(KeyDecoder, TheLongestKeyStringWins) {
  // A terminal whose F1 is a prefix of its F13.
  const KeyDecoder decoder({{"\x1b[1", Key::extended(ScanCode::F1)},
                            {"\x1b[1;2P", Key::extended(84)}},
                           true);
  EXPECT_EQ(describe(decoder.decode("\x1b[1", true)), "incomplete");
  EXPECT_EQ(describe(decoder.decode("\x1b[1", false)), describe(pressed(Key::extended(59), 3)));
  EXPECT_EQ(describe(decoder.decode("\x1b[1;2P", true)), describe(pressed(Key::extended(84), 6)));
}

// Without UTF-8 the characters are read in the locale's encoding: in the C
// locale every byte past ASCII is undecodable.
TEST(KeyDecoder, LocaleEncoding) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  const KeyDecoder plain(xtermKeys(), false);
  EXPECT_EQ(describe(plain.decode("\xe9", true)), "skip 1");
  EXPECT_EQ(describe(plain.decode("\x1b\xe9", true)), "skip 2");
  EXPECT_EQ(describe(plain.decode("q", true)), describe(pressed(Key::ordinary('q'), 1)));
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    EXPECT_EQ(describe(plain.decode("\xc3\xa9", true)), describe(pressed(Key::ordinary(130), 2)));
    EXPECT_EQ(describe(plain.decode("\xc3", true)), "incomplete");
    EXPECT_EQ(describe(plain.decode("\xc3", false)), "skip 1");
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(AltKey, ScanCodesOfThePcKeys) {
  const std::pair<char32_t, uint8_t> cases[] = {
      {'a', 30}, {'A', 30}, {'m', 50}, {'q', 16}, {'z', 44}, {'1', 120}, {'9', 128},
      {'0', 129}, {'-', 130}, {'=', 131}, {'!', 120}, {'+', 131}, {'[', 26}, {'}', 27},
      {';', 39}, {'"', 40}, {'`', 41}, {'\\', 43}, {',', 51}, {'>', 52}, {'?', 53},
      {' ', 57}, {127, 14}, {8, 14}, {13, 28}, {9, 165}, {27, 1}, {1, 30},
      {0xE9, ScanCode::AltOther}, {0x3C0, ScanCode::AltOther},
  };
  for (const auto& [character, scan] : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(character));
    EXPECT_EQ(describe(altKey(character)), describe(Key::extended(scan)));
  }
}

TEST(DecodeCharacter, CodePage437Characters) {
  EXPECT_EQ(describe(decodeCharacter(L'a')), describe(Key::ordinary('a')));
  EXPECT_EQ(describe(decodeCharacter(0xB5)), describe(Key::ordinary(230)));  // micro sign
  EXPECT_EQ(describe(decodeCharacter(0x3A9)), describe(Key::ordinary(234)));  // Omega
  EXPECT_EQ(describe(decodeCharacter(0xA0)), describe(Key::ordinary(255)));  // no-break space
  EXPECT_EQ(describe(decodeCharacter(0x4E2D)), "unnamed");
  EXPECT_EQ(describe(decodeCharacter(0x20AC)), "unnamed");  // euro sign
  EXPECT_EQ(describe(decodeCharacter(0x110000)), "unnamed");
}

struct SequenceCase {
  char introducer;
  const char* body;
  std::optional<Key> expected;
};

TEST(DecodeControlSequence, XtermModifiedKeysBecomeScanCodes) {
  const SequenceCase cases[] = {
      {'[', "1;5D", Key::extended(ScanCode::CtrlLeft)},
      {'[', "1;5C", Key::extended(ScanCode::CtrlRight)},
      {'[', "1;5F", Key::extended(ScanCode::CtrlEnd)},
      {'[', "4;5~", Key::extended(ScanCode::CtrlEnd)},
      {'[', "1;2D", Key::extended(ScanCode::Left)},
      {'[', "1;3A", Key::extended(152)},
      {'[', "1;7B", Key::extended(145)},  // Ctrl+Alt counts as Ctrl
      {'[', "3~", Key::extended(ScanCode::Del)},
      {'[', "3;5~", Key::extended(147)},
      {'[', "5~", Key::extended(ScanCode::PgUp)},
      {'[', "6;3~", Key::extended(161)},
      {'[', "15~", Key::extended(ScanCode::F5)},
      {'[', "15;2~", Key::extended(88)},
      {'[', "24;5~", Key::extended(138)},
      {'[', "1;2P", Key::extended(84)},
      {'O', "P", Key::extended(ScanCode::F1)},
      {'O', "H", Key::extended(ScanCode::Home)},
      {'[', "D", Key::extended(ScanCode::Left)},
      {'[', "?1;2c", std::nullopt},  // a terminal's answer, not a key
      {'[', "99~", std::nullopt},
      {'[', "1;5Z", std::nullopt},
      {'[', "", std::nullopt},
      {'O', "", std::nullopt},
      {'X', "A", std::nullopt},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.introducer) + c.body);
    EXPECT_EQ(describe(decodeControlSequence(c.introducer, c.body)), describe(c.expected));
  }
}

// What the keypad sends in its application mode and types, as a PC's
// keypad does, whatever a terminal's description calls the key (vt100 calls
// its 5 "kf6", xterm its 7 "ka1").
const std::pair<std::string, Key> KeypadTyping[] = {
    {"\x1bOM", Key::ordinary(13)},  {"\x1bOj", Key::ordinary('*')}, {"\x1bOk", Key::ordinary('+')},
    {"\x1bOl", Key::ordinary(',')}, {"\x1bOm", Key::ordinary('-')}, {"\x1bOn", Key::ordinary('.')},
    {"\x1bOo", Key::ordinary('/')}, {"\x1bOp", Key::ordinary('0')}, {"\x1bOq", Key::ordinary('1')},
    {"\x1bOr", Key::ordinary('2')}, {"\x1bOs", Key::ordinary('3')}, {"\x1bOt", Key::ordinary('4')},
    {"\x1bOu", Key::ordinary('5')}, {"\x1bOv", Key::ordinary('6')}, {"\x1bOw", Key::ordinary('7')},
    {"\x1bOx", Key::ordinary('8')}, {"\x1bOy", Key::ordinary('9')}, {"\x1bOX", Key::ordinary('=')},
};

// The key a terminal's string should give: the keypad's character for a
// keypad string, else the key of its capability.
std::optional<Key> expectedKey(const KeyString& k) {
  for (const auto& [bytes, key] : KeypadTyping) {
    if (bytes == k.bytes) return key;
  }
  return k.key;
}

// Every key string of the common terminal types, as terminfo describes it,
// decodes whole to the key of its capability (or, for the keypad, to its
// character): none is taken for another key, for Alt and a character, or
// for the start of a longer string. The keypad types its characters under
// every one of them, keypad Enter included where terminfo names no such key.
TEST(KeyCapabilities, EveryTerminalKeyStringDecodesToItsKey) {
  for (const char* term : {"xterm-256color", "screen-256color", "tmux-256color", "screen", "linux",
                           "vt100", "vt220", "putty", "rxvt-unicode-256color"}) {
    SCOPED_TRACE(term);
    int error = 0;
    if (setupterm(term, STDERR_FILENO, &error) != OK) {
      ADD_FAILURE() << "no terminfo entry for " << term;
      continue;
    }
    std::vector<KeyString> strings;
    for (const KeyCapability& capability : keyCapabilities()) {
      const char* value = tigetstr(capability.name);
      if (value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0') {
        strings.push_back({value, capability.key});
      }
    }
    EXPECT_GE(strings.size(), 10u);
    const KeyDecoder decoder(strings, true);
    for (const KeyString& k : strings) {
      SCOPED_TRACE(describe(k.key));
      const std::optional<Key> key = expectedKey(k);
      const DecodedInput expected = key ? pressed(*key, k.bytes.size()) : skip(k.bytes.size());
      EXPECT_EQ(describe(decoder.decode(k.bytes, true)), describe(expected));
    }
    for (const auto& [bytes, key] : KeypadTyping) {
      SCOPED_TRACE(bytes.substr(1));
      EXPECT_EQ(describe(decoder.decode(bytes, true)), describe(pressed(key, 3)));
    }
    del_curterm(cur_term);
  }
}

// The function keys by terminfo's numbers: F1-F12 alone, then with Shift
// (F13-F24), Ctrl (F25-F36), Ctrl+Shift (F37-F48, no key of the program) and
// Alt (F49-F60), as the PC's scan codes; F61 on is none.
TEST(KeyCapabilities, FunctionKeysHaveThePcScanCodes) {
  const std::pair<const char*, std::optional<Key>> cases[] = {
      {"kf1", Key::extended(59)},   {"kf10", Key::extended(68)},  {"kf11", Key::extended(133)},
      {"kf12", Key::extended(134)}, {"kf13", Key::extended(84)},  {"kf22", Key::extended(93)},
      {"kf23", Key::extended(135)}, {"kf24", Key::extended(136)}, {"kf25", Key::extended(94)},
      {"kf36", Key::extended(138)}, {"kf37", std::nullopt},       {"kf48", std::nullopt},
      {"kf49", Key::extended(104)}, {"kf50", Key::extended(105)}, {"kf51", Key::extended(106)},
      {"kf52", Key::extended(107)}, {"kf53", Key::extended(108)}, {"kf54", Key::extended(109)},
      {"kf55", Key::extended(110)}, {"kf56", Key::extended(111)}, {"kf57", Key::extended(112)},
      {"kf58", Key::extended(113)}, {"kf59", Key::extended(139)}, {"kf60", Key::extended(140)},
      {"kf61", std::nullopt},       {"kf63", std::nullopt},
  };
  for (const auto& [capabilityName, key] : cases) {
    // clang before 16 cannot capture a structured binding: the lambda
    // captures a plain copy of the name.
    const char* const name = capabilityName;
    SCOPED_TRACE(name);
    const auto& all = keyCapabilities();
    const auto found = std::find_if(all.begin(), all.end(),
                                    [name](const KeyCapability& c) { return std::string(c.name) == name; });
    ASSERT_NE(found, all.end());
    EXPECT_EQ(describe(found->key), describe(key));
  }
}

// The names looked up are terminfo's: the standard ones are string
// capabilities, the others (xterm's modified keys) are in xterm-256color.
TEST(KeyCapabilities, NamesAreTerminfoNames) {
  int error = 0;
  ASSERT_EQ(setupterm("xterm-256color", STDERR_FILENO, &error), OK);
  for (const KeyCapability& capability : keyCapabilities()) {
    SCOPED_TRACE(capability.name);
    EXPECT_NE(tigetstr(capability.name), reinterpret_cast<const char*>(-1));
  }
  EXPECT_NE(tigetstr("kLFT5"), nullptr);
  EXPECT_NE(tigetstr("kDC3"), nullptr);
  del_curterm(cur_term);
}

}  // namespace
}  // namespace tovak
