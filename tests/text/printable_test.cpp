// Messages for standard error never carry a byte a terminal would obey.
#include "text/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace tovak {
namespace {

using namespace std::string_literals;

TEST(PrintableText, ControlBytesBecomeHexEscapes) {
  struct Case {
    std::string in;
    bool utf8;
    std::string out;
  };
  const Case cases[] = {
      {"plain text, 100%", true, "plain text, 100%"},
      {"\x1b[31mred\x1b[0m", true, "\\x1b[31mred\\x1b[0m"},
      {"tab\there", true, "tab\\x09here"},
      {"a\nb\rc", true, "a\\x0ab\\x0dc"},
      {"nul\0end"s, true, "nul\\x00end"},
      {"del\x7f", true, "del\\x7f"},
      {"\x07", false, "\\x07"},
      // UTF-8 text stays in a UTF-8 locale, but not its C1 controls (CSI)
      // nor ill-formed bytes.
      {"µ², Å", true, "µ², Å"},
      {"\xc2\x9b" "31m", true, "\\xc2\\x9b31m"},
      {"\x9b" "31m", true, "\\x9b31m"},
      {"cut \xc3", true, "cut \\xc3"},
      {"\xc0\xaf", true, "\\xc0\\xaf"},  // an overlong slash
      {"\xed\xa0\x80", true, "\\xed\\xa0\\x80"},  // a surrogate
      // Without UTF-8 every byte above 127 is escaped.
      {"µ", false, "\\xc2\\xb5"},
      {"\xe6", false, "\\xe6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(printableText(c.in, c.utf8), c.out);
  }
}

TEST(PrintableText, LinesKeepTheirEnds) {
  EXPECT_EQ(printableLines("one\x1b]0;x\x07\ntwo\n", true), "one\\x1b]0;x\\x07\ntwo\n");
  EXPECT_EQ(printableLines("no end\r", true), "no end\\x0d");
  EXPECT_EQ(printableLines("\n\n", false), "\n\n");
  EXPECT_EQ(printableLines("", true), "");
}

// Quoted input is cut after 64 characters, a UTF-8 character counting as
// one and a stray byte as one, never in the middle of a character.
TEST(Echoed, CutsAfterSixtyFourCharacters) {
  const std::string mu = "\xC2\xB5";
  std::string mus;
  for (int k = 0; k < 64; ++k) mus += mu;
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {std::string(64, 'a'), std::string(64, 'a')},
      {std::string(65, 'a'), std::string(64, 'a') + "..."},
      {mus, mus},
      {mus + "x", mus + "..."},
      {std::string(63, 'a') + mu + mu, std::string(63, 'a') + mu + "..."},
      {std::string(63, 'a') + "\xC2\xC2", std::string(63, 'a') + "\xC2..."},
      {std::string(1 << 20, 'k'), std::string(64, 'k') + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(echoed(c.in), c.out) << c.in.substr(0, 80);
}

}  // namespace
}  // namespace tovak
