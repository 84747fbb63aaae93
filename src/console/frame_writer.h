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

#include "console/screen.h"

namespace tovak {

// What the writer needs from the terminal.
struct TerminalCodes {
  std::function<std::string(int row, int column)> moveTo;  // terminal rows and columns from 1
  std::function<std::string(Colours colours)> colours;     // sets both, from any state
  // Leaves the screen blank in normal colours (the terminal blanks in the
  // colours set, `bce`, or shows normal colours as its default ones).
  std::string clearScreen;
  std::string resetColours;  // sent before a cursor move when moves need it
  bool moveNeedsReset = false;
  bool lastCellWraps = false;  // writing row 25, column 80 would scroll the screen
  std::string hideCursor;      // empty where the terminal cannot
  std::string showCursor;      // the cursor shown, as an underline where the terminal can
  std::array<std::string, 256> glyphs;  // the bytes shown for each code
};

class FrameWriter {
 public:
  explicit FrameWriter(TerminalCodes codes);

  // The bytes for the next frame; `whole` clears the terminal first (the
  // first frame, and after the terminal was cleared or reset) and sets the
  // cursor's visibility again. They stay valid until
  // the next call.
  const std::string& frame(const Screen& screen, bool whole);

  // The terminal's first row shows the model's row `row` (1, or 2 in a
  // window one row short); the rows above it are not sent, and a cursor on
  // them is hidden. The next frame should be whole.
  void showFrom(int row);
  // The last terminal row that shows something (a glyph, or a colour other
  // than normal), 0 when all is blank.
  int lastUsedRow() const;

 private:
  void clear(std::string& out);
  void writeRow(const Screen& screen, int row, std::string& out);
  void writeStretch(const Screen& screen, int row, int first, int last, std::string& out);
  const std::string& moveTo(int row, int column);
  const std::string& coloursFor(Colours colours);

  // A glyph's bytes, short enough to be copied without a call.
  struct Glyph {
    char bytes[6] = {};
    uint8_t size = 0;
  };

  TerminalCodes codes_;
  std::array<Glyph, 256> glyphs_{};
  std::array<std::array<Cell, ScreenColumns>, ScreenRows> shown_{};
  std::array<std::string, ScreenRows * ScreenColumns> moves_{};  // made as needed
  std::array<std::string, 16 * 8> colourCodes_{};
  std::array<bool, 16 * 8> colourMade_{};
  std::string out_;  // the frame being made, its buffer kept from frame to frame
  Colours current_{};
  bool currentKnown_ = false;
  bool cursorShown_ = false;
  bool cursorKnown_ = false;
  int firstRow_ = 1;  // the model row on the terminal's first row
};

}  // namespace tovak
