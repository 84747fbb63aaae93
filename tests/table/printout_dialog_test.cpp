/*
 * Drives the printout dialog with scripted keys on a headless console and checks the channel name
 * it leaves and the rows it draws. Each test builds a fresh run with start(), lets runsDry() play
 * the script, then reads the session and the screen. A false result from runsDry() means the
 * dialog returned; true means it was still waiting when the keys ran out, so rows are compared
 * only after that result is asserted.
 */
#include "table/printout_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "table/table_fixture.h"

namespace tovak::test {
namespace {

const std::string Question = "    Printout the table to Printer, Disk file, Neither (P/D/N) ?";
const std::string Zone(14, ' ');

class PrintoutDialogTest : public ::testing::Test {
 protected:
  std::unique_ptr<TableRun> run;

  // A run with a marker row on row 23 and the cursor where the table screen
  // leaves it; the channel name is not "NUL" to begin with.
  TableRun& start(const std::string& script) {
    run = std::make_unique<TableRun>(script);
    run->console.setPrintWindow(2, 24);
    run->console.moveCursor(24, 1);
    run->console.printLine("MARKER");
    run->session.channel.channelName = "LPT2:";
    return *run;
  }

  bool runsDry() {
    return test::runsDry([this] { runPrintoutDialog(run->session); });
  }
};

TEST_F(PrintoutDialogTest, AnswersGiveTheChannelName) {
  struct Case {
    std::string keys;
    std::string name;
  };
  // The accepted printer numbers fit a comparison as text between "1" and "3": "25" and "2a" sort
  // inside that range and are kept whole, while "30" sorts after "3" and "-2" before "1", so both
  // give LPT1:. Outer blanks are dropped; blanks inside a file name and its letter case stay.
  const Case cases[] = {
      {"PY{ENTER}", "LPT1:"},
      {"py1{ENTER}", "LPT1:"},
      {"PY2{ENTER}", "LPT2:"},
      {"PY3{ENTER}", "LPT3:"},
      {"PY  3  {ENTER}", "LPT3:"},
      {"PY4{ENTER}", "LPT1:"},
      {"PY0{ENTER}", "LPT1:"},
      {"PY9{ENTER}", "LPT1:"},
      {"PY30{ENTER}", "LPT1:"},
      {"PY-2{ENTER}", "LPT1:"},
      {"PY25{ENTER}", "LPT25:"},
      {"PY2a{ENTER}", "LPT2a:"},
      {"PN", "NUL"},
      {"Pq", "NUL"},
      {"P{ENTER}", "NUL"},
      {"N", "NUL"},
      {"n", "NUL"},
      {"D  my copy.txt  {ENTER}", "my copy.txt"},
      {"dCopy.TXT{ENTER}", "Copy.TXT"},
      {"D{ENTER}", ""},
      {"xq{SPACE}PY3{ENTER}", "LPT3:"},
      {"{ESC}NN", "NUL"},
      {"{ESC}PY{ENTER}", "LPT1:"},
      {"{ESC}dName{ENTER}", "Name"},
      {"{F1}xD{ENTER}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    start(c.keys);
    ASSERT_FALSE(runsDry());
    EXPECT_EQ(run->session.channel.channelName, c.name);
    // The dialog settles only the name; opening the channel is left to its caller.
    EXPECT_FALSE(run->session.channel.isOpen());
  }
}

TEST_F(PrintoutDialogTest, LineFeedsMakeRoomAndEachAnswerLeavesAnEmptyRow) {
  start("N");
  ASSERT_FALSE(runsDry());
  // Eight line feeds and the end of their row: nine rows up; then the
  // question and the empty row after the answer.
  EXPECT_EQ(run->row(12), "MARKER");
  for (int row = 13; row <= 21; ++row) EXPECT_EQ(run->row(row), "") << row;
  EXPECT_EQ(run->row(22), Question);
  EXPECT_EQ(run->row(23), "");
  EXPECT_EQ(run->row(24), "");
  EXPECT_EQ(run->console.cursorRow(), 24);
  EXPECT_EQ(run->console.cursorColumn(), 1);
}

TEST_F(PrintoutDialogTest, QuestionRepeatsUntilPDOrN) {
  start("xy");
  ASSERT_TRUE(runsDry());
  // The third question waits for its key on row 23.
  EXPECT_EQ(run->row(19), Question);
  EXPECT_EQ(run->row(20), "");
  EXPECT_EQ(run->row(21), Question);
  EXPECT_EQ(run->row(22), "");
  EXPECT_EQ(run->row(23), Question);
  EXPECT_EQ(run->row(24), "");
  // The name was LPT2: at the start, so it becomes NUL even though no valid answer was given.
  EXPECT_EQ(run->session.channel.channelName, "NUL");
}

TEST_F(PrintoutDialogTest, PrinterRowsStandAtColumnFifteen) {
  start("PY3{ENTER}");
  ASSERT_FALSE(runsDry());
  const std::vector<std::pair<int, std::string>> rows = {
      {18, Question},
      {19, ""},
      {20, Zone + "Is a printer ready (y/n)"},
      {21, ""},
      {22, Zone + "Enter the number of the printer to be used,"},
      {23, Zone + "or press <ENTER> alone for Printer #1.  3"},
      {24, ""},
  };
  for (const auto& [row, text] : rows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(run->row(row), text);
  }
}

TEST_F(PrintoutDialogTest, DiskFileRowStandsAtColumnFifteen) {
  start("Dcopy.txt{ENTER}");
  ASSERT_FALSE(runsDry());
  EXPECT_EQ(run->row(21), Question);
  EXPECT_EQ(run->row(22), "");
  EXPECT_EQ(run->row(23), Zone + "      Name the disk file: copy.txt");
}

TEST_F(PrintoutDialogTest, PrinterNotReadyEndsWithoutAPrintout) {
  start("PN");
  ASSERT_FALSE(runsDry());
  EXPECT_EQ(run->row(20), Question);
  EXPECT_EQ(run->row(22), Zone + "Is a printer ready (y/n)");
  EXPECT_EQ(run->row(23), "");
  EXPECT_EQ(run->session.channel.channelName, "NUL");
}

}  // namespace
}  // namespace tovak::test
