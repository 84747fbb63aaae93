#include "console/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace tovak {
namespace {

// A key written for the failure messages.
std::string describe(const std::optional<Key>& key) {
  if (!key) return "nothing";
  return std::string(key->isExtended() ? "extended " : "ordinary ") + std::to_string(key->code);
}

struct Case {
  const char* what;
  int getResult;
  wint_t ch;
  std::optional<Key> expected;
};

TEST(DecodeKey, CharactersAndCursesKeysBecomeProgramKeys) {
  const Case cases[] = {
      {"letter", OK, L'a', Key::ordinary('a')},
      {"Enter as CR", OK, 13, Key::ordinary(13)},
      {"Backspace as DEL", OK, 127, Key::ordinary(8)},
      {"Backspace as BS", OK, 8, Key::ordinary(8)},
      {"lone Esc", OK, 27, Key::ordinary(27)},
      {"Ctrl+C", OK, 3, Key::ordinary(3)},
      {"Tab", OK, 9, Key::ordinary(9)},
      {"e acute", OK, 0xE9, Key::ordinary(130)},
      {"micro sign", OK, 0xB5, Key::ordinary(230)},
      {"pi", OK, 0x3C0, Key::ordinary(227)},
      {"no code page 437 glyph", OK, 0x4E2D, std::nullopt},
      {"Ctrl+Space", OK, 0, Key::extended(3)},
      {"F1", KEY_CODE_YES, KEY_F(1), Key::extended(59)},
      {"F10", KEY_CODE_YES, KEY_F(10), Key::extended(68)},
      {"F11", KEY_CODE_YES, KEY_F(11), Key::extended(133)},
      {"F12", KEY_CODE_YES, KEY_F(12), Key::extended(134)},
      {"Shift+F1 as F13", KEY_CODE_YES, KEY_F(13), Key::extended(84)},
      {"Ctrl+F1 as F25", KEY_CODE_YES, KEY_F(25), Key::extended(94)},
      {"Ctrl+Shift+F1 as F37", KEY_CODE_YES, KEY_F(37), std::nullopt},
      {"Alt+F12 as F60", KEY_CODE_YES, KEY_F(60), Key::extended(140)},
      {"Up", KEY_CODE_YES, KEY_UP, Key::extended(72)},
      {"Down", KEY_CODE_YES, KEY_DOWN, Key::extended(80)},
      {"Left", KEY_CODE_YES, KEY_LEFT, Key::extended(75)},
      {"Right", KEY_CODE_YES, KEY_RIGHT, Key::extended(77)},
      {"Home", KEY_CODE_YES, KEY_HOME, Key::extended(71)},
      {"End", KEY_CODE_YES, KEY_END, Key::extended(79)},
      {"PgUp", KEY_CODE_YES, KEY_PPAGE, Key::extended(73)},
      {"PgDn", KEY_CODE_YES, KEY_NPAGE, Key::extended(81)},
      {"Ins", KEY_CODE_YES, KEY_IC, Key::extended(82)},
      {"Del", KEY_CODE_YES, KEY_DC, Key::extended(83)},
      {"Shift+Left", KEY_CODE_YES, KEY_SLEFT, Key::extended(75)},
      {"keypad Enter", KEY_CODE_YES, KEY_ENTER, Key::ordinary(13)},
      {"Backspace key", KEY_CODE_YES, KEY_BACKSPACE, Key::ordinary(8)},
      {"resize is the backend's", KEY_CODE_YES, KEY_RESIZE, std::nullopt},
      {"mouse", KEY_CODE_YES, KEY_MOUSE, std::nullopt},
      {"no key", ERR, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Key> key = decodeKey(c.getResult, c.ch);
    EXPECT_EQ(describe(key), describe(c.expected));
  }
}

TEST(DecodeKey, CodesAssignedAtRunTimeGiveTheirScanCodes) {
  const ModifiedKeyCodes modified{{600, ScanCode::CtrlLeft}, {601, ScanCode::CtrlEnd}};
  EXPECT_EQ(describe(decodeKey(KEY_CODE_YES, 600, modified)), describe(Key::extended(115)));
  EXPECT_EQ(describe(decodeKey(KEY_CODE_YES, 601, modified)), describe(Key::extended(117)));
  EXPECT_EQ(describe(decodeKey(KEY_CODE_YES, 602, modified)), "nothing");
  // A character with the same number is still a character.
  EXPECT_EQ(describe(decodeKey(OK, 600, modified)), "nothing");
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

TEST(EndsControlSequence, FinalBytesOnly) {
  for (wint_t c : {wint_t('~'), wint_t('A'), wint_t('D'), wint_t('@')})
    EXPECT_TRUE(endsControlSequence(c));
  for (wint_t c : {wint_t('1'), wint_t(';'), wint_t('?'), wint_t(' ')})
    EXPECT_FALSE(endsControlSequence(c));
}

// The names looked up at start-up must be real terminfo key names: every one
// of them is described by xterm-256color.
TEST(ModifiedKeyNames, AllKnownToXterm) {
  int error = 0;
  if (setupterm("xterm-256color", STDERR_FILENO, &error) != OK) {
    GTEST_SKIP() << "no terminfo entry for xterm-256color";
  }
  for (const ModifiedKeyName& name : modifiedKeyNames()) {
    SCOPED_TRACE(name.capability);
    const char* value = tigetstr(name.capability);
    EXPECT_TRUE(value != nullptr && value != reinterpret_cast<const char*>(-1));
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) {
      // What ncurses' own decoder would not know, ours gives the same key.
      std::string sequence(value);
      ASSERT_GE(sequence.size(), 3u);
      EXPECT_EQ(describe(decodeControlSequence(sequence[1], sequence.substr(2))),
                describe(Key::extended(name.scanCode)));
    }
  }
  del_curterm(cur_term);
}

}  // namespace
}  // namespace tovak
