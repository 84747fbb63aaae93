// Code page 437 glyphs, their UTF-8 forms and the plain fallbacks.
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace tovak {
namespace {

TEST(Cp437, GlyphsOfTheProgramsCharacters) {
  struct Case {
    uint8_t code;
    const char* utf8;
  };
  const Case cases[] = {
      {0, " "},    {1, "☺"},   {2, "☻"},   {7, "•"},   {15, "☼"},  {16, "►"},  {17, "◄"},
      {24, "↑"},   {25, "↓"},  {26, "→"},  {27, "←"},  {31, "▼"},  {32, " "},  {65, "A"},
      {126, "~"},  {127, "⌂"}, {128, "Ç"}, {130, "é"}, {176, "░"}, {179, "│"}, {181, "╡"},
      {186, "║"},  {187, "╗"}, {196, "─"}, {198, "╞"}, {201, "╔"}, {205, "═"}, {219, "█"},
      {224, "α"},  {225, "ß"}, {227, "π"}, {230, "µ"}, {234, "Ω"}, {248, "°"}, {253, "²"},
      {254, "■"},  {255, "\u00A0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(cp437ToUtf8(c.code), c.utf8);
    EXPECT_EQ(utf8ToCp437(c.utf8), std::string(1, static_cast<char>(c.code == 0 ? 32 : c.code)));
  }
}

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(utf8ToCp437(cp437StringToUtf8(byte)), byte);
  }
}

TEST(Cp437, GlyphsAreDistinct) {
  for (int a = 1; a < 256; ++a) {
    for (int b = a + 1; b < 256; ++b) {
      if (cp437ToUnicode(static_cast<uint8_t>(a)) == cp437ToUnicode(static_cast<uint8_t>(b))) {
        ADD_FAILURE() << a << " and " << b << " share a glyph";
      }
    }
  }
}

TEST(Cp437, TextsConvertBothWays) {
  std::string bytes = "\xC9\xCD\xBB 3.14\xE3 \x1A\x1B";
  EXPECT_EQ(cp437StringToUtf8(bytes), "╔═╗ 3.14π →←");
  EXPECT_EQ(utf8ToCp437("╔═╗ 3.14π →←"), bytes);
  EXPECT_EQ(cp437StringToUtf8(""), "");
}

TEST(Cp437, CharactersWithoutAGlyphBecomeQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"€", "?"},
      {"a€b", "a?b"},
      {"\xFF", "?"},          // not UTF-8 at all
      {"\xE2\x95", "??"},     // cut-off sequence
      {"x\xC3", "x?"},        // cut off at the end
      {"\xF0\x9F\x98\x80", "?"},  // outside the basic plane
      {"μΩ", "\xE6\xEA"},     // the Greek mu and the ohm sign have look-alikes
      {"\x1B\x7F", "\x1B\x7F"},  // ASCII controls stay themselves
      // What is not strict UTF-8 is no character: each of its bytes is a '?'.
      {"\xC1\x8C" "ENGTH", "??ENGTH"},  // an overlong L
      {"\xE0\x80\xAF", "???"},          // an overlong slash
      {"\xED\xA0\x80", "???"},          // a surrogate
      {"\xF4\x90\x80\x80", "????"},    // above U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf8ToCp437(c.utf8), c.bytes);
  }
}

TEST(Cp437, AsciiFallbacks) {
  struct Case {
    uint8_t code;
    char ascii;
  };
  const Case cases[] = {
      {'A', 'A'}, {' ', ' '}, {'~', '~'}, {0, ' '},   {255, ' '}, {196, '-'}, {205, '='},
      {179, '|'}, {186, '|'}, {201, '+'}, {187, '+'}, {198, '+'}, {181, '+'}, {197, '+'},
      {218, '+'}, {26, '>'},  {27, '<'},  {16, '>'},  {17, '<'},  {176, '#'}, {178, '#'},
      {219, '#'}, {223, '#'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(cp437ToAscii(c.code), c.ascii);
  }
  for (int code = 32; code < 127; ++code) EXPECT_EQ(cp437ToAscii(static_cast<uint8_t>(code)), code);
}

// The glyphs of the standard catalogue and the stored pages, and their
// neighbours, stand for what they mean.
TEST(Cp437, AsciiStandInsKeepTheMeaning) {
  struct Case {
    const char* glyph;
    char ascii;
  };
  const Case cases[] = {
      {"µ", 'u'}, {"²", '2'}, {"°", 'o'}, {"·", '.'}, {"π", 'p'}, {"Ω", 'O'}, {"Å", 'A'},
      {"é", 'e'}, {"É", 'E'}, {"Ç", 'C'}, {"ü", 'u'}, {"ñ", 'n'}, {"Ö", 'O'}, {"æ", 'a'},
      {"ß", 's'}, {"α", 'a'}, {"Σ", 'S'}, {"δ", 'd'}, {"±", '+'}, {"≈", '~'}, {"≤", '<'},
      {"≥", '>'}, {"÷", '/'}, {"∞", '8'}, {"√", 'v'}, {"ⁿ", 'n'}, {"£", 'L'}, {"¥", 'Y'},
      {"→", '>'}, {"←", '<'}, {"↑", '^'}, {"↓", 'v'}, {"▲", '^'}, {"▼", 'v'}, {"•", '*'},
      {"§", 'S'}, {"¶", 'P'}, {"«", '<'}, {"»", '>'}, {"■", '#'}, {"\u00A0", ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    const std::string code = utf8ToCp437(c.glyph);
    ASSERT_EQ(code.size(), 1u);
    ASSERT_NE(code, "?");
    EXPECT_EQ(cp437ToAscii(static_cast<uint8_t>(code[0])), c.ascii);
  }
}

// Every code has a printable one-cell stand-in; only the question marks
// (? and the inverted one) stand as '?'.
TEST(Cp437, EveryCodeHasAPrintableStandIn) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char c = cp437ToAscii(static_cast<uint8_t>(code));
    EXPECT_GE(c, 32);
    EXPECT_LE(c, 126);
    if (code != '?' && code != 168) {
      EXPECT_NE(c, '?');
    }
  }
}

}  // namespace
}  // namespace tovak
