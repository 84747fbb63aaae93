#include "text/printable.h"

#include <cstdint>

#include "text/utf8.h"

namespace tovak {

namespace {

// Appends `byte` as \xNN.
void appendEscaped(std::string& out, uint8_t byte) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += "\\x";
  out += Hex[byte >> 4];
  out += Hex[byte & 15];
}

}  // namespace

// Escapes the controls, and what is not UTF-8 where the text should be.
std::string printableText(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<uint8_t>(text[at]);
    if (byte >= 32 && byte < 127) {
      out += static_cast<char>(byte);
      ++at;
      continue;
    }
    const Utf8Read read = utf8 && byte >= 0x80 ? readUtf8(text.substr(at)) : Utf8Read{};
    const size_t length = read.status == Utf8Read::Status::Ok ? read.length : 0;
    if (length == 0 || read.codePoint < 0xA0) {
      // A control, a byte outside UTF-8, or a C1 control: each byte escaped.
      const size_t end = at + (length == 0 ? 1 : length);
      for (; at < end; ++at) appendEscaped(out, static_cast<uint8_t>(text[at]));
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

// Escapes each line, keeping the line feeds that end them.
std::string printableLines(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      out += printableText(text.substr(start), utf8);
      break;
    }
    out += printableText(text.substr(start, end - start), utf8);
    out += '\n';
    start = end + 1;
  }
  return out;
}

std::string echoed(std::string_view text) {
  size_t at = 0;
  for (size_t count = 0; at < text.size(); ++count) {
    if (count == EchoedLength) return std::string(text.substr(0, at)) + "...";
    const auto byte = static_cast<uint8_t>(text[at]);
    const Utf8Read read = byte >= 0x80 ? readUtf8(text.substr(at)) : Utf8Read{};
    at += read.status == Utf8Read::Status::Ok ? read.length : 1;
  }
  return std::string(text);
}

}  // namespace tovak
