// The typed line entry: its editing keys, the 255-character limit, the rows
// it takes past column 80, the conversions, "Redo from start", "Overflow"
// and the break with Ctrl+C.
#include "console/line_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/headless.h"
#include "console/terminal_keys.h"
#include "errors/error_codes.h"
#include "support/test_support.h"

namespace tovak {
namespace {

// A console with the print window at rows 2 to 24 and a prompt printed on
// `row`, ready for an entry behind it.
struct EntryScreen {
  EntryScreen(std::string_view keys, int row = 10, std::string_view prompt = "Name: ") : run(keys) {
    run.console.setUpScreen();
    run.console.setPrintWindow(2, 24);
    run.console.moveCursor(row, 1);
    run.console.printText(prompt);
  }
  test::HeadlessRun run;
  TextConsole& console() { return run.console; }
  int bells() const { return run.backend.bells(); }
};

// ---- conversions ------------------------------------------------------------------

TEST(TextEntryConversion, ValueUpToACommaOrBetweenQuotes) {
  struct Case {
    const char* line;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"  abc  ", "abc"},
      {"\t abc", "abc"},
      {"a b  c ", "a b  c"},
      {"\"a,b\"", "a,b"},
      {"  \"  a, b \"  ", "  a, b "},
      {"\"abc", "abc"},  // no closing quote: to the end
      {"\"\"", ""},
      {"", ""},
      {"    ", ""},
      {"ab\"c", "ab\"c"},  // a quote inside an unquoted value stays
      {"A,B", std::nullopt},
      {"abc,", std::nullopt},
      {",", std::nullopt},
      {"\"a\"b", std::nullopt},
      {"\"a\" ,", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(convertTextEntry(c.line), c.value);
  }
}

TEST(WholeNumberConversion, NumbersRoundHalfToEvenAndStayWithinSixteenBits) {
  struct Case {
    const char* line;
    std::optional<int16_t> value;
    bool overflow;
  };
  const Case cases[] = {
      {"2.5", 2, false},
      {"3.5", 4, false},
      {"-2.5", -2, false},
      {"-3.5", -4, false},
      {"2.4999", 2, false},
      {"", 0, false},
      {"   ", 0, false},
      {" 42  ", 42, false},
      {"+7", 7, false},
      {".5", 0, false},
      {"5.", 5, false},
      {"1E3", 1000, false},
      {"1.5d1", 15, false},
      {"25e-1", 2, false},
      {"&H1F", 31, false},
      {"&hff", 255, false},
      {"&O17", 15, false},
      {"\"12\"", 12, false},
      {"32767", 32767, false},
      {"-32768", -32768, false},
      {"32767.4", 32767, false},
      {"-32768.5", -32768, false},
      {"40000", std::nullopt, true},
      {"32767.5", std::nullopt, true},
      {"-32769", std::nullopt, true},
      {"&HFFFF", std::nullopt, true},
      {"1E400", std::nullopt, true},
      {"12abc", std::nullopt, false},
      {"1 2", std::nullopt, false},
      {"1,2", std::nullopt, false},
      {"40000,", std::nullopt, false},
      {"abc", std::nullopt, false},
      {".", std::nullopt, false},
      {"-", std::nullopt, false},
      {"1E", std::nullopt, false},
      {"1E+", std::nullopt, false},
      {"&H", std::nullopt, false},
      {"&O8", std::nullopt, false},
      {"&17", std::nullopt, false},
      {"12%", std::nullopt, false},
      {"\"12\"x", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bool overflow = !c.overflow;  // must be set either way
    EXPECT_EQ(convertWholeNumberEntry(c.line, overflow), c.value);
    EXPECT_EQ(overflow, c.overflow);
  }
}

// ---- editing keys -------------------------------------------------------------------

TEST(LineEntryKeys, EditingKeysChangeTheLineAsTyped) {
  struct Case {
    const char* keys;
    std::string text;
    int bells;
  };
  const Case cases[] = {
      {"abc{ENTER}", "abc", 0},
      {"abc{BS}{ENTER}", "ab", 0},
      {"abc{HOME}{BS}{ENTER}", "bc", 0},           // at the start: the character under it
      {"{BS}{DEL}{LEFT}{RIGHT}x{ENTER}", "x", 0},  // nothing to act on in an empty entry
      {"abc{LEFT}{DEL}{ENTER}", "ab", 0},
      {"abc{END}{DEL}{ENTER}", "abc", 0},
      {"abc{LEFT}{LEFT}x{ENTER}", "axc", 0},  // overwrite
      {"abc{LEFT}{LEFT}{INS}xy{ENTER}", "axybc", 0},
      {"abc{INS}{INS}{HOME}z{ENTER}", "zbc", 0},
      {"ab{INS}{HOME}{DEL}{END}c{ENTER}", "bc", 0},
      {"abc{HOME}{END}d{ENTER}", "abcd", 0},
      {"ab{RIGHT}{RIGHT}c{ENTER}", "abc", 0},
      {"abcd{LEFT}{LEFT}{CTRL-END}{ENTER}", "ab", 0},
      {"abc{ESC}de{ENTER}", "de", 0},
      {"one two{CTRL-LEFT}X{ENTER}", "one Xwo", 0},
      {"one two{CTRL-LEFT}{CTRL-LEFT}X{ENTER}", "Xne two", 0},
      {"ab. cd{HOME}{CTRL-RIGHT}X{ENTER}", "ab. Xd", 0},
      {"ab. cd{HOME}{CTRL-RIGHT}{CTRL-RIGHT}X{ENTER}", "ab. cdX", 0},
      {"ab. cd{CTRL-LEFT}{CTRL-LEFT}{CTRL-LEFT}X{ENTER}", "Xb. cd", 0},
      {"ab{TAB}x{ENTER}", "ab      x", 0},
      {"abcdefgh{TAB}x{ENTER}", "abcdefgh        x", 0},
      {"abcdefghij{HOME}{RIGHT}{TAB}{ENTER}", "a       ij", 0},  // overwrites 7
      {"{F1}{F2}{F10}{F11}{F12}a{ENTER}", "a", 0},
      {"a{UP}{DOWN}{PGUP}{PGDN}{ALT-X}b{ENTER}", "ab", 5},
      {"a{CTRL-A}{#10}b{ENTER}", "ab", 2},
      {"{#130}{#227}{ENTER}", "\x82\xe3", 0},
      // A character without a glyph beeps and leaves the entry as it was,
      // so 1, the euro sign and 2 never make 12 silently.
      {"1{NOGLYPH}2{ENTER}", "12", 1},
      {"ab{LEFT}{NOGLYPH}{NOGLYPH}{ENTER}", "ab", 2},
      {"ab{HOME}{INS}{NOGLYPH}{ENTER}", "ab", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EntryScreen e(c.keys);
    EXPECT_EQ(enterText(e.console(), false), c.text);
    EXPECT_EQ(e.bells(), c.bells);
  }
}

// Ctrl+Left and Ctrl+Right take the letters of code page 437 (128 to 154
// and 160 to 165) as part of a word, and the codes just past the ends of
// those ranges as the gaps between words. X is typed over the character the
// move lands on.
TEST(LineEntryKeys, WordsHoldTheAccentedLettersOfTheCodePage) {
  const std::pair<int, bool> cases[] = {{127, false}, {128, true},  {154, true},  {155, false},
                                        {159, false}, {160, true},  {165, true},  {166, false}};
  for (const auto& [code, letter] : cases) {
    SCOPED_TRACE(code);
    const std::string c(1, static_cast<char>(code));
    const std::string number = "{#" + std::to_string(code) + "}";
    EntryScreen left("a " + number + "b{CTRL-LEFT}X{ENTER}");
    EXPECT_EQ(enterText(left.console(), false), letter ? "a Xb" : "a " + c + "X");
    EntryScreen right(number + "a b{HOME}{CTRL-RIGHT}X{ENTER}");
    EXPECT_EQ(enterText(right.console(), false), letter ? c + "a X" : c + "X b");
  }
}

// The Alt combinations that a terminal sends as Esc and a key are extended
// keys of their own: none of them edits (Alt+Backspace is no Backspace,
// Alt+Esc no Esc), each beeps.
TEST(LineEntryKeys, AltCombinationsBeepAndEditNothing) {
  EntryScreen e("abc");
  for (uint8_t scan : {ScanCode::AltBackspace, ScanCode::AltEnter, ScanCode::AltSpace,
                       ScanCode::AltEsc, ScanCode::AltTab, ScanCode::AltOther, uint8_t{21}}) {
    e.run.backend.push(Key::extended(scan));
  }
  e.run.backend.type("d{ENTER}");
  EXPECT_EQ(enterText(e.console(), false), "abcd");
  EXPECT_EQ(e.bells(), 7);
}

// The cursor shows while a line is typed, and hides again at the next
// one-key read.
TEST(LineEntryKeys, TheCursorShowsDuringTheEntryOnly) {
  struct Recorder : HeadlessBackend {
    using HeadlessBackend::HeadlessBackend;
    Key waitKey(const Screen& screen) override {
      shown.push_back(screen.cursorShown());
      return HeadlessBackend::waitKey(screen);
    }
    std::vector<bool> shown;
  };
  Recorder backend("qab{ENTER}z");
  TextConsole console(backend);
  console.setUpScreen();
  EXPECT_EQ(console.readKey(), "q");
  EXPECT_EQ(enterText(console, false), "ab");
  EXPECT_EQ(console.readKey(), "z");
  EXPECT_EQ(backend.shown, (std::vector<bool>{false, true, true, true, false}));
}

TEST(LineEntryKeys, TheScreenShowsTheEditedLineAndTheCursorAtTheEditPosition) {
  struct Case {
    const char* keys;
    std::string row;
    int column;
  };
  const Case cases[] = {
      {"abcdef", "Name: abcdef", 13},
      {"abcdef{HOME}{DEL}{DEL}", "Name: cdef", 7},  // cells left behind are blanked
      {"abcdef{LEFT}{LEFT}{LEFT}{INS}XY", "Name: abcXYdef", 12},
      {"abc{ESC}", "Name:", 7},
      {"one two{CTRL-LEFT}", "Name: one two", 11},
      {"abcdef{HOME}{CTRL-END}", "Name:", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EntryScreen e(c.keys);
    EXPECT_THROW(enterText(e.console(), false), ScriptExhausted);
    EXPECT_EQ(e.run.row(10), c.row);
    EXPECT_EQ(e.console().cursorRow(), 10);
    EXPECT_EQ(e.console().cursorColumn(), c.column);
  }
}

TEST(LineEntryKeys, TypedCharactersTakeTheCurrentColours) {
  EntryScreen e("ab{ENTER}");
  e.console().setColours(0, 7);
  enterText(e.console(), false);
  EXPECT_TRUE(e.console().cell(10, 7).colours.isReverse());
  EXPECT_TRUE(e.console().cell(10, 8).colours.isReverse());
}

TEST(LineEntryKeys, AnEntryTakesAtMost255Characters) {
  std::string full(255, 'k');
  struct Case {
    std::string keys;
    std::string text;
    int bells;
  };
  const Case cases[] = {
      {full + "xy{ENTER}", full, 2},
      {full + "{HOME}{INS}x{ENTER}", full, 1},
      {full + "{HOME}x{ENTER}", "x" + full.substr(1), 0},  // overwriting still works
      // A quote keeps the blanks at the end (entry positions 250 and 248).
      {"\"" + full.substr(0, 249) + "{TAB}{ENTER}", full.substr(0, 249) + "     ", 1},
      {"\"" + full.substr(0, 247) + "{TAB}{ENTER}", full.substr(0, 247) + "       ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.substr(250));
    EntryScreen e(c.keys, 10, "");
    EXPECT_EQ(enterText(e.console(), false), c.text);
    EXPECT_EQ(e.bells(), c.bells);
  }
}

// ---- rows past column 80 ------------------------------------------------------------

TEST(LineEntryRows, AnEntryGoesOnAtTheStartOfTheNextRow) {
  EntryScreen e("abcdefghijklmno", 10, std::string(69, '.'));
  EXPECT_THROW(enterText(e.console(), false), ScriptExhausted);
  EXPECT_EQ(e.run.row(10), std::string(69, '.') + "abcdefghijk");
  EXPECT_EQ(e.run.row(11), "lmno");
  EXPECT_EQ(e.console().cursorRow(), 11);
  EXPECT_EQ(e.console().cursorColumn(), 5);
}

TEST(LineEntryRows, OnTheBottomRowTheWindowScrollsAndTheEntryStaysEditable) {
  // 15 characters from column 70 of row 24: the twelfth scrolls the window.
  EntryScreen e("abcdefghijklmno{BS}{BS}{BS}{BS}{BS}{HOME}{INS}Z", 24, std::string(69, '.'));
  e.console().moveCursor(3, 1);
  e.console().printText("top");
  e.console().moveCursor(24, 70);
  EXPECT_THROW(enterText(e.console(), false), ScriptExhausted);
  EXPECT_EQ(e.run.row(2), "top");  // scrolled up once
  EXPECT_EQ(e.run.row(23), std::string(69, '.') + "Zabcdefghij");
  EXPECT_EQ(e.run.row(24), "");  // the erased characters are gone
  EXPECT_EQ(e.console().cursorRow(), 23);
  EXPECT_EQ(e.console().cursorColumn(), 71);
}

TEST(LineEntryRows, EditingAcrossTheRowBoundaryMovesTheCursorBetweenRows) {
  EntryScreen e("abcdefghijklmno{HOME}{CTRL-RIGHT}", 10, std::string(69, '.'));
  EXPECT_THROW(enterText(e.console(), false), ScriptExhausted);
  EXPECT_EQ(e.console().cursorRow(), 11);  // the end of the one word
  EXPECT_EQ(e.console().cursorColumn(), 5);
  EntryScreen back("abcdefghijklmno{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}", 10, std::string(69, '.'));
  EXPECT_THROW(enterText(back.console(), false), ScriptExhausted);
  EXPECT_EQ(back.console().cursorRow(), 10);
  EXPECT_EQ(back.console().cursorColumn(), 80);
}

TEST(LineEntryRows, EnterTakesOneNewLineBelowTheEntryEvenWhenItEndsInColumn80) {
  struct Case {
    const char* keys;
    int entryRow;  // the row of the entry's last character afterwards
    int nextRow;   // the cursor's row after Enter
  };
  const Case cases[] = {
      {"abcdefghij{ENTER}", 23, 24},        // fills columns 71-80 of row 24, then scrolls
      {"abcdefghij{HOME}{ENTER}", 23, 24},  // Enter from the start: still below the entry
      {"abc{ENTER}", 23, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EntryScreen e(c.keys, 24, std::string(70, '.'));
    std::string text = enterText(e.console(), false);
    EXPECT_EQ(e.run.row(c.entryRow), std::string(70, '.') + text);
    EXPECT_EQ(e.run.row(24), "");
    EXPECT_EQ(e.console().cursorRow(), c.nextRow);
    EXPECT_EQ(e.console().cursorColumn(), 1);
  }
}

TEST(LineEntryRows, AFullEntryOf255CharactersSpansFourRowsAndReadsBack) {
  std::string full;
  for (int i = 0; i < 255; ++i) full += static_cast<char>('a' + i % 26);
  EntryScreen e(full + "{ENTER}", 20, "? ");
  EXPECT_EQ(enterText(e.console(), false), full);
  EXPECT_EQ(e.run.row(20), "? " + full.substr(0, 78));
  EXPECT_EQ(e.run.row(21), full.substr(78, 80));
  EXPECT_EQ(e.run.row(22), full.substr(158, 80));
  EXPECT_EQ(e.run.row(23), full.substr(238));
  EXPECT_EQ(e.console().cursorRow(), 24);
}

// ---- whole entries: conversion, refusal, overflow, break ------------------------------

TEST(LineEntry, EnterTextReturnsTheConvertedValueAndLeavesTheCursorOnTheNextRow) {
  struct Case {
    const char* keys;
    std::string value;
  };
  const Case cases[] = {
      {"  abc  {ENTER}", "abc"},
      {"\"a,b\"{ENTER}", "a,b"},
      {"{ENTER}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EntryScreen e(c.keys);
    EXPECT_EQ(enterText(e.console(), false), c.value);
    EXPECT_EQ(e.console().cursorRow(), 11);
    EXPECT_EQ(e.console().cursorColumn(), 1);
  }
}

TEST(LineEntry, RefusedTextSaysRedoFromStartAndAsksAgainWithTheMarkOnly) {
  EntryScreen e("A,B{ENTER}ok{ENTER}");
  EXPECT_EQ(enterText(e.console(), true), "ok");
  EXPECT_EQ(e.run.row(10), "Name: ? A,B");
  EXPECT_EQ(e.run.row(11), "");
  EXPECT_EQ(e.run.row(12), "Redo from start");
  EXPECT_EQ(e.run.row(13), "? ok");
  EXPECT_EQ(e.console().cursorRow(), 14);

  EntryScreen plain("\"a\"b{ENTER}ok{ENTER}");
  EXPECT_EQ(enterText(plain.console(), false), "ok");
  EXPECT_EQ(plain.run.row(12), "Redo from start");
  EXPECT_EQ(plain.run.row(13), "ok");
}

TEST(LineEntry, WholeNumbersFromTheKeyboard) {
  struct Case {
    const char* keys;
    int16_t value;
  };
  const Case cases[] = {
      {"2.5{ENTER}", 2},   {"3.5{ENTER}", 4},      {"{ENTER}", 0},
      {"-17{ENTER}", -17}, {"12x{BS}{ENTER}", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EntryScreen e(c.keys);
    EXPECT_EQ(enterWholeNumber(e.console(), false), c.value);
    EXPECT_EQ(e.console().cursorRow(), 11);
  }
}

TEST(LineEntry, AWholeNumberOutOfRangeSaysOverflowThenRedoFromStart) {
  EntryScreen e("40000{ENTER}abc{ENTER}5{ENTER}");
  EXPECT_EQ(enterWholeNumber(e.console(), false), 5);
  EXPECT_EQ(e.run.row(10), "Name: 40000");
  EXPECT_EQ(e.run.row(11), "");
  EXPECT_EQ(e.run.row(12), "Overflow");
  EXPECT_EQ(e.run.row(13), "Redo from start");
  EXPECT_EQ(e.run.row(14), "abc");
  EXPECT_EQ(e.run.row(15), "");
  EXPECT_EQ(e.run.row(16), "Redo from start");  // not a number: no "Overflow"
  EXPECT_EQ(e.run.row(17), "5");
}

TEST(LineEntry, RefusalsAtTheBottomScrollTheWindow) {
  EntryScreen e("A,B{ENTER}ok{ENTER}", 24);
  e.console().moveCursor(24, 7);
  EXPECT_EQ(enterText(e.console(), false), "ok");
  EXPECT_EQ(e.run.row(20), "Name: A,B");
  EXPECT_EQ(e.run.row(21), "");
  EXPECT_EQ(e.run.row(22), "Redo from start");
  EXPECT_EQ(e.run.row(23), "ok");
  EXPECT_EQ(e.run.row(24), "");
  EXPECT_EQ(e.console().cursorRow(), 24);
  EXPECT_EQ(e.console().cursorColumn(), 1);
}

TEST(LineEntry, CtrlCShowsBreakAndEndsTheProgram) {
  for (auto [keys, ask] : {std::pair<const char*, bool>{"ab{CTRL-C}", false},
                           std::pair<const char*, bool>{"{CTRL-C}", true}}) {
    SCOPED_TRACE(keys);
    EntryScreen e(keys);
    try {
      ask ? enterText(e.console(), true) : std::to_string(enterWholeNumber(e.console(), false));
      ADD_FAILURE() << "the program did not end";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 130);  // as for an interrupt
      EXPECT_EQ(end.report, std::vector<std::string>{"*Break*"});
    }
    EXPECT_EQ(e.run.row(11), "*Break*");
  }
}

}  // namespace
}  // namespace tovak
