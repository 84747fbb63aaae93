// The 25 x 80 text screen as a pure model: cells, cursor with its pending
// wrap, print window and colours, and every print operation. It knows
// nothing of terminals.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tovak {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;

struct Colours {
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool operator==(const Colours&) const = default;
  bool isReverse() const { return foreground == 0 && background == 7; }
};

struct Cell {
  uint8_t code = 32;  // code page 437 character
  Colours colours{};
  // Always 0: it makes a cell one 32-bit word, which the frame writer
  // compares and the screen stores at once.
  uint8_t spare = 0;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen();

  // Operations; positions count from 1. Out-of-range arguments raise error 5
  // and change nothing.
  void setUpScreen();
  void clearWindow();
  void setPrintWindow(int top, int bottom);
  void resetPrintWindow();
  void moveCursor(int row, int column);
  void moveToColumn(int column);
  void setColours(int foreground, int background);
  // The cursor's row; with a wrap pending, the row the next character goes to.
  int cursorRow() const {
    if (!wrapPending_) return row_;
    return row_ == ScreenRows || row_ == bottom_ ? bottom_ : row_ + 1;
  }
  // The cursor's column; 1 with a wrap pending.
  int cursorColumn() const { return wrapPending_ ? 1 : column_; }
  void printText(std::string_view text);
  void printLine(std::string_view text);
  void printZoned(std::string_view text);
  // The same as printText and printLine for a text that is data (a
  // catalogue's names and symbols): every byte shows as its glyph, and none
  // acts as a control code.
  void printGlyphs(std::string_view text);
  void printGlyphsLine(std::string_view text);
  void tabTo(int column);
  virtual void beep();
  // Whether the terminal shows the cursor: hidden while the program waits
  // for one key and echoes nothing, shown during a typed entry.
  void setCursorShown(bool shown) { cursorShown_ = shown; }
  bool cursorShown() const { return cursorShown_; }

  // Inspection, for backends and tests.
  const Cell& cell(int row, int column) const { return cells_[order_[row - 1]][column - 1]; }
  // The 80 cells of a row (1-25).
  const std::array<Cell, ScreenColumns>& rowCells(int row) const { return cells_[order_[row - 1]]; }
  int windowTop() const { return top_; }
  int windowBottom() const { return bottom_; }
  Colours colours() const { return colours_; }
  bool wrapPending() const { return wrapPending_; }
  int rawRow() const { return row_; }
  int rawColumn() const { return column_; }  // 1-80; see wrapPending()
  // Incremented on every change of a cell, so a backend can tell a stale frame.
  uint64_t generation() const { return generation_; }
  // The generation of a row's (1-25) last change: of one of its cells, or
  // of the cells it shows (scrolling moves every row of the window). A row
  // whose value is not above an earlier generation() is as it was then.
  uint64_t rowGeneration(int row) const {
    const uint64_t own = rowGenerations_[static_cast<size_t>(row - 1)];
    const bool scrolled = row >= scrolledTop_ && row <= scrolledBottom_;
    return scrolled && scrollGeneration_ > own ? scrollGeneration_ : own;
  }
  // Called for every beep (operation or character 7).
  std::function<void()> onBeep;

  virtual ~Screen() = default;

 private:
  void writeChar(uint8_t code, bool glyph = false);
  bool actOnControl(uint8_t code);
  void writeTab();
  void clearWindowRows();
  void stepRight();
  void stepLeft();
  void stepVertically(int direction);
  void printItem(std::string_view text, bool glyphs = false);
  void writeBlanksTo(int target);
  void newLine();
  void scrollWindow();
  void blankRow(int row);
  // The small helpers are defined here so that every caller has them
  // inlined: the library is built position-independent, where a call to a
  // function of the .cpp file stays a call.
  // Counts `changes` changes of cells in a row: the screen's generation and
  // the row's.
  void noteChange(int row, uint64_t changes) {
    generation_ += changes;
    rowGenerations_[static_cast<size_t>(row - 1)] = generation_;
  }
  // Puts the cursor on a cell without checks, dropping a pending wrap.
  void placeCursor(int row, int column) {
    row_ = row;
    column_ = column;
    wrapPending_ = false;
  }
  // The column as a print position: 81 while a wrap is pending.
  int effectiveColumn() const { return wrapPending_ ? ScreenColumns + 1 : column_; }
  // Whether a row lies inside the print window.
  bool insideWindow(int row) const { return row >= top_ && row <= bottom_; }

  using Row = std::array<Cell, ScreenColumns>;
  // The one way to the cells of a row for a change; each change is then
  // counted by noteChange.
  Row& writableRow(int row) { return cells_[order_[row - 1]]; }

  std::array<Row, ScreenRows> cells_{};
  // Where each screen row (1-25, less one) is kept in cells_: scrolling
  // turns this order, not the cells.
  std::array<uint8_t, ScreenRows> order_ = [] {
    std::array<uint8_t, ScreenRows> order{};
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint8_t>(i);
    return order;
  }();
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
  int top_ = 1;
  int bottom_ = 24;
  Colours colours_{};
  bool cursorShown_ = false;
  uint64_t generation_ = 0;
  // The generations of the rows' (1-25) own changes: of their cells, and of
  // the scrolls of windows before the last one.
  std::array<uint64_t, ScreenRows> rowGenerations_{};
  // The last window scrolled (none at first) and the generation of its last
  // scroll, which every row of it has as well.
  int scrolledTop_ = 1;
  int scrolledBottom_ = 0;
  uint64_t scrollGeneration_ = 0;
};

}  // namespace tovak
