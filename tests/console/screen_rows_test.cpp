// The generations of the screen's rows: a row that shows other cells than
// at some moment has a generation above that moment's, and a row that was
// left alone keeps its own (a backend skips such rows).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/screen.h"

namespace tovak {
namespace {

// The screen's cells and generation at one moment.
struct Moment {
  std::array<std::array<Cell, ScreenColumns>, ScreenRows> rows;
  uint64_t generation;
};

Moment momentOf(const Screen& s) {
  Moment moment{{}, s.generation()};
  for (int row = 1; row <= ScreenRows; ++row) moment.rows[row - 1] = s.rowCells(row);
  return moment;
}

// The rows' generations, rows 1-25.
std::vector<uint64_t> rowGenerations(const Screen& s) {
  std::vector<uint64_t> generations;
  for (int row = 1; row <= ScreenRows; ++row) generations.push_back(s.rowGeneration(row));
  return generations;
}

// One random operation: windows of every size (row 25 among them), moves
// inside them, colours, texts with control codes, lines that scroll,
// glyphs, tabs, zones and clears.
void randomOperation(Screen& s, std::mt19937& random) {
  switch (random() % 10) {
    case 0: {
      const int top = 1 + static_cast<int>(random() % 25);
      s.setPrintWindow(top, top + static_cast<int>(random() % (26 - top)));
      break;
    }
    case 1: {
      const int rows = s.windowBottom() - s.windowTop() + 1;
      const int row =
          random() % 6 == 0 ? ScreenRows : s.windowTop() + static_cast<int>(random() % rows);
      s.moveCursor(row, 1 + static_cast<int>(random() % ScreenColumns));
      break;
    }
    case 2: s.setColours(static_cast<int>(random() % 16), static_cast<int>(random() % 8)); break;
    case 3:
    case 4: {
      std::string text(random() % 90, ' ');
      for (char& c : text) {
        c = static_cast<char>(random() % 6 == 0 ? random() % 32 : 32 + random() % 95);
      }
      s.printText(text);
      break;
    }
    case 5: s.printLine(std::string(random() % 30, static_cast<char>('a' + random() % 26))); break;
    case 6: s.printGlyphs(std::string(random() % 40, static_cast<char>(random() % 256))); break;
    case 7: s.tabTo(static_cast<int>(random() % 100)); break;
    case 8: s.printZoned("z"); break;
    default:
      if (random() % 4 == 0) s.clearWindow();
  }
}

// After any run of operations, every row that shows other cells than at an
// earlier moment has a generation above that moment's: scrolls in windows
// that change between them included.
TEST(ScreenRowGenerations, EveryRowThatChangedIsNewerThanTheMomentBefore) {
  std::mt19937 random(5);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    Screen s;
    s.setUpScreen();
    std::vector<Moment> moments;
    for (int step = 0; step < 400; ++step) {
      randomOperation(s, random);
      if (random() % 7 != 0) continue;
      moments.push_back(momentOf(s));
      if (moments.size() > 5) moments.erase(moments.begin());
      for (const Moment& moment : moments) {
        for (int row = 1; row <= ScreenRows; ++row) {
          if (s.rowCells(row) == moment.rows[row - 1]) continue;
          ASSERT_GT(s.rowGeneration(row), moment.generation) << "step " << step << ", row " << row;
        }
      }
    }
  }
}

// What each operation counts as a change: its own rows, every row of a
// window that scrolls, and no other.
TEST(ScreenRowGenerations, OnlyTheRowsAnOperationChangesAreNewer) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> operation;
    std::vector<int> changed;
  };
  const std::vector<Case> cases = {
      {"a text in row 5", [](Screen& s) { s.moveCursor(5, 3), s.printText("abc"); }, {5}},
      {"a text that wraps",
       [](Screen& s) { s.moveCursor(7, 1), s.printText(std::string(83, 'w')); },
       {7, 8}},
      {"a text that goes to the next row",
       [](Screen& s) { s.moveCursor(7, 79), s.printGlyphs("abc"); },
       {8}},
      {"moves and colours", [](Screen& s) { s.moveCursor(9, 9), s.setColours(1, 2); }, {}},
      {"a scroll of rows 3-6",
       [](Screen& s) { s.setPrintWindow(3, 6), s.moveCursor(6, 1), s.printLine("x"); },
       {3, 4, 5, 6}},
      {"a scroll from row 25",
       [](Screen& s) {
         s.setPrintWindow(20, 22), s.moveCursor(25, 80), s.printText("a"), s.printText("b");
       },
       {20, 21, 22, 25}},
      {"a clear of rows 10-12",
       [](Screen& s) { s.setPrintWindow(10, 12), s.clearWindow(); },
       {10, 11, 12, 25}},
      {"a form feed in rows 10-12",
       [](Screen& s) { s.setPrintWindow(10, 12), s.printText("\f"); },
       {10, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.setUpScreen();
    const std::vector<uint64_t> before = rowGenerations(s);
    const uint64_t generation = s.generation();
    c.operation(s);
    for (int row = 1; row <= ScreenRows; ++row) {
      const bool changed = std::find(c.changed.begin(), c.changed.end(), row) != c.changed.end();
      if (changed) {
        EXPECT_GT(s.rowGeneration(row), generation) << row;
      } else {
        EXPECT_EQ(s.rowGeneration(row), before[row - 1]) << row;
      }
    }
  }
}

// Scrolls in one window and then in another: the rows of the first keep
// their scroll, and the rows of neither stay as they were.
TEST(ScreenRowGenerations, AScrollKeepsItsRowsWhenAnotherWindowScrolls) {
  Screen s;
  s.setUpScreen();
  const uint64_t start = s.generation();
  s.setPrintWindow(2, 10);
  s.moveCursor(10, 1);
  s.printLine("first");
  const uint64_t afterFirst = s.generation();
  s.setPrintWindow(12, 20);
  s.moveCursor(20, 1);
  s.printLine("second");
  s.printLine("third");
  for (int row = 2; row <= 10; ++row) {
    EXPECT_GT(s.rowGeneration(row), start) << row;
    EXPECT_LE(s.rowGeneration(row), afterFirst) << row;
  }
  for (int row = 12; row <= 20; ++row) EXPECT_GT(s.rowGeneration(row), afterFirst) << row;
  EXPECT_LE(s.rowGeneration(1), start);
  EXPECT_LE(s.rowGeneration(11), start);
  EXPECT_LE(s.rowGeneration(21), start);
}

}  // namespace
}  // namespace tovak
