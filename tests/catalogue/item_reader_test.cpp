// The catalogue file's item syntax, byte by byte: separators, line ends,
// quotes, trimming, number items, NUL bytes, Ctrl-Z and the end of the file.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "catalogue/io_fixtures.h"
#include "catalogue/item_reader.h"
#include "errors/error_codes.h"

namespace tovak {
namespace {

using filetest::raisedCode;
using namespace std::string_literals;

// One expected item: a text read as a string item, a value as a number item.
using Item = std::variant<std::string, double>;

// One input and every item it must yield. Writing an item as a std::string or as a double decides
// which reading call is tried on it.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<Item> items;  // read in this order; then the end must be reached
};

// Renders an item for the failure messages.
std::string show(const Item& item) {
  if (const auto* text = std::get_if<std::string>(&item)) return "\"" + *text + "\"";
  return std::to_string(std::get<double>(item));
}

// Reads all items of a case with one reader, so an item that takes too few or too many bytes shows
// up in the items after it. ASSERT_FALSE returns from this function, so an early end skips the
// remaining cases too.
void expectItems(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemReader reader(c.bytes);
    for (const Item& expected : c.items) {
      SCOPED_TRACE("item " + show(expected));
      ASSERT_FALSE(reader.atEnd());
      if (const auto* text = std::get_if<std::string>(&expected)) {
        EXPECT_EQ(reader.readStringView(), *text);
      } else {
        // Exact equality: the value must be the very double that the C++ literal gives, not a near
        // one.
        EXPECT_EQ(reader.readNumber(), std::get<double>(expected));
      }
    }
    // Catches a spare item: "abc\r\n" must not yield an empty one behind its line end.
    EXPECT_TRUE(reader.atEnd());
  }
}

TEST(ItemReader, CommasAndCarriageReturnsEndItems) {
  // A CR takes one LF with it. In "ab\r\n\ncd" the second LF stands alone and is dropped, so no
  // empty item comes between. In ",  ,\r\nx" two commas and a CR LF close three empty items before
  // x.
  expectItems({
      {"comma and CR LF", "abc,def\r\nghi", {"abc"s, "def"s, "ghi"s}},
      {"CR alone", "abc\rdef\r", {"abc"s, "def"s}},
      {"CR LF at the end", "abc\r\n", {"abc"s}},
      {"only the one LF after a CR goes with it", "ab\r\n\ncd", {"ab"s, "cd"s}},
      {"empty items", ",  ,\r\nx", {""s, ""s, ""s, "x"s}},
      {"a line of blanks", "a\r\n   \r\nb", {"a"s, ""s, "b"s}},
  });
}

TEST(ItemReader, LineFeedsAloneRunTheLinesTogether) {
  // An LF without a CR before it ends nothing and takes one CR after it along. In "ab\n\r\rcd" the
  // first CR goes that way and the second ends the item.
  expectItems({
      {"LF alone is dropped", "abc\ndef,x", {"abcdef"s, "x"s}},
      {"LF CR is dropped", "abc\n\rdef,x", {"abcdef"s, "x"s}},
      {"only one CR after the LF goes", "ab\n\r\rcd", {"ab"s, "cd"s}},
      {"a number keeps the LF and ignores it", "1\n2,x", {12.0, "x"s}},
      {"a number drops the CR after the LF", "1\n\r2,x", {12.0, "x"s}},
      {"LF before the first byte of a number", "\n\r5,x", {5.0, "x"s}},
  });
}

TEST(ItemReader, UnquotedItemsAreTrimmed) {
  // With a tab or LF before the quote, the text ends at the closing quote and the rest up to the
  // comma is lost: ab and e. The same bytes starting with the quote give ab, cd and e, as the next
  // test shows.
  expectItems({
      {"leading and trailing blanks go", "  ab cd  ,x", {"ab cd"s, "x"s}},
      {"leading tabs go, trailing tabs stay", "\t cd\t ,x", {"cd\t"s, "x"s}},
      {"end mark with blanks around it", "  ///  \r\n", {"///"s}},
      {"a quote after a tab starts the text", "\t\"ab\"cd,e", {"ab"s, "e"s}},
      {"a quote after a tab without its end", "\t\"ab  ,e", {"ab"s, "e"s}},
      {"a quote in the middle is kept", "a\"b\",c", {"a\"b\""s, "c"s}},
      {"LF then quote in an item", "\n\"ab\"cd,e", {"ab"s, "e"s}},
  });
}

TEST(ItemReader, QuotedItemsKeepEverythingInside) {
  expectItems({
      {"commas and blanks inside", "\"a, b \",next", {"a, b "s, "next"s}},
      {"line ends inside", "\"a\r\nb\n\r\",c", {"a\r\nb\n\r"s, "c"s}},
      {"leading blank kept inside", "\" m\", m", {" m"s, "m"s}},
      {"text after the closing quote starts the next item", "\"ab\"cd,e", {"ab"s, "cd"s, "e"s}},
      {"blanks then comma after the quote", "\"ab\"   ,cd", {"ab"s, "cd"s}},
      {"CR LF after the quote", "\"ab\"  \r\ncd", {"ab"s, "cd"s}},
      {"a quote to the end of the file", "x,\"abc", {"x"s, "abc"s}},
      {"an empty quoted item", "\"\",a", {""s, "a"s}},
  });
}

TEST(ItemReader, NumberItemsEndOnABlank) {
  // A blank ends a number, but blanks before a comma or line end belong to that separator, so "12
  // ,x" has no empty item in the middle. A tab ends nothing: "1\t2" is 12. A quote is not a digit,
  // so "12" in quotes converts to 0.
  expectItems({
      {"1 000 is two items", "1 000,x", {1.0, "000"s, "x"s}},
      {"blanks then a comma", "12   ,x", {12.0, "x"s}},
      {"blanks then CR LF", "12  \r\nx", {12.0, "x"s}},
      {"blanks then the end", "12   ", {12.0}},
      {"tabs stay inside", "1\t2,x", {12.0, "x"s}},
      {"quotes mean nothing", "\"12\",x", {0.0, "x"s}},
      {"a type mark", "12#,x", {12.0, "x"s}},
      {"hex", " &H10\r\n", {16.0}},
      {"exponent forms", "3.048E-1,3.048d-1\r0.3048", {0.3048, 0.3048, 0.3048}},
      {"an empty number item", ",x", {0.0, "x"s}},
  });
}

// A plain number (digits, a point, an exponent) is read in one pass; any
// other value takes the general way. Both end the item alike, and only the
// plain one is known to hold no notation.
TEST(ItemReader, PlainNumbersAndTheOthersEndAlike) {
  expectItems({
      {"plain values, each line end", "0.3048,1E-6\r\n1609.344\r2.54e-5", {0.3048, 1e-6, 1609.344, 2.54e-5}},
      {"17 digits", "0.30480060960121920,x", {0.3048006096012192, "x"s}},
      {"a line feed inside", "1.5\n2,x", {1.52, "x"s}},
      {"a blank after the digits", "1.5 \r\nx", {1.5, "x"s}},
      {"a sign", "-2,+3,x", {-2.0, 3.0, "x"s}},
      {"an exponent mark without digits", "1E,x", {1.0, "x"s}},
  });
  struct Kind {
    std::string bytes;
    bool plain;
  };
  // A sign before the digits or a blank behind them makes a value not plain; the sign inside the
  // exponent of "1.5E+3" does not.
  for (const Kind& k : std::vector<Kind>{{"12,", true},   {"1.5E+3\r\n", true}, {"5/9,", false},
                                          {"1@273.15,", false}, {"100/x,", false}, {"12 ,", false},
                                          {"-4,", false}}) {
    SCOPED_TRACE(k.bytes);
    ItemReader reader(k.bytes);
    reader.readNumber();
    EXPECT_EQ(reader.lastNumberPlain(), k.plain);
    EXPECT_TRUE(reader.atEnd());
  }
}

TEST(ItemReader, NulBytesAreDroppedAndCtrlZEndsTheFile) {
  // The s suffix keeps the NUL bytes; a bare literal would be cut at the first one. "\000" uses up
  // its three octal digits, so the 2 after it stays a digit of the number.
  expectItems({
      {"NUL inside an item", "a\0b,\0c"s, {"ab"s, "c"s}},
      {"NUL between CR and LF", "ab\r\0\ncd"s, {"ab"s, "cd"s}},
      {"NUL inside a number", "1\0002,x"s, {12.0, "x"s}},
      {"Ctrl-Z ends the file", "ab\x1a,cd", {"ab"s}},
      {"Ctrl-Z inside quotes", "\"ab\x1a\",cd", {"ab"s}},
      {"Ctrl-Z after the last line end", "ab\r\n\x1a\r\nmore", {"ab"s}},
  });
}

TEST(ItemReader, ReadingPastTheEndIsError62) {
  struct PastEnd {
    std::string bytes;
    bool number;
  };
  const std::vector<PastEnd> cases = {
      {"", false}, {"   ", false}, {"  \x1a x", false}, {"", true}, {"  ", true}, {"\0\0"s, true},
  };
  for (const PastEnd& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes) + (c.number ? " as a number" : " as a text"));
    ItemReader reader(c.bytes);  // blanks before the end are not the end yet
    EXPECT_EQ(raisedCode([&] { c.number ? (void)reader.readNumber() : (void)reader.readStringView(); }),
              ErrorCode::InputPastEnd);
  }
}

TEST(ItemReader, AValueBeyondTheDoubleRangeIsOverflow) {
  ItemReader reader("1E999,x");
  EXPECT_EQ(raisedCode([&] { reader.readNumber(); }), ErrorCode::Overflow);
}

// Where each item stands: from its first byte after the blanks (a quoted
// item: its opening quote) to the byte that ended it.
TEST(ItemReader, LastItemSpansTheItemInTheBytesRead) {
  struct Span {
    std::string bytes;
    bool number;
    size_t at;
    size_t end;
    size_t next;  // the position after the item
  };
  // In "  metre , m" the item starts at 2 and the comma stands at 8, so the span includes the
  // blank that trimming removes from the text. For "a,b" in quotes the end is the closing quote,
  // 4, and the next position is past the blanks and the comma, 8.
  const std::vector<Span> cases = {
      {"  metre , m", false, 2, 8, 9},
      {"\"a,b\"  ,x", false, 0, 4, 8},
      {"\"open", false, 0, 5, 5},
      {"ab\ncd\r\nx", false, 0, 5, 7},
      {"1 000", true, 0, 1, 2},
      {"  12abc,x", true, 2, 7, 8},
      {"1\n2\r\n", true, 0, 3, 5},
      {"\0\0m\0,x"s, false, 0, 1, 2},  // the NUL bytes are not kept
  };
  for (const Span& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    ItemReader reader(c.bytes);
    c.number ? (void)reader.readNumber() : (void)reader.readStringView();
    EXPECT_EQ(reader.lastItem().at, c.at);
    EXPECT_EQ(reader.lastItem().end, c.end);
    EXPECT_EQ(reader.position(), c.next);
  }
  // A failed read still records where it looked: the blanks are skipped up to position 5, the
  // length of the bytes, and the end holds NotRead.
  ItemReader reader("m,   ");
  reader.readStringView();
  EXPECT_EQ(raisedCode([&] { reader.readStringView(); }), ErrorCode::InputPastEnd);
  EXPECT_EQ(reader.lastItem().at, 5u);
  EXPECT_EQ(reader.lastItem().end, ItemSpan::NotRead);
}

}  // namespace
}  // namespace tovak
