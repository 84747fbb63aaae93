// The shared prompt furniture: centring, the status bar, the key reader with
// its help page and exit confirmation, and the page callers.
#include "console/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "console/pages.h"
#include "errors/error_codes.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace tovak {
namespace {

// Drives the prompt functions on a headless console and judges them by what the console then
// holds: row texts, the map of reverse cells, colours, cursor, bells and the session's last key.
// Keys come from a script given when the screen is built, and the functions take them one by one.
// Running out of script throws ScriptExhausted, which several tests use on purpose to stop a
// prompt while it waits and look at the screen at that moment. Expected page texts are taken from
// pageLines and converted from code page 437 to UTF-8, the form in which rows are read back.
const std::string Esc = "\x1b";
// Built from a count and a character because a plain "\0" literal would give an empty string, not
// one zero character.
const std::string Extended(1, '\0');

using test::cellsText;
using test::repeated;

// Labels rows first..last with their numbers, "row2", "row3", ...
void labelRows(Screen& screen, int first, int last) {
  // Prints without a new line, so labelling the bottom row scrolls nothing.
  for (int row = first; row <= last; ++row) {
    screen.moveCursor(row, 1);
    screen.printText("row" + std::to_string(row));
  }
}

// A session on a screen like the table screen's: title on row 1, window
// rows 2 to 24 with labelled rows, a caption on row 25.
struct PromptScreen {
  // Labelling has to come before the window is narrowed, since moveCursor refuses row 1 once the
  // window starts on row 2. Setting the window moves the cursor to its top, so the move to row 24
  // comes last; new text then scrolls the labels upwards.
  explicit PromptScreen(std::string_view keys) : run(keys) {
    TextConsole& c = run.console;
    c.setUpScreen();
    c.resetPrintWindow();
    labelRows(c, 1, 25);
    c.setPrintWindow(2, 24);
    c.moveCursor(24, 1);
  }
  test::HeadlessRun run;
  TextConsole& console() { return run.console; }
  Session& session() { return run.session; }
};

// ---- centreText -------------------------------------------------------------

TEST(CentreText, LeftShareIsHalfTheDifferenceRoundedToEven) {
  struct Case {
    std::string text;
    int width;
    int left, right;
  };
  // Left, text and right add up to the width in every row. For "abc" in 78 the spare 75 halves to
  // 37.5, which goes to the even 38 and leaves 37 for the right.
  const Case cases[] = {
      {"abc", 78, 38, 37},                 // 37.5 -> 38
      {std::string(9, 'x'), 40, 16, 15},   // 15.5 -> 16
      {std::string(11, 'x'), 40, 14, 15},  // 14.5 -> 14
      {std::string(13, 'x'), 78, 32, 33},  // 32.5 -> 32
      {std::string(10, 'x'), 40, 15, 15},  // even difference
      {std::string(78, 'x'), 78, 0, 0},    // full width: unchanged
      {"", 5, 2, 3},                       // 2.5 -> 2
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " in " + std::to_string(c.width));
    // The fill has two characters but the expected text holds only '-', so this also fixes that
    // just the first character of the fill is used.
    std::string centred = centreText(c.text, c.width, "-+");
    EXPECT_EQ(centred, std::string(c.left, '-') + c.text + std::string(c.right, '-'));
  }
}

// The limit lies between 78 characters, accepted unchanged in the test above, and 79, refused
// here. An empty fill is refused even though "abc" would fit.
TEST(CentreText, TooLongTextOrEmptyFillIsAnIllegalFunctionCall) {
  for (auto [text, fill] : {std::pair<std::string, std::string>{std::string(79, 'x'), "="},
                            std::pair<std::string, std::string>{"abc", ""}}) {
    SCOPED_TRACE(text.size());
    try {
      centreText(text, 78, fill);
      ADD_FAILURE() << "no error raised";
    } catch (const TovakError& error) {
      EXPECT_EQ(error.code(), ErrorCode::IllegalFunctionCall);
    }
  }
}

// ---- drawStatusBar ------------------------------------------------------------

TEST(StatusBar, CaptionsSitInTheRuleWithTheirLeftAndRightShares) {
  struct Case {
    std::string caption;
    int left, right;
  };
  // Two end pieces and a blank on each side of the caption leave 76 columns for left, caption and
  // right. "Press a key" has 11, so 65 remain: 32.5 goes to the even 32 and the right gets 33.
  const Case cases[] = {
      {"  T o v a k !    T o v a k !    T o v a k !  ", 16, 15},
      {" Press ENTER to load the file of units' names and values. Or Esc. ", 5, 5},
      {"Press ENTER when ready (or F1 for Help screen).", 14, 15},
      {"Press ENTER or a second digit", 24, 23},
      {"Press a key:  <SPACE> to scroll, <N>ew table, <P>rint, <C>ategory, E<X>it", 2, 1},
      {"Press a key", 32, 33},
      {"Press any key to continue", 26, 25},
      {"", 38, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Screen screen;
    screen.setPrintWindow(2, 24);
    // Neither the bar's row nor column 1, so a cursor that is not put back afterwards shows up in
    // the checks below.
    screen.moveCursor(10, 33);
    drawStatusBar(screen, 25, c.caption);
    EXPECT_EQ(rowText(screen, 25),
              "╞" + repeated("═", c.left) + " " + c.caption + " " + repeated("═", c.right) + "╡");
    // Each row of the map takes 81 characters, 80 marks and a separator, so row 25 starts at index
    // 24 * 81.
    EXPECT_EQ(reverseMap(screen).substr(24 * 81, 80), std::string(80, 'R'));
    EXPECT_EQ(screen.colours(), (Colours{7, 0}));
    EXPECT_EQ(screen.cursorRow(), 10);
    EXPECT_EQ(screen.cursorColumn(), 33);
  }
}

TEST(StatusBar, TitleBarOnRowOneScrollsNothing) {
  Screen screen;
  // With the window at 1 to 25 the lower bar lies inside it, and a new line taken after its 80th
  // character would scroll every row up.
  screen.resetPrintWindow();
  labelRows(screen, 1, 25);
  screen.moveCursor(4, 1);
  drawStatusBar(screen, 1, "x");
  // The box character takes three bytes in UTF-8, so three bytes are one column here.
  EXPECT_EQ(rowText(screen, 1).substr(0, 3), "╞");
  EXPECT_EQ(rowText(screen, 2), "row2");
  drawStatusBar(screen, 25, "y");  // window 1-25: the bar fills row 25, no scroll
  EXPECT_EQ(rowText(screen, 2), "row2");
  EXPECT_EQ(rowText(screen, 24), "row24");
  EXPECT_EQ(screen.cursorRow(), 4);
}

// ---- readCommandKey -------------------------------------------------------------

struct KeyCase {
  // Each name in braces is one key of the script; a character outside braces is a key by itself.
  const char* keys;
  std::string result;
  bool exitBoxShown;
  bool helpShown;
};

TEST(KeyReader, ReturnRules) {
  // After {ESC} the exit question takes the next key: "n" and a second Esc give Esc, while "q"
  // comes back as "Q" so it can serve as the next command. After {F1}, {UP} or {ALT-X} the help
  // page takes the next key whatever it is and the result is Esc. An {F1} that answers the exit
  // question is returned as Extended and opens no help page.
  const KeyCase cases[] = {
      {"a", "A", false, false},          {"7", "7", false, false},
      {"{ENTER}", "\r", false, false},   {"{#130}", "\x82", false, false},  // é stays as it is
      {"{ESC}n", Esc, true, false},      {"{ESC}N", Esc, true, false},
      {"{ESC}{ESC}", Esc, true, false},  {"{ESC}q", "Q", true, false},
      {"{ESC}1", "1", true, false},      {"{ESC}{F1}", Extended, true, false},
      {"{F1}x", Esc, false, true},       {"{F1}{F1}", Esc, false, true},
      {"{UP}{SPACE}", Esc, false, true}, {"{ALT-X}{ESC}", Esc, false, true},
      // A character without a glyph is a key like any other, with no text:
      // neither the help page nor an answer to any question.
      {"{NOGLYPH}", "", false, false},   {"{ESC}{NOGLYPH}", "", true, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.keys);
    PromptScreen p(c.keys);
    std::string key = readCommandKey(p.session());
    EXPECT_EQ(key, c.result);
    EXPECT_EQ(p.session().lastKey, c.result);
    // Catches a prompt that returns too early and leaves a scripted key behind.
    EXPECT_EQ(p.run.backend.keysScripted(), 0u) << "every key read";
    EXPECT_EQ(p.run.backend.bells(), c.exitBoxShown ? 1 : 0);
    // The declined box stays, one row higher; the help page stays too.
    bool boxOnScreen = cellsText(p.console(), 6, 27, 26) == "┌════════════════════════┐";
    EXPECT_EQ(boxOnScreen, c.exitBoxShown);
    bool helpOnScreen = p.run.row(4).find("CATEGORY OF MEASUREMENT") != std::string::npos;
    EXPECT_EQ(helpOnScreen, c.helpShown);
  }
}

// ---- showHelp -------------------------------------------------------------------

TEST(HelpPage, WaitsForAFreshKeyWithItsCaptionAndTheTextRisenFromTheBottom) {
  // One F1 opens the page, and the read that should close it finds the script empty, so the page
  // stays on screen for inspection.
  PromptScreen p("{F1}");
  EXPECT_THROW(readCommandKey(p.session()), ScriptExhausted);  // the F1 is not the key
  std::vector<std::string> lines;
  for (const std::string& line : pageLines(PageId::HelpPage))
    lines.push_back(cp437StringToUtf8(line));
  for (int k = 2; k <= 22; ++k) EXPECT_EQ(p.run.row(k + 2), lines[k - 1]) << "line " << k;
  EXPECT_EQ(p.run.row(3), "");  // line 1 is empty and the label scrolled away
  // The label rose from row 24 to row 2, which means the window scrolled exactly 22 times.
  EXPECT_EQ(p.run.row(2), "row24");
  EXPECT_EQ(p.run.row(1), "row1");
  EXPECT_EQ(p.run.row(25),
            "╞" + repeated("═", 26) + " Press any key to continue " + repeated("═", 25) + "╡");
}

TEST(HelpPage, AfterTheKeyTheBarIsEmptyAndTheCursorOnRowThree) {
  // The second F1 closes the page; it does not open it again.
  PromptScreen p("{F1}{F1}");
  EXPECT_EQ(readCommandKey(p.session()), Esc);
  EXPECT_EQ(p.run.row(25), "╞" + repeated("═", 38) + "  " + repeated("═", 38) + "╡");
  EXPECT_EQ(p.console().windowTop(), 2);
  EXPECT_EQ(p.console().windowBottom(), 24);
  EXPECT_EQ(p.console().cursorRow(), 3);
  EXPECT_EQ(p.console().cursorColumn(), 1);
  EXPECT_EQ(p.console().colours(), (Colours{7, 0}));
  EXPECT_NE(p.run.row(4).find("CATEGORY OF MEASUREMENT"), std::string::npos);
}

// ---- confirmExit ----------------------------------------------------------------

TEST(ExitBox, ShownInReverseOnRowsSevenToSeventeenOverAClearedWindow) {
  PromptScreen p("");
  // Called directly and without keys, so it stops while the question is still open.
  EXPECT_THROW(confirmExit(p.session()), ScriptExhausted);
  EXPECT_EQ(p.run.backend.bells(), 1);
  EXPECT_EQ(p.run.row(1), "row1");  // above the window: kept
  EXPECT_EQ(p.run.row(25), "");     // row 25 is cleared with the window
  std::string map = reverseMap(p.console());
  for (int row = 1; row <= 25; ++row) {
    std::string expected(80, '.');
    // Index 26 is column 27, so the reverse cells run from column 27 to column 52, the box's full
    // width and nothing beside it.
    if (row >= 7 && row <= 17) expected.replace(26, 26, 26, 'R');
    EXPECT_EQ(map.substr((row - 1) * 81, 80), expected) << "row " << row;
  }
  const std::vector<std::string>& box = pageLines(PageId::ExitBox);
  for (int k = 0; k < 11; ++k)
    EXPECT_EQ(cellsText(p.console(), 7 + k, 27, 26), cp437StringToUtf8(box[k]));
  for (int row : {2, 6, 18, 24}) EXPECT_EQ(p.run.row(row), "") << row;
  // Normal colours are already back while the question waits, so later text is not printed in
  // reverse.
  EXPECT_EQ(p.console().colours(), (Colours{7, 0}));
}

TEST(ExitBox, DeclinedItRisesOneRowAndReturnsTheKeyUpperCased) {
  PromptScreen p("q");
  EXPECT_EQ(confirmExit(p.session()), "Q");
  EXPECT_EQ(p.session().lastKey, "Q");
  // Eleven lines drawn on rows 7 to 17 now stand on rows 6 to 16, and row 17 is blank again.
  EXPECT_EQ(cellsText(p.console(), 6, 27, 26), "┌════════════════════════┐");
  EXPECT_EQ(cellsText(p.console(), 16, 27, 26), "└════════════════════════┘");
  EXPECT_EQ(p.run.row(17), "");
  EXPECT_EQ(p.console().cursorRow(), 24);
  EXPECT_EQ(p.console().cursorColumn(), 1);
  EXPECT_EQ(p.console().windowTop(), 2);
  EXPECT_EQ(p.console().windowBottom(), 24);
}

TEST(ExitBox, YesShowsTheClosingPageThenAKeyClearsTheScreenAndEndsWithStatusZero) {
  for (const char* answer : {"y", "Y"}) {
    SCOPED_TRACE(answer);
    {
      PromptScreen p(std::string("{ESC}") + answer);
      // No key follows the answer, so the read for the closing key fails and leaves the closing
      // page up.
      EXPECT_THROW(readCommandKey(p.session()), ScriptExhausted);  // waiting on the closing page
      const std::vector<std::string>& page = pageLines(PageId::ClosingPage);
      for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(p.run.row(row), cp437StringToUtf8(page[row - 1])) << "row " << row;
      }
      EXPECT_EQ(p.run.row(25), "");
      EXPECT_EQ(reverseMap(p.console()).find('R'), std::string::npos);
    }
    PromptScreen p(std::string("{ESC}") + answer + "z");
    // The program ends by a ProgramEnd exception that carries its status, so the test can catch it
    // and still read the screen.
    try {
      readCommandKey(p.session());
      ADD_FAILURE() << "the program did not end";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
      EXPECT_TRUE(end.report.empty());
    }
    EXPECT_EQ(p.session().lastKey, "z");  // the closing key, not upper-cased
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(p.run.row(row), "") << "row " << row;
  }
}

// ---- command box and the loading screen's pages ---------------------------------

TEST(CommandBox, ReverseBoxOnRowsTwoToEightFromColumnFifty) {
  PromptScreen p("");
  showCommandBox(p.console());
  std::string map = reverseMap(p.console());
  for (int row = 1; row <= 25; ++row) {
    std::string expected(80, '.');
    // Index 49 is column 50, so the box covers columns 50 to 75.
    if (row >= 2 && row <= 8) expected.replace(49, 26, 26, 'R');
    EXPECT_EQ(map.substr((row - 1) * 81, 80), expected) << "row " << row;
  }
  EXPECT_EQ(cellsText(p.console(), 6, 50, 26), "│ Printout the Table   p │");
  // "row6" and 45 blanks make 49 columns: the box is laid over the row and keeps what stands to
  // its left.
  EXPECT_EQ(p.run.row(6), "row6" + std::string(45, ' ') + "│ Printout the Table   p │");
  EXPECT_EQ(p.console().colours(), (Colours{7, 0}));
  EXPECT_EQ(p.console().cursorRow(), 8);
  // The last box line ends in column 75 with no new line after it, so the cursor stays on row 8.
  EXPECT_EQ(p.console().cursorColumn(), 76);
}

TEST(LoadingPages, IntroEndsWithFiveEmptyLinesAndTheNoteFillsRowsNineToTwenty) {
  Screen screen;
  screen.setPrintWindow(2, 25);
  screen.moveCursor(4, 1);
  showIntroPage(screen);
  // The first line is still on row 4, so reaching row 24 took no scroll.
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(rowText(screen, 4).substr(0, 22), "  TOVAK! TOVAK! TOVAK!");
  EXPECT_EQ(rowText(screen, 19), "      directory, just press ENTER alone.");
  EXPECT_EQ(rowText(screen, 3), "");

  Screen note;
  note.setPrintWindow(2, 24);
  note.moveCursor(9, 1);
  showPrecisionNote(note);
  EXPECT_EQ(rowText(note, 9).substr(0, 10), "     Note!");
  EXPECT_EQ(rowText(note, 18),
            "        been defined precisely, but a 'pace' is a rough measurement.");
  EXPECT_EQ(note.cursorRow(), 20);
  EXPECT_EQ(note.cursorColumn(), 1);
}

}  // namespace
}  // namespace tovak
