// The console's keyboard side: readKey, pollKey, drainKeys, the bell, the
// program's end, and upperCase.
#include "console/text_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/headless.h"
#include "errors/error_codes.h"
#include "text/strings.h"

namespace tovak {
namespace {

using namespace std::string_literals;

TEST(ReadKey, OrdinaryAndExtendedKeys) {
  HeadlessBackend backend("a{ENTER}{ESC}{F1}{#130}{UP}");
  TextConsole console(backend);
  std::vector<std::string> read;
  for (int i = 0; i < 6; ++i) read.push_back(console.readKey());
  // The s suffix keeps the zero byte: a bare "\0" would turn into an empty std::string, which is
  // how pollKey reports that no key is there. {#130} gives character 130, which is 0x82.
  EXPECT_EQ(read, (std::vector<std::string>{"a", "\r", "\x1b", "\0"s, "\x82", "\0"s}));
  EXPECT_EQ(backend.waits(), 6);
}

TEST(ReadKey, AfterAnExtendedKeyTheNextReadWaitsForANewKey) {
  HeadlessBackend backend("{F1}");
  TextConsole console(backend);
  EXPECT_EQ(console.readKey(), "\0"s);
  // The script held one key, so a second read can only end in the backend's exception. A console
  // that had kept the scan code for later would return it here and not throw.
  EXPECT_THROW(console.readKey(), ScriptExhausted) << "the scan code must not be handed out";

  backend.type("{F1}x");
  EXPECT_EQ(console.readKey(), "\0"s);
  EXPECT_EQ(console.readKey(), "x");
}

TEST(ReadKey, RawKeyKeepsTheScanCode) {
  HeadlessBackend backend("{F1}{DEL}q");
  TextConsole console(backend);
  EXPECT_EQ(console.readRawKey(), Key::extended(ScanCode::F1));
  EXPECT_EQ(console.readRawKey(), Key::extended(ScanCode::Del));
  EXPECT_EQ(console.readRawKey(), Key::ordinary('q'));
}

// A backend that records the order of its calls.
class RecordingBackend : public Backend {
 public:
  void present(const Screen& screen) override {
    calls += "present ";
    // The row is copied out at the moment of the call, so later printing cannot alter what the
    // test compares.
    presentedText = rowText(screen, 1);
  }
  Key waitKey(const Screen&) override {
    calls += "wait ";
    return Key::ordinary('k');
  }
  std::optional<Key> pollKey() override {
    calls += "poll ";
    return std::nullopt;
  }
  void bell() override { calls += "bell "; }
  std::string calls;
  std::string presentedText;
};

TEST(ReadKey, TheScreenIsShownBeforeEachWait) {
  RecordingBackend backend;
  TextConsole console(backend);
  console.printText("shown");
  console.readKey();
  console.readRawKey();
  // The exact match also shows that printText does not present the screen by itself and that
  // neither kind of read polls.
  EXPECT_EQ(backend.calls, "present wait present wait ");
  EXPECT_EQ(backend.presentedText, "shown");
}

TEST(PollKey, GivesNothingACharacterOrZeroAndTheScanCode) {
  HeadlessBackend backend;
  backend.typeAhead("{F1}z{ALT-X}{ESC}");
  TextConsole console(backend);
  // Unlike readKey, which reduces an extended key to a single zero, pollKey returns two
  // characters: the zero and then the scan code, 0x3b for F1.
  EXPECT_EQ(console.pollKey(), "\0\x3b"s);
  EXPECT_EQ(console.pollKey(), "z");
  EXPECT_EQ(console.pollKey(), "\0\x2d"s);
  EXPECT_EQ(console.pollKey(), "\x1b");
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(backend.waits(), 0) << "pollKey never waits";
}

TEST(PollKey, DrainKeysDiscardsEverythingTypedAhead) {
  HeadlessBackend backend;
  backend.typeAhead("abc{F1}{F2}{ENTER}");
  TextConsole console(backend);
  console.drainKeys();
  EXPECT_EQ(console.pollKey(), "");
  // Checked after the poll because a drain is carried out by the next read and not by drainKeys
  // itself.
  EXPECT_EQ(backend.keysAhead(), 0u);
  console.drainKeys();  // nothing waiting
  // The drain before this found nothing to discard, and it must not swallow the key that the
  // following wait receives.
  backend.type("n");
  EXPECT_EQ(console.readKey(), "n");
  EXPECT_EQ(backend.waits(), 1);
}

// Keys typed after a drain but before the next read (while the screen is
// still being drawn) are discarded as well; a key typed after that read is
// kept; a drain before a wait discards what was typed ahead, not the key
// the wait gets.
TEST(PollKey, DrainTakesEffectAtTheNextRead) {
  HeadlessBackend backend;
  TextConsole console(backend);
  backend.typeAhead("a");
  console.drainKeys();
  console.printLine("drawing");
  backend.typeAhead("bc");
  console.drainKeys();
  EXPECT_EQ(console.pollKey(), "");
  // The poll above used up the pending drain, so a key that arrives now survives until the next
  // drainKeys.
  backend.typeAhead("d");
  EXPECT_EQ(console.pollKey(), "d");
  backend.typeAhead("e");
  console.drainKeys();
  backend.type("x");
  EXPECT_EQ(console.readKey(), "x");
  EXPECT_EQ(backend.keysAhead(), 0u);
}

TEST(Bell, BeepAndCharacterSevenRingTheTerminal) {
  HeadlessBackend backend;
  TextConsole console(backend);
  int hooked = 0;
  console.onBeep = [&] { ++hooked; };
  console.beep();
  // \a is character 7. It rings and takes no column, so the row reads "ab"; the hook runs along
  // with the terminal's bell, once for each of the two rings.
  console.printText("a\ab");
  EXPECT_EQ(backend.bells(), 2);
  EXPECT_EQ(hooked, 2);
  EXPECT_EQ(rowText(console, 1), "ab");
}

TEST(EndProgram, EndsWithStatusZeroAndKeepsTheScreen) {
  HeadlessBackend backend;
  TextConsole console(backend);
  console.printText("last words");
  // Caught by hand so that the exception's fields can be examined; FAIL covers the case where
  // endProgram comes back.
  try {
    console.endProgram();
    FAIL() << "endProgram returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.report.empty());
  }
  EXPECT_EQ(rowText(console, 1), "last words");
}

TEST(UpperCase, OnlyLettersAToZChange) {
  struct Case {
    std::string in, out;
  };
  // The bytes above 0x7F must pass through whatever the locale, and the last case needs its s
  // suffix so that upperCase is tested beyond an embedded zero.
  const Case cases[] = {
      {"y", "Y"},
      {"", ""},
      {"abcxyz", "ABCXYZ"},
      {"ABC", "ABC"},
      {"a1b2-c_", "A1B2-C_"},
      {"`{@[", "`{@["},  // the neighbours of the letter ranges
      {"\x82", "\x82"},  // é stays é
      {"\x81\x84\xA4", "\x81\x84\xA4"},
      {"\0a"s, "\0A"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(upperCase(c.in), c.out);
  }
}

}  // namespace
}  // namespace tovak
