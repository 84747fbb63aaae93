// The key notation of the scripted tests and the queue of typed keys.
#include "console/key_notation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tovak {
namespace {

// Checks how parseKeys turns a notation string into Key values and how KeyQueue hands keys back
// first in, first out. The helpers ord and ext build the expected keys, so a comparison covers the
// extended flag as well as the code.
Key ord(uint8_t code) { return Key::ordinary(code); }
Key ext(uint8_t scan) { return Key::extended(scan); }

TEST(KeyNotation, NamesAndPlainCharacters) {
  struct Case {
    std::string notation;
    std::vector<Key> keys;
  };
  // Names match in either case. A bare opening brace starts a name, so the character itself is
  // written {LBRACE}, while a closing brace outside a name stands for itself. A control letter
  // gives its place in the alphabet: A is 1, Z is 26.
  const Case cases[] = {
      {"", {}},
      {"7{ENTER}", {ord('7'), ord(13)}},
      {"{F1}", {ext(59)}},
      {"{ESC}y", {ord(27), ord('y')}},
      {"{SPACE}{BS}{TAB}", {ord(32), ord(8), ord(9)}},
      {"{CTRL-C}", {ord(3)}},
      {"{CTRL-A}{CTRL-Z}", {ord(1), ord(26)}},
      {"{ALT-X}{ALT-A}{ALT-Q}", {ext(45), ext(30), ext(16)}},
      {"{F10}{F11}{F12}", {ext(68), ext(133), ext(134)}},
      {"{UP}{DOWN}{LEFT}{RIGHT}", {ext(72), ext(80), ext(75), ext(77)}},
      {"{HOME}{END}{PGUP}{PGDN}{INS}{DEL}", {ext(71), ext(79), ext(73), ext(81), ext(82), ext(83)}},
      {"{CTRL-LEFT}{CTRL-RIGHT}{CTRL-END}", {ext(115), ext(116), ext(117)}},
      {"{#130}{#1}{#255}", {ord(130), ord(1), ord(255)}},
      {"{LBRACE}}", {ord('{'), ord('}')}},
      {"{enter}{f1}{Alt-x}", {ord(13), ext(59), ext(45)}},
      {"a b", {ord('a'), ord(' '), ord('b')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notation);
    EXPECT_EQ(parseKeys(c.notation), c.keys);
  }
}

TEST(KeyNotation, BadNotationIsRefused) {
  // 0 and 256 lie just outside the accepted codes 1 to 255.
  for (const char* notation : {"{", "{ENTER", "{}", "{F13}", "{NOPE}", "{#0}", "{#256}", "{#}",
                               "{#12a}", "{ALT-1}", "{CTRL-}", "{ALT-XY}"}) {
    SCOPED_TRACE(notation);
    EXPECT_THROW(parseKeys(notation), std::invalid_argument);
  }
}

TEST(KeyNotation, F1IsAnExtendedKeyNotTheCharacter59) {
  std::vector<Key> keys = parseKeys("{F1};");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_TRUE(keys[0].isExtended());
  EXPECT_FALSE(keys[1].isExtended());
  // Both codes are 59, the semicolon's character code, so only the extended flag keeps the two
  // keys apart.
  EXPECT_EQ(keys[0].code, keys[1].code);
  EXPECT_NE(keys[0], keys[1]);
}

TEST(KeyQueue, KeysComeOutInTheOrderTyped) {
  KeyQueue queue;
  // Popping an empty queue yields no value instead of throwing.
  EXPECT_FALSE(queue.pop().has_value());
  queue.push(parseKeys("ab"));
  queue.push(Key::extended(ScanCode::F1));
  EXPECT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue.pop(), ord('a'));
  EXPECT_EQ(queue.pop(), ord('b'));
  EXPECT_EQ(queue.pop(), ext(ScanCode::F1));
  EXPECT_TRUE(queue.empty());
  EXPECT_FALSE(queue.pop().has_value());
}

}  // namespace
}  // namespace tovak
