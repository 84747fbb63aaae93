// The items of a catalogue file: where each stands, and the reader of the
// file's item syntax (quoted and unquoted strings, numbers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace tovak {

// The largest catalogue file that is read: far above any file within the
// catalogue's limits (76 categories, 1199 unit lines, long names), far below
// what would keep the program busy or short of memory. A larger file is
// refused before it is read.
inline constexpr std::uintmax_t MaxCatalogueFileBytes = 16u * 1024 * 1024;
// Where openCatalogue says the refusal of such a file arose.
inline constexpr const char* CatalogueTooLargeWhere = "opening the catalogue file: larger than 16 MiB";

// Where an item stands in the bytes that the reader keeps: from its first
// byte (after the blanks before it; the opening quote of a quoted item) to
// the byte that ended it (a quoted item: its closing quote). Offsets are 32
// bits wide, which any file within MaxCatalogueFileBytes fits: a load keeps
// five spans for each of up to 1199 units, and the narrower spans save that
// journal 7 of its 28 pages (each page costs a fault at its first touch).
struct ItemSpan {
  using Offset = uint32_t;
  static constexpr Offset NotRead = UINT32_MAX;
  Offset at = NotRead;
  Offset end = NotRead;
  bool read() const { return at != NotRead; }
};
static_assert(MaxCatalogueFileBytes < ItemSpan::NotRead);

// Reads items from the bytes of a catalogue file by the file's rules.
class ItemReader {
 public:
  // Keeps the bytes up to the first Ctrl-Z, NUL bytes dropped; views them
  // where there is no NUL, so `bytes` must outlive the reader.
  explicit ItemReader(std::string_view bytes);
  // End of file: no byte left or the next byte is Ctrl-Z (cut off at the
  // start). Inline: asked about 10,000 times in a load of the standard
  // catalogue; as a call it cost 130,000 instructions of a --table process.
  bool atEnd() const { return pos_ >= bytes_.size(); }
  // A string item, quoted when its first byte after the blanks is a quote,
  // as a view valid as long as the reader lives. Raise error 62 when the
  // end is reached before the item begins.
  std::string_view readStringView();
  // Also raises error 6 for a value beyond the range of a double.
  double readNumber();
  // The item read last, or the one whose reading failed; its end is not
  // read when the end of the file was reached before the item began.
  ItemSpan lastItem() const { return last_; }
  // The number read last was plain: digits, a point and an exponent, and
  // nothing else before the comma or line end that ended it.
  bool lastNumberPlain() const { return lastPlain_; }
  // The bytes kept: those before the first Ctrl-Z, without NUL bytes.
  std::string_view bytes() const { return bytes_; }
  // The offset of the next byte to be read.
  size_t position() const { return pos_; }

 private:
  std::string_view readQuoted();
  std::string_view readUnquoted();
  void readJoined(bool number, std::string& text);
  void takeItemEnd();
  void skipBlanks();
  void takeLineFeed();
  void dropReturnAfterLineFeed();
  void takeSeparator();

  std::string withoutNul_;  // the bytes kept, when they had NUL bytes to drop
  std::string_view bytes_;   // the bytes kept
  size_t pos_ = 0;
  ItemSpan last_;
  bool lastPlain_ = false;
  std::deque<std::string> joined_;  // items with a line feed inside, joined
};

}  // namespace tovak
