// The screens with scales and reciprocal units: what the new-table dialog
// takes and asks again on each kind of line, the refusal of rates, and the
// showing and its disk copy (negative readings, "no rate").
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "table/new_table_dialog.h"
#include "table/table_fixture.h"
#include "table/table_lines.h"

namespace tovak::test {
namespace {

// Every expected row starts with these 14 blanks because rowsReading compares whole rows, so the
// indent has to match exactly as well as the words.
const std::string Zone(14, ' ');
const std::string ReadingQuestion = Zone + "Enter a READING (absolute zero or warmer) for that unit";
const std::string AmountQuestion = Zone + "Enter an AMOUNT (greater than zero) for that unit";
const std::string BelowAbsoluteZero = Zone + "That is below absolute zero: enter another reading.";
const std::string NoDigits = Zone + "No digits in that reading: enter it again.";
// A reciprocal unit converts by dividing by the entry (100/x for km/L), so zero has no result.
const std::string ZeroReciprocal =
    Zone + "Zero cannot be converted: this unit is read the other way round.";
const std::string NoRatesOfReadings = Zone + "RATES of readings on a scale have no meaning: press 1.";
const std::string NoRatesOfReciprocal = Zone + "A unit read the other way round has no RATES: press 1.";

// Temperature readings (category 1) and fuel use both ways (category 2), in
// the catalogue notation.
const std::string Catalogue =
    "T,\xF8" "C\r\nkelvin,K,1\r\ndegree Celsius,\xF8" "C,1@273.15\r\n"
    "degree Fahrenheit,\xF8" "F,5/9@459.67\r\ndegree Delisle,\xF8" "De,-2/3@-559.725\r\n///\r\n"
    "FUEL,L/100 km\r\nlitre per 100 km,L/100 km,1\r\nkilometre per litre,km/L,100/x\r\n"
    "mile per gallon,mpg,112903/480/x\r\ngallon per 100 miles,gal/100 mi,2.352145833333333\r\n///\r\n";

// A test calls start first, then drives the dialog or takes a disk copy, and checks both the
// session's table state and the text shown. The other helpers go through the run that start makes.
class ScalesAndReciprocals : public ::testing::Test {
 protected:
  // Null until start is called, so rowsReading and diskCopy may only be used after it.
  std::unique_ptr<TableRun> run;

  // Category `chosen` located, with `keys` to type, the cursor where the
  // table screen leaves it.
  TableRun& start(int16_t chosen, const std::string& keys) {
    // A new run replaces the last one, so neither table state nor rows on the screen carry over
    // between cases. References into the earlier run end here.
    run = std::make_unique<TableRun>(keys);
    CatalogueFile file;
    file.openBytes(Catalogue);
    loadCatalogue(file, run->session.catalogue, {});
    // This has to follow the loading: locate looks the category up in the session's catalogue and
    // then settles the basis of the first showing.
    run->locate(chosen);
    run->console.setPrintWindow(2, 24);
    run->console.moveCursor(24, 1);
    return *run;
  }

  // Counts the rows now on the 25-line screen that equal the text from end to end; a row that
  // merely contains it does not count.
  int rowsReading(const std::string& text) const {
    int count = 0;
    for (int row = 1; row <= 25; ++row) count += run->row(row) == text ? 1 : 0;
    return count;
  }

  // The bytes of a disk copy of one whole showing of the table as it stands.
  std::string diskCopy() {
    const std::filesystem::path file = dir.path() / "copy.txt";
    run->session.channel.channelName = file.string();
    run->session.channel.open();
    // Back to the category's first line, so that the copy begins at the top wherever an earlier
    // showing stopped.
    run->session.table.lineIndex = run->session.table.firstIndex;
    showTableHead(run->session);
    // Each call shows at most a page, and the loop goes on until a call ends for some reason other
    // than a full page.
    while (showTableLines(run->session) == ShowResult::PageFull) {
    }
    return readFile(file);
  }

  TempDir dir;
};

TEST_F(ScalesAndReciprocals, TheFirstShowingOfReadingsIsZeroOnItsScale) {
  start(1, "");
  // The common unit is the kelvin, and 0 on the Celsius line is 1 * (0 + 273.15). The other lines
  // follow from that total: Delisle reads 273.15 / (-2/3) + 559.725 = 150.
  EXPECT_DOUBLE_EQ(run->session.table.basisTotal, 273.15);
  EXPECT_TRUE(run->session.table.readings);
  const std::string copy = diskCopy();
  // The shown figure is 273.15 at single precision, which is why it ends in 149994 although the
  // total held is a double.
  EXPECT_NE(copy.find("|  1 :    273.149994 x kelvin"), std::string::npos) << copy;
  EXPECT_NE(copy.find(">  2 :      0.000000 x degree Celsius"), std::string::npos) << copy;
  EXPECT_NE(copy.find("|  3 :     32.000000 x degree Fahrenheit"), std::string::npos) << copy;
  EXPECT_NE(copy.find("|  4 :    150.000000 x degree Delisle"), std::string::npos) << copy;
  // A table of fuel use is first shown for one common unit, as always.
  start(2, "");
  EXPECT_EQ(run->session.table.basisTotal, 1.0);
  EXPECT_FALSE(run->session.table.readings);
}

TEST_F(ScalesAndReciprocals, TheDialogTakesEveryReadingFromAbsoluteZeroAndAsksAgainBelowIt) {
  struct Case {
    const char* what;
    int16_t chosen;
    std::string keys;  // from the line number to the choice of measures
    // The entry turned into the category's common unit, kelvin or L/100 km. For -40 on the
    // Fahrenheit line that is 5/9 * (-40 + 459.67) = 233.15.
    double basisTotal;
    std::vector<std::string> saidAgain;  // the rows that explain an entry asked again
  };
  // On the Delisle line the factor is negative, so large readings are the cold ones: 600 gives
  // -2/3 * (600 - 559.725) = -26.85 K and is refused, while 0 gives 373.15 K.
  const Case cases[] = {
      {"-40 on the Fahrenheit line", 1, "3{ENTER}-40{ENTER}1", 233.15, {}},
      {"absolute zero on the Celsius line", 1, "2{ENTER}-273.15{ENTER}1", 0.0, {}},
      {"0 on the kelvin line", 1, "1{ENTER}0{ENTER}1", 0.0, {}},
      {"Enter alone is 1", 1, "2{ENTER}{ENTER}1", 274.15, {}},
      {"below absolute zero, then room temperature", 1, "2{ENTER}-300{ENTER}20{ENTER}1", 293.15,
       {BelowAbsoluteZero}},
      {"below 0 K", 1, "1{ENTER}-1{ENTER}1{ENTER}1", 1.0, {BelowAbsoluteZero}},
      {"a falling scale: 600 is colder than absolute zero", 1, "4{ENTER}600{ENTER}0{ENTER}1", 373.15,
       {BelowAbsoluteZero}},
      {"an entry without digits", 1, "2{ENTER}abc{ENTER}37{ENTER}1", 310.15, {NoDigits}},
      {"zero on a reciprocal line", 2, "2{ENTER}0{ENTER}12.5{ENTER}1", 8.0, {ZeroReciprocal}},
      {"a negative amount on a reciprocal line is asked again", 2, "3{ENTER}-5{ENTER}30{ENTER}1",
       112903.0 / 480 / 30, {}},
      {"a proportional line of fuel use", 2, "4{ENTER}3{ENTER}1", 3 * 2.352145833333333, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.chosen, c.keys);
    ASSERT_FALSE(test::runsDry([this] { runNewTableDialog(run->session); }));
    // The 1 added to the total keeps the tolerance above zero for the cases that end at absolute
    // zero.
    EXPECT_NEAR(run->session.table.basisTotal, c.basisTotal, 1e-12 * (1 + c.basisTotal));
    EXPECT_EQ(run->session.table.mode, 1);
    // The wording goes by category, so the proportional fuel line gets the amount question too.
    // Only its presence is checked, as a refused entry can bring it up twice.
    EXPECT_EQ(rowsReading(c.chosen == 1 ? ReadingQuestion : AmountQuestion) > 0, true);
    // All three explanations are looked for in each case, so one given for the wrong reason fails
    // as well. The negative amount expects none of them.
    for (const std::string& said : {BelowAbsoluteZero, NoDigits, ZeroReciprocal}) {
      const bool expected = std::find(c.saidAgain.begin(), c.saidAgain.end(), said) != c.saidAgain.end();
      EXPECT_EQ(rowsReading(said), expected ? 1 : 0) << said;
    }
  }
}

TEST_F(ScalesAndReciprocals, RatesAreRefusedForReadingsAndReciprocalLinesAndKeptForTheOthers) {
  struct Case {
    const char* what;
    int16_t chosen;
    std::string keys;
    int16_t mode;
    std::string said;  // the row that refuses the rates, if any
  };
  // The last keys of the first two cases are 2 for rates, which is refused, and then 1 for
  // measures. The third ends at 2 and stays in mode 2.
  const Case cases[] = {
      {"readings", 1, "2{ENTER}20{ENTER}21", 1, NoRatesOfReadings},
      {"a reciprocal line", 2, "2{ENTER}12.5{ENTER}21", 1, NoRatesOfReciprocal},
      {"a proportional line of fuel use", 2, "1{ENTER}8{ENTER}2", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.chosen, c.keys);
    ASSERT_FALSE(test::runsDry([this] { runNewTableDialog(run->session); }));
    EXPECT_EQ(run->session.table.mode, c.mode);
    if (!c.said.empty()) {
      EXPECT_EQ(rowsReading(c.said), 1);
    }
    // The sum also catches the wrong refusal appearing beside the right one, or either appearing
    // where rates are allowed.
    EXPECT_EQ(rowsReading(NoRatesOfReadings) + rowsReading(NoRatesOfReciprocal), c.said.empty() ? 0 : 1);
  }
}

TEST_F(ScalesAndReciprocals, AShowingAndItsDiskCopyAfterARefitOnEveryKindOfLine) {
  // -40 degrees Fahrenheit: negative readings in the fixed form.
  start(1, "3{ENTER}-40{ENTER}1");
  runNewTableDialog(run->session);
  std::string copy = diskCopy();
  EXPECT_NE(copy.find("|  1 :    233.149994 x kelvin"), std::string::npos) << copy;
  EXPECT_NE(copy.find("|  2 :    -40.000000 x degree Celsius"), std::string::npos) << copy;
  EXPECT_NE(copy.find(">  3 :    -40.000000 x degree Fahrenheit"), std::string::npos) << copy;
  EXPECT_NE(copy.find("|  4 :    210.000000 x degree Delisle"), std::string::npos) << copy;
  // 30 mpg: the reciprocal lines and the proportional ones.
  start(2, "3{ENTER}30{ENTER}1");
  runNewTableDialog(run->session);
  copy = diskCopy();
  // 30 mpg is 112903/480/30 = 7.840486 L/100 km; from there 100/7.840486 = 12.754312 km/L, and
  // 7.840486/2.352146 = 3.333333 gal/100 mi.
  EXPECT_NE(copy.find("|  1 :      7.840486 x litre per 100 km"), std::string::npos) << copy;
  EXPECT_NE(copy.find("|  2 :     12.754312 x kilometre per litre"), std::string::npos) << copy;
  EXPECT_NE(copy.find(">  3 :     30.000000 x mile per gallon"), std::string::npos) << copy;
  EXPECT_NE(copy.find("|  4 :      3.333333 x gallon per 100 miles"), std::string::npos) << copy;
  // Rates of fuel use: the reciprocal lines have none.
  start(2, "1{ENTER}8{ENTER}2");
  runNewTableDialog(run->session);
  copy = diskCopy();
  EXPECT_NE(copy.find(">  1 :      8.000000 per litre per 100 km"), std::string::npos) << copy;
  EXPECT_NE(copy.find("|  2 :       no rate per kilometre per litre"), std::string::npos) << copy;
  EXPECT_NE(copy.find("|  3 :       no rate per mile per gallon"), std::string::npos) << copy;
  // A rate is multiplied by the unit's value where an amount is divided by it: 8 * 2.352146 =
  // 18.817167.
  EXPECT_NE(copy.find("|  4 :     18.817167 per gallon per 100 miles"), std::string::npos) << copy;
  // The screen shows the same rows.
  EXPECT_NE(run->row(21).find("  no rate per mile per gallon"), std::string::npos) << run->row(21);
}

TEST_F(ScalesAndReciprocals, AReciprocalLineAtSmallAndLargeAmounts) {
  for (const auto& [keys, expected] :
       std::vector<std::pair<std::string, std::string>>{{"2{ENTER}0.001{ENTER}1", "1.000000E+005 x litre"},
                                                        {"2{ENTER}1e6{ENTER}1", "0.000100 x litre"}}) {
    SCOPED_TRACE(keys);
    start(2, keys);
    runNewTableDialog(run->session);
    EXPECT_NE(diskCopy().find(expected), std::string::npos);
  }
}

}  // namespace
}  // namespace tovak::test
