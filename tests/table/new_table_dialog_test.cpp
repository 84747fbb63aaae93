/*
 * Drives the new table dialog with scripted keys and checks the rows it prints and the basis it
 * leaves in the session's table. A test calls start() for a fresh run, then runsDry(), whose
 * result tells whether the dialog returned (false) or still wanted a key (true). Only then does it
 * read the screen and the table. Changes to the session or the keyboard belong between the two
 * calls, because start() replaces the whole run.
 */
#include "table/new_table_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "errors/error_codes.h"
#include "table/table_fixture.h"

namespace tovak::test {
namespace {

const std::string Zone(14, ' ');
const std::string LineQuestion = Zone + "Enter the LINE NUMBER for the unit which is to be the";
const std::string AmountQuestion = Zone + "Enter an AMOUNT (greater than zero) for that unit";
const std::string Choice =
    "PRESS   1-to display EQUIVALENT MEASURES   2-to display RATES ('per')  ?";

class NewTableDialogTest : public ::testing::Test {
 protected:
  std::unique_ptr<TableRun> run;

  // A located length table with the cursor where the table screen leaves it.
  TableRun& start(const std::string& script, const CategorySpec& category = lengthCategory()) {
    // Replaces the run before, so each case of a loop has its own screen, table and keys; a
    // reference from an earlier start() is no longer valid.
    run = std::make_unique<TableRun>(script);
    fillCatalogue(run->session.catalogue, {category});
    run->locate(1);
    // Printing is kept to rows 2 to 24 and starts on the last of them, so new lines push the older
    // ones up. The row numbers the tests expect depend on this.
    run->console.setPrintWindow(2, 24);
    run->console.moveCursor(24, 1);
    return *run;
  }

  bool runsDry() {
    // The qualified name is needed: inside the class, plain runsDry means this method, which takes
    // no arguments.
    return test::runsDry([this] { runNewTableDialog(run->session); });
  }

  // How many rows of the screen read exactly `text`.
  int rowsReading(const std::string& text) const {
    int count = 0;
    for (int row = 1; row <= 25; ++row) count += run->row(row) == text ? 1 : 0;
    return count;
  }
};

TEST_F(NewTableDialogTest, CompletedDialogPrintsItsRowsBelowTheTable) {
  start("3{ENTER}12{ENTER}1");
  ASSERT_FALSE(runsDry());
  const std::vector<std::pair<int, std::string>> rows = {
      {8, ""},
      {9, ""},
      {10, Zone + "TTT will compute a NEW TABLE based on --"},
      {11, ""},
      {12, Zone + "  -  A new amount you enter for one of the units."},
      {13, Zone + "  -  And your choice of a table of simple equivalents"},
      {14, Zone + "       or of a table of equivalent rates (with 'per')."},
      {15, ""},
      {16, LineQuestion},
      {17, Zone + "basis for the new table: 3"},
      {18, ""},
      {19, AmountQuestion},
      {20, Zone + "(or just press ENTER alone for 1.) : ? 12"},
      {21, ""},
      {22, "inch will be --->  12 ..."},
      {23, Choice + " 1"},
      {24, ""},
  };
  for (const auto& [row, text] : rows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(run->row(row), text);
  }
}

TEST_F(NewTableDialogTest, TableWithoutLinesEndsTheDialogInsteadOfAskingForever) {
  // With no keys in the script, a single question would end the run as dry and fail the assertion
  // below.
  start("", CategorySpec{"EMPTY", "e", {}});
  const TableState before = run->session.table;
  ASSERT_FALSE(runsDry()) << "no key is asked for";
  EXPECT_EQ(rowsReading(LineQuestion), 0);
  EXPECT_EQ(run->session.table.basisTotal, before.basisTotal);
  EXPECT_EQ(run->session.table.basisLine, before.basisLine);
}

TEST_F(NewTableDialogTest, ChoiceSetsModeAndBasisTotal) {
  struct Case {
    const char* what;
    std::string keys;  // typed at the choice, after line 3 and amount 12
    int16_t mode;
    double basisTotal;
    double enteredAmount;
  };
  // A total that no completed choice here gives, so a case that expects it shows that the dialog
  // ended without computing one.
  const double before = 5.0;
  const Case cases[] = {
      {"measures", "1", 1, 0.0254 * 12, 1.0},
      {"rates", "2", 2, 12 / 0.0254, 1.0},
      {"3 then measures", "31", 1, 0.0254 * 12, 1.0},
      {"a letter gives 0, asked again", "a2", 2, 12 / 0.0254, 1.0},
      {"Esc declined with N ends", "{ESC}N", 1, before, 12.0},
      {"Esc declined with Esc ends", "{ESC}{ESC}", 1, before, 12.0},
      {"Esc declined with 2 takes 2", "{ESC}2", 2, 12 / 0.0254, 1.0},
      {"help page ends", "{F1}x", 1, before, 12.0},
      {"3 then Esc keeps mode 3", "3{ESC}n", 3, before, 12.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start("3{ENTER}12{ENTER}" + c.keys);
    // Set after start(), which makes a new session, and before the dialog runs.
    run->session.table.basisTotal = before;
    ASSERT_FALSE(runsDry());
    EXPECT_EQ(run->session.table.basisLine, 3);
    EXPECT_EQ(run->session.table.mode, c.mode);
    EXPECT_DOUBLE_EQ(run->session.table.basisTotal, c.basisTotal);
    EXPECT_EQ(run->session.table.enteredAmount, c.enteredAmount);
  }
}

TEST_F(NewTableDialogTest, WrongChoiceIsEchoedAndAskedAgain) {
  struct Case {
    std::string key;
    std::string echo;
  };
  // A digit is echoed as itself, and a letter or a blank as 0.
  for (const Case& c : {Case{"3", " 3"}, Case{"x", " 0"}, Case{"{SPACE}", " 0"}, Case{"9", " 9"}}) {
    SCOPED_TRACE(c.key);
    start("3{ENTER}12{ENTER}" + c.key);
    ASSERT_TRUE(runsDry());
    // Asking again prints a blank row, the amount row and the question, so the first question
    // moves up three rows, from 24 to 21.
    EXPECT_EQ(run->row(21), Choice + c.echo);
    EXPECT_EQ(run->row(22), "");
    EXPECT_EQ(run->row(23), "inch will be --->  12 ...");
    EXPECT_EQ(run->row(24), Choice);
  }
}

TEST_F(NewTableDialogTest, LineQuestionRepeatsUntilTheLineExists) {
  // All three answers are refused, which makes four questions with the first. The basis line still
  // holds the 6: the answer is stored even when no such line exists.
  start("0{ENTER}-2{ENTER}6{ENTER}");
  ASSERT_TRUE(runsDry());
  EXPECT_EQ(rowsReading(LineQuestion), 4);
  EXPECT_EQ(run->row(24), Zone + "basis for the new table:");
  EXPECT_EQ(run->session.table.basisLine, 6);

  // The largest line number, 5, is taken.
  start("0{ENTER}5{ENTER}");
  ASSERT_TRUE(runsDry());
  EXPECT_EQ(rowsReading(LineQuestion), 2);
  EXPECT_EQ(run->session.table.basisLine, 5);
  EXPECT_EQ(run->row(24), Zone + "(or just press ENTER alone for 1.) : ?");
}

TEST_F(NewTableDialogTest, EntryRefusesTextWithoutAskingAgain) {
  start("abc{ENTER}2{ENTER}");
  // Text at the line question brings "Redo from start" and a new entry in place, so the question
  // itself is printed once.
  ASSERT_TRUE(runsDry());
  EXPECT_EQ(rowsReading(LineQuestion), 1);
  EXPECT_EQ(rowsReading("Redo from start"), 1);
  EXPECT_EQ(run->session.table.basisLine, 2);
}

TEST_F(NewTableDialogTest, AmountQuestionRepeatsUntilAboveZero) {
  // Three refused answers after the first question make four. Unlike at the line question, text is
  // not rejected here but counts as 0, which is why the amount ends as 0 and not -2.
  start("1{ENTER}0{ENTER}-2{ENTER}abc{ENTER}");
  ASSERT_TRUE(runsDry());
  EXPECT_EQ(rowsReading(AmountQuestion), 4);
  EXPECT_EQ(run->session.table.enteredAmount, 0.0);
}

TEST_F(NewTableDialogTest, AmountConversion) {
  struct Case {
    std::string amount;
    double entered;
    std::string echo;
  };
  // The number at the start of the text counts and the rest is dropped, so "1000/3" is 1000 and
  // not a quotient; an empty entry is 1. The echo writes a fraction without a zero before its
  // point.
  const Case cases[] = {
      {"", 1.0, "foot will be --->  1 ..."},
      {"12abc", 12.0, "foot will be --->  12 ..."},
      {"  2.5  ", 2.5, "foot will be --->  2.5 ..."},
      {"1e-5", 1e-5, "foot will be --->  .00001 ..."},
      {"1000/3", 1000.0, "foot will be --->  1000 ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    start("2{ENTER}" + c.amount + "{ENTER}");
    // The script stops at the choice, so the echo is still on row 23, just above that question.
    ASSERT_TRUE(runsDry());
    EXPECT_EQ(run->session.table.enteredAmount, c.entered);
    EXPECT_EQ(run->row(23), c.echo);
  }
}

TEST_F(NewTableDialogTest, KeysTypedAheadAreDiscarded) {
  // Taken as typed, the keys ahead would make line 2 the basis.
  start("1{ENTER}{ENTER}1");
  run->backend.typeAhead("2{ENTER}");
  ASSERT_FALSE(runsDry());
  EXPECT_EQ(run->session.table.basisLine, 1);
  EXPECT_EQ(run->backend.keysAhead(), 0u);
}

TEST_F(NewTableDialogTest, ArithmeticFailuresRaiseTheirCodes) {
  const CategorySpec category{"EXTREMES",
                              "z",
                              {{"zero", "z", 0.0}, {"huge", "h", 1e300}, {"tiny", "t", 1e-300}}};
  struct Case {
    const char* what;
    std::string keys;
    int16_t code;
  };
  // 1E39 fits a double but not a single, whose limit is about 3.4E38, so it fails at the echo,
  // before any choice. 1E30 passes the echo and fails later: 1E30 * 1e300 and 1E30 / 1e-300 are
  // both 1e330, beyond a double's limit of about 1.8E308.
  const Case cases[] = {
      {"amount beyond single at the echo", "2{ENTER}1E39{ENTER}", ErrorCode::Overflow},
      {"amount beyond double", "2{ENTER}1E309{ENTER}", ErrorCode::Overflow},
      {"measures product beyond double", "2{ENTER}1E30{ENTER}1", ErrorCode::Overflow},
      {"rates quotient beyond double", "3{ENTER}1E30{ENTER}2", ErrorCode::Overflow},
      {"rates over a zero value", "1{ENTER}5{ENTER}2", ErrorCode::DivisionByZero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.keys, category);
    const double before = run->session.table.basisTotal;
    EXPECT_TRUE(raisesCode([this] { runNewTableDialog(run->session); }, c.code));
    // A failed computation must leave the earlier total in place.
    EXPECT_EQ(run->session.table.basisTotal, before);
  }

  // Measures over a zero value give a basis total of 0 and no failure.
  start("1{ENTER}5{ENTER}1", category);
  ASSERT_FALSE(runsDry());
  EXPECT_EQ(run->session.table.basisTotal, 0.0);
}

}  // namespace
}  // namespace tovak::test
