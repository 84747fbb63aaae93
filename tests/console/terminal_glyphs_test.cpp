#include "console/terminal_glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp437.h"

namespace tovak {
namespace {

// Every glyph one column wide, as on a UTF-8 terminal.
int oneColumn(wchar_t) { return 1; }
// CJK-style wide glyphs for the box characters.
int wideBoxes(wchar_t c) { return (c >= 0x2500 && c <= 0x257F) ? 2 : 1; }

TEST(GlyphTable, Utf8ShowsCodePage437Glyphs) {
  GlyphTable table = glyphTable(true, oneColumn);
  EXPECT_EQ(table[0], L' ');
  EXPECT_EQ(table[32], L' ');
  EXPECT_EQ(table['A'], L'A');
  EXPECT_EQ(table[26], L'\u2192');  // right arrow
  EXPECT_EQ(table[27], L'\u2190');  // left arrow
  EXPECT_EQ(table[1], L'\u263A');
  EXPECT_EQ(table[205], L'\u2550');  // double horizontal rule
  EXPECT_EQ(table[186], L'\u2551');
  EXPECT_EQ(table[227], L'\u03C0');
  EXPECT_EQ(table[230], L'\u00B5');
}

// Without UTF-8 the boxes, rules and arrows fall back to plain characters,
// and nothing outside printable ASCII is sent.
TEST(GlyphTable, WithoutUtf8BoxesBecomePlainCharacters) {
  GlyphTable table = glyphTable(false, oneColumn);
  struct Case {
    int code;
    wchar_t expected;
  };
  const Case cases[] = {{201, L'+'}, {187, L'+'}, {200, L'+'}, {188, L'+'}, {206, L'+'},
                        {205, L'='}, {196, L'-'}, {186, L'|'}, {179, L'|'}, {198, L'+'},
                        {26, L'>'},  {27, L'<'},  {0, L' '},   {'x', L'x'},
                        // the catalogue's and the pages' letters and signs
                        {230, L'u'}, {253, L'2'}, {248, L'o'}, {250, L'.'}, {227, L'p'},
                        {234, L'O'}, {143, L'A'}, {130, L'e'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(table[c.code], c.expected);
  }
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_GE(table[code], 32);
    EXPECT_LE(table[code], 126);
    if (code != '?' && code != 168) {  // 168 is the inverted ?
      EXPECT_NE(table[code], L'?');
    }
  }
}

TEST(GlyphTable, GlyphsWiderThanACellFallBack) {
  GlyphTable table = glyphTable(true, wideBoxes);
  EXPECT_EQ(table[205], static_cast<wchar_t>(cp437ToAscii(205)));
  EXPECT_EQ(table[26], L'\u2192');
}

}  // namespace
}  // namespace tovak
