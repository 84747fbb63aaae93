// The one UTF-8 decoder: strict, and able to tell a character cut short
// from bytes that can begin none.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tovak {
namespace {

using Status = Utf8Read::Status;

TEST(Utf8, ReadsStrictlyAndTellsCutShortFromInvalid) {
  struct Case {
    const char* what;
    std::string bytes;
    Status status;
    char32_t codePoint;  // when Ok
    size_t length;
  };
  const Case cases[] = {
      {"ASCII", "A", Status::Ok, U'A', 1},
      {"DEL", "\x7f", Status::Ok, 0x7F, 1},
      {"first of two bytes", "\xc2\x80", Status::Ok, 0x80, 2},
      {"last of two bytes", "\xdf\xbf", Status::Ok, 0x7FF, 2},
      {"first of three bytes", "\xe0\xa0\x80", Status::Ok, 0x800, 3},
      {"below the surrogates", "\xed\x9f\xbf", Status::Ok, 0xD7FF, 3},
      {"above the surrogates", "\xee\x80\x80", Status::Ok, 0xE000, 3},
      {"last of three bytes", "\xef\xbf\xbf", Status::Ok, 0xFFFF, 3},
      {"first of four bytes", "\xf0\x90\x80\x80", Status::Ok, 0x10000, 4},
      {"last code point", "\xf4\x8f\xbf\xbf", Status::Ok, 0x10FFFF, 4},
      {"only the first character", "\xc3\xa9x", Status::Ok, 0xE9, 2},
      // Overlong forms: the lead byte (or its second byte) gives them away.
      {"overlong NUL", "\xc0\x80", Status::Invalid, 0, 1},
      {"overlong L", "\xc1\x8c", Status::Invalid, 0, 1},
      {"overlong of three bytes", "\xe0\x80\xaf", Status::Invalid, 0, 1},
      {"longest overlong of three", "\xe0\x9f\xbf", Status::Invalid, 0, 1},
      {"overlong of four bytes", "\xf0\x8f\xbf\xbf", Status::Invalid, 0, 1},
      // Surrogates and what lies above U+10FFFF.
      {"first surrogate", "\xed\xa0\x80", Status::Invalid, 0, 1},
      {"last surrogate", "\xed\xbf\xbf", Status::Invalid, 0, 1},
      {"U+110000", "\xf4\x90\x80\x80", Status::Invalid, 0, 1},
      {"lead byte F5", "\xf5\x80\x80\x80", Status::Invalid, 0, 1},
      {"five-byte form", "\xf8\x88\x80\x80\x80", Status::Invalid, 0, 1},
      {"byte FF", "\xff", Status::Invalid, 0, 1},
      // A continuation byte alone, and sequences broken off by another byte:
      // the bytes that fitted are one invalid piece, the next read starts at
      // the byte that did not fit.
      {"lone continuation byte", "\x80", Status::Invalid, 0, 1},
      {"last continuation byte", "\xbf\x80", Status::Invalid, 0, 1},
      {"two-byte lead, then ASCII", "\xc3" "A", Status::Invalid, 0, 1},
      {"three bytes broken after two", "\xe2\x82" "A", Status::Invalid, 0, 2},
      {"four bytes broken after three", "\xf0\x9f\x98" "A", Status::Invalid, 0, 3},
      {"second byte out of range", "\xe2\x28\xa1", Status::Invalid, 0, 1},
      {"a lead byte after a lead byte", "\xe2\xe2\x82\xac", Status::Invalid, 0, 1},
      // Cut short by the end of the bytes: a well-formed beginning waits.
      {"nothing yet", "", Status::Incomplete, 0, 0},
      {"lead of two", "\xc3", Status::Incomplete, 0, 1},
      {"two of three", "\xe2\x82", Status::Incomplete, 0, 2},
      {"three of four", "\xf0\x9f\x98", Status::Incomplete, 0, 3},
      {"E0 alone", "\xe0", Status::Incomplete, 0, 1},
      {"F4 alone", "\xf4", Status::Incomplete, 0, 1},
      // ... but a beginning that no more bytes can mend is invalid at once.
      {"E0 with an overlong second byte", "\xe0\x9f", Status::Invalid, 0, 1},
      {"ED with a surrogate's second byte", "\xed\xa0", Status::Invalid, 0, 1},
      {"F4 beyond U+10FFFF", "\xf4\x90", Status::Invalid, 0, 1},
      {"C1 alone", "\xc1", Status::Invalid, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Utf8Read read = readUtf8(c.bytes);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.length, c.length);
    if (c.status == Status::Ok) {
      EXPECT_EQ(read.codePoint, c.codePoint);
    }
  }
}

// Every code point but the surrogates is written and read back whole; each
// of its beginnings is a character cut short.
TEST(Utf8, EveryCodePointReadsBack) {
  int failures = 0;
  for (char32_t c = 0; c <= 0x10FFFF && failures < 10; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string bytes;
    appendUtf8(bytes, c);
    const size_t expected = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    const Utf8Read read = readUtf8(bytes);
    bool ok = bytes.size() == expected && read.status == Status::Ok && read.codePoint == c &&
              read.length == expected;
    for (size_t cut = 1; ok && cut < bytes.size(); ++cut) {
      const Utf8Read part = readUtf8(std::string_view(bytes).substr(0, cut));
      ok = part.status == Status::Incomplete && part.length == cut;
    }
    if (!ok) {
      ++failures;
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c);
    }
  }
}

// Of all two- and three-byte strings (and of the four-byte ones ending in
// 0x80), exactly the forms that the encoder writes read as one whole
// character: what an overlong form, a surrogate or a code point past
// U+10FFFF would be never does.
TEST(Utf8, OnlyTheShortestFormsOfCodePointsAreCharacters) {
  int failures = 0;
  auto check = [&](const std::string& bytes) {
    const Utf8Read read = readUtf8(bytes);
    const bool whole = read.status == Status::Ok && read.length == bytes.size();
    std::string written;
    if (whole) appendUtf8(written, read.codePoint);
    const bool surrogate = read.codePoint >= 0xD800 && read.codePoint <= 0xDFFF;
    if (whole && (written != bytes || surrogate || read.codePoint > 0x10FFFF) && failures++ < 10)
      ADD_FAILURE() << "read as a character: " << testing::PrintToString(bytes);
  };
  size_t characters = 0;
  for (int a = 0x80; a < 0x100; ++a) {
    for (int b = 0; b < 0x100; ++b) {
      const std::string two{static_cast<char>(a), static_cast<char>(b)};
      check(two);
      if (readUtf8(two).status == Status::Ok) ++characters;
      for (int c = 0; c < 0x100 && a >= 0xE0; ++c) {
        const std::string three = two + static_cast<char>(c);
        check(three);
        if (a >= 0xF0) check(three + '\x80');
      }
    }
  }
  // The two-byte characters: U+0080 to U+07FF.
  EXPECT_EQ(characters, 0x800u - 0x80u);
}

}  // namespace
}  // namespace tovak
