#include "app/loading_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/pages.h"
#include "errors/error_codes.h"
#include "support/screen_texts.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace tovak {
namespace {

using test::HeadlessRun;
using namespace test::texts;

const std::string ReadyBar =
    "╞══════════════ Press ENTER when ready (or F1 for Help screen). ═══════════════╡";

// A catalogue file text of n categories, each with one unit.
std::string catalogueOf(int n, const std::string& prefix = "CATEGORY") {
  std::string text;
  for (int k = 1; k <= n; ++k) {
    text += prefix + " " + std::to_string(k) + ", u" + std::to_string(k) + "\r\n";
    text += "unit " + std::to_string(k) + ", u" + std::to_string(k) + ", 1\r\n///\r\n";
  }
  return text;
}

// A page line as the screen shows it: UTF-8, trailing blanks gone.
std::string shown(const std::string& cp437Line) {
  std::string line = cp437StringToUtf8(cp437Line);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// Runs the loading screen in a fresh directory holding the test's files.
class LoadingScreen : public ::testing::Test {
 protected:

  // True when the screen returned, false when the keys ran out first.
  static bool runScreen(HeadlessRun& run) {
    return !test::runsDry([&] { showLoadingScreen(run.session); });
  }

  // The rows of the file prompt, whatever came before them.
  static void expectFilePrompt(const HeadlessRun& run) {
    EXPECT_EQ(run.row(1), TitleBar);
    EXPECT_EQ(run.row(2), "");
    EXPECT_EQ(run.row(3), "");
    const auto& intro = pageLines(PageId::IntroPage);
    ASSERT_EQ(intro.size(), 16u);
    for (int r = 4; r <= 19; ++r) EXPECT_EQ(run.row(r), shown(intro[static_cast<size_t>(r - 4)])) << r;
    for (int r : {20, 21, 23, 24}) EXPECT_EQ(run.row(r), "") << r;
    EXPECT_EQ(run.row(22), DataFileRow);
    EXPECT_EQ(run.row(25), FilePromptBar);
    EXPECT_EQ(run.console.cursorRow(), 22);
    EXPECT_EQ(run.console.cursorColumn(), 40);
  }

  test::WorkDir dir_;
};

TEST_F(LoadingScreen, AsksForTheDataFile) {
  HeadlessRun run;
  EXPECT_FALSE(runScreen(run));
  expectFilePrompt(run);
  EXPECT_TRUE(run.session.trapArmed);
  EXPECT_EQ(run.backend.bells(), 1);
}

TEST_F(LoadingScreen, EnterLoadsTheStandardFileUnderThePrecisionNote) {
  dir_.write("ZARADUZ", catalogueOf(3));
  HeadlessRun run("{ENTER}");
  EXPECT_FALSE(runScreen(run));
  EXPECT_EQ(run.session.catalogue.categoryCount, 3);
  EXPECT_EQ(run.session.catalogue.category(3).name, "CATEGORY 3");
  EXPECT_EQ(run.backend.bells(), 2);
  // The title bar with "F1=Help" over its right-hand part, in normal colours.
  EXPECT_EQ(run.row(1),
            "╞════════════════   T o v a k !    T o v a k !    T o v a k !   ═════F1=Help═══╡");
  std::string reverse = reverseMap(run.console).substr(0, 80);
  EXPECT_EQ(reverse, std::string(69, 'R') + "......." + "RRRR");
  const auto& note = pageLines(PageId::PrecisionNote);
  ASSERT_EQ(note.size(), 12u);
  for (int r = 2; r <= 8; ++r) EXPECT_EQ(run.row(r), "") << r;
  for (int r = 9; r <= 19; ++r) EXPECT_EQ(run.row(r), shown(note[static_cast<size_t>(r - 9)])) << r;
  EXPECT_EQ(run.row(20), " Loading...");
  for (int r = 21; r <= 24; ++r) EXPECT_EQ(run.row(r), "") << r;
  EXPECT_EQ(run.row(25), ReadyBar);
}

TEST_F(LoadingScreen, KeyAtTheReadyPromptEndsTheScreen) {
  dir_.write("ZARADUZ", catalogueOf(2));
  for (const char* keys : {"{ENTER}{ENTER}", "{ENTER}x", "{ENTER}{ESC}N", "{ENTER}{F1}{SPACE}"}) {
    SCOPED_TRACE(keys);
    HeadlessRun run(keys);
    EXPECT_TRUE(runScreen(run));
    EXPECT_EQ(run.row(25), EmptyBar);
    EXPECT_EQ(run.session.catalogue.categoryCount, 2);
  }
  HeadlessRun leave("{ENTER}{ESC}Y{ENTER}");
  EXPECT_THROW(showLoadingScreen(leave.session), ProgramEnd);
}

TEST_F(LoadingScreen, SeventySixCategoriesPrintSeventyTwoDotsThenFour) {
  dir_.write("ZARADUZ", catalogueOf(76));
  HeadlessRun run("{ENTER}");
  EXPECT_FALSE(runScreen(run));
  EXPECT_EQ(run.session.catalogue.categoryCount, 76);
  EXPECT_EQ(run.row(20), " Loading" + std::string(72, '.'));
  EXPECT_EQ(run.row(21), "....");
}

TEST_F(LoadingScreen, TypedNameBeginsWithTheUpperCasedFirstKey) {
  dir_.write("ZARADUZ", catalogueOf(1, "STANDARD"));
  dir_.write("Abc", catalogueOf(2, "TYPED"));
  dir_.write("Q", catalogueOf(3, "ONE LETTER"));
  struct Case {
    const char* keys;
    const char* firstName;
    int count;
  };
  const Case cases[] = {
      {"abc{ENTER}{ENTER}", "TYPED 1", 2},
      {"q{ENTER}{ENTER}", "ONE LETTER 1", 3},
      {"ab,c{ENTER}bc{ENTER}{ENTER}", "TYPED 1", 2},
      {"{ENTER}{ENTER}", "STANDARD 1", 1},
      // A character without a glyph begins no name.
      {"{NOGLYPH}{ENTER}{ENTER}", "STANDARD 1", 1},
      {"{NOGLYPH}q{ENTER}{ENTER}", "ONE LETTER 1", 3},
      {"a{NOGLYPH}bc{ENTER}{ENTER}", "TYPED 1", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessRun run(c.keys);
    EXPECT_TRUE(runScreen(run));
    EXPECT_EQ(run.session.catalogue.categoryCount, c.count);
    EXPECT_EQ(run.session.catalogue.category(1).name, c.firstName);
  }
}

// The character without a glyph beeps once at the question (beside the
// question's own beep and the one after loading) and leaves the prompt as it was.
TEST_F(LoadingScreen, ACharacterWithoutAGlyphAtTheQuestionBeeps) {
  HeadlessRun run("{NOGLYPH}");
  EXPECT_FALSE(runScreen(run));
  expectFilePrompt(run);
  EXPECT_EQ(run.backend.bells(), 2);
}

TEST_F(LoadingScreen, TypedNameIsEchoedAfterTheFirstKey) {
  HeadlessRun run("abc");
  EXPECT_FALSE(runScreen(run));
  EXPECT_EQ(run.row(22), DataFileRow + " Abc");

  HeadlessRun redo("ab,c{ENTER}");
  EXPECT_FALSE(runScreen(redo));
  EXPECT_EQ(redo.row(22), DataFileRow + " Ab,c");
  EXPECT_EQ(redo.row(23), "");
  EXPECT_EQ(redo.row(24), "Redo from start");
}

TEST_F(LoadingScreen, EscDeclinedOrHelpDrawsTheWholeScreenAgain) {
  struct Case {
    const char* keys;
    int bells;
  };
  const Case cases[] = {
      {"{ESC}N", 3},        // the prompt, the exit box, the prompt again
      {"{ESC}{ESC}", 3},
      {"{F1}{SPACE}", 2},   // the help page does not beep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessRun run(c.keys);
    EXPECT_FALSE(runScreen(run));
    expectFilePrompt(run);
    EXPECT_EQ(run.backend.bells(), c.bells);
  }
}

TEST_F(LoadingScreen, MissingFileFailsBeforeThePrecisionNote) {
  HeadlessRun run("nothere{ENTER}");
  try {
    showLoadingScreen(run.session);
    FAIL() << "the screen returned";
  } catch (const TovakError& error) {
    EXPECT_EQ(error.code(), ErrorCode::FileNotFound);
  }
  EXPECT_EQ(run.row(1), TitleBar);
  for (int r = 2; r <= 24; ++r) EXPECT_EQ(run.row(r), "") << r;
}

// A catalogue named on the command line: no question, straight to the
// precision note and the dots; only the beep after loading sounds.
TEST_F(LoadingScreen, NamedCatalogueIsLoadedWithoutTheQuestion) {
  dir_.write("ZARADUZ", catalogueOf(1, "STANDARD"));
  dir_.write("mine.cat", catalogueOf(3, "MINE"));
  HeadlessRun run("{ENTER}");
  run.session.startCatalogue = "mine.cat";
  EXPECT_TRUE(runScreen(run));
  EXPECT_FALSE(run.session.startCatalogue);  // used once
  EXPECT_TRUE(run.session.trapArmed);
  EXPECT_EQ(run.session.catalogue.categoryCount, 3);
  EXPECT_EQ(run.session.catalogue.category(1).name, "MINE 1");
  EXPECT_EQ(run.backend.bells(), 1);
  EXPECT_EQ(run.backend.waits(), 1);  // the ready prompt's key only
  EXPECT_EQ(run.row(1),
            "╞════════════════   T o v a k !    T o v a k !    T o v a k !   ═════F1=Help═══╡");
  const auto& note = pageLines(PageId::PrecisionNote);
  for (int r = 2; r <= 8; ++r) EXPECT_EQ(run.row(r), "") << r;
  for (int r = 9; r <= 19; ++r) EXPECT_EQ(run.row(r), shown(note[static_cast<size_t>(r - 9)])) << r;
  EXPECT_EQ(run.row(20), " Loading...");
  EXPECT_EQ(run.screenText().find("Data file:"), std::string::npos);
}

// The same screen as for the name typed at the prompt, whatever came before.
TEST_F(LoadingScreen, NamedCatalogueShowsWhatATypedNameShows) {
  dir_.write("Mine", catalogueOf(2, "MINE"));
  HeadlessRun typed("mine{ENTER}");
  EXPECT_FALSE(runScreen(typed));
  HeadlessRun named;
  named.session.startCatalogue = "Mine";
  named.console.printText("left over from before");
  EXPECT_FALSE(runScreen(named));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(named.row(r), typed.row(r)) << r;
}

TEST_F(LoadingScreen, NamedCatalogueThatCannotBeOpenedGoesToTheTrap) {
  HeadlessRun run;
  run.session.startCatalogue = "nothere";
  try {
    showLoadingScreen(run.session);
    FAIL() << "the screen returned";
  } catch (const TovakError& error) {
    EXPECT_EQ(error.code(), ErrorCode::FileNotFound);
  }
  EXPECT_FALSE(run.session.startCatalogue);
  EXPECT_TRUE(run.session.trapArmed);
  EXPECT_EQ(run.row(1), TitleBar);
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(run.row(r), "") << r;
}

}  // namespace
}  // namespace tovak
