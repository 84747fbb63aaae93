#include "console/screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "errors/error_codes.h"

namespace tovak {

namespace {

constexpr uint8_t Blank = 32;
constexpr int ZoneWidth = 14;
constexpr int LastZoneStart = 57;
constexpr int TabWidth = 8;

// The codes that act instead of being stored: 7, 9-13 and 28-31.
constexpr std::array<bool, 256> ControlCodes = [] {
  std::array<bool, 256> controls{};
  for (int code : {7, 9, 10, 11, 12, 13, 28, 29, 30, 31})
    controls[static_cast<size_t>(code)] = true;
  return controls;
}();

// Raises the illegal-function-call failure for a bad argument of `operation`.
[[noreturn]] void badArgument(const char* operation) {
  raiseError(ErrorCode::IllegalFunctionCall, std::string("the screen operation ") + operation);
}

// Stores as cells in `colours` from `cells` the ordinary characters at the
// start of `text`, at most `fits` of them, as writeChar would one by one;
// returns how many. It stops at a control code that acts (with `glyphs`,
// none does). A function of its own, not a member, so that printItem has it
// inlined.
size_t storeOrdinary(Cell* cells, std::string_view text, size_t fits, Colours colours,
                     bool glyphs) {
  fits = std::min(fits, text.size());
  // Each cell is stored as one word: stored byte by byte, the bytes could
  // alias the text and the colours, which would be read again for each.
  const uint32_t colourWord = std::bit_cast<uint32_t>(Cell{0, colours});
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
  size_t count = 0;
#if defined(__SSE2__)
  // For speed, blocks of 16, 8 or 4 bytes while none is below 32 (no
  // control code among them): each byte widened to a cell's word and given
  // the colours. A last block of 4 may overlap cells already stored, which
  // it stores again the same.
  static_assert(std::endian::native == std::endian::little);  // a cell's code is its low byte
  const __m128i colourWords = _mm_set1_epi32(static_cast<int>(colourWord));
  const __m128i zero = _mm_setzero_si128(), space = _mm_set1_epi8(32);
  // Stores the `size` (16, 8 or 4) cells of the bytes at `at`, unless one
  // of them could be a control code; says whether it did.
  auto block = [&](size_t at, int size) {
    __m128i text16;
    if (size == 16) {
      text16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    } else if (size == 8) {
      text16 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + at));
    } else {
      int four;
      std::memcpy(&four, bytes + at, sizeof four);
      text16 = _mm_cvtsi32_si128(four);
    }
    const int all = (1 << size) - 1;
    if (!glyphs &&
        (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(text16, space), text16)) & all) != all) {
      return false;
    }
    const __m128i low = _mm_unpacklo_epi8(text16, zero);
    __m128i* to = reinterpret_cast<__m128i*>(cells + at);
    _mm_storeu_si128(to, _mm_or_si128(_mm_unpacklo_epi16(low, zero), colourWords));
    if (size == 4) return true;
    _mm_storeu_si128(to + 1, _mm_or_si128(_mm_unpackhi_epi16(low, zero), colourWords));
    if (size == 8) return true;
    const __m128i high = _mm_unpackhi_epi8(text16, zero);
    _mm_storeu_si128(to + 2, _mm_or_si128(_mm_unpacklo_epi16(high, zero), colourWords));
    _mm_storeu_si128(to + 3, _mm_or_si128(_mm_unpackhi_epi16(high, zero), colourWords));
    return true;
  };
  while (count + 16 <= fits && block(count, 16)) count += 16;
  if (count + 8 <= fits && block(count, 8)) count += 8;
  if (count + 4 <= fits && block(count, 4)) count += 4;
  if (count < fits && fits >= 4 && fits - 4 <= count && block(fits - 4, 4)) count = fits;
#endif
  for (; count < fits; ++count) {
    const uint8_t code = bytes[count];
    if (!glyphs && ControlCodes[code]) break;
    cells[count] =
        std::bit_cast<Cell>(colourWord | std::bit_cast<uint32_t>(Cell{code, Colours{0, 0}}));
  }
  return count;
}

}  // namespace

// A blank screen in normal colours, print window rows 1 to 24, cursor home.
Screen::Screen() = default;

// Starts a fresh text screen: normal colours, the start-up window, all blank.
void Screen::setUpScreen() {
  colours_ = Colours{};
  top_ = 1;
  bottom_ = ScreenRows - 1;
  clearWindow();
}

// Blanks the window's rows and row 25; cursor to the window's top row.
void Screen::clearWindow() {
  for (int row = top_; row <= bottom_; ++row) blankRow(row);
  if (bottom_ < ScreenRows) blankRow(ScreenRows);
  placeCursor(top_, 1);
}

// Sets the print window to rows top..bottom; cursor to its top row.
void Screen::setPrintWindow(int top, int bottom) {
  if (top < 1 || top > bottom || bottom > ScreenRows) badArgument("set print window");
  top_ = top;
  bottom_ = bottom;
  placeCursor(top_, 1);
}

// Print window over the whole screen; cursor home.
void Screen::resetPrintWindow() { setPrintWindow(1, ScreenRows); }

// Cursor to a cell of the window (or of row 25), dropping a pending wrap.
void Screen::moveCursor(int row, int column) {
  bool rowAllowed = (row >= top_ && row <= bottom_) || row == ScreenRows;
  if (!rowAllowed || column < 1 || column > ScreenColumns) badArgument("move cursor");
  placeCursor(row, column);
}

// Cursor to a column of the cursor's row (with a wrap pending, the row the
// next character would go to), dropping the pending wrap.
void Screen::moveToColumn(int column) {
  if (column < 1 || column > ScreenColumns) badArgument("move to column");
  placeCursor(cursorRow(), column);
}

// Sets the colour pair used for every cell written or blanked from now on.
void Screen::setColours(int foreground, int background) {
  if (foreground < 0 || foreground > 15 || background < 0 || background > 7) {
    badArgument("set colours");
  }
  colours_ = Colours{static_cast<uint8_t>(foreground), static_cast<uint8_t>(background)};
}

// Prints one print item and leaves the cursor behind it.
void Screen::printText(std::string_view text) { printItem(text); }

// Prints one print item, then takes a new line.
void Screen::printLine(std::string_view text) {
  printItem(text);
  newLine();
}

// Prints a text of data as glyphs and leaves the cursor behind it.
void Screen::printGlyphs(std::string_view text) { printItem(text, true); }

// Prints a text of data as glyphs, then takes a new line.
void Screen::printGlyphsLine(std::string_view text) {
  printItem(text, true);
  newLine();
}

// Prints one print item, then moves on to the next print zone.
void Screen::printZoned(std::string_view text) {
  printItem(text);
  if (wrapPending_ || column_ >= LastZoneStart) {
    newLine();
    return;
  }
  int nextZone = ((column_ - 1) / ZoneWidth + 1) * ZoneWidth + 1;
  writeBlanksTo(nextZone);
}

// Advances with blanks to column n (taken modulo the row width).
void Screen::tabTo(int column) {
  int target = column < 1 ? 1 : (column - 1) % ScreenColumns + 1;
  if (effectiveColumn() > target) newLine();
  writeBlanksTo(target);
}

// Sounds the bell; no cell changes.
void Screen::beep() {
  if (onBeep) onBeep();
}

// Writes one character: a control acts (unless it is to show as a glyph),
// any other code goes into the cell.
void Screen::writeChar(uint8_t code, bool glyph) {
  if (wrapPending_) newLine();
  if (!glyph && actOnControl(code)) return;
  writableRow(row_)[column_ - 1] = Cell{code, colours_};
  noteChange(row_, 1);
  if (column_ == ScreenColumns) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

// Carries out a control code; false when the code is an ordinary character.
bool Screen::actOnControl(uint8_t code) {
  switch (code) {
    case 7: beep(); return true;
    case 9: writeTab(); return true;
    case 10:
    case 13: newLine(); return true;
    case 11: placeCursor(top_, 1); return true;
    case 12: clearWindowRows(); return true;
    case 28: stepRight(); return true;
    case 29: stepLeft(); return true;
    case 30: stepVertically(-1); return true;
    case 31: stepVertically(+1); return true;
    default: return false;
  }
}

// Character 9: at least one blank, then blanks up to the next tab stop.
void Screen::writeTab() {
  do {
    writeChar(Blank);
  } while ((effectiveColumn() - 1) % TabWidth != 0);
}

// Character 12: blanks the window's rows only; cursor to the top row.
void Screen::clearWindowRows() {
  for (int row = top_; row <= bottom_; ++row) blankRow(row);
  placeCursor(top_, 1);
}

// Character 28: one column right, onto the next window row after column 80.
void Screen::stepRight() {
  if (column_ < ScreenColumns) {
    ++column_;
  } else if (insideWindow(row_ + 1)) {
    placeCursor(row_ + 1, 1);
  }
}

// Character 29: one column left, onto the window row above from column 1.
void Screen::stepLeft() {
  if (column_ > 1) {
    --column_;
  } else if (insideWindow(row_ - 1)) {
    placeCursor(row_ - 1, ScreenColumns);
  }
}

// Characters 30 and 31: one row up or down if that row is inside the window.
void Screen::stepVertically(int direction) {
  if (insideWindow(row_ + direction)) row_ += direction;
}

// Writes the characters of one print item, first taking a new line when it
// does not fit the rest of a row that already holds something. With
// `glyphs`, control codes are stored as glyphs too. The ordinary characters
// that fit the rest of the row are stored at once; any other character (a
// control code, or one after a pending wrap) goes through writeChar.
void Screen::printItem(std::string_view text, bool glyphs) {
  if (text.empty()) return;  // for speed: an empty item neither moves nor stores
  int room = ScreenColumns - (effectiveColumn() - 1);
  if (static_cast<int>(text.size()) > room && effectiveColumn() != 1) newLine();
  while (!text.empty()) {
    const size_t stored =
        wrapPending_
            ? 0
            : storeOrdinary(&writableRow(row_)[column_ - 1], text,
                            static_cast<size_t>(ScreenColumns - column_ + 1), colours_, glyphs);
    if (stored == 0) {
      writeChar(static_cast<uint8_t>(text.front()), glyphs);
      text.remove_prefix(1);
      continue;
    }
    text.remove_prefix(stored);
    noteChange(row_, stored);
    column_ += static_cast<int>(stored);
    if (column_ > ScreenColumns) {
      column_ = ScreenColumns;
      wrapPending_ = true;
    }
  }
}

// Writes blanks until the cursor stands on `target` (no-op when it does),
// as writeChar would one by one but stored as one run, for speed.
void Screen::writeBlanksTo(int target) {
  if (wrapPending_ || column_ >= target) return;
  const int end = std::min(target, ScreenColumns + 1);  // just past the blanks
  Cell* const cells = &writableRow(row_)[column_ - 1];
  std::fill(cells, cells + (end - column_), Cell{Blank, colours_});
  noteChange(row_, static_cast<uint64_t>(end - column_));
  if (end > ScreenColumns) {
    column_ = ScreenColumns;
    wrapPending_ = true;
  } else {
    column_ = end;
  }
}

// Takes a new line: row 25 counts as the window's bottom row, where the
// window scrolls; elsewhere the cursor goes to the next row.
void Screen::newLine() {
  int row = row_ == ScreenRows ? bottom_ : row_;
  if (row == bottom_) {
    scrollWindow();
    placeCursor(bottom_, 1);
  } else {
    placeCursor(row + 1, 1);
  }
}

// Moves the window's rows up by one; the bottom row becomes blank. Every
// row of the window then shows other cells: the window and the generation
// are noted once, not in each row (see rowGeneration()).
void Screen::scrollWindow() {
  if (top_ != scrolledTop_ || bottom_ != scrolledBottom_) {
    // Another window: the rows of the last one keep its scroll in their own
    // generations.
    for (int row = scrolledTop_; row <= scrolledBottom_; ++row) {
      uint64_t& own = rowGenerations_[static_cast<size_t>(row - 1)];
      own = std::max(own, scrollGeneration_);
    }
    scrolledTop_ = top_;
    scrolledBottom_ = bottom_;
  }
  uint8_t* const window = order_.data() + (top_ - 1);
  const uint8_t leaving = window[0];
  std::memmove(window, window + 1, static_cast<size_t>(bottom_ - top_));
  window[bottom_ - top_] = leaving;
  blankRow(bottom_);
  scrollGeneration_ = generation_;
}

// Blanks a whole row in the current colours; with SSE2 four cells a store,
// for speed (every scroll blanks a row).
void Screen::blankRow(int row) {
  Row& cells = writableRow(row);
  const Cell blank{Blank, colours_};
#if defined(__SSE2__)
  static_assert(ScreenColumns % 4 == 0);
  const __m128i four = _mm_set1_epi32(std::bit_cast<int>(blank));
#pragma GCC unroll 20
  for (size_t column = 0; column < ScreenColumns; column += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells.data() + column), four);
  }
#else
  cells.fill(blank);
#endif
  noteChange(row, 1);
}

}  // namespace tovak
