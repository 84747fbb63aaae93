// The screen model: cursor, pending wrap, print items, zones, tabs, controls,
// scrolling, clearing, row 25 and the refusal of bad positions.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/headless.h"
#include "errors/error_codes.h"

namespace tovak {
namespace {

// Calls a Screen directly, without session or keys, and compares the cells, cursor, window,
// colours and generation it reports afterwards. Much of it turns on the pending wrap: a character
// in column 80 leaves the raw cursor there, and the move to the next row, with any scroll, waits
// until something more is printed. Positions are therefore mostly compared through cursorOf, which
// gives the place where the next character would go, while the raw row and column are read where
// the waiting state itself matters. Tests on LabelledScreen start with a number on every row, so a
// scroll or a clear shows as labels that moved or vanished.
struct Position {
  int row;
  int column;
  bool operator==(const Position&) const = default;
};

// Lets GoogleTest print a position in its messages instead of raw bytes; it has to stay in the
// namespace of Position to be found.
std::ostream& operator<<(std::ostream& out, const Position& p) {
  return out << "(" << p.row << ", " << p.column << ")";
}

// Where the next character will appear, as the screens ask for it.
Position cursorOf(const Screen& s) { return {s.cursorRow(), s.cursorColumn()}; }

// Labels every row of the window with its own number, "r2", "r3", ...
void labelRows(Screen& s, int first, int last) {
  // Each row must lie in the current window or be row 25, or moveCursor throws. No new line
  // follows the label, so the bottom row can be labelled without a scroll.
  for (int row = first; row <= last; ++row) {
    s.moveCursor(row, 1);
    s.printText("r" + std::to_string(row));
  }
}

// A screen whose window is rows 2 to 24 and whose every row is labelled,
// row 1 and row 25 included.
struct LabelledScreen : ::testing::Test {
  // The labels go on before the window is narrowed because row 1 is refused afterwards. The last
  // call leaves the cursor at (2, 1).
  void SetUp() override {
    s.setUpScreen();
    s.resetPrintWindow();
    labelRows(s, 1, 25);
    s.setPrintWindow(2, 24);
  }
  Screen s;
};

TEST(ScreenStart, ModelStartsBlankWithWindowOneToTwentyFour) {
  Screen s;
  EXPECT_EQ(s.windowTop(), 1);
  EXPECT_EQ(s.windowBottom(), 24);
  EXPECT_EQ(cursorOf(s), (Position{1, 1}));
  EXPECT_EQ(s.colours(), (Colours{7, 0}));
  std::string blank;
  for (int row = 0; row < 25; ++row) blank += std::string(80, ' ') + "\n";
  // The snapshot keeps all 80 columns and a line end for each row, unlike rowText, which drops the
  // blanks at the end.
  EXPECT_EQ(snapshot(s), blank);
  EXPECT_EQ(reverseMap(s).find('R'), std::string::npos);
}

TEST(ScreenStart, SetUpScreenBlanksEverythingInNormalColours) {
  Screen s;
  s.resetPrintWindow();
  // Reverse colours, labels and a small window make each thing that setUpScreen must undo differ
  // from its starting value.
  s.setColours(0, 7);
  labelRows(s, 1, 25);
  s.setPrintWindow(3, 20);
  s.setUpScreen();
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(rowText(s, row), "");
    EXPECT_EQ(s.cell(row, 1).colours, (Colours{7, 0}));
  }
  EXPECT_EQ(cursorOf(s), (Position{1, 1}));
  EXPECT_EQ(s.colours(), (Colours{7, 0}));
  EXPECT_EQ(s.windowTop(), 1);
  EXPECT_EQ(s.windowBottom(), 24);
}

TEST(ScreenWrap, EightyCharactersLeaveAWrapPending) {
  Screen s;
  s.printText(std::string(80, 'x'));
  EXPECT_TRUE(s.wrapPending());
  // The raw position stays on the last character written, while the cursor query already answers
  // with the row below.
  EXPECT_EQ(s.rawRow(), 1);
  EXPECT_EQ(s.rawColumn(), 80);
  EXPECT_EQ(cursorOf(s), (Position{2, 1}));
  // This new line uses up the pending wrap instead of adding to it, so the cursor is still on row
  // 2 and not on row 3.
  s.printLine("");
  EXPECT_FALSE(s.wrapPending());
  EXPECT_EQ(cursorOf(s), (Position{2, 1}));
  s.printText("y");
  EXPECT_EQ(rowText(s, 2), "y");
  EXPECT_EQ(rowText(s, 3), "");
}

TEST_F(LabelledScreen, EightyCharactersOnTheBottomRowScrollOnlyAtTheNextCharacter) {
  s.moveCursor(24, 1);
  s.printText(std::string(80, 'b'));
  EXPECT_EQ(rowText(s, 2), "r2") << "nothing may scroll yet";
  EXPECT_EQ(rowText(s, 24), std::string(80, 'b'));
  // There is no row below in the window, so the answer is row 24 itself, where the next character
  // lands after the scroll.
  EXPECT_EQ(cursorOf(s), (Position{24, 1}));
  s.printText("n");
  EXPECT_EQ(rowText(s, 1), "r1");
  EXPECT_EQ(rowText(s, 2), "r3");
  EXPECT_EQ(rowText(s, 23), std::string(80, 'b'));
  EXPECT_EQ(rowText(s, 24), "n");
  EXPECT_EQ(rowText(s, 25), "r25");
  EXPECT_EQ(cursorOf(s), (Position{24, 2}));
}

TEST_F(LabelledScreen, NewLineWithAWrapPendingOnTheBottomRowScrollsOnce) {
  s.moveCursor(24, 1);
  s.printText(std::string(80, 'b'));
  s.printLine("");
  // "r3" and not "r4" on row 2 shows that the pending wrap and the new line together make one
  // scroll.
  EXPECT_EQ(rowText(s, 2), "r3");
  EXPECT_EQ(rowText(s, 3), "r4");
  EXPECT_EQ(rowText(s, 23), std::string(80, 'b'));
  EXPECT_EQ(rowText(s, 24), "");
  EXPECT_EQ(cursorOf(s), (Position{24, 1}));
}

TEST(ScreenWrap, MovingTheCursorDropsAPendingWrap) {
  Screen s;
  s.printText(std::string(80, 'x'));
  s.moveCursor(5, 10);
  EXPECT_FALSE(s.wrapPending());
  s.printText("ab");
  EXPECT_EQ(rowText(s, 5), std::string(9, ' ') + "ab");
  EXPECT_EQ(rowText(s, 2), "");

  // "ab" left the cursor in column 12, and columns 12 to 80 take exactly 69 characters, so the row
  // is full and a wrap is pending again.
  s.printText(std::string(69, 'y'));
  ASSERT_TRUE(s.wrapPending());
  s.moveToColumn(3);
  EXPECT_FALSE(s.wrapPending());
  EXPECT_EQ(cursorOf(s), (Position{6, 3})) << "the row the next character would go to";
  s.printText("c");
  EXPECT_EQ(rowText(s, 6), "  c");
}

TEST_F(LabelledScreen, MoveToColumnAfterAWrapOnTheBottomRowDoesNotScroll) {
  s.moveCursor(24, 1);
  s.printText(std::string(80, 'b'));
  // The pending wrap is settled by the cursor query's rule, which gives row 24 here, and no scroll
  // is made. "new" then overwrites the first three of the 80 characters.
  s.moveToColumn(1);
  s.printText("new");
  EXPECT_EQ(rowText(s, 2), "r2");
  EXPECT_EQ(rowText(s, 24), "new" + std::string(77, 'b'));
}

TEST(ScreenWrap, CursorRowWithAWrapPendingFollowsTheNewLineRule) {
  struct Case {
    const char* name;
    int top, bottom, row;
    int expectedRow;
  };
  // The row after a full one is the next row, but from the window's bottom row it is that row
  // again, and from row 25 outside the window it is the window's bottom row: with window 2 to 20,
  // row 25 leads to row 20.
  const Case cases[] = {
      {"inside the window", 2, 24, 10, 11},
      {"on the window's bottom row", 2, 24, 24, 24},
      {"on row 25 outside the window", 2, 20, 25, 20},
      {"on row 25 inside the window", 1, 25, 25, 25},
      {"on a one-row window", 7, 7, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.setPrintWindow(c.top, c.bottom);
    s.moveCursor(c.row, 1);
    s.printText(std::string(80, 'w'));
    EXPECT_EQ(cursorOf(s), (Position{c.expectedRow, 1}));
    EXPECT_EQ(rowText(s, c.row), std::string(80, 'w')) << "the query must not scroll";
  }
}

TEST(ScreenItems, PrintItemsTakeANewLineWhenTheyDoNotFit) {
  struct Case {
    const char* name;
    int startColumn;
    size_t length;
    int firstRow, firstColumn;  // where the item's first character lands
    Position after;
  };
  // From column 70 there are 11 cells left, so 11 characters stay on row 5 and 12 go to row 6 as a
  // whole. An item longer than a row still starts on a fresh one: 100 characters from column 5
  // fill row 6 and put 20 on row 7, which leaves the cursor at (7, 21).
  const Case cases[] = {
      {"20 characters at column 70", 70, 20, 6, 1, {6, 21}},
      {"11 characters at column 70 fit exactly", 70, 11, 5, 70, {6, 1}},
      {"12 characters at column 70", 70, 12, 6, 1, {6, 13}},
      {"one character at column 80", 80, 1, 5, 80, {6, 1}},
      {"100 characters at column 1 run on", 1, 100, 5, 1, {6, 21}},
      {"100 characters at column 5 start a row, then run on", 5, 100, 6, 1, {7, 21}},
      {"an empty item at column 80", 80, 0, 5, 80, {5, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.moveCursor(5, c.startColumn);
    std::string item;
    // The letters run on from 'a', so an 'a' in the expected first cell shows where the item
    // began.
    for (size_t i = 0; i < c.length; ++i) item += static_cast<char>('a' + i % 26);
    s.printText(item);
    EXPECT_EQ(cursorOf(s), c.after);
    if (c.length > 0) {
      EXPECT_EQ(s.cell(c.firstRow, c.firstColumn).code, 'a');
    }
    // An item that does not fit must move as a whole, without leaving its first part on the old
    // row.
    if (c.firstRow == 6) {
      EXPECT_EQ(rowText(s, 5), "") << "nothing printed before the new line";
    }
  }
}

TEST(ScreenItems, AnItemAfterAPendingWrapStartsTheNextRow) {
  Screen s;
  s.printText(std::string(80, 'x'));
  s.printText("abc");
  EXPECT_EQ(rowText(s, 2), "abc");
  EXPECT_EQ(cursorOf(s), (Position{2, 4}));
  s.printText("");  // an empty item never moves on
  EXPECT_EQ(cursorOf(s), (Position{2, 4}));
}

TEST(ScreenItems, PrintLineOfTheEmptyTextOnlyTakesANewLine) {
  Screen s;
  s.moveCursor(3, 40);
  s.printLine("");
  EXPECT_EQ(cursorOf(s), (Position{4, 1}));
  s.printLine("hello");
  EXPECT_EQ(rowText(s, 4), "hello");
  EXPECT_EQ(cursorOf(s), (Position{5, 1}));
}

TEST(ScreenZones, PrintZonedAdvancesToTheNextZoneOrTheNextRow) {
  struct Case {
    const char* name;
    int startColumn;
    std::string text;
    Position after;
  };
  // Zones start in columns 1, 15, 29, 43 and 57. The advance always moves on, even from the start
  // of a zone: 14 characters from column 1 leave the cursor on 15, so it goes to 29. From column
  // 57 or later there is no further zone and the next row begins.
  const Case cases[] = {
      {"empty at column 1", 1, "", {5, 15}},
      {"empty at column 15", 15, "", {5, 29}},
      {"empty at column 29", 29, "", {5, 43}},
      {"empty at column 43", 43, "", {5, 57}},
      {"empty at column 56", 56, "", {5, 57}},
      {"empty at column 57", 57, "", {6, 1}},
      {"empty at column 70", 70, "", {6, 1}},
      {"a word from column 1", 1, "abc", {5, 15}},
      {"a full zone from column 1 goes on to the zone after", 1, std::string(14, 'z'), {5, 29}},
      {"a word ending on column 57", 50, "1234567", {6, 1}},
      {"a text filling the row", 71, std::string(10, 'f'), {6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.moveCursor(5, c.startColumn);
    s.printZoned(c.text);
    EXPECT_EQ(cursorOf(s), c.after);
    // A row that is exactly full must have taken its new line already, not left it waiting for the
    // next item.
    EXPECT_FALSE(s.wrapPending());
  }
}

TEST(ScreenZones, SuccessiveEmptyZonesFromColumnOne) {
  Screen s;
  s.moveCursor(22, 1);
  std::vector<int> columns;
  for (int i = 0; i < 5; ++i) {
    s.printZoned("");
    columns.push_back(s.cursorColumn());
  }
  // The fifth call finds the cursor in the last zone, at column 57, and goes to column 1 of row
  // 23.
  EXPECT_EQ(columns, (std::vector<int>{15, 29, 43, 57, 1}));
  EXPECT_EQ(s.cursorRow(), 23);
}

TEST(ScreenZones, ZoneBlanksAreWrittenInTheCurrentColours) {
  Screen s;
  s.moveCursor(2, 1);
  s.setColours(0, 7);
  s.printZoned("ab");
  for (int column = 1; column <= 14; ++column) EXPECT_TRUE(s.cell(2, column).colours.isReverse());
  // The blanks stop in front of the next zone, so column 15 keeps its old colours.
  EXPECT_FALSE(s.cell(2, 15).colours.isReverse());
}

TEST(ScreenTabs, TabToAdvancesWithBlanksOrOnTheNextRow) {
  struct Case {
    const char* name;
    int startColumn;
    bool wrapFirst;
    int target;
    Position after;
  };
  // Targets above 80 are reduced first: 150 becomes 70 and 81 becomes 1, while 80 stays 80.
  // Anything below 1 counts as 1. A target left of the cursor is reached on the next row, so 81
  // from column 5 ends at (6, 1), but 0 from column 1 is already there and moves nothing.
  const Case cases[] = {
      {"forward to 70", 5, false, 70, {5, 70}},
      {"already there", 70, false, 70, {5, 70}},
      {"beyond the target", 75, false, 70, {6, 70}},
      {"beyond, to column 1", 75, false, 1, {6, 1}},
      {"target taken modulo 80", 5, false, 150, {5, 70}},
      {"column 81 is column 1", 5, false, 81, {6, 1}},
      {"zero means column 1", 1, false, 0, {5, 1}},
      {"negative means column 1", 3, false, -7, {6, 1}},
      {"with a wrap pending", 1, true, 70, {6, 70}},
      {"with a wrap pending, to column 80", 1, true, 80, {6, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.moveCursor(5, c.startColumn);
    // The full row is printed before the colours change, so reverse cells on row 6 can only be
    // blanks written by tabTo.
    if (c.wrapFirst) s.printText(std::string(80, 'w'));
    s.setColours(0, 7);
    s.tabTo(c.target);
    EXPECT_EQ(cursorOf(s), c.after);
    if (c.after.row == 6) {
      for (int column = 1; column < c.after.column; ++column) {
        EXPECT_TRUE(s.cell(6, column).colours.isReverse()) << "blank at column " << column;
      }
    }
  }
}

TEST(ScreenTabs, TabToFillsTheRowWithBlanksOverOldText) {
  Screen s;
  s.moveCursor(4, 1);
  s.printText(std::string(80, 'o'));
  s.moveCursor(4, 3);
  s.tabTo(70);
  // Columns 3 to 69 are blanked, 67 cells, and the target column itself keeps its old character.
  EXPECT_EQ(rowText(s, 4), "oo" + std::string(67, ' ') + std::string(11, 'o'));
}

TEST(ScreenControls, ControlCodesMoveTheCursorInsideTheWindow) {
  struct Case {
    const char* name;
    int row, column;
    std::string text;
    Position after;
  };
  // Window rows 3 to 20 in every case.
  const Case cases[] = {
      {"tab from column 1", 5, 1, "\t", {5, 9}},
      {"tab from a stop writes a full stop's width", 5, 9, "\t", {5, 17}},
      {"tab from column 12", 5, 12, "\t", {5, 17}},
      {"tab near the end fills the row", 5, 77, "\t", {6, 1}},
      {"line feed", 5, 30, "\n", {6, 1}},
      {"carriage return", 5, 30, "\r", {6, 1}},
      {"home", 9, 30, "\v", {3, 1}},
      {"right", 5, 30, "\x1c", {5, 31}},
      {"right from column 80 to the next row", 5, 80, "\x1c", {6, 1}},
      {"right from column 80 of the bottom row stays", 20, 80, "\x1c", {20, 80}},
      {"right from column 80 of row 25 stays", 25, 80, "\x1c", {25, 80}},
      {"left", 5, 30, "\x1d", {5, 29}},
      {"left from column 1 to the row above", 5, 1, "\x1d", {4, 80}},
      {"left from column 1 of the top row stays", 3, 1, "\x1d", {3, 1}},
      {"up", 5, 30, "\x1e", {4, 30}},
      {"up from the top row stays", 3, 30, "\x1e", {3, 30}},
      {"up from row 25 to the window's edge", 25, 30, "\x1e", {25, 30}},
      {"down", 5, 30, "\x1f", {6, 30}},
      {"down from the bottom row stays", 20, 30, "\x1f", {20, 30}},
      {"moves then a letter", 5, 30, "\x1f\x1fx", {7, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.setPrintWindow(3, 20);
    s.moveCursor(c.row, c.column);
    s.printText(c.text);
    EXPECT_EQ(cursorOf(s), c.after);
  }
}

TEST(ScreenControls, UpFromRowTwentyFiveReachesTheRowAboveWhenItIsInTheWindow) {
  Screen s;
  // The window now ends on row 24, next to row 25, so the same code that did nothing with window 3
  // to 20 moves the cursor up.
  s.setPrintWindow(2, 24);
  s.moveCursor(25, 30);
  s.printText("\x1e");
  EXPECT_EQ(cursorOf(s), (Position{24, 30}));
}

TEST(ScreenControls, MovementControlsWriteNothing) {
  Screen s;
  s.moveCursor(5, 5);
  uint64_t before = s.generation();
  s.printText("\x1c\x1d\x1e\x1f\v\r\n");
  // The generation counts changes to cells, so an equal value shows that the codes wrote no cell
  // at all, not even a blank.
  EXPECT_EQ(s.generation(), before);
  EXPECT_EQ(snapshot(s), snapshot(Screen{}));
}

TEST(ScreenControls, AControlAfterAPendingWrapTakesTheNewLineFirst) {
  Screen s;
  s.moveCursor(5, 1);
  s.printText(std::string(80, 'w'));
  s.printText("\x1c");
  // The wrap is settled first, to (6, 1), and then the code moves one column right. Had the code
  // acted from the old row, the cursor would not be in column 2.
  EXPECT_EQ(cursorOf(s), (Position{6, 2}));

  s.moveCursor(7, 1);
  s.printText(std::string(80, 'w'));
  s.printText("\t");
  EXPECT_EQ(cursorOf(s), (Position{8, 9}));
}

TEST_F(LabelledScreen, FormFeedBlanksTheWindowButNotRowTwentyFive) {
  s.moveCursor(10, 10);
  s.printText("\f");
  EXPECT_EQ(rowText(s, 1), "r1");
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(rowText(s, row), "") << row;
  // This is the difference from clearWindow, which blanks row 25 along with the window.
  EXPECT_EQ(rowText(s, 25), "r25");
  EXPECT_EQ(cursorOf(s), (Position{2, 1}));
}

TEST(ScreenControls, OtherLowCodesAreStoredAsCharacters) {
  Screen s;
  std::string codes;
  // Codes 7, 9 to 13 and 28 to 31 are left out because they act instead of being stored. Zero is
  // included, so the text is built by appending characters; a string literal would end at it.
  for (int code : {0, 1, 2, 3, 4, 5, 6, 8, 14, 15, 16, 20, 26, 27, 127, 128, 205, 255}) {
    codes += static_cast<char>(code);
  }
  s.printText(codes);
  for (size_t i = 0; i < codes.size(); ++i) {
    // Both sides are compared as unsigned bytes, since char may be signed and codes from 128 up
    // would then be negative.
    EXPECT_EQ(s.cell(1, static_cast<int>(i) + 1).code, static_cast<uint8_t>(codes[i])) << i;
  }
  EXPECT_EQ(cursorOf(s), (Position{1, static_cast<int>(codes.size()) + 1}));
}

TEST(ScreenControls, BellCharacterBeepsWithoutTouchingCells) {
  Screen s;
  int beeps = 0;
  // The hook counts both ways to beep, the code in a text and the direct call.
  s.onBeep = [&] { ++beeps; };
  s.moveCursor(3, 3);
  uint64_t before = s.generation();
  s.printText("\a");
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(s.generation(), before);
  EXPECT_EQ(cursorOf(s), (Position{3, 3}));
  s.beep();
  EXPECT_EQ(beeps, 2);
}

TEST_F(LabelledScreen, RowTwentyFiveScrollsTheWindowAboveIt) {
  s.moveCursor(25, 1);
  s.printLine("");
  EXPECT_EQ(rowText(s, 1), "r1");
  EXPECT_EQ(rowText(s, 2), "r3");
  EXPECT_EQ(rowText(s, 23), "r24");
  EXPECT_EQ(rowText(s, 24), "");
  EXPECT_EQ(rowText(s, 25), "r25");
  // A new line from row 25 goes back into the window, to its bottom row, after the rows above have
  // scrolled; row 25 keeps its text.
  EXPECT_EQ(cursorOf(s), (Position{24, 1}));
}

TEST_F(LabelledScreen, TextRunningOffRowTwentyFiveContinuesOnTheWindowBottom) {
  s.moveCursor(25, 75);
  s.printText("0123456789");  // does not fit: new line first, which scrolls
  EXPECT_EQ(rowText(s, 25), "r25");
  EXPECT_EQ(rowText(s, 24), "0123456789");
  EXPECT_EQ(rowText(s, 23), "r24");
}

TEST_F(LabelledScreen, ScrollingKeepsRowsOutsideTheWindowAndBlanksInCurrentColours) {
  s.setPrintWindow(5, 10);
  s.moveCursor(10, 1);
  s.setColours(0, 7);
  s.printLine("");
  EXPECT_EQ(rowText(s, 4), "r4");
  EXPECT_EQ(rowText(s, 5), "r6");
  EXPECT_EQ(rowText(s, 9), "r10");
  EXPECT_EQ(rowText(s, 10), "");
  EXPECT_EQ(rowText(s, 11), "r11");
  for (int column = 1; column <= 80; ++column) EXPECT_TRUE(s.cell(10, column).colours.isReverse());
  // Only the row that comes in at the bottom takes the current colours; the rows that moved up
  // bring their own with them.
  EXPECT_FALSE(s.cell(9, 5).colours.isReverse());
}

TEST(ScreenScroll, OneRowWindowScrollsIntoItself) {
  Screen s;
  s.setPrintWindow(12, 12);
  // The cursor starts on row 12, because setting a window moves it to the window's top. The new
  // line then scrolls the only row away, and "first" with it.
  s.printLine("first");
  EXPECT_EQ(rowText(s, 12), "");
  s.printText("second");
  EXPECT_EQ(rowText(s, 12), "second");
  EXPECT_EQ(rowText(s, 11), "");
  EXPECT_EQ(rowText(s, 13), "");
}

TEST(ScreenScroll, FullScreenWindowScrollsAllTwentyFiveRows) {
  Screen s;
  s.resetPrintWindow();
  labelRows(s, 1, 25);
  s.moveCursor(25, 10);
  s.printLine("");
  EXPECT_EQ(rowText(s, 1), "r2");
  EXPECT_EQ(rowText(s, 24), "r25");
  // Row 25 scrolls here because it is inside the window; with a window ending on row 24 it would
  // keep its text.
  EXPECT_EQ(rowText(s, 25), "");
  EXPECT_EQ(cursorOf(s), (Position{25, 1}));
}

TEST_F(LabelledScreen, ClearWindowBlanksTheWindowAndRowTwentyFive) {
  s.setColours(0, 7);
  s.clearWindow();
  EXPECT_EQ(rowText(s, 1), "r1");
  // Row 1 lies above the window, so neither its text nor its colours may change.
  EXPECT_FALSE(s.cell(1, 40).colours.isReverse());
  for (int row = 2; row <= 25; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(rowText(s, row), "");
    EXPECT_TRUE(s.cell(row, 1).colours.isReverse());
    EXPECT_TRUE(s.cell(row, 80).colours.isReverse());
  }
  EXPECT_EQ(cursorOf(s), (Position{2, 1}));
}

TEST_F(LabelledScreen, ClearWindowOfAMiddleBandKeepsTheRowsAroundIt) {
  s.setPrintWindow(5, 10);
  s.clearWindow();
  for (int row : {1, 2, 3, 4, 11, 24}) EXPECT_EQ(rowText(s, row), "r" + std::to_string(row));
  // Row 25 is blanked even though the window 5 to 10 does not reach it, while rows 11 and 24 in
  // between keep their labels.
  for (int row : {5, 10, 25}) EXPECT_EQ(rowText(s, row), "") << row;
  EXPECT_EQ(cursorOf(s), (Position{5, 1}));
}

TEST_F(LabelledScreen, SetPrintWindowMovesTheCursorAndKeepsTheScreen) {
  std::string before = snapshot(s);
  s.moveCursor(17, 44);
  s.setPrintWindow(3, 24);
  EXPECT_EQ(cursorOf(s), (Position{3, 1}));
  EXPECT_EQ(snapshot(s), before);
  // Fills row 3 to leave a wrap pending, so the next call has one to drop.
  s.printText(std::string(80, 'w'));
  s.resetPrintWindow();
  EXPECT_FALSE(s.wrapPending());
  EXPECT_EQ(cursorOf(s), (Position{1, 1}));
  EXPECT_EQ(s.windowTop(), 1);
  EXPECT_EQ(s.windowBottom(), 25);
}

TEST_F(LabelledScreen, MoveCursorAcceptsTheWindowAndRowTwentyFive) {
  // The four corners of what is allowed; row 25 is accepted although the window ends on row 24.
  for (Position p : {Position{2, 1}, Position{24, 80}, Position{25, 1}, Position{25, 80}}) {
    SCOPED_TRACE(::testing::Message() << p);
    s.moveCursor(p.row, p.column);
    EXPECT_EQ(cursorOf(s), p);
  }
}

// Everything a failed operation could disturb.
struct State {
  std::string screen;
  std::string reverse;
  // The raw position, not the one cursorOf derives: a wrap that was lost or settled by mistake
  // could otherwise give the same answer.
  int row, column;
  bool wrap;
  int top, bottom;
  Colours colours;
  bool operator==(const State&) const = default;
};

State stateOf(const Screen& s) {
  return {snapshot(s),     reverseMap(s), s.rawRow(),       s.rawColumn(),
          s.wrapPending(), s.windowTop(), s.windowBottom(), s.colours()};
}

TEST_F(LabelledScreen, BadArgumentsRaiseErrorFiveAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> call;
  };
  // Values just past each limit: rows stop at 25, columns run from 1 to 80, foregrounds from 0 to
  // 15 and backgrounds from 0 to 7.
  const Case cases[] = {
      {"row above the window", [](Screen& t) { t.moveCursor(1, 1); }},
      {"row 0", [](Screen& t) { t.moveCursor(0, 1); }},
      {"row 26", [](Screen& t) { t.moveCursor(26, 1); }},
      {"column 0", [](Screen& t) { t.moveCursor(10, 0); }},
      {"column 81", [](Screen& t) { t.moveCursor(10, 81); }},
      {"to column 0", [](Screen& t) { t.moveToColumn(0); }},
      {"to column 81", [](Screen& t) { t.moveToColumn(81); }},
      {"window top 0", [](Screen& t) { t.setPrintWindow(0, 24); }},
      {"window top after bottom", [](Screen& t) { t.setPrintWindow(10, 9); }},
      {"window bottom 26", [](Screen& t) { t.setPrintWindow(1, 26); }},
      {"foreground 16", [](Screen& t) { t.setColours(16, 0); }},
      {"background 8", [](Screen& t) { t.setColours(7, 8); }},
      {"negative foreground", [](Screen& t) { t.setColours(-1, 0); }},
  };
  s.setPrintWindow(3, 20);
  s.setColours(0, 7);
  s.moveCursor(12, 1);
  s.printText(std::string(80, 'w'));  // a pending wrap must survive too
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, so a call that does disturb the screen fails its own case and not
    // the ones after it.
    State before = stateOf(s);
    try {
      c.call(s);
      ADD_FAILURE() << "no error raised";
    } catch (const TovakError& e) {
      EXPECT_EQ(e.code(), ErrorCode::IllegalFunctionCall);
    }
    EXPECT_TRUE(stateOf(s) == before);
  }
  // Row 2 lies outside the window 3-20 as well.
  EXPECT_THROW(s.moveCursor(2, 1), TovakError);
  EXPECT_THROW(s.moveCursor(21, 1), TovakError);
}

TEST(ScreenColours, CharactersTakeTheCurrentColours) {
  Screen s;
  s.setColours(0, 7);
  s.printText("rev");
  s.setColours(7, 0);
  s.printText("n");
  // One mark for each cell: three reverse, then the "n" in normal colours and a blank that was
  // never written.
  EXPECT_EQ(reverseMap(s).substr(0, 5), "RRR..");
  EXPECT_EQ(s.cell(1, 1).colours, (Colours{0, 7}));
  EXPECT_EQ(s.cell(1, 4).colours, (Colours{7, 0}));
}

TEST(ScreenGeneration, CountsCellChangesOnly) {
  Screen s;
  uint64_t start = s.generation();
  s.moveCursor(3, 3);
  s.setColours(0, 7);
  s.setPrintWindow(2, 20);
  // Moving the cursor, choosing colours and setting a window change what later prints do, but no
  // cell, so the count must stand still.
  EXPECT_EQ(s.generation(), start);
  s.printText("a");
  uint64_t afterChar = s.generation();
  EXPECT_GT(afterChar, start);
  s.clearWindow();
  EXPECT_GT(s.generation(), afterChar);
}

// A text that fits its row, printed as one item and a character at a time,
// leaves the same screen: long runs are stored many cells at once (in
// blocks that may overlap at the end), and a control code among them must
// still act where it stands, from any column.
TEST(ScreenItems, ARunStoresWhatItsCharactersStoreOneByOne) {
  // The fixed seed gives the same texts on every run, so a failing trial number can be reproduced.
  std::mt19937 random(11);
  for (int trial = 0; trial < 1200; ++trial) {
    SCOPED_TRACE(trial);
    const bool glyphs = trial % 2 == 1;
    const int column = trial < 400 ? 1 : 1 + static_cast<int>(random() % ScreenColumns);
    const unsigned controls = trial % 3 == 0 ? 8 : 40;  // one code in so many is below 32
    // The length is at most 81 - column, just enough to fill the row: up to 80 characters from
    // column 1, at most one from column 80. A longer text would start a new row when printed whole
    // but not when printed singly, and the two screens would rightly differ.
    std::string text(random() % (82 - column), ' ');
    for (char& c : text) {
      // With 8 choices about one character in eight is a control code, which breaks the text into
      // short runs; with 40 the runs between them are mostly long.
      const unsigned pick = random() % controls;
      c = static_cast<char>(pick == 0   ? random() % 32
                            : pick == 1 ? 128 + random() % 128
                                        : 32 + random() % 95);
    }
    Screen whole, single;
    const int foreground = static_cast<int>(random() % 16),
              background = static_cast<int>(random() % 8);
    // Both screens start with the same colours and position, so a difference can come only from
    // the way the text was printed.
    for (Screen* screen : {&whole, &single}) {
      screen->setUpScreen();
      screen->setColours(foreground, background);
      screen->moveCursor(3, column);
    }
    glyphs ? whole.printGlyphs(text) : whole.printText(text);
    for (char c : text)
      glyphs ? single.printGlyphs(std::string(1, c)) : single.printText(std::string(1, c));
    for (int row = 1; row <= ScreenRows; ++row) {
      for (int column = 1; column <= ScreenColumns; ++column) {
        // Compares whole cells, colours included, and over every row, since control codes can move
        // the printing away from row 3.
        ASSERT_EQ(whole.cell(row, column), single.cell(row, column)) << row << "," << column;
      }
    }
    // The raw position and the wrap flag are compared as well, because two screens with equal
    // cells could still print their next character in different places.
    EXPECT_EQ(whole.rawRow(), single.rawRow());
    EXPECT_EQ(whole.rawColumn(), single.rawColumn());
    EXPECT_EQ(whole.wrapPending(), single.wrapPending());
  }
}

}  // namespace
}  // namespace tovak
