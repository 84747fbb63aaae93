// The item syntax of the catalogue file: string items, quoted or not, and
// number items, with the file's separators and line ends.
#include <string_view>

#include "core/catalogue_reader.h"
#include "errors/error_codes.h"

namespace tovak {
namespace {

constexpr char CtrlZ = 26;
constexpr char Quote = '"';
const char* const PastEndWhere = "reading the catalogue file past its end";

// An unquoted item's text: leading blanks and tabs and trailing blanks go;
// a text that then begins with a quote keeps only what stands inside it.
Bytes trimUnquoted(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  text.remove_prefix(first);
  const size_t last = text.find_last_not_of(' ');
  text = text.substr(0, last + 1);
  if (text.front() != Quote) return Bytes(text);
  text.remove_prefix(1);
  return Bytes(text.substr(0, text.find(Quote)));
}

}  // namespace

// Keeps the bytes before the first Ctrl-Z, without their NUL bytes.
ItemReader::ItemReader(std::string_view bytes) {
  bytes_.reserve(bytes.size());
  for (char c : bytes) {
    if (c == CtrlZ) break;
    if (c != '\0') bytes_.push_back(c);
  }
}

// True when no byte is left (a Ctrl-Z was cut off at the start).
bool ItemReader::atEnd() const { return pos_ >= bytes_.size(); }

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

// A string item, quoted when its first byte after the blanks is a quote.
Bytes ItemReader::readString() {
  skipBlanks();
  if (atEnd()) raiseError(ErrorCode::InputPastEnd, PastEndWhere);
  return bytes_[pos_] == Quote ? readQuoted() : readUnquoted();
}

// Every byte up to the next quote or the end of the file, kept as it is.
Bytes ItemReader::readQuoted() {
  ++pos_;
  const size_t close = bytes_.find(Quote, pos_);
  const size_t end = close == std::string::npos ? bytes_.size() : close;
  Bytes text = bytes_.substr(pos_, end - pos_);
  pos_ = end;
  if (atEnd()) return text;
  ++pos_;
  takeSeparator();
  return text;
}

// Up to a comma, a carriage return or the end; lone line feeds are dropped.
Bytes ItemReader::readUnquoted() {
  Bytes text;
  while (!atEnd()) {
    const char c = bytes_[pos_++];
    if (c == ',') break;
    if (c == '\r') {
      takeLineFeed();
      break;
    }
    if (c == '\n') {
      dropReturnAfterLineFeed();
      continue;
    }
    text.push_back(c);
  }
  return trimUnquoted(text);
}

// A number item: up to a comma, a line end or a blank, then converted.
double ItemReader::readNumber() {
  skipBlanks();
  if (atEnd()) raiseError(ErrorCode::InputPastEnd, PastEndWhere);
  Bytes text;
  while (!atEnd()) {
    const char c = bytes_[pos_++];
    if (c == ',') break;
    if (c == '\r') {
      takeLineFeed();
      break;
    }
    if (c == ' ') {
      takeSeparator();
      break;
    }
    text.push_back(c);  // a lone line feed stays; the conversion ignores it
    if (c == '\n') dropReturnAfterLineFeed();
  }
  return convertNumber(text);
}

}  // namespace tovak
