#include "text/printable.h"

#include <cstdint>

namespace tovak {

namespace {

// Appends `byte` as \xNN.
void appendEscaped(std::string& out, uint8_t byte) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += "\\x";
  out += Hex[byte >> 4];
  out += Hex[byte & 15];
}

// The length of the well-formed UTF-8 sequence at `at` (shortest form, no
// surrogates, at most U+10FFFF), or 0; `codePoint` receives its value.
size_t utf8Sequence(std::string_view text, size_t at, char32_t& codePoint) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  return length;
}

}  // namespace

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
    char32_t codePoint = 0;
    const size_t length = utf8 && byte >= 0x80 ? utf8Sequence(text, at, codePoint) : 0;
    if (length == 0 || codePoint < 0xA0) {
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

}  // namespace tovak
