// The bytes that bring a terminal from the frame it shows to the screen
// model's frame: one cursor move per changed stretch of a row, a colour
// change where the colours change, the glyphs of the changed cells, and the
// cursor put where the model has it, shown or hidden as the model has it.
// The terminal's own sequences come in as TerminalCodes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace tovak {

// What the writer needs from the terminal.
struct TerminalCodes {
  std::function<std::string(int row, int column)> moveTo;  // terminal rows and columns from 1
  // The moves are the ANSI form ESC [ row ; column H, which the writer then
  // makes itself, without a call.
  bool ansiMoves = false;
  std::function<std::string(Colours colours)> colours;  // sets both, from any state
  // Leaves the screen blank in normal colours (the terminal blanks in the
  // colours set, `bce`, or shows normal colours as its default ones).
  std::string clearScreen;
  std::string resetColours;  // sent before a cursor move when moves need it
  bool moveNeedsReset = false;
  // Writing the last column of the terminal's last row would scroll it
  // (`am` without `xenl`).
  bool lastCellWraps = false;
  // Where it would, the last cell is drawn by writing its glyph one cell
  // to the left and inserting the glyph of that cell in front of it: with
  // one character inserted (`ich1`, or `ich` of 1), else in insert mode
  // (`smir` ... `rmir`). Both empty: the last cell is left out.
  std::string insertCharacter;
  std::string enterInsertMode;
  std::string exitInsertMode;
  std::string hideCursor;               // empty where the terminal cannot
  std::string showCursor;               // the cursor shown, as an underline where the terminal can
  std::array<std::string, 256> glyphs;  // the bytes shown for each code
};

class FrameWriter {
 public:
  explicit FrameWriter(TerminalCodes codes);

  // The bytes for the next frame; `whole` clears the terminal first (the
  // first frame, and after the terminal was cleared or reset) and sets the
  // cursor's visibility again. They stay valid until the next call. Only
  // the rows the screen changed since the last frame are compared: a screen
  // put in the place of the last one (assigned to it, or made where it was)
  // needs a whole frame, unless its generation is below the last one's.
  std::string_view frame(const Screen& screen, bool whole);

  // The terminal's first row shows the model's row `row` (1, or 2 in a
  // window one row short); the rows above it are not sent, and a cursor on
  // them is hidden. The next frame should be whole.
  void showFrom(int row);
  // Whether the model's last cell (row 25, column 80) is the last cell of
  // the terminal's window, which it is unless the window is wider or
  // taller than the screen shown.
  void lastCellEndsWindow(bool ends) { lastCellEndsWindow_ = ends; }
  // The last terminal row that shows something (a glyph, or a colour other
  // than normal), 0 when all is blank.
  int lastUsedRow() const;

 private:
  void clear();
  void writeRow(const Screen& screen, int row);
  void writeStretch(const Cell* cells, int row, int first, int last);
  bool canInsert() const {
    return !codes_.insertCharacter.empty() || !codes_.enterInsertMode.empty();
  }
  void insertLastCell(const Cell* cells);
  void putCell(const Cell& cell);
  void resetBeforeMove();
  void putMove(int row, int column);
  const std::string& coloursFor(Colours colours);
  void putColours(Colours colours);
  // Where a colour pair's codes are kept.
  static size_t colourIndex(Colours colours) {
    return static_cast<size_t>((colours.foreground & 15) * 8 + (colours.background & 7));
  }
  // Room for `count` more bytes at the end of the frame.
  char* room(size_t count) {
    if (out_.size() - used_ < count) grow(count);
    return out_.data() + used_;
  }
  void grow(size_t count);
  void put(std::string_view bytes);

  // A glyph's bytes, copied as one 8-byte word (the size byte rides along
  // and is overwritten by the next glyph).
  struct Glyph {
    char bytes[7] = {};
    uint8_t size = 0;
  };
  static_assert(sizeof(Glyph) == 8);

  TerminalCodes codes_;
  std::array<Glyph, 256> glyphs_{};
  std::array<std::array<Cell, ScreenColumns>, ScreenRows> shown_{};
  std::vector<std::string> moves_;  // made as needed, where the moves are not ANSI
  std::array<std::string, 16 * 8> colourCodes_{};
  std::array<bool, 16 * 8> colourMade_{};
  // A colour change copied as 32 bytes of which its size counts; size 0
  // until made, and for one that does not fit.
  struct ColourBlock {
    char bytes[31] = {};
    uint8_t size = 0;
  };
  static_assert(sizeof(ColourBlock) == 32);
  std::array<ColourBlock, 16 * 8> colourBlocks_{};
  // The frame being made: its first `used_` bytes; the buffer is kept from
  // frame to frame and only grows.
  std::string out_;
  size_t used_ = 0;
  Colours current_{};
  bool currentKnown_ = false;
  bool cursorShown_ = false;
  bool cursorKnown_ = false;
  int firstRow_ = 1;  // the model row on the terminal's first row
  bool lastCellEndsWindow_ = true;
  // The screen of the last frame and its generation then; the next frame
  // compares only the rows changed since, unless compareAll_.
  const Screen* seenScreen_ = nullptr;
  uint64_t seenGeneration_ = 0;
  bool compareAll_ = true;
  bool asciiGlyphs_ = false;  // codes 32 to 126 show as their own byte
};

}  // namespace tovak
