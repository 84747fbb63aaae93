// The frame writer: what it sends for a first frame, for changes, for
// colours, and at the last cell, with readable stand-ins for the terminal's
// sequences.
#include "console/frame_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace tovak::test {
namespace {

// Moves show as <row,column>, colours as <fg/bg>, a clear as <CLR>, the
// colour reset as <R>; codes 32-126 as themselves, others as {code}.
TerminalCodes fakeCodes() {
  TerminalCodes codes;
  codes.moveTo = [](int row, int column) {
    return "<" + std::to_string(row) + "," + std::to_string(column) + ">";
  };
  codes.colours = [](Colours c) {
    return "<" + std::to_string(c.foreground) + "/" + std::to_string(c.background) + ">";
  };
  codes.clearScreen = "<CLR>";
  codes.resetColours = "<R>";
  for (int code = 0; code < 256; ++code) {
    codes.glyphs[static_cast<size_t>(code)] = code >= 32 && code < 127
                                                  ? std::string(1, static_cast<char>(code))
                                                  : "{" + std::to_string(code) + "}";
  }
  return codes;
}

// A blank screen with the cursor home, and a writer that has sent it.
struct Sent {
  explicit Sent(TerminalCodes codes = fakeCodes()) : writer(std::move(codes)) {
    screen.setUpScreen();
    first = writer.frame(screen, true);
  }
  Screen screen;
  FrameWriter writer;
  std::string first;
};

TEST(FrameWriterTest, FirstFrameClearsInNormalColoursAndSendsOnlyWhatIsNotBlank) {
  Sent sent;
  EXPECT_EQ(sent.first, "<7/0><CLR><1,1>");
  sent.screen.moveCursor(3, 5);
  sent.screen.printText("ab");
  EXPECT_EQ(sent.writer.frame(sent.screen, true), "<7/0><CLR><3,5>ab<3,7>");
}

TEST(FrameWriterTest, AnUnchangedScreenSendsOnlyTheCursor) {
  Sent sent;
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<1,1>");
  sent.screen.moveCursor(24, 80);
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<24,80>");
}

TEST(FrameWriterTest, ChangesAreSentOnceEach) {
  Sent sent;
  sent.screen.moveCursor(10, 20);
  sent.screen.printText("X");
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<10,20>X<10,21>");
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<10,21>");
  sent.screen.moveCursor(10, 20);
  sent.screen.printText(" ");  // back to what the terminal showed first
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<10,20> <10,21>");
}

TEST(FrameWriterTest, ShortUnchangedRunsAreResentLongOnesMovedOver) {
  Sent sent;
  sent.screen.moveCursor(5, 1);
  sent.screen.printText("A");
  sent.screen.moveCursor(5, 10);  // 8 unchanged cells between: resent
  sent.screen.printText("B");
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<5,1>A        B<5,11>");
  sent.screen.moveCursor(6, 1);
  sent.screen.printText("C");
  sent.screen.moveCursor(6, 11);  // 9 unchanged cells between: moved over
  sent.screen.printText("D");
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<6,1>C<6,11>D<6,12>");
}

TEST(FrameWriterTest, ColoursAreSetWhereTheyChange) {
  Sent sent;
  sent.screen.moveCursor(2, 1);
  sent.screen.printText("a");
  sent.screen.setColours(0, 7);
  sent.screen.printText("bc");
  sent.screen.setColours(7, 0);
  sent.screen.printText("d");
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<2,1>a<0/7>bc<7/0>d<2,5>");
}

TEST(FrameWriterTest, MovesAfterColoursResetThemWhereTheTerminalNeedsIt) {
  TerminalCodes codes = fakeCodes();
  codes.moveNeedsReset = true;
  Sent sent(codes);
  sent.screen.moveCursor(2, 1);
  sent.screen.printText("a");
  sent.screen.moveCursor(4, 1);
  sent.screen.printText("b");
  EXPECT_EQ(sent.first, "<7/0><CLR><R><1,1>");
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<2,1><7/0>a<R><4,1><7/0>b<R><4,2>");
}

// Where writing the last cell would scroll the terminal, it is drawn by
// inserting the cell before it in front of its glyph, or left out where the
// terminal cannot insert; in a window larger than the screen it cannot
// scroll and is written as it is.
TEST(FrameWriterTest, TheLastCellIsInsertedOrLeftOutWhereWritingItWouldScroll) {
  struct Case {
    const char* what;
    bool wraps;
    const char* insertCharacter;
    bool insertMode;
    bool endsWindow;
    const char* sent;
  };
  const Case cases[] = {
      {"no wrap at the last cell", false, "<ICH>", true, true, "<25,79>yz<1,1>"},
      {"no way to insert", true, "", false, true, "<25,79>y<1,1>"},
      {"one character inserted", true, "<ICH>", true, true, "<25,79>z<25,79><ICH>y<1,1>"},
      {"insert mode", true, "", true, true, "<25,79>z<25,79><SMIR>y<RMIR><1,1>"},
      {"a larger window", true, "<ICH>", true, false, "<25,79>yz<1,1>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalCodes codes = fakeCodes();
    codes.lastCellWraps = c.wraps;
    codes.insertCharacter = c.insertCharacter;
    if (c.insertMode) {
      codes.enterInsertMode = "<SMIR>";
      codes.exitInsertMode = "<RMIR>";
    }
    Sent sent(codes);
    sent.writer.lastCellEndsWindow(c.endsWindow);
    sent.screen.resetPrintWindow();
    sent.screen.moveCursor(25, 79);
    sent.screen.printText("yz");
    sent.screen.moveCursor(1, 1);
    EXPECT_EQ(sent.writer.frame(sent.screen, false), c.sent);
    // The terminal is known to show both cells now.
    EXPECT_EQ(sent.writer.frame(sent.screen, false), "<1,1>");
  }
}

// The cursor is hidden before the cells change and shown once it stands
// where it belongs; each only when the model's choice changes, and again
// after a whole frame (the terminal may have been reset).
TEST(FrameWriterTest, TheCursorIsHiddenOrShownAsTheModelHasIt) {
  TerminalCodes codes = fakeCodes();
  codes.hideCursor = "<HIDE>";
  codes.showCursor = "<SHOW>";
  Sent sent(codes);
  EXPECT_EQ(sent.first, "<HIDE><7/0><CLR><1,1>");
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<1,1>");
  sent.screen.setCursorShown(true);
  sent.screen.moveCursor(3, 5);
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<3,5><SHOW>");
  sent.screen.printText("a");
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<3,5>a<3,6>");
  EXPECT_EQ(sent.writer.frame(sent.screen, true), "<7/0><CLR><3,5>a<3,6><SHOW>");
  sent.screen.setCursorShown(false);
  sent.screen.printText("b");
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<HIDE><3,6>b<3,7>");
}

// In a window one row short the terminal's first row shows the model's
// row 2: row 1 is never sent, every row moves up one, and a cursor on
// row 1 is hidden rather than put on a row that shows something else.
TEST(FrameWriterTest, AWindowOneRowShortShowsRowsTwoToTwentyFive) {
  TerminalCodes codes = fakeCodes();
  codes.hideCursor = "<HIDE>";
  codes.showCursor = "<SHOW>";
  Sent sent(codes);
  sent.writer.showFrom(2);
  sent.screen.resetPrintWindow();
  sent.screen.printText("title");
  sent.screen.moveCursor(2, 1);
  sent.screen.printText("second");
  sent.screen.moveCursor(25, 3);
  sent.screen.printText("last");
  sent.screen.setCursorShown(true);
  sent.screen.moveCursor(25, 1);
  EXPECT_EQ(sent.writer.frame(sent.screen, true), "<7/0><CLR><1,1>second<24,3>last<24,1><SHOW>");
  sent.screen.moveCursor(1, 1);
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<HIDE>");
  sent.writer.showFrom(1);
  EXPECT_EQ(sent.writer.frame(sent.screen, true),
            "<7/0><CLR><1,1>title<2,1>second<25,3>last<1,1><SHOW>");
}

// ANSI moves are made by the writer itself, to the rows of the terminal:
// one and two digits, and one row up while the terminal shows from row 2.
TEST(FrameWriterTest, AnsiMovesGoToTheRowsOfTheTerminal) {
  TerminalCodes codes = fakeCodes();
  codes.ansiMoves = true;
  Sent sent(codes);
  EXPECT_EQ(sent.first, "<7/0><CLR>\x1b[1;1H");
  sent.screen.moveCursor(3, 5);
  sent.screen.printText("ab");
  sent.screen.moveCursor(25, 79);
  sent.screen.printText("z");
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "\x1b[3;5Hab\x1b[25;79Hz\x1b[25;80H");
  sent.writer.showFrom(2);
  EXPECT_EQ(sent.writer.frame(sent.screen, true), "<7/0><CLR>\x1b[2;5Hab\x1b[24;79Hz\x1b[24;80H");
  sent.writer.showFrom(1);
  sent.screen.moveCursor(12, 10);
  EXPECT_EQ(sent.writer.frame(sent.screen, true), "<7/0><CLR>\x1b[3;5Hab\x1b[25;79Hz\x1b[12;10H");
}

// Rows the screen left alone since the last frame are not sent again; a
// frame of another screen, or one after the first row shown moved, sends
// every row that differs, even rows the screen itself did not change.
TEST(FrameWriterTest, OnlyAnotherScreenOrFirstRowComparesTheRowsLeftAlone) {
  Sent sent;
  sent.screen.moveCursor(3, 1);
  sent.screen.printText("three" + std::string(160, 'x'));
  sent.screen.moveCursor(1, 1);
  EXPECT_EQ(sent.writer.frame(sent.screen, false).substr(0, 10), "<3,1>three");
  sent.screen.moveCursor(5, 1);
  sent.screen.printText("five");
  EXPECT_EQ(sent.writer.frame(sent.screen, false), "<5,1>five<5,5>");

  // Its rows 3 to 5 are older than the last frame, its generation newer.
  Screen other;
  other.setUpScreen();
  for (int count = 0; count < 100; ++count) {
    other.moveCursor(7, 1);
    other.printText("seven");
  }
  ASSERT_GT(other.generation(), sent.screen.generation());
  EXPECT_EQ(sent.writer.frame(other, false), std::string("<3,1>") + std::string(80, ' ') + "<4,1>" +
                                                 std::string(80, ' ') +
                                                 "<5,1>     <7,1>seven<7,6>");

  sent.writer.showFrom(2);
  sent.writer.frame(other, true);
  other.moveCursor(1, 1);
  other.printText("one");
  other.moveCursor(7, 1);
  EXPECT_EQ(sent.writer.frame(other, false), "<6,1>");
  sent.writer.showFrom(1);
  EXPECT_EQ(sent.writer.frame(other, false), "<1,1>one<7,1>");
}

// The last row that shows something, counted on the terminal: a glyph, or
// a blank in a background other than black.
TEST(FrameWriterTest, TheLastUsedRowIsTheLowestRowWithSomethingOnIt) {
  Sent sent;
  EXPECT_EQ(sent.writer.lastUsedRow(), 0);
  sent.screen.moveCursor(5, 80);
  sent.screen.printText("x");
  sent.writer.frame(sent.screen, false);
  EXPECT_EQ(sent.writer.lastUsedRow(), 5);
  sent.screen.moveCursor(20, 1);
  sent.screen.setColours(0, 7);
  sent.screen.printText(" ");
  sent.writer.frame(sent.screen, false);
  EXPECT_EQ(sent.writer.lastUsedRow(), 20);
  sent.writer.showFrom(2);
  sent.writer.frame(sent.screen, true);
  EXPECT_EQ(sent.writer.lastUsedRow(), 19);
  sent.screen.setColours(7, 0);
  sent.screen.resetPrintWindow();
  sent.screen.clearWindow();
  sent.writer.frame(sent.screen, false);
  EXPECT_EQ(sent.writer.lastUsedRow(), 0);
}

// A terminal that obeys the codes of `replayCodes`: every sequence starts
// with ESC (moves as ESC < row , column > or ESC [ row ; column H, colours
// as ESC ( fg / bg ), ESC C clears, ESC R resets the colours); printable
// ASCII shows as itself and every other code as ESC { code }. So a run of
// frames can be replayed and what it leaves set beside the model.
// With `longColours` the colour codes are padded with zeros to more than
// 32 bytes.
TerminalCodes replayCodes(bool ansiMoves, bool longColours = false) {
  TerminalCodes codes;
  codes.ansiMoves = ansiMoves;
  codes.moveTo = [](int row, int column) {
    return "\x1b<" + std::to_string(row) + "," + std::to_string(column) + ">";
  };
  codes.colours = [longColours](Colours c) {
    return "\x1b(" + std::string(longColours ? 30 : 0, '0') + std::to_string(c.foreground) + "/" +
           std::to_string(c.background) + ")";
  };
  codes.clearScreen =
      "\x1b"
      "C";
  codes.resetColours = "\x1bR";
  for (int code = 0; code < 256; ++code) {
    codes.glyphs[static_cast<size_t>(code)] = code >= 32 && code < 127
                                                  ? std::string(1, static_cast<char>(code))
                                                  : "\x1b{" + std::to_string(code) + "}";
  }
  return codes;
}

struct ReplayTerminal {
  std::array<std::array<Cell, ScreenColumns>, ScreenRows> cells{};
  int row = 1, column = 1;
  Colours colours{};

  // The number from `at` up to `stop`; `at` moves past `stop`.
  static int number(std::string_view bytes, size_t& at, char stop) {
    const size_t end = bytes.find(stop, at);
    const int value = std::stoi(std::string(bytes.substr(at, end - at)));
    at = end + 1;
    return value;
  }

  void show(int code) {
    ASSERT_TRUE(row >= 1 && row <= ScreenRows && column >= 1 && column <= ScreenColumns);
    cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] =
        Cell{static_cast<uint8_t>(code), colours};
    ++column;
  }

  void obey(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
      if (bytes[at] != '\x1b') {
        const auto code = static_cast<uint8_t>(bytes[at++]);
        // Any other code comes as ESC { code }: a raw byte of it is a
        // glyph sent wrongly.
        ASSERT_TRUE(code >= 32 && code < 127) << "raw byte " << int{code} << " at " << at - 1;
        show(code);
        if (testing::Test::HasFatalFailure()) return;
        continue;
      }
      ASSERT_LT(at + 1, bytes.size());
      const char kind = bytes[at + 1];
      at += 2;
      switch (kind) {
        case 'C':
          for (auto& line : cells) line.fill(Cell{32, colours});
          break;
        case 'R': colours = Colours{}; break;
        case '[':
          row = number(bytes, at, ';');
          column = number(bytes, at, 'H');
          break;
        case '<':
          row = number(bytes, at, ',');
          column = number(bytes, at, '>');
          break;
        case '(':
          colours.foreground = static_cast<uint8_t>(number(bytes, at, '/'));
          colours.background = static_cast<uint8_t>(number(bytes, at, ')'));
          break;
        case '{':
          show(number(bytes, at, '}'));
          if (testing::Test::HasFatalFailure()) return;
          break;
        default: FAIL() << "unknown sequence at byte " << at;
      }
    }
  }
};

// Random screens, one frame after another, in every mode of the terminal
// (moves ANSI or not, colours reset before moves, a last cell that wraps,
// short or long colour codes): what the frames leave on the terminal is
// the model's screen, cell for cell (the last cell aside where writing it
// would scroll), and the cursor stands where the model has it. The screens change in print windows
// that scroll, on row 25, and in cells changed and put back before the frame; some frames follow no
// change at all.
TEST(FrameWriterTest, EveryFrameBringsTheTerminalToTheModel) {
  std::mt19937 random(7);
  for (int mode = 0; mode < 16; ++mode) {
    SCOPED_TRACE(mode);
    TerminalCodes codes = replayCodes((mode & 1) != 0, (mode & 8) != 0);
    codes.moveNeedsReset = (mode & 2) != 0;
    codes.lastCellWraps = (mode & 4) != 0;
    FrameWriter writer(codes);
    Screen screen;
    screen.setUpScreen();
    ReplayTerminal terminal;
    for (int frame = 0; frame < 300; ++frame) {
      const int changes = random() % 6 == 0 ? 0 : static_cast<int>(random() % 12);
      for (int change = changes; change > 0; --change) {
        switch (random() % 8) {
          case 0:
            screen.setColours(static_cast<int>(random() % 16), static_cast<int>(random() % 8));
            break;
          case 1: {
            const int rows = screen.windowBottom() - screen.windowTop() + 1;
            const int row = random() % 8 == 0
                                ? ScreenRows
                                : screen.windowTop() + static_cast<int>(random() % rows);
            screen.moveCursor(row, 1 + static_cast<int>(random() % 80));
            break;
          }
          case 2: {
            // Printable ASCII only, any code, or runs of a code above 127
            // (a border) with now and then another code.
            std::string text(random() % 100, ' ');
            const unsigned kind = random() % 3;
            const auto border = static_cast<char>(128 + random() % 128);
            for (char& c : text) {
              c = static_cast<char>(kind == 0   ? 32 + random() % 95
                                    : kind == 1 ? random() % 256
                                                : (random() % 20 == 0 ? random() % 256 : border));
            }
            screen.printGlyphs(text);
            break;
          }
          case 3:
            screen.printLine(std::string(random() % 20, static_cast<char>('a' + random() % 2)));
            break;
          case 4: {
            const int top = 1 + static_cast<int>(random() % 25);
            screen.setPrintWindow(top, top + static_cast<int>(random() % (26 - top)));
            break;
          }
          case 5: {
            // A cell changed and put back as it was, in its own colours.
            const int row = screen.cursorRow(), column = screen.cursorColumn();
            const Cell was = screen.cell(row, column);
            const Colours colours = screen.colours();
            screen.printGlyphs("#");
            screen.moveCursor(row, column);
            screen.setColours(was.colours.foreground, was.colours.background);
            screen.printGlyphs(std::string(1, static_cast<char>(was.code)));
            screen.setColours(colours.foreground, colours.background);
            break;
          }
          case 6:
            for (int line = static_cast<int>(random() % 30); line > 0; --line) {
              screen.printLine(std::to_string(random()));
            }
            break;
          default:
            if (random() % 8 == 0) screen.clearWindow();
        }
      }
      screen.setCursorShown(random() % 2 == 0);
      const bool whole = frame == 0 || random() % 20 == 0;
      terminal.obey(writer.frame(screen, whole));
      if (HasFatalFailure()) return;
      for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
          if (codes.lastCellWraps && row == ScreenRows && column == ScreenColumns) continue;
          const Cell& shown =
              terminal.cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
          ASSERT_EQ(shown, screen.cell(row, column))
              << "frame " << frame << ", row " << row << ", column " << column;
        }
      }
      ASSERT_EQ(terminal.row, screen.cursorRow());
      ASSERT_EQ(terminal.column, screen.cursorColumn());
    }
  }
}

}  // namespace
}  // namespace tovak::test
