// libFuzzer entry: the 25 x 80 screen model under any sequence of its
// operations with any arguments. Every operation either succeeds and leaves a
// valid screen (cursor on the grid, inside the print window or on row 25, a
// window of 1 <= top <= bottom <= 25, rows outside the window untouched) or
// raises error 5 and changes nothing at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "errors/error_codes.h"
#include "fuzz_support.h"

namespace {

using tovak::Screen;

using tovak::fuzz::require;

// Hands out the fuzzer's bytes one at a time (0 once they are used up).
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A small signed argument, mostly near the screen's limits.
  int argument() { return static_cast<int8_t>(byte()); }
  // A text of 0 to 120 bytes (longer than a row now and then).
  std::string text() {
    const size_t length = byte() % 121;
    std::string out;
    while (out.size() < length && more()) out.push_back(static_cast<char>(byte()));
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// True when row `row` holds the same cells on both screens.
bool sameRow(const Screen& a, const Screen& b, int row) {
  for (int column = 1; column <= tovak::ScreenColumns; ++column) {
    if (!(a.cell(row, column) == b.cell(row, column))) return false;
  }
  return true;
}

// True when two screens hold the same cells, cursor, window and colours.
bool sameState(const Screen& a, const Screen& b) {
  if (a.rawRow() != b.rawRow() || a.rawColumn() != b.rawColumn() ||
      a.wrapPending() != b.wrapPending() || a.windowTop() != b.windowTop() ||
      a.windowBottom() != b.windowBottom() || !(a.colours() == b.colours())) {
    return false;
  }
  for (int row = 1; row <= tovak::ScreenRows; ++row) {
    if (!sameRow(a, b, row)) return false;
  }
  return true;
}

// A valid screen: the window, the cursor and the colours within their limits.
void checkValid(const Screen& screen) {
  const int top = screen.windowTop();
  const int bottom = screen.windowBottom();
  require(1 <= top && top <= bottom && bottom <= tovak::ScreenRows);
  const int row = screen.rawRow();
  require((row >= top && row <= bottom) || row == tovak::ScreenRows);
  require(screen.rawColumn() >= 1 && screen.rawColumn() <= tovak::ScreenColumns);
  require(!screen.wrapPending() || screen.rawColumn() == tovak::ScreenColumns);
  require(screen.cursorRow() >= 1 && screen.cursorRow() <= tovak::ScreenRows);
  require(screen.cursorColumn() >= 1 && screen.cursorColumn() <= tovak::ScreenColumns);
  require(screen.colours().foreground <= 15 && screen.colours().background <= 7);
}

// Rows that neither lie in the window nor are row 25 never change.
void checkOutsideRowsKept(const Screen& before, const Screen& after) {
  for (int row = 1; row < tovak::ScreenRows; ++row) {
    if (row >= before.windowTop() && row <= before.windowBottom()) continue;
    require(sameRow(before, after, row));
  }
}

// True when the text holds a control code of the print operations.
bool hasControl(std::string_view text) {
  for (char c : text) {
    const auto code = static_cast<uint8_t>(c);
    if (code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31)) return true;
  }
  return false;
}

// How many bells a text rings when printed.
int bellsIn(std::string_view text) {
  int bells = 0;
  for (char c : text) bells += c == 7;
  return bells;
}

// A text without controls (or any text printed as glyphs) that fits the
// rest of the row lands at the cursor.
void checkPrintedInPlace(const Screen& screen, const Screen& before, std::string_view text,
                         bool glyphs = false) {
  if (before.wrapPending() || (!glyphs && hasControl(text)) || text.empty()) return;
  const int column = before.rawColumn();
  if (static_cast<int>(text.size()) > tovak::ScreenColumns - column + 1) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const tovak::Cell& cell = screen.cell(before.rawRow(), column + static_cast<int>(i));
    require(cell.code == static_cast<uint8_t>(text[i]) && cell.colours == before.colours());
  }
}

// Runs one operation chosen by the input; checks its own promises.
void runOperation(Screen& screen, Input& in, int& bells) {
  switch (in.byte() % 14) {
    case 0: screen.setUpScreen(); return;
    case 1: screen.clearWindow(); return;
    case 2: {
      const int top = in.argument(), bottom = in.argument();
      screen.setPrintWindow(top, bottom);
      require(screen.windowTop() == top && screen.windowBottom() == bottom);
      require(screen.cursorRow() == top && screen.cursorColumn() == 1);
      return;
    }
    case 3: screen.resetPrintWindow(); return;
    case 4: {
      const int row = in.argument(), column = in.argument();
      screen.moveCursor(row, column);
      require(screen.cursorRow() == row && screen.cursorColumn() == column &&
              !screen.wrapPending());
      return;
    }
    case 5: {
      const int column = in.argument();
      screen.moveToColumn(column);
      require(screen.cursorColumn() == column && !screen.wrapPending());
      return;
    }
    case 6: screen.setColours(in.argument(), in.argument()); return;
    case 7:
      (void)screen.cursorRow();
      (void)screen.cursorColumn();
      return;
    case 8:
    case 9:
    case 10: {
      const std::string text = in.text();
      const Screen before = screen;
      const int op = static_cast<int>(in.byte() % 4);
      const int expected = bells + (op == 3 ? 0 : bellsIn(text));
      if (op == 0) screen.printText(text);
      if (op == 1) screen.printLine(text);
      if (op == 2) screen.printZoned(text);
      if (op == 3) screen.printGlyphs(text);  // data: no code acts, not even the bell
      require(bells == expected);
      if (op == 0) checkPrintedInPlace(screen, before, text);
      if (op == 3) checkPrintedInPlace(screen, before, text, true);
      return;
    }
    case 11: {
      const int column = in.argument() * 4 + in.byte() % 4;
      screen.tabTo(column);
      return;
    }
    case 12: {
      const int expected = bells + 1;
      screen.beep();
      require(bells == expected);
      return;
    }
    case 13: screen.printLine(""); return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Screen screen;
  int bells = 0;
  screen.onBeep = [&bells] { ++bells; };
  Input in(data, size);
  checkValid(screen);
  while (in.more()) {
    const Screen before = screen;
    try {
      runOperation(screen, in, bells);
    } catch (const tovak::TovakError& error) {
      require(error.code() == tovak::ErrorCode::IllegalFunctionCall);
      require(sameState(screen, before));
      continue;
    }
    checkValid(screen);
    if (before.windowTop() == screen.windowTop() &&
        before.windowBottom() == screen.windowBottom()) {
      checkOutsideRowsKept(before, screen);
    }
  }
  return 0;
}
