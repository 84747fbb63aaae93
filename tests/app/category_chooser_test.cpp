/*
 * Drives chooseCategory on a headless console with scripted keys and checks both the drawn screen
 * and the numbers left in the session's table state. The catalogue is set up before the chooser
 * starts, since the list is drawn from it. A script that ends in a valid choice makes the chooser
 * return; a shorter one runs dry while it waits, which leaves the screen as it stood for
 * inspection, so a false result from choose is often the wanted one.
 */
#include "app/category_chooser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "errors/error_codes.h"
#include "support/test_support.h"

namespace tovak {
namespace {

using test::HeadlessRun;

// Fills the catalogue's categories 1..n from (name, symbol) pairs.
void setCategories(Session& session, const std::vector<std::pair<std::string, std::string>>& list) {
  session.catalogue.categoryCount = static_cast<int16_t>(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    session.catalogue.category(static_cast<int>(i) + 1) = {list[i].first, list[i].second};
  }
}

// n categories named "CATEGORY k" with the symbol "sk".
void setNumbered(Session& session, int n) {
  // Distinct symbols matter here: with a shared one, a choice would resolve to an earlier category
  // and category would differ from chosenNumber.
  std::vector<std::pair<std::string, std::string>> list;
  for (int k = 1; k <= n; ++k) list.push_back({"CATEGORY " + std::to_string(k), "s" + std::to_string(k)});
  setCategories(session, list);
}

// LENGTH and DISTANCE share the symbol m, which the alias test depends on; the other symbols are
// unique.
const std::vector<std::pair<std::string, std::string>> FiveCategories = {
    {"LENGTH !!", "m"}, {"AREA", "sq m"}, {"DISTANCE", "m"}, {"TIME !!", "s"}, {"VOLUME", "l"}};

// All 25 rows, trailing blanks removed, one per line.
std::string screenRows(const HeadlessRun& run) {
  std::string text;
  for (int r = 1; r <= 25; ++r) text += run.row(r) + "\n";
  return text;
}

// Runs the chooser until it returns (true) or the script runs dry (false).
bool choose(HeadlessRun& run) {
  return !test::runsDry([&] { chooseCategory(run.session); });
}

// The list row of category p of setNumbered, as the screen shows it.
std::string numberedRow(int p) {
  // Holds for one- and two-digit p: both number cells come out four characters wide, and dots fill
  // the name field to 47. For p = 7 the name takes 10 and the symbol 2, leaving 35 dots.
  std::string name = "CATEGORY " + std::to_string(p);
  std::string symbol = "s" + std::to_string(p);
  std::string number = (p < 10 ? "  " : " ") + std::to_string(p) + " ";
  std::string free = " " + std::to_string(p) + (p < 10 ? "  " : " ");
  return "         ║" + number + "║ " + name + std::string(47 - name.size() - symbol.size(), '.') +
         symbol + " ║" + free + "║";
}

const char* const BottomBorder =
    "         ╚════╩═════════════════════════════════════════════════╩════╝";
const char* const CountLine20 =
    "Here are THE 20 CATEGORIES OF MEASUREMENTS (Fundamental categories have '!!'):";

TEST(CategoryChooser, ShortListIsDrawnWholeBeforeTheFirstKey) {
  HeadlessRun run;
  setCategories(run.session, FiveCategories);
  EXPECT_FALSE(choose(run));
  EXPECT_EQ(run.backend.waits(), 1);
  EXPECT_EQ(screenRows(run),
            "\n"
            "                               [  Categories  ]\n"
            "\n\n\n\n\n\n\n\n\n\n\n\n"
            "Here are THE 5 CATEGORIES OF MEASUREMENTS (Fundamental categories have '!!'):\n"
            "\n"
            "         ╔════╦═════════════════════════════════════════════════╦════╗\n"
            "         ║  1 ║ LENGTH !!.....................................m ║ 1  ║\n"
            "         ║  2 ║ AREA.......................................sq m ║ 2  ║\n"
            "         ║  3 ║ DISTANCE......................................m ║ 3  ║\n"
            "         ║  4 ║ TIME !!.......................................s ║ 4  ║\n"
            "         ║  5 ║ VOLUME........................................l ║ 5  ║\n"
            "         ╚════╩═════════════════════════════════════════════════╩════╝\n"
            "\n"
            "╞════════════════ <SPACE> to Scroll, or Enter a Category Number ═══════════════╡\n");
  // Each map row is 80 marks, R where the cell is in reverse: the box is 9 + 61 + 10, the title on
  // row 2 is 31 + 16 + 33, and the bar on row 25 fills the width.
  std::string box = std::string(9, '.') + std::string(61, 'R') + std::string(10, '.') + "\n";
  std::string blank = std::string(80, '.') + "\n";
  std::string expected = blank + std::string(31, '.') + std::string(16, 'R') + std::string(33, '.') + "\n";
  for (int r = 3; r <= 16; ++r) expected += blank;
  for (int r = 17; r <= 23; ++r) expected += box;
  expected += blank + std::string(80, 'R') + "\n";
  EXPECT_EQ(reverseMap(run.console), expected);
  EXPECT_EQ(run.session.table.lineIndex, 5);
}

TEST(CategoryChooser, AcceptsOneOrTwoDigitsAndRedrawsOnAnythingElse) {
  struct Case {
    const char* keys;
    int count;
    int chosen;    // 0: the chooser is still waiting when the keys run out
    int category;
  };
  // Two digits finish the number without ENTER, and a blank or a letter after one digit finishes
  // it too. A number out of range is dropped whole: after 25 the next 2 starts afresh. ESC then N,
  // or F1, also discards a pending 1, so the later digit counts alone.
  const Case cases[] = {
      {"7{ENTER}", 20, 7, 7},
      {"15", 20, 15, 15},
      {"07", 20, 7, 7},
      {"1 ", 20, 1, 1},
      {"2a", 20, 2, 2},
      {"0{ENTER}", 20, 0, 0},
      {"0{ENTER}3{ENTER}", 20, 3, 3},
      {"25", 20, 0, 0},
      {"25" "2{ENTER}", 20, 2, 2},
      {"6{ENTER}", 5, 0, 0},
      {"5{ENTER}", 5, 5, 5},
      {"{ESC}N4{ENTER}", 5, 4, 4},
      {"1{ESC}N2{ENTER}", 5, 2, 2},
      {"1{F1}{SPACE}3{ENTER}", 5, 3, 3},
      {"x{SPACE}4{ENTER}", 5, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessRun run(c.keys);
    setNumbered(run.session, c.count);
    EXPECT_EQ(choose(run), c.chosen != 0);
    EXPECT_EQ(run.session.table.chosenNumber, c.chosen);
    EXPECT_EQ(run.session.table.category, c.category);
  }
}

// The number typed stays in chosenNumber, while category becomes 1 because LENGTH comes before
// DISTANCE with the same m.
TEST(CategoryChooser, ChoosingAnAliasResolvesToTheFirstCategoryWithItsSymbol) {
  HeadlessRun run("3{ENTER}");
  setCategories(run.session, FiveCategories);
  ASSERT_TRUE(choose(run));
  EXPECT_EQ(run.session.table.chosenNumber, 3);
  EXPECT_EQ(run.session.table.category, 1);
}

// Since 9 is beyond the five categories, the list is drawn twice before 2 is taken; lineIndex
// ending at 5 and not 10 shows that the second drawing started its count again.
TEST(CategoryChooser, EveryDrawingResetsTheTableState) {
  HeadlessRun run("9{ENTER}2{ENTER}");
  setCategories(run.session, FiveCategories);
  TableState& table = run.session.table;
  // The starting values differ from the reset ones, so a field left alone shows; firstIndex and
  // endIndex are expected to keep their 10 and 20.
  table = TableState{4, 4, 10, 20, 3, 2, 250.0, 7.0, 15};
  ASSERT_TRUE(choose(run));
  EXPECT_EQ(table.chosenNumber, 2);
  EXPECT_EQ(table.category, 2);
  EXPECT_EQ(table.mode, static_cast<int16_t>(TableMode::Measures));
  EXPECT_EQ(table.basisTotal, 1.0);
  EXPECT_EQ(table.enteredAmount, 1.0);
  EXPECT_EQ(table.basisLine, 0);
  EXPECT_EQ(table.firstIndex, 10);
  EXPECT_EQ(table.endIndex, 20);
  EXPECT_EQ(table.lineIndex, 5);  // the rows drawn since the last reset
}

TEST(CategoryChooser, LongListShowsSeventeenRowsThenOneRowPerKey) {
  HeadlessRun first;
  setNumbered(first.session, 20);
  EXPECT_FALSE(choose(first));
  EXPECT_EQ(first.row(23), numberedRow(17));
  EXPECT_EQ(first.row(7), numberedRow(1));
  EXPECT_EQ(first.row(4), CountLine20);
  EXPECT_EQ(first.session.table.lineIndex, 17);

  HeadlessRun one("{SPACE}");
  setNumbered(one.session, 20);
  EXPECT_FALSE(choose(one));
  EXPECT_EQ(one.row(22), numberedRow(17));
  EXPECT_EQ(one.row(23), numberedRow(18));

  // Row 20 is the last: its bottom border follows at once.
  HeadlessRun last("{SPACE}Q{SPACE}");
  // Four lines have scrolled in by now, categories 18 to 20 and the border, so category 1 has
  // moved from row 7 to row 3. Q scrolls just as the space does.
  setNumbered(last.session, 20);
  EXPECT_FALSE(choose(last));
  EXPECT_EQ(last.row(22), numberedRow(20));
  EXPECT_EQ(last.row(23), BottomBorder);
  EXPECT_EQ(last.row(3), numberedRow(1));  // the list has scrolled up
  EXPECT_EQ(last.row(4), numberedRow(2));

  // One more key starts the list again from its top.
  HeadlessRun again("{SPACE}{SPACE}{SPACE}{SPACE}");
  setNumbered(again.session, 20);
  EXPECT_FALSE(choose(again));
  EXPECT_EQ(again.row(4), CountLine20);
  EXPECT_EQ(again.row(7), numberedRow(1));
  EXPECT_EQ(again.row(23), numberedRow(17));
  EXPECT_EQ(again.session.table.lineIndex, 17);
}

// Both numbers would be valid among 20 categories, so getting 7 proves that the typed-ahead 5 was
// dropped.
TEST(CategoryChooser, KeysTypedWhileTheListIsDrawnAreLost) {
  HeadlessRun run("7{ENTER}");
  setNumbered(run.session, 20);
  run.backend.typeAhead("5{ENTER}");
  ASSERT_TRUE(choose(run));
  EXPECT_EQ(run.session.table.chosenNumber, 7);
}

// One digit without ENTER leaves the choice open, since 1 could still become 10 to 19.
TEST(CategoryChooser, SecondDigitPrompt) {
  HeadlessRun run("1");
  setNumbered(run.session, 20);
  EXPECT_FALSE(choose(run));
  EXPECT_EQ(run.row(24), std::string(28, ' ') + "Category Number: 1");
  EXPECT_EQ(run.row(25),
            "╞════════════════════════ Press ENTER or a second digit ═══════════════════════╡");
}

// With a count of zero, row 1 is still drawn with an empty name and symbol, yet typing 1 is
// refused and chosenNumber stays 0.
TEST(CategoryChooser, EmptyCatalogueShowsOneEmptyRowAndTakesNoNumber) {
  HeadlessRun run("1{ENTER}");
  run.session.catalogue.categoryCount = 0;
  EXPECT_FALSE(choose(run));
  EXPECT_EQ(run.row(22), "         ║  1 ║ " + std::string(47, '.') + " ║ 1  ║");
  EXPECT_EQ(run.row(23), BottomBorder);
  EXPECT_EQ(run.row(19),
            "Here are THE 0 CATEGORIES OF MEASUREMENTS (Fundamental categories have '!!'):");
  EXPECT_EQ(run.session.table.chosenNumber, 0);

  HeadlessRun leave("{ESC}Y{ENTER}");
  leave.session.catalogue.categoryCount = 0;
  EXPECT_THROW(chooseCategory(leave.session), ProgramEnd);
}

// The end mark counts towards categoryCount like the other entries; its 3 characters and empty
// symbol leave 44 dots.
TEST(CategoryChooser, EndMarkEntryIsTheLastRowAndCanBeChosen) {
  HeadlessRun run("3{ENTER}");
  setCategories(run.session, {{"LENGTH", "m"}, {"TIME", "s"}, {"///", ""}});
  ASSERT_TRUE(choose(run));
  EXPECT_EQ(run.session.table.chosenNumber, 3);

  HeadlessRun look;
  setCategories(look.session, {{"LENGTH", "m"}, {"TIME", "s"}, {"///", ""}});
  EXPECT_FALSE(choose(look));
  EXPECT_EQ(look.row(22), "         ║  3 ║ ///" + std::string(44, '.') + " ║ 3  ║");
  EXPECT_EQ(look.row(23), BottomBorder);
}

// The symbol km keeps its two places, so the 50-letter name is cut to 45 and the right border
// stays in its column.
TEST(CategoryChooser, OverlongNameIsCutInsideTheBox) {
  HeadlessRun run;
  setCategories(run.session, {{std::string(50, 'N'), "km"}});
  EXPECT_FALSE(choose(run));
  EXPECT_EQ(run.row(22), "         ║  1 ║ " + std::string(45, 'N') + "km ║ 1  ║");
  EXPECT_EQ(run.row(23), BottomBorder);
}

}  // namespace
}  // namespace tovak
