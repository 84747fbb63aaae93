// The item syntax of the catalogue file: string items, quoted or not, and
// number items, with the file's separators and line ends.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalogue/item_reader.h"
#include "errors/error_codes.h"
#include "text/convert_number.h"

namespace tovak {
namespace {

constexpr char CtrlZ = 26;
constexpr char Quote = '"';
const char* const PastEndWhere = "reading the catalogue file past its end";

// An unquoted item's text: leading blanks and tabs and trailing blanks go;
// a text that then begins with a quote keeps only what stands inside it.
std::string_view trimUnquoted(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) ++first;
  if (first == text.size()) return {};
  size_t end = text.size();
  while (text[end - 1] == ' ') --end;
  text = text.substr(first, end - first);
  if (text.front() != Quote) return text;
  text.remove_prefix(1);
  return text.substr(0, text.find(Quote));
}

// What ends an item: 1 for a comma, a carriage return or a line feed, 2 for
// a blank (which ends number items only).
constexpr std::array<uint8_t, 256> ItemEnds = [] {
  std::array<uint8_t, 256> ends{};
  ends[','] = ends['\r'] = ends['\n'] = 1;
  ends[' '] = 2;
  return ends;
}();

// The first position from `pos` that holds a comma, a carriage return, a
// line feed or (for a number item) a blank; the size at the end. With SSE2,
// sixteen bytes are looked at at once.
inline size_t findItemEnd(std::string_view bytes, size_t pos, bool blankEnds) {
  const size_t size = bytes.size();
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(','), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i blank = blankEnds ? _mm_set1_epi8(' ') : cr;
  for (; pos + 16 <= size; pos += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + pos));
    const __m128i ends = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, comma), _mm_cmpeq_epi8(chunk, cr)),
        _mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, blank)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(ends));
    if (mask != 0) return pos + static_cast<size_t>(std::countr_zero(mask));
  }
#endif
  const uint8_t mask = blankEnds ? 3 : 1;
  while (pos < size && (ItemEnds[static_cast<uint8_t>(bytes[pos])] & mask) == 0) ++pos;
  return pos;
}

// An offset in the bytes kept, which are never larger than a catalogue file.
ItemSpan::Offset spanOffset(size_t pos) { return static_cast<ItemSpan::Offset>(pos); }

}  // namespace

// Keeps the bytes before the first Ctrl-Z, without their NUL bytes. Only
// bytes with a NUL among them are copied: a copy of a whole catalogue costs
// its pages' first-touch faults again (about 10 for the standard file).
ItemReader::ItemReader(std::string_view bytes) {
  const void* ctrlZ = std::memchr(bytes.data(), CtrlZ, bytes.size());
  if (ctrlZ != nullptr) bytes = bytes.substr(0, static_cast<const char*>(ctrlZ) - bytes.data());
  bytes_ = bytes;
  if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr) {
    withoutNul_.assign(bytes.data(), bytes.size());
    std::erase(withoutNul_, '\0');
    bytes_ = withoutNul_;
  }
}


// Skips blanks (not tabs).
void ItemReader::skipBlanks() {
  while (!atEnd() && bytes_[pos_] == ' ') ++pos_;
}

// After a carriage return: a line feed directly after it belongs to it.
void ItemReader::takeLineFeed() {
  if (!atEnd() && bytes_[pos_] == '\n') ++pos_;
}

// After a line feed alone: one carriage return directly after it is dropped.
void ItemReader::dropReturnAfterLineFeed() {
  if (!atEnd() && bytes_[pos_] == '\r') ++pos_;
}

// After a closing quote or a blank that ended a number: skips blanks, then
// takes one comma or one line end; any other byte starts the next item.
void ItemReader::takeSeparator() {
  skipBlanks();
  if (atEnd()) return;
  if (bytes_[pos_] == ',') {
    ++pos_;
  } else if (bytes_[pos_] == '\r') {
    ++pos_;
    takeLineFeed();
  }
}

// A string item, as a view into the bytes (or into a joined copy of them).
// The common item, unquoted, without a line feed, blanks or a quote at its
// ends, is taken here in one look for its end; every other goes the long
// way. Written out by hand: the calls of the long way were about half of a
// string item's cost, and a load reads some two thousand of them.
std::string_view ItemReader::readStringView() {
  const char* const data = bytes_.data();
  const size_t size = bytes_.size();
  while (pos_ < size && data[pos_] == ' ') ++pos_;
  last_ = {spanOffset(pos_), ItemSpan::NotRead};
  if (pos_ >= size) raiseError(ErrorCode::InputPastEnd, PastEndWhere);
  if (data[pos_] == Quote) return readQuoted();
  const size_t start = pos_;
  const size_t end = findItemEnd(bytes_, start, false);
  if (end < size && data[end] == '\n') return readUnquoted();
  const char first = data[start];
  if (end == start || first == '\t' || data[end - 1] == ' ') return readUnquoted();
  pos_ = end;
  last_.end = spanOffset(end);
  if (end < size) {
    ++pos_;
    if (data[end] == '\r' && pos_ < size && data[pos_] == '\n') ++pos_;
  }
  return {data + start, end - start};
}

// Every byte up to the next quote or the end of the file, kept as it is.
std::string_view ItemReader::readQuoted() {
  ++pos_;
  const size_t close = bytes_.find(Quote, pos_);
  const size_t end = close == std::string_view::npos ? bytes_.size() : close;
  const std::string_view text = bytes_.substr(pos_, end - pos_);
  pos_ = end;
  last_.end = spanOffset(end);
  if (atEnd()) return text;
  ++pos_;
  takeSeparator();
  return text;
}

// Up to a comma, a carriage return or the end; lone line feeds are dropped.
// An item without a line feed is taken where it stands.
std::string_view ItemReader::readUnquoted() {
  const size_t start = pos_;
  pos_ = findItemEnd(bytes_, pos_, false);
  last_.end = spanOffset(pos_);
  if (atEnd() || bytes_[pos_] != '\n') {
    const std::string_view text = bytes_.substr(start, pos_ - start);
    takeItemEnd();
    return trimUnquoted(text);
  }
  pos_ = start;
  std::string& joined = joined_.emplace_back();
  readJoined(false, joined);
  return trimUnquoted(joined);
}

// Reads an item that holds a lone line feed, byte by byte: such a line feed
// does not end the item, and a carriage return right after it is dropped. A
// string item loses the line feed itself; a number item keeps it (the
// conversion ignores it) and also ends at a blank.
void ItemReader::readJoined(bool number, std::string& text) {
  while (!atEnd()) {
    last_.end = spanOffset(pos_);
    const char c = bytes_[pos_++];
    if (c == ',') return;
    if (c == '\r') {
      takeLineFeed();
      return;
    }
    if (number && c == ' ') {
      takeSeparator();
      return;
    }
    if (c == '\n') {
      if (number) text.push_back(c);
      dropReturnAfterLineFeed();
      continue;
    }
    text.push_back(c);
  }
  last_.end = spanOffset(pos_);
}

// Takes the comma or the carriage return (with its line feed) that ended an
// item; nothing at the end of the file.
void ItemReader::takeItemEnd() {
  if (atEnd()) return;
  if (bytes_[pos_++] == '\r') takeLineFeed();
}

// A number item: up to a comma, a line end or a blank, then converted. An
// item without a line feed is converted where it stands.
double ItemReader::readNumber() {
  skipBlanks();
  last_ = {spanOffset(pos_), ItemSpan::NotRead};
  if (atEnd()) raiseError(ErrorCode::InputPastEnd, PastEndWhere);
  const size_t start = pos_;
  // Nearly every value is a plain number that ends at a comma or a line
  // end: read in one pass, without the general conversion's second scan.
  double plain = 0.0;
  const size_t length = readPlainDecimal(bytes_.substr(pos_), plain);
  if (length > 0 && (pos_ + length == bytes_.size() || bytes_[pos_ + length] == ',' ||
                     bytes_[pos_ + length] == '\r')) {
    pos_ += length;
    last_.end = spanOffset(pos_);
    lastPlain_ = true;
    takeItemEnd();
    return plain;
  }
  lastPlain_ = false;
  pos_ = findItemEnd(bytes_, pos_, true);
  last_.end = spanOffset(pos_);
  if (atEnd() || bytes_[pos_] != '\n') {
    const std::string_view text = bytes_.substr(start, pos_ - start);
    if (!atEnd() && bytes_[pos_] == ' ') {
      takeSeparator();
    } else {
      takeItemEnd();
    }
    return convertNumber(text);
  }
  pos_ = start;
  Bytes text;
  readJoined(true, text);
  return convertNumber(text);
}

}  // namespace tovak
