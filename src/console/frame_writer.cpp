#include "console/frame_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovak {

// The writer is hand-made for speed: it runs once for every key, and its
// loops over the cells were most of the program's own CPU time in a session
// that shows every table (bench/README.md). Only the rows the screen changed
// since the last frame are compared, sixteen cells at once; glyphs are
// copied as words, plain ASCII in blocks, ANSI cursor moves made in place
// and colour changes copied as blocks made once.

FrameWriter::FrameWriter(TerminalCodes codes) : codes_(std::move(codes)) {
  for (size_t code = 0; code < glyphs_.size(); ++code) {
    const std::string& bytes = codes_.glyphs[code];
    Glyph& glyph = glyphs_[code];
    glyph.size = static_cast<uint8_t>(std::min(bytes.size(), sizeof glyph.bytes));
    std::copy_n(bytes.begin(), glyph.size, glyph.bytes);
  }
  if (!codes_.ansiMoves) moves_.resize(ScreenRows * ScreenColumns);
  asciiGlyphs_ = true;
  for (int code = 32; code < 127; ++code) {
    asciiGlyphs_ = asciiGlyphs_ && codes_.glyphs[static_cast<size_t>(code)] ==
                                       std::string(1, static_cast<char>(code));
  }
}

namespace {

// Unchanged cells up to this many are sent again rather than moved over:
// a cursor move costs about as many bytes.
constexpr int LongestResent = 8;
// The longest ANSI move: ESC [ 25 ; 80 H.
constexpr size_t LongestAnsiMove = 8;

static_assert(std::is_trivially_copyable_v<Cell> && sizeof(Cell) == 4);

// A bit for each cell of a row (column 1 is bit 0), and room above them:
// longGaps needs at least nine bits past the row.
__extension__ typedef unsigned __int128 RowMask;
static_assert(ScreenColumns % 16 == 0 && ScreenColumns + 9 <= 128);

// The lowest bit set of a mask that is not 0.
int lowestBit(RowMask mask) {
  const auto low = static_cast<uint64_t>(mask);
  return low != 0 ? std::countr_zero(low)
                  : 64 + std::countr_zero(static_cast<uint64_t>(mask >> 64));
}

// Which cells of a row differ. With SSE2 sixteen cells are compared at
// once: four compares packed into one byte mask.
RowMask changedCells(const Cell* cells, const Cell* shown) {
  RowMask changed = 0;
#if defined(__SSE2__)
  // The sixteen cells from `at`, a bit for each that differs.
  auto sixteen = [&](int at) {
    auto same = [&](int offset) {
      return _mm_cmpeq_epi32(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at + offset)),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(shown + at + offset)));
    };
    const __m128i bytes =
        _mm_packs_epi16(_mm_packs_epi32(same(0), same(4)), _mm_packs_epi32(same(8), same(12)));
    return static_cast<RowMask>(~_mm_movemask_epi8(bytes) & 0xFFFF) << at;
  };
#pragma GCC unroll 8
  for (int at = 0; at < ScreenColumns; at += 16) changed |= sixteen(at);
#else
  for (int column = 0; column < ScreenColumns; ++column) {
    uint32_t a, b;
    std::memcpy(&a, cells + column, sizeof a);
    std::memcpy(&b, shown + column, sizeof b);
    changed |= static_cast<RowMask>(a != b) << column;
  }
#endif
  return changed;
}

// Where a run of more than LongestResent unchanged cells starts: bit p is
// set when the cells from p on are unchanged that long (the room above the
// row counts as unchanged).
RowMask longGaps(RowMask changed) {
  static_assert(LongestResent == 8, "the runs of nine are made by three doublings and one step");
  const RowMask unchanged = ~changed;
  const RowMask two = unchanged & (unchanged >> 1);
  const RowMask four = two & (two >> 2);
  const RowMask eight = four & (four >> 4);
  return eight & (unchanged >> 8);
}

#if defined(__SSE2__)
// Plain cells: printable ASCII (32 to 126) in the colours set, whose glyph
// is the code's own byte. A cell's word XOR the word of those colours is
// its code when it is in them (and its spare byte is 0), and above 255 or
// negative otherwise; packed into bytes with saturation, such a cell comes
// out as 255 or 0, which is not plain either, so the packed bytes are the
// codes and tell the plain cells at once.
struct PlainCells {
  __m128i colours;

  explicit PlainCells(uint32_t colourWord)
      : colours(_mm_set1_epi32(static_cast<int>(colourWord))) {}

  // Four cells as said above, in 32-bit lanes.
  __m128i four(const Cell* cell) const {
    return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cell)), colours);
  }

  // A bit for each of the packed bytes that is plain: 32 to 126, which
  // moved by 96 are the signed bytes below -33.
  static unsigned plainBits(__m128i bytes) {
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(96)), _mm_set1_epi8(-33))));
  }

  // The bytes of sixteen cells (their codes where plain), and a bit for each
  // plain one.
  unsigned sixteen(const Cell* cell, __m128i& bytes) const {
    bytes = _mm_packus_epi16(_mm_packs_epi32(four(cell), four(cell + 4)),
                             _mm_packs_epi32(four(cell + 8), four(cell + 12)));
    return plainBits(bytes);
  }

  // The same for eight cells, in the low half and the low bits.
  unsigned eight(const Cell* cell, __m128i& bytes) const {
    bytes = _mm_packus_epi16(_mm_packs_epi32(four(cell), four(cell + 4)), _mm_setzero_si128());
    return plainBits(bytes) & 0xFFu;
  }
};
#endif

// Writes 1 to 99 in decimal at `at`; returns the end.
char* putSmallNumber(char* at, int number) {
  if (number >= 10) *at++ = static_cast<char>('0' + number / 10);
  *at++ = static_cast<char>('0' + number % 10);
  return at;
}

}  // namespace

void FrameWriter::grow(size_t count) {
  out_.resize(std::max(out_.size() * 2, used_ + count + 4096));
}

void FrameWriter::put(std::string_view bytes) {
  std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
  used_ += bytes.size();
}

// The changed stretches of every row, then the cursor.
std::string_view FrameWriter::frame(const Screen& screen, bool whole) {
  used_ = 0;
  if (whole) cursorKnown_ = false;
  const bool onScreen = screen.cursorRow() >= firstRow_;
  const bool shown = screen.cursorShown() && onScreen;
  const bool cursorChanges = !cursorKnown_ || shown != cursorShown_;
  cursorKnown_ = true;
  cursorShown_ = shown;
  if (cursorChanges && !shown) put(codes_.hideCursor);  // before the cells change
  if (whole) clear();
  // Rows the screen has not changed since the last frame are as they were
  // sent then, and are not compared. A whole frame, another screen, one that
  // went back in generations or another first row compares them all.
  const bool compareAll =
      whole || compareAll_ || &screen != seenScreen_ || screen.generation() < seenGeneration_;
  for (int row = firstRow_; row <= ScreenRows; ++row) {
    if (compareAll || screen.rowGeneration(row) > seenGeneration_) writeRow(screen, row);
  }
  seenScreen_ = &screen;
  seenGeneration_ = screen.generation();
  compareAll_ = false;
  if (codes_.moveNeedsReset && currentKnown_) {
    put(codes_.resetColours);
    currentKnown_ = false;
  }
  if (onScreen) putMove(screen.cursorRow(), screen.cursorColumn());
  if (cursorChanges && shown) put(codes_.showCursor);  // once it stands where it belongs
  return {out_.data(), used_};
}

// Clears the terminal in normal colours; the screen is then known to be
// blank in them.
void FrameWriter::clear() {
  const Colours normal{};
  put(coloursFor(normal));
  current_ = normal;
  currentKnown_ = true;
  put(codes_.clearScreen);
  for (auto& row : shown_) row.fill(Cell{32, normal});
}

// The cells of a row that differ from what the terminal shows, in
// stretches split at runs of more than LongestResent unchanged cells. Where
// writing the last cell of the screen would scroll the terminal, it is
// drawn by an insert, or left out where the terminal cannot insert.
void FrameWriter::writeRow(const Screen& screen, int row) {
  const Cell* shown = shown_[static_cast<size_t>(row - 1)].data();
  const Cell* cells = screen.rowCells(row).data();
  RowMask changed = changedCells(cells, shown);
  bool insertLast = false;
  if (row == ScreenRows && codes_.lastCellWraps && lastCellEndsWindow_) {
    constexpr RowMask lastBit = static_cast<RowMask>(1) << (ScreenColumns - 1);
    insertLast = (changed & lastBit) != 0 && canInsert();
    // The insert writes the cell before the last one as well.
    changed &= insertLast ? ~(lastBit | lastBit >> 1) : ~lastBit;
  }
  if (insertLast) insertLastCell(cells);
  if (changed == 0) return;
  const RowMask gaps = longGaps(changed);
  // Each stretch runs from its first changed cell to the last one before a
  // long gap (columns from 0 here).
  while (changed != 0) {
    const int first = lowestBit(changed);
    const int end = lowestBit(gaps & (~static_cast<RowMask>(0) << first));  // just past it
    writeStretch(cells, row, first + 1, end);
    changed &= ~static_cast<RowMask>(0) << end;
  }
}

// Columns first to last of a row: a move, then each cell in its colours.
void FrameWriter::writeStretch(const Cell* cells, int row, int first, int last) {
  if (codes_.moveNeedsReset && currentKnown_) {
    put(codes_.resetColours);
    currentKnown_ = false;
  }
  putMove(row, first);
  const size_t count = static_cast<size_t>(last - first + 1);
  // A cell's colours as the bits of its word that hold them; while the
  // terminal's colours are unknown, a value no such bits have. Kept in
  // locals: the stores of the bytes could alias the members.
  constexpr uint32_t ColourBits = std::bit_cast<uint32_t>(Cell{0, Colours{255, 255}});
  constexpr uint32_t Unknown = std::bit_cast<uint32_t>(Cell{1, Colours{0, 0}});
  uint32_t current = currentKnown_ ? std::bit_cast<uint32_t>(Cell{0, current_}) : Unknown;
  const Glyph* glyphs = glyphs_.data();
  // A glyph is copied as a word of 8 bytes, of which its size counts; a
  // block of plain cells stores 16 bytes, of which the plain ones count.
  constexpr size_t Slack = 16;
  char* at = room(count * sizeof(Glyph) + Slack);
  const Cell* cell = cells + first - 1;
  const Cell* const end = cells + last;
#if defined(__SSE2__)
  // Blocks are read from the row only: never past its last cell.
  const Cell* const rowEnd = cells + ScreenColumns;
  static_assert(std::endian::native == std::endian::little);  // a cell's code is its low byte
  const bool blocks = asciiGlyphs_;  // a local: the stores of the bytes could alias the member
  PlainCells plain(current);
#endif
  // One cell, written alone; says whether the colours changed for it.
  auto writeCell = [&](const Cell* one) {
    const uint32_t colours = std::bit_cast<uint32_t>(*one) & ColourBits;
    const bool change = colours != current;
    if (change) {
      used_ = static_cast<size_t>(at - out_.data());
      putColours(one->colours);
      at = room(static_cast<size_t>(end - one) * sizeof(Glyph) + Slack);
      current = colours;
#if defined(__SSE2__)
      plain = PlainCells(current);
#endif
    }
    const Glyph& glyph = glyphs[one->code];
    std::memcpy(at, &glyph, sizeof glyph);
    at += glyph.size;
    return change;
  };
  while (cell != end) {
#if defined(__SSE2__)
    // A block of 16 (or 8) cells is looked at once: its plain cells are
    // their own bytes, packed from the cells at once, and copied in runs;
    // the others are written alone. A change of colours ends the block,
    // whose other cells were judged in the old ones.
    if (blocks && current != Unknown && rowEnd - cell >= 8) {
      alignas(16) char packed[32];
      __m128i bytes;
      const bool wide = rowEnd - cell >= 16;
      const unsigned mask = wide ? plain.sixteen(cell, bytes) : plain.eight(cell, bytes);
      _mm_store_si128(reinterpret_cast<__m128i*>(packed), bytes);
      _mm_store_si128(reinterpret_cast<__m128i*>(packed + 16), _mm_setzero_si128());
      const int size = std::min<int>(wide ? 16 : 8, static_cast<int>(end - cell));
      if (mask == 0) {
        // No plain cell (a border, say): all are written alone, without the
        // runs' bookkeeping, for speed; a change of colours among them
        // needs no new judgement.
        for (const Cell* const blockEnd = cell + size; cell != blockEnd; ++cell) writeCell(cell);
        continue;
      }
      // The cells to write alone, lowest first; the plain run before each
      // is copied, and so is the one after the last.
      unsigned alone = ~mask & ((1u << size) - 1);
      int done = 0;
      while (alone != 0) {
        const int next = std::countr_zero(alone);
        std::memcpy(at, packed + done, 16);
        at += next - done;
        done = next + 1;
        if (writeCell(cell + next)) break;
        alone &= alone - 1;
      }
      if (alone == 0) {
        std::memcpy(at, packed + done, 16);
        at += size - done;
        done = size;
      }
      cell += done;
      continue;
    }
#endif
    writeCell(cell++);
  }
  used_ = static_cast<size_t>(at - out_.data());
  if (current != Unknown) {
    current_ = std::bit_cast<Cell>(current).colours;
    currentKnown_ = true;
  }
  std::memcpy(shown_[static_cast<size_t>(row - 1)].data() + first - 1, cells + first - 1,
              count * sizeof(Cell));
}

// Row 25's last two cells: the last one's glyph written in the cell before
// it, then the glyph of that cell inserted in front, which moves the last
// one into place; the cursor never reaches the end of the row.
void FrameWriter::insertLastCell(const Cell* cells) {
  const Cell& before = cells[ScreenColumns - 2];
  const Cell& last = cells[ScreenColumns - 1];
  resetBeforeMove();
  putMove(ScreenRows, ScreenColumns - 1);
  putCell(last);
  resetBeforeMove();
  putMove(ScreenRows, ScreenColumns - 1);
  const bool oneCharacter = !codes_.insertCharacter.empty();
  put(oneCharacter ? codes_.insertCharacter : codes_.enterInsertMode);
  putCell(before);
  if (!oneCharacter) put(codes_.exitInsertMode);
  Cell* shown = shown_[ScreenRows - 1].data();
  shown[ScreenColumns - 2] = before;
  shown[ScreenColumns - 1] = last;
}

// One cell at the cursor, in its colours.
void FrameWriter::putCell(const Cell& cell) {
  if (!currentKnown_ || !(cell.colours == current_)) {
    putColours(cell.colours);
    current_ = cell.colours;
    currentKnown_ = true;
  }
  const Glyph& glyph = glyphs_[cell.code];
  put(std::string_view(glyph.bytes, glyph.size));
}

// The colours reset before a move, where moves need that.
void FrameWriter::resetBeforeMove() {
  if (codes_.moveNeedsReset && currentKnown_) {
    put(codes_.resetColours);
    currentKnown_ = false;
  }
}

void FrameWriter::showFrom(int row) {
  if (row == firstRow_) return;
  firstRow_ = row;
  compareAll_ = true;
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

// The move to a cell of the model: where the moves are ANSI, ESC [ row ;
// column H made in place (a table of made moves would cost a cache line for
// each, which is dearer than the few instructions when a key comes to cold
// caches); otherwise made once per cell by the terminal's codes.
void FrameWriter::putMove(int row, int column) {
  if (codes_.ansiMoves) {
    char* at = room(LongestAnsiMove);
    *at++ = '\x1b';
    *at++ = '[';
    at = putSmallNumber(at, row - firstRow_ + 1);
    *at++ = ';';
    at = putSmallNumber(at, column);
    *at++ = 'H';
    used_ = static_cast<size_t>(at - out_.data());
    return;
  }
  std::string& move = moves_[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)];
  if (move.empty()) move = codes_.moveTo(row - firstRow_ + 1, column);
  put(move);
}

// The colour change to a pair: one of at most 31 bytes copied as a block
// of 32, for speed, any other as its string.
void FrameWriter::putColours(Colours colours) {
  ColourBlock& block = colourBlocks_[colourIndex(colours)];
  if (block.size == 0) {
    const std::string& bytes = coloursFor(colours);
    if (bytes.empty() || bytes.size() > sizeof block.bytes) {
      put(bytes);
      return;
    }
    std::copy(bytes.begin(), bytes.end(), block.bytes);
    block.size = static_cast<uint8_t>(bytes.size());
  }
  std::memcpy(room(sizeof block), &block, sizeof block);
  used_ += block.size;
}

// The colour change to a pair, made once per pair.
const std::string& FrameWriter::coloursFor(Colours colours) {
  const size_t index = colourIndex(colours);
  if (!colourMade_[index]) {
    colourCodes_[index] = codes_.colours(colours);
    colourMade_[index] = true;
  }
  return colourCodes_[index];
}

}  // namespace tovak
