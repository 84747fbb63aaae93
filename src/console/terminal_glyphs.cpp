#include "console/terminal_glyphs.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstring>
#include <string>

#include "text/cp437.h"

namespace tovak {

namespace {

// The stand-in of a code on a terminal without UTF-8: printable ASCII only.
wchar_t asciiGlyph(int code) {
  char c = cp437ToAscii(static_cast<uint8_t>(code));
  if (c < 32 || c > 126) return L' ';
  return static_cast<wchar_t>(c);
}

// Glyph width through wcwidth, adapted to a plain function pointer.
int systemWidth(wchar_t c) { return ::wcwidth(c); }

}  // namespace

GlyphTable glyphTable(bool utf8, int (*width)(wchar_t)) {
  if (width == nullptr) width = systemWidth;
  GlyphTable table{};
  for (int code = 0; code < 256; ++code) {
    wchar_t glyph = static_cast<wchar_t>(cp437ToUnicode(static_cast<uint8_t>(code)));
    if (code == 0 || code == 32) {
      glyph = L' ';
    } else if (!utf8 || width(glyph) != 1) {
      glyph = asciiGlyph(code);
    }
    table[code] = glyph;
  }
  return table;
}

bool environmentIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  if (current == nullptr || std::strcmp(current, "C") == 0) std::setlocale(LC_CTYPE, "");
  return localeIsUtf8();
}

bool localeIsUtf8() {
  std::string set = ::nl_langinfo(CODESET);
  for (char& c : set) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return set == "UTF-8" || set == "UTF8";
}

}  // namespace tovak
