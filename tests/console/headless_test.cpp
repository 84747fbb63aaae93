// The headless backend: scripted keys and the screen read as text.
#include "console/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/screen.h"
#include "text/cp437.h"

namespace tovak {
namespace {

// The constructor's script and the keys added by type and push form one queue, so the waits hand
// out a, b, F1 and c in that order.
TEST(HeadlessKeys, ScriptedKeysArriveOnlyWhenWaitedFor) {
  HeadlessBackend backend("ab");
  Screen screen;
  backend.type("{F1}");
  backend.push(Key::ordinary('c'));
  EXPECT_FALSE(backend.pollKey().has_value()) << "a poll never takes a scripted key";
  EXPECT_EQ(backend.waitKey(screen), Key::ordinary('a'));
  EXPECT_EQ(backend.waitKey(screen), Key::ordinary('b'));
  EXPECT_EQ(backend.waitKey(screen), Key::extended(ScanCode::F1));
  EXPECT_EQ(backend.waitKey(screen), Key::ordinary('c'));
  EXPECT_THROW(backend.waitKey(screen), ScriptExhausted);
  // The wait that threw counts too: four keys delivered and one failed wait make 5.
  EXPECT_EQ(backend.waits(), 5);
}

// Only the typed-ahead keys answer a poll: x goes to the poll, y to the wait, and the next poll
// finds nothing although s is still scripted.
TEST(HeadlessKeys, KeysTypedAheadArePolledAndComeBeforeTheScript) {
  HeadlessBackend backend("s");
  Screen screen;
  backend.typeAhead("xy");
  EXPECT_EQ(backend.pollKey(), Key::ordinary('x'));
  EXPECT_EQ(backend.waitKey(screen), Key::ordinary('y'));
  EXPECT_FALSE(backend.pollKey().has_value());
  EXPECT_EQ(backend.waitKey(screen), Key::ordinary('s'));
}

TEST(HeadlessScreen, SnapshotIsTwentyFiveLinesOfEightyGlyphs) {
  Screen screen;
  screen.resetPrintWindow();
  screen.printText(utf8ToCp437("╔══╗ π"));
  screen.moveCursor(25, 80);
  screen.printText("z");
  screen.moveCursor(3, 1);
  // The length 2 is needed: without it the string would end at code 0 and come out empty.
  screen.printText(std::string("\0\x1a", 2));
  std::string text = snapshot(screen);

  size_t lines = 0, start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    EXPECT_EQ(cp437StringToUtf8(utf8ToCp437(line)), line);
    // Counted in code page bytes, one to a glyph; in UTF-8 a box glyph takes three bytes.
    EXPECT_EQ(utf8ToCp437(line).size(), 80u) << "line " << lines + 1;
    ++lines;
  }
  EXPECT_EQ(lines, 25u);
  EXPECT_EQ(start, text.size()) << "the last line ends with a newline";
  EXPECT_EQ(text.substr(0, text.find('\n')), "╔══╗ π" + std::string(74, ' '));
  EXPECT_EQ(rowText(screen, 25), std::string(79, ' ') + "z");
  EXPECT_EQ(rowText(screen, 3), " →") << "code 0 shows as a blank";
  EXPECT_EQ(rowText(screen, 2), "");
}

TEST(HeadlessScreen, RowTextKeepsInnerBlanksAndDropsTrailingOnes) {
  Screen screen;
  screen.printText("  a  b   ");
  EXPECT_EQ(rowText(screen, 1), "  a  b");
}

TEST(HeadlessScreen, ReverseMapMarksReverseCells) {
  Screen screen;
  screen.moveCursor(2, 3);
  screen.setColours(0, 7);
  screen.printText("RR");
  screen.setColours(7, 0);
  screen.printText("n");
  std::string map = reverseMap(screen);
  ASSERT_EQ(map.size(), 25u * 81u);
  // Each row is 80 marks and a newline, so row 2 starts at offset 81; columns 3 and 4 give 2 + 2 +
  // 76 marks.
  EXPECT_EQ(map.substr(81, 81), "..RR" + std::string(76, '.') + "\n");
  EXPECT_EQ(std::count(map.begin(), map.end(), 'R'), 2);
}

}  // namespace
}  // namespace tovak
