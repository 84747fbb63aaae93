/*
 * Checks the table's header and line loop on both outputs at once: the bytes sent to the channel
 * and the rows drawn on the screen. A test fills the catalogue, locates a category, adjusts the
 * table state, then opens the channel and shows the head before it asks for lines. The line loop
 * returns PageFull when it pauses and TableEnded when the closing border is out, keeping its place
 * in the table's lineIndex between calls. Later tests cover the stops, the overflow errors, and
 * the fitting of names and symbols into their field.
 */
#include "table/table_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/error_codes.h"
#include "support/test_support.h"
#include "table/table_fixture.h"

namespace tovak::test {
namespace {

const std::string Dashes(78, '-');
const std::string Heading =
    " line       amount      unit name                                  symbol";

// The channel rows of the length category's header as a table of measures.
std::vector<std::string> lengthHeader() {
  // A row without text is still sent to the channel as one blank, so the expected file holds " "
  // there and not an empty string.
  return {" ", " ", "A table of units for: LENGTH  [e.g., m]...", " ",
          "These are EQUIVALENT MEASURES:", " ", Heading, Dashes};
}

// The channel rows of the length category's lines, basis line 1.
std::vector<std::string> lengthLines() {
  // Each row is 78 characters, as wide as Dashes: 6 for the mark and line number, 15 for the
  // amount, 55 for the name field and 2 for the closing mark. The basis line has > and < in place
  // of | and :.
  return {">  1 :      1.000000 x metre" + std::string(47, '.') + "m <",
          "|  2 :      3.280840 x foot" + std::string(47, '.') + "ft :",
          "|  3 :     39.370079 x inch" + std::string(47, '.') + "in :",
          "|  4 :      0.000621 x mile" + std::string(47, '.') + "mi :",
          "|  5 : 1.000000E+006 x micrometre" + std::string(41, '.') + "\xE6m :"};
}

// A border as the screen shows it: corner, 4 rules, joint, 71 rules, corner.
std::string doubleRule(const std::string& left, const std::string& joint,
                       const std::string& right) {
  auto rules = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "═";
    return text;
  };
  // The border is 1 + 4 + 1 + 71 + 1 = 78 columns wide, which matches the dashes on the channel.
  return left + rules(4) + joint + rules(71) + right;
}

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

class TableLinesTest : public ::testing::Test {
 protected:
  TableRun run;
  TempDir dir;

  void SetUp() override { fillCatalogue(run.session.catalogue, {lengthCategory()}); }

  // Opens the channel on `name` and starts a showing of the located table.
  void startShowing(const std::string& name) {
    // The order matters: the head is written to the channel, so the channel must have its name and
    // be open first. lineIndex starts at firstIndex, the entry just before the first unit, so
    // lineIndex - firstIndex is the number of the line last shown.
    run.session.channel.channelName = name;
    run.session.channel.open();
    run.session.table.lineIndex = run.session.table.firstIndex;
    showTableHead(run.session);
  }

  // Shows to the end, recording each result of the line loop.
  std::vector<ShowResult> showToEnd() {
    std::vector<ShowResult> results;
    do {
      results.push_back(showTableLines(run.session));
    } while (results.back() == ShowResult::PageFull && results.size() < 200);
    return results;
  }

  std::string diskFile() const { return (dir.path() / "table.txt").string(); }
};

TEST_F(TableLinesTest, DiskFileReceivesTheWholeShowingAsPlainRows) {
  run.locate(1);
  startShowing(diskFile());
  EXPECT_EQ(showToEnd(), std::vector<ShowResult>{ShowResult::TableEnded});
  EXPECT_FALSE(run.session.channel.isOpen());
  // Reaching the end closes the channel and sets lineIndex back to firstIndex, which leaves the
  // table ready for another showing from the top.
  EXPECT_EQ(run.session.table.lineIndex, run.session.table.firstIndex);
  const std::string expected = crlfRows(joined(joined(lengthHeader(), lengthLines()), {Dashes}));
  EXPECT_EQ(readFile(diskFile()), expected);
}

TEST_F(TableLinesTest, ScreenShowsBoxedRowsFromColumnTwo) {
  run.locate(1);
  startShowing("NUL");
  EXPECT_EQ(showTableLines(run.session), ShowResult::TableEnded);
  // Fourteen rows were printed at the bottom of the window rows 2 to 24.
  const std::vector<std::pair<int, std::string>> rows = {
      {9, ""},
      {10, ""},
      {11, ""},
      {12, "A table of units for: LENGTH  [e.g., m]..."},
      {13, ""},
      {14, "These are EQUIVALENT MEASURES:"},
      {15, ""},
      {16, " " + Heading},
      {17, " " + doubleRule("╔", "╦", "╗")},
      {18, " →  1 ║      1.000000 x metre" + std::string(47, '.') + "m ←"},
      {19, " ║  2 ║      3.280840 x foot" + std::string(47, '.') + "ft ║"},
      {20, " ║  3 ║     39.370079 x inch" + std::string(47, '.') + "in ║"},
      {21, " ║  4 ║      0.000621 x mile" + std::string(47, '.') + "mi ║"},
      {22, " ║  5 ║ 1.000000E+006 x micrometre" + std::string(41, '.') + "µm ║"},
      {23, " " + doubleRule("╚", "╩", "╝")},
      {24, ""},
  };
  for (const auto& [row, text] : rows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(run.row(row), text);
  }
  EXPECT_EQ(run.console.cursorRow(), 24);
  EXPECT_EQ(run.console.cursorColumn(), 1);
  EXPECT_EQ(run.console.windowTop(), 2);
  EXPECT_EQ(run.console.windowBottom(), 24);
}

TEST_F(TableLinesTest, RatesMultiplyAndSayPer) {
  run.locate(1);
  run.session.table.mode = static_cast<int16_t>(TableMode::Rates);
  run.session.table.basisTotal = 2.0;
  run.session.table.basisLine = 0;
  startShowing(diskFile());
  showToEnd();
  // Each amount is the basis total times the unit's value, as 2 x 0.3048 = 0.609600 for the foot.
  // The mile gives 3218.687988 and not 3218.688000 because the amount is rounded to single
  // precision before it is written. "per " is two characters longer than "x ", so two dots fewer
  // follow each name.
  const std::vector<std::string> expected = joined(
      {" ", " ", "A table of units for: LENGTH  [e.g., m]...", " ",
       "These are equivalent as  RATES  (each has  'per' )! :", " ", Heading, Dashes},
      {"|  1 :      2.000000 per metre" + std::string(45, '.') + "m :",
       "|  2 :      0.609600 per foot" + std::string(45, '.') + "ft :",
       "|  3 :      0.050800 per inch" + std::string(45, '.') + "in :",
       "|  4 :   3218.687988 per mile" + std::string(45, '.') + "mi :",
       "|  5 : 2.000000E-006 per micrometre" + std::string(39, '.') + "\xE6m :", Dashes});
  EXPECT_EQ(readFile(diskFile()), crlfRows(expected));
}

TEST_F(TableLinesTest, AnyModeButTwoIsATableOfMeasures) {
  run.locate(1);
  // Only mode 2 selects rates. With 3 the foot is still divided, 1 / 0.3048 = 3.280840, and keeps
  // its "x " prefix.
  run.session.table.mode = 3;
  startShowing(diskFile());
  showToEnd();
  const std::string bytes = readFile(diskFile());
  EXPECT_NE(bytes.find("These are EQUIVALENT MEASURES:\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("|  2 :      3.280840 x foot"), std::string::npos);
}

TEST_F(TableLinesTest, TitleNamesTheChosenEntryOfAnAlias) {
  fillCatalogue(run.session.catalogue,
                {lengthCategory(), {"DISTANCE (alias)", "m", {}}, {"OTHER", "x", {{"a", "x", 1}}}});
  run.locate(2);
  // The second category has no units of its own and resolves to the first. The title must then
  // come from the chosen number, while the lines come from the resolved category.
  ASSERT_EQ(run.session.table.category, 1);
  startShowing(diskFile());
  showToEnd();
  const std::string bytes = readFile(diskFile());
  EXPECT_NE(bytes.find("\r\nA table of units for: DISTANCE (alias)  [e.g., m]...\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("|  5 : 1.000000E+006 x micrometre"), std::string::npos);
}

TEST_F(TableLinesTest, CategoryWithoutUnitsShowsHeaderThenBorder) {
  fillCatalogue(run.session.catalogue, {lengthCategory(), {"EMPTY", "e", {}}});
  run.locate(2);
  // With no units the end mark follows firstIndex directly. The loop therefore finds the end on
  // its first step, and the closing rule lands right under the header's rule.
  ASSERT_EQ(run.session.table.endIndex, run.session.table.firstIndex + 1);
  startShowing(diskFile());
  EXPECT_EQ(showTableLines(run.session), ShowResult::TableEnded);
  EXPECT_EQ(readFile(diskFile()),
            crlfRows({" ", " ", "A table of units for: EMPTY  [e.g., e]...", " ",
                      "These are EQUIVALENT MEASURES:", " ", Heading, Dashes, Dashes}));
  EXPECT_EQ(run.row(21), " " + Heading);
  EXPECT_EQ(run.row(22), " " + doubleRule("╔", "╦", "╗"));
  EXPECT_EQ(run.row(23), " " + doubleRule("╚", "╩", "╝"));
}

TEST_F(TableLinesTest, NullDevicePausesAfterEveryThirteenLines) {
  struct Case {
    int units;
    std::vector<ShowResult> results;
    std::vector<int> pausedAtLine;  // line number reached when each call returned
  };
  using R = ShowResult;
  const Case cases[] = {
      {12, {R::TableEnded}, {0}},
      {13, {R::PageFull, R::TableEnded}, {13, 0}},
      {14, {R::PageFull, R::TableEnded}, {13, 0}},
      {27, {R::PageFull, R::PageFull, R::TableEnded}, {13, 26, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    fillCatalogue(run.session.catalogue, {numberedCategory(c.units)});
    run.locate(1);
    startShowing("NUL");
    std::vector<R> results;
    std::vector<int> lines;
    do {
      results.push_back(showTableLines(run.session));
      lines.push_back(run.session.table.lineIndex - run.session.table.firstIndex);
    } while (results.back() == R::PageFull && results.size() < 10);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(lines, c.pausedAtLine);
  }
}

TEST_F(TableLinesTest, ThirteenLinesPauseBeforeTheBorder) {
  fillCatalogue(run.session.catalogue, {numberedCategory(13)});
  run.locate(1);
  startShowing("NUL");
  ASSERT_EQ(showTableLines(run.session), ShowResult::PageFull);
  EXPECT_EQ(run.row(23), " ║ 13 ║      0.076923 x unit 13" + std::string(43, '.') + "u13 ║");
  EXPECT_EQ(run.row(24), "");
  // A pause keeps the channel open so that the next call can go on writing; only the end of the
  // table closes it.
  EXPECT_TRUE(run.session.channel.isOpen());
  ASSERT_EQ(showTableLines(run.session), ShowResult::TableEnded);
  EXPECT_TRUE(run.row(23).starts_with(" ╚════╩"));
  EXPECT_TRUE(run.row(22).starts_with(" ║ 13 ║"));
  EXPECT_FALSE(run.session.channel.isOpen());
}

TEST_F(TableLinesTest, OnlyTheExactNameNulPauses) {
  // "nul" in small letters reaches the null device too, but does not pause.
  fillCatalogue(run.session.catalogue, {numberedCategory(14)});
  run.locate(1);
  startShowing("nul");
  EXPECT_EQ(showToEnd(), std::vector<ShowResult>{ShowResult::TableEnded});
  EXPECT_TRUE(run.row(22).starts_with(" ║ 14 ║"));
}

TEST_F(TableLinesTest, NameBeginningWithLptGetsFormFeedsAndPreamble) {
  run.locate(1);
  // The name has to begin with LPT, so no directory can stand before it. The test works inside the
  // temporary directory instead, and the copy lands there.
  CurrentDir here(dir.path());
  startShowing("LPTcopy.txt");
  showToEnd();
  // Such a name gets a form feed, five line feeds and a row end before the header, and one more
  // form feed after the closing rule. An ordinary disk file gets none of these.
  const std::string expected = "\f\n\n\n\n\n\r\n" +
                               crlfRows(joined(joined(lengthHeader(), lengthLines()), {Dashes})) +
                               "\f";
  EXPECT_EQ(readFile(dir.path() / "LPTcopy.txt"), expected);
}

TEST_F(TableLinesTest, NoBasisLineMeansNoArrows) {
  run.locate(1);
  run.session.table.basisLine = 0;
  startShowing(diskFile());
  showToEnd();
  const std::string bytes = readFile(diskFile());
  EXPECT_EQ(bytes.find('>'), std::string::npos);
  EXPECT_EQ(bytes.find(" <"), std::string::npos);
  // Rows 18 to 22 hold the five unit lines, so the arrows must be missing from the screen as well
  // as from the file.
  for (int row = 18; row <= 22; ++row) {
    EXPECT_EQ(run.row(row).find("→"), std::string::npos);
    EXPECT_EQ(run.row(row).find("←"), std::string::npos);
  }
}

TEST_F(TableLinesTest, AmountFormDependsOnTheDoublesBounds) {
  struct Case {
    double amount;
    std::string field;
  };
  // The form is chosen from the double, but the digits come from its single precision value. So
  // 99999.99999 is below 100000 and stays in fixed form, yet prints as 100000.000000. At the low
  // end 9.99999883788405E-06 takes the exponent form, while 9.9999995E-06, also a little under
  // 0.00001, stays fixed.
  const Case cases[] = {
      {0.00001, "      0.000010 "},
      {100000.0, " 1.000000E+005 "},
      {99999.99999, " 100000.000000 "},
      {9.99999883788405E-06, " 9.999999E-006 "},
      {1.0e-5 * 0.99999995, "      0.000010 "},
      {1.0, "      1.000000 "},
      {123456.7, " 1.234567E+005 "},
      {1e38, " 1.000000E+038 "},
  };
  // A table of rates with basis total 1 shows each unit's value as its amount.
  CategorySpec category{"SIZES", "none", {}};
  for (const Case& c : cases) category.units.push_back({"n", "s", c.amount});
  fillCatalogue(run.session.catalogue, {category});
  run.locate(1);
  run.session.table.mode = static_cast<int16_t>(TableMode::Rates);
  startShowing(diskFile());
  showToEnd();
  const std::string bytes = readFile(diskFile());
  size_t at = bytes.find("|  1 :");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    ASSERT_NE(at, std::string::npos);
    // The 6 skips the mark, the number and the colon; the 15 characters after them are the whole
    // amount field with its closing blank.
    EXPECT_EQ(bytes.substr(at + 6, 15), c.field);
    at = bytes.find("\r\n|", at) + 2;
  }
}

TEST_F(TableLinesTest, MeasuresDivideTheBasisTotalByTheValue) {
  run.locate(1);
  run.session.table.basisTotal = 12.0 * 0.0254;
  // lineAmount takes a catalogue index, so firstIndex + 3 is the inch: 0.3048 / 0.0254 = 12. It
  // needs no open channel and no showing under way.
  EXPECT_DOUBLE_EQ(lineAmount(run.session, run.session.table.firstIndex + 3), 12.0);
  EXPECT_DOUBLE_EQ(lineAmount(run.session, run.session.table.firstIndex + 1), 12.0 * 0.0254);
  run.session.table.mode = static_cast<int16_t>(TableMode::Rates);
  EXPECT_DOUBLE_EQ(lineAmount(run.session, run.session.table.firstIndex + 4),
                   1609.344 * 12.0 * 0.0254);
}

TEST_F(TableLinesTest, LineHundredCarriesTheOverflowMark) {
  fillCatalogue(run.session.catalogue, {numberedCategory(100)});
  run.locate(1);
  startShowing(diskFile());
  showToEnd();
  const std::string bytes = readFile(diskFile());
  const size_t at = bytes.find("| %100 :");
  ASSERT_NE(at, std::string::npos);
  const std::string row = bytes.substr(at, bytes.find("\r\n", at) - at);
  // The number field has two places, so 100 appears as %100 and makes the row two characters
  // longer than the usual 78.
  EXPECT_EQ(row.size(), 80u);
  EXPECT_EQ(row, "| %100 :      0.010000 x unit 100" + std::string(41, '.') + "u100 :");
  EXPECT_NE(bytes.find("\r\n| 99 :"), std::string::npos);
  // On the screen the closing mark no longer fits on the row and goes below.
  EXPECT_EQ(run.row(21), " ║ %100 ║      0.010000 x unit 100" + std::string(41, '.') + "u100");
  EXPECT_EQ(run.row(22), " ║");
  EXPECT_TRUE(run.row(23).starts_with(" ╚════╩"));
}

TEST_F(TableLinesTest, LongTitleContinuesOnTheScreenAndStaysOneChannelRow) {
  const std::string name(70, 'N');
  fillCatalogue(run.session.catalogue, {{name, "m", {{"metre", "m", 1.0}}}});
  run.locate(1);
  startShowing(diskFile());
  showToEnd();
  // The title is 22 + 70 + 14 = 106 characters. The screen splits it at column 80, but the file
  // must hold it unbroken between two row ends.
  const std::string title = "A table of units for: " + name + "  [e.g., m]...";
  EXPECT_NE(readFile(diskFile()).find("\r\n" + title + "\r\n"), std::string::npos);
  // The title (106 characters) takes two rows, 15 and 16, of the final screen.
  EXPECT_EQ(run.row(15), title.substr(0, 80));
  EXPECT_EQ(run.row(16), title.substr(80));
  EXPECT_EQ(run.row(17), "");
  EXPECT_EQ(run.row(18), "These are EQUIVALENT MEASURES:");
}

TEST_F(TableLinesTest, TitleTakesOneRowWhileNameAndSymbolHoldAtMostFortyFive) {
  struct Case {
    size_t name, symbol;
    bool oneRow;
  };
  // The fixed text of the title takes 35 characters, so 45 for name and symbol fill the 80 columns
  // exactly. One more leaves a single full stop for the next row and moves everything below down
  // by one.
  for (const Case c : {Case{44, 1, true}, Case{40, 5, true}, Case{45, 1, false}, Case{40, 6, false}}) {
    SCOPED_TRACE(std::to_string(c.name) + " + " + std::to_string(c.symbol));
    const std::string name(c.name, 'N'), symbol(c.symbol, 's');
    fillCatalogue(run.session.catalogue, {{name, symbol, {{"metre", symbol, 1.0}}}});
    run.locate(1);
    startShowing("NUL");
    showToEnd();
    const std::string title = "A table of units for: " + name + "  [e.g., " + symbol + "]...";
    int at = 25;  // the latest title, below those of the cases before
    while (at > 1 && !run.row(at).starts_with("A table of units for:")) --at;
    // A title of 80 characters fills its row, and the next row stays empty.
    EXPECT_EQ(run.row(at), title.substr(0, 80));
    EXPECT_EQ(run.row(at + 1), c.oneRow ? "" : title.substr(80));
    EXPECT_EQ(run.row(at + (c.oneRow ? 2 : 3)), "These are EQUIVALENT MEASURES:");
  }
}

TEST_F(TableLinesTest, ZeroValueStopsTheProgramAfterTheLinesBefore) {
  CategorySpec category = lengthCategory();
  // The third unit gets the zero, so two good lines come out before a division by it would be due.
  category.units[2].value = 0.0;
  fillCatalogue(run.session.catalogue, {category});
  run.locate(1);
  startShowing(diskFile());
  try {
    showTableLines(run.session);
    FAIL() << "the showing went on past a zero value";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);  // the stop is a failure
    EXPECT_EQ(end.report, (std::vector<std::string>{"error... zero value in data.",
                                                    "STOP (in the table of LENGTH, line 3)"}));
  }
  EXPECT_FALSE(run.session.channel.isOpen());
  const std::vector<std::string> lines = lengthLines();
  EXPECT_EQ(readFile(diskFile()), crlfRows(joined(lengthHeader(), {lines[0], lines[1]})));
  EXPECT_TRUE(run.row(20).starts_with(" ║  2 ║      3.280840 x foot"));
  EXPECT_EQ(run.row(21), "error... zero value in data.");
  EXPECT_EQ(run.row(22), "");
  EXPECT_EQ(run.row(23), "STOP (in the table of LENGTH, line 3)");
}

TEST_F(TableLinesTest, BasisTotalNotAboveZeroStopsAtTheFirstLine) {
  for (double total : {0.0, -1.0}) {
    SCOPED_TRACE(total);
    // Locating again for each total resets the table state, so the second case does not inherit
    // the index the first one stopped at.
    run.locate(1);
    run.session.table.basisTotal = total;
    startShowing("NUL");
    EXPECT_THROW(showTableLines(run.session), ProgramEnd);
    EXPECT_EQ(run.session.table.lineIndex, run.session.table.firstIndex + 1);
  }
}

TEST_F(TableLinesTest, OverflowRaisesErrorSixAndKeepsWhatWasWritten) {
  struct Case {
    const char* what;
    int mode;
    double basisTotal;
    double value;
    std::string written;  // the channel's last row as far as it got
  };
  // The cases differ in when the overflow shows. 1e39 fits a double but not a single, so it fails
  // only when the amount is written, after ">  1 :" has gone out. The quotient and the product,
  // both 1e600, fail while the amount is being worked out, before anything of the line is written.
  const Case cases[] = {
      {"beyond single precision", 1, 1e39, 1.0, ">  1 :"},
      {"quotient beyond double", 1, 1e300, 1e-300, ""},
      {"product beyond double", 2, 1e300, 1e300, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fillCatalogue(run.session.catalogue, {{"BIG", "b", {{"big", "b", c.value}}}});
    run.locate(1);
    run.session.table.mode = static_cast<int16_t>(c.mode);
    run.session.table.basisTotal = c.basisTotal;
    startShowing(diskFile());
    try {
      showTableLines(run.session);
      FAIL() << "no overflow";
    } catch (const TovakError& error) {
      EXPECT_EQ(error.code(), ErrorCode::Overflow);
    }
    // Unlike the zero value stop, this error leaves the channel to the caller, so the test closes
    // it before reading the file.
    run.session.channel.close();
    const std::string bytes = readFile(diskFile());
    // The last rule in the file is the header's, since the closing one was never reached. Adding
    // 80 skips its 78 dashes and the CR LF.
    EXPECT_EQ(bytes.substr(bytes.rfind(Dashes + "\r\n") + 80), c.written);
  }
}

TEST_F(TableLinesTest, KeysWaitingAtTheEndAreDiscarded) {
  run.locate(1);
  run.backend.typeAhead("abc{F1}");
  startShowing("NUL");
  EXPECT_EQ(run.backend.keysAhead(), 4u);
  EXPECT_EQ(showTableLines(run.session), ShowResult::TableEnded);
  run.backend.type("n");
  // The four waiting keys are dropped when the table ends, so a key typed afterwards is the first
  // to be read.
  EXPECT_EQ(run.session.console.readKey(), "n") << "the keys typed ahead are not read";
  EXPECT_EQ(run.backend.keysAhead(), 0u);
}

// The rows of a console, each as its codes and then its colours, and last
// the cursor, the window and the count of changes.
std::vector<std::string> screenState(const TextConsole& console) {
  std::vector<std::string> state;
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string codes, colours;
    for (const Cell& cell : console.rowCells(row)) {
      codes += static_cast<char>(cell.code);
      colours += {static_cast<char>('0' + cell.colours.foreground),
                  static_cast<char>('0' + cell.colours.background)};
    }
    state.push_back(codes + " " + colours);
  }
  state.push_back("cursor " + std::to_string(console.rawRow()) + "," +
                  std::to_string(console.rawColumn()) + (console.wrapPending() ? " wrap" : "") +
                  " window " + std::to_string(console.windowTop()) + "-" +
                  std::to_string(console.windowBottom()) + " changes " +
                  std::to_string(console.generation()));
  return state;
}

TEST(TableLinesScreen, NullDeviceLeavesTheScreenOfADiskFileShowing) {
  // On the null device a line may go to the screen as one item, on a disk
  // file it goes item by item; the screens must not differ. The cases take
  // in lines from 100 on (no longer fitting their row), an amount beyond
  // FLT_MAX that still rounds to it, data bytes that would be controls as
  // text, long symbols, rates and no basis line, and an amount beyond the
  // single range, which stops the showing with error 6 part way along a line.
  struct Case {
    const char* what;
    CategorySpec category;
    int mode;
    double basisTotal;
    int basisLine;
  };
  const Case cases[] = {
      {"measures", lengthCategory(), 1, 1.0, 1},
      {"rates without basis", lengthCategory(), 2, 2.0, 0},
      {"past line 100", numberedCategory(120), 1, 1.0, 3},
      {"just beyond FLT_MAX",
       {"BIG", "b", {{"big", "b", 1.0}, {"one", "1", 0x1p127}}},
       1,
       0x1.fffffe8p+127,
       1},
      {"data bytes",
       {"ODD",
        "o",
        {{"bell\x07line\x0a", "\x0d\x1c\x1d", 2.0},
         {std::string(60, 'n'), std::string(60, 's'), 3.0}}},
       1,
       1.0,
       2},
      {"beyond the single range",
       {"BIG", "b", {{"one", "1", 1.0}, {"tiny", "t", 1e-30}}},
       1,
       1e9,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::string> states[2];
    const std::string names[2] = {"NUL", (dir.path() / "table.txt").string()};
    for (int i = 0; i < 2; ++i) {
      // Each output gets its own run, so both screens start from the same state and their change
      // counts can be compared too.
      TableRun run;
      fillCatalogue(run.session.catalogue, {c.category});
      run.locate(1);
      run.session.table.mode = static_cast<int16_t>(c.mode);
      run.session.table.basisTotal = c.basisTotal;
      run.session.table.basisLine = static_cast<int16_t>(c.basisLine);
      run.session.channel.channelName = names[i];
      run.session.channel.open();
      run.session.table.lineIndex = run.session.table.firstIndex;
      showTableHead(run.session);
      std::string ending = "ended";
      try {
        // The null device needs a call for each page, as 120 lines pause after every 13, while the
        // disk file finishes in one call. Pausing must therefore leave no trace on the screen.
        for (int pages = 0; showTableLines(run.session) == ShowResult::PageFull && pages < 100;
             ++pages) {
        }
      } catch (const TovakError& error) {
        ending = "error " + std::to_string(error.code());
      }
      states[i] = screenState(run.console);
      // The way the showing ended joins the state, so an error on only one of the outputs fails
      // the comparison as well.
      states[i].push_back(ending);
    }
    ASSERT_EQ(states[0].size(), states[1].size());
    for (size_t row = 0; row < states[0].size(); ++row) {
      EXPECT_EQ(states[0][row], states[1][row]) << "row " << row + 1;
    }
  }
}

TEST(NameFieldTest, CutsNameAndDotsAroundTheSymbol) {
  struct Case {
    const char* what;
    std::string prefix, name, symbol, field;
  };
  const std::string longName(73, 'n');
  // The field is 55 characters. Prefix and name are cut to leave room for at least two dots and
  // the symbol: with "sym" they keep 55 - 2 - 3 = 50. If prefix, name and symbol together exceed
  // 75 characters, the symbol is dropped and up to 53 dots follow the name, the whole then being
  // cut or padded with blanks to 55.
  const Case cases[] = {
      {"ordinary", "x ", "metre", "m", "x metre" + std::string(47, '.') + "m"},
      {"rates prefix", "per ", "foot", "ft", "per foot" + std::string(45, '.') + "ft"},
      {"empty symbol", "x ", "metre", "", "x metre" + std::string(46, '.') + ".."},
      {"empty symbol, long name cut to 53", "x ", std::string(60, 'a'), "",
       "x " + std::string(51, 'a') + ".."},
      {"name cut before the symbol", "x ", std::string(60, 'a'), "sym",
       "x " + std::string(48, 'a') + "..sym"},
      {"75 together, empty symbol", "x ", longName, "",
       "x " + longName.substr(0, 51) + ".."},
      {"76 together drops the symbol", "x ", longName, "s", "x " + longName.substr(0, 53)},
      {"75 with a symbol", "x ", std::string(70, 'n'), "abc",
       "x " + std::string(48, 'n') + "..abc"},
      {"76 with a symbol", "per ", std::string(70, 'n'), "ab", "per " + std::string(51, 'n')},
      {"short name, long symbol dropped", "x ", "m", std::string(80, 's'),
       "x m" + std::string(52, '.')},
      {"symbol of 53", "x ", "m", std::string(53, 's'), ".." + std::string(53, 's')},
      {"symbol of 60 is cut behind the dots", "x ", "m", std::string(60, 's'),
       ".." + std::string(53, 's')},
      {"no prefix or name, long symbol dropped, blanks after the dots", "", "",
       std::string(80, 's'), std::string(53, '.') + "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string field = nameField(c.prefix, c.name, c.symbol);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(field.size(), NameFieldWidth);
    std::string line = "| 1 :";
    appendNameField(line, c.prefix, c.name, c.symbol);
    // The appending form must add the same field and leave what the line already holds untouched.
    EXPECT_EQ(line, "| 1 :" + c.field);
  }
}

}  // namespace
}  // namespace tovak::test
