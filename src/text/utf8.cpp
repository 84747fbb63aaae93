#include "text/utf8.h"

namespace tovak {

namespace {

// What a lead byte asks of the sequence it begins.
struct Lead {
  size_t length = 0;  // 0: the byte begins no sequence
  char32_t bits = 0;
  // The range of the second byte: it rules out overlong forms (E0, F0),
  // surrogates (ED) and code points above U+10FFFF (F4).
  uint8_t low = 0x80, high = 0xBF;
};

// The sequence that `byte` begins, if any.
Lead leadOf(uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, char32_t{byte} & 0x1F};
  if (byte == 0xE0) return {3, 0, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x0D, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, char32_t{byte} & 0x0F};
  if (byte == 0xF0) return {4, 0, 0x90, 0xBF};
  if (byte == 0xF4) return {4, 0x04, 0x80, 0x8F};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, char32_t{byte} & 0x07};
  return {};
}

}  // namespace

// Reads one character strictly (see the header for what each status means).
Utf8Read readUtf8(std::string_view bytes) {
  if (bytes.empty()) return {Utf8Read::Status::Incomplete, 0, 0};
  const auto first = static_cast<uint8_t>(bytes[0]);
  if (first < 0x80) return {Utf8Read::Status::Ok, first, 1};
  const Lead lead = leadOf(first);
  if (lead.length == 0) return {Utf8Read::Status::Invalid, 0, 1};
  char32_t value = lead.bits;
  for (size_t i = 1; i < lead.length; ++i) {
    if (i == bytes.size()) return {Utf8Read::Status::Incomplete, 0, i};
    const auto byte = static_cast<uint8_t>(bytes[i]);
    const uint8_t low = i == 1 ? lead.low : 0x80;
    const uint8_t high = i == 1 ? lead.high : 0xBF;
    if (byte < low || byte > high) return {Utf8Read::Status::Invalid, 0, i};
    value = value << 6 | (byte & 0x3F);
  }
  return {Utf8Read::Status::Ok, value, lead.length};
}

// Appends the one to four bytes of a code point.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace tovak
