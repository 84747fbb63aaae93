#include "console/frame_writer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace tovak {

FrameWriter::FrameWriter(TerminalCodes codes) : codes_(std::move(codes)) {
  for (size_t code = 0; code < glyphs_.size(); ++code) {
    const std::string& bytes = codes_.glyphs[code];
    Glyph& glyph = glyphs_[code];
    glyph.size = static_cast<uint8_t>(std::min(bytes.size(), sizeof glyph.bytes));
    std::copy_n(bytes.begin(), glyph.size, glyph.bytes);
  }
}

namespace {

// Unchanged cells up to this many are sent again rather than moved over:
// a cursor move costs about as many bytes.
constexpr int LongestResent = 8;

// Cells are compared as bytes, a row at a time.
static_assert(std::is_trivially_copyable_v<Cell> && sizeof(Cell) == 3);

bool sameCells(const Cell* a, const Cell* b, size_t count) {
  return std::memcmp(a, b, count * sizeof(Cell)) == 0;
}

}  // namespace

// The changed stretches of every row, then the cursor.
const std::string& FrameWriter::frame(const Screen& screen, bool whole) {
  std::string& out = out_;
  out.clear();
  if (whole) cursorKnown_ = false;
  const bool onScreen = screen.cursorRow() >= firstRow_;
  const bool shown = screen.cursorShown() && onScreen;
  const bool cursorChanges = !cursorKnown_ || shown != cursorShown_;
  cursorKnown_ = true;
  cursorShown_ = shown;
  if (cursorChanges && !shown) out += codes_.hideCursor;  // before the cells change
  if (whole) clear(out);
  for (int row = firstRow_; row <= ScreenRows; ++row) writeRow(screen, row, out);
  if (codes_.moveNeedsReset && currentKnown_) {
    out += codes_.resetColours;
    currentKnown_ = false;
  }
  if (onScreen) out += moveTo(screen.cursorRow(), screen.cursorColumn());
  if (cursorChanges && shown) out += codes_.showCursor;  // once it stands where it belongs
  return out;
}

// Clears the terminal in normal colours; the screen is then known to be
// blank in them.
void FrameWriter::clear(std::string& out) {
  const Colours normal{};
  out += coloursFor(normal);
  current_ = normal;
  currentKnown_ = true;
  out += codes_.clearScreen;
  for (auto& row : shown_) row.fill(Cell{32, normal});
}

// The cells of a row that differ from what the terminal shows, in
// stretches split at long runs of unchanged cells. The
// last cell of the screen is left out where writing it would scroll.
void FrameWriter::writeRow(const Screen& screen, int row, std::string& out) {
  const Cell* shown = shown_[static_cast<size_t>(row - 1)].data();
  const Cell* cells = screen.rowCells(row).data();
  if (sameCells(shown, cells, ScreenColumns)) return;
  const int limit = row == ScreenRows && codes_.lastCellWraps ? ScreenColumns - 1 : ScreenColumns;
  int first = 0, last = 0, unchanged = 0;
  for (int column = 1; column <= limit; ++column) {
    if (sameCells(cells + column - 1, shown + column - 1, 1)) {
      ++unchanged;
      continue;
    }
    if (first != 0 && unchanged > LongestResent) {
      writeStretch(screen, row, first, last, out);
      first = 0;
    }
    if (first == 0) first = column;
    last = column;
    unchanged = 0;
  }
  if (first != 0) writeStretch(screen, row, first, last, out);
}

// Columns first to last of a row: a move, then each cell in its colours.
// The glyphs of a run in one colour pair are gathered and added at once.
void FrameWriter::writeStretch(const Screen& screen, int row, int first, int last,
                               std::string& out) {
  if (codes_.moveNeedsReset && currentKnown_) {
    out += codes_.resetColours;
    currentKnown_ = false;
  }
  out += moveTo(row, first);
  const Cell* cells = screen.rowCells(row).data();
  char run[ScreenColumns * sizeof(Glyph::bytes)];
  size_t length = 0;
  for (int column = first - 1; column < last; ++column) {
    const Cell& cell = cells[column];
    if (!currentKnown_ || !(cell.colours == current_)) {
      out.append(run, length);
      length = 0;
      out += coloursFor(cell.colours);
      current_ = cell.colours;
      currentKnown_ = true;
    }
    const Glyph& glyph = glyphs_[cell.code];
    std::memcpy(run + length, glyph.bytes, sizeof glyph.bytes);
    length += glyph.size;
  }
  out.append(run, length);
  std::memcpy(shown_[static_cast<size_t>(row - 1)].data() + first - 1, cells + first - 1,
              static_cast<size_t>(last - first + 1) * sizeof(Cell));
}

void FrameWriter::showFrom(int row) {
  if (row == firstRow_) return;
  firstRow_ = row;
  for (std::string& move : moves_) move.clear();
}

int FrameWriter::lastUsedRow() const {
  for (int row = ScreenRows; row >= firstRow_; --row) {
    for (const Cell& cell : shown_[static_cast<size_t>(row - 1)]) {
      const bool blankGlyph = cell.code == 32 || cell.code == 0 || cell.code == 255;
      if (!blankGlyph || cell.colours.background != 0) return row - firstRow_ + 1;
    }
  }
  return 0;
}

// The move to a cell of the model, made once per cell.
const std::string& FrameWriter::moveTo(int row, int column) {
  std::string& move = moves_[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)];
  if (move.empty()) move = codes_.moveTo(row - firstRow_ + 1, column);
  return move;
}

// The colour change to a pair, made once per pair.
const std::string& FrameWriter::coloursFor(Colours colours) {
  const size_t index = static_cast<size_t>((colours.foreground & 15) * 8 + (colours.background & 7));
  if (!colourMade_[index]) {
    colourCodes_[index] = codes_.colours(colours);
    colourMade_[index] = true;
  }
  return colourCodes_[index];
}

}  // namespace tovak
