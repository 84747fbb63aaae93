#include "app/main_cycle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "errors/error_codes.h"
#include "support/screen_texts.h"
#include "support/test_support.h"

namespace tovak {
namespace {

using test::HeadlessRun;
using namespace test::texts;

// Two categories; the first has its example unit on line 1 and a unit of
// value 4 on line 2.
const char* const TwoCategories =
    "CATEGORY 1, u1\r\n"
    "unit 1, u1, 1\r\n"
    "big, b, 4\r\n"
    "///\r\n"
    "CATEGORY 2, u2\r\n"
    "unit 2, u2, 1\r\n"
    "///\r\n";

const char* const Load = "{ENTER}{ENTER}";

// Runs the cycle in a directory of catalogue files until the keys run out or
// the program ends.
class MainCycle : public ::testing::Test {
 protected:
  std::optional<ProgramEnd> runCycle(HeadlessRun& run) {
    try {
      test::runsDry([&] { runMainCycle(run.session); });
    } catch (const ProgramEnd& end) {
      return end;
    }
    return std::nullopt;
  }
  bool showsText(const HeadlessRun& run, const std::string& text) {
    return run.screenText().find(text) != std::string::npos;
  }

  test::WorkDir dir_;
};

TEST_F(MainCycle, LoadingScreenLeadsToTheChooser) {
  dir_.write("ZARADUZ", TwoCategories);
  HeadlessRun run(Load);
  run.session.catalogue.category(40) = {"LEFT OVER", "x"};
  EXPECT_FALSE(runCycle(run));
  EXPECT_EQ(run.session.catalogue.categoryCount, 2);
  EXPECT_EQ(run.session.catalogue.category(40).name, "");  // the table is created empty
  EXPECT_EQ(run.row(25), ChooserBar);
  EXPECT_EQ(run.row(18),
            "Here are THE 2 CATEGORIES OF MEASUREMENTS (Fundamental categories have '!!'):");
}

TEST_F(MainCycle, AfterTheTableComesTheChooserNotTheLoadingScreen) {
  dir_.write("ZARADUZ", TwoCategories);
  HeadlessRun run(std::string(Load) + "2{ENTER}C");
  EXPECT_FALSE(runCycle(run));
  EXPECT_EQ(run.row(25), ChooserBar);
  EXPECT_EQ(run.session.table.chosenNumber, 2);
  EXPECT_EQ(run.backend.bells(), 2);  // the loading screen ran once: its two beeps

  HeadlessRun again(std::string(Load) + "2{ENTER}C1{ENTER}");
  EXPECT_FALSE(runCycle(again));
  EXPECT_TRUE(showsText(again, "A table of units for: CATEGORY 1  [e.g., u1]..."));
}

TEST_F(MainCycle, UnreadableFileBringsBackTheLoadingScreen) {
  dir_.write("ZARADUZ", TwoCategories);
  dir_.write("SHORT", "CATEGORY 1, u1\r\nunit 1, u1\r\n");  // ends inside a category
  for (const char* name : {"missing", "short"}) {
    SCOPED_TRACE(name);
    HeadlessRun message(std::string(name) + "{ENTER}");
    EXPECT_FALSE(runCycle(message));
    EXPECT_EQ(message.row(23), WrongFileRow);
    EXPECT_EQ(message.row(25), PressAKeyBar);

    HeadlessRun again(std::string(name) + "{ENTER}k");
    EXPECT_FALSE(runCycle(again));
    EXPECT_EQ(again.row(22), DataFileRow);
    EXPECT_EQ(again.row(25), FilePromptBar);
    EXPECT_EQ(again.backend.bells(), 3);

    HeadlessRun recovered(std::string(name) + "{ENTER}k" + Load);
    EXPECT_FALSE(runCycle(recovered));
    EXPECT_EQ(recovered.session.catalogue.categoryCount, 2);
    EXPECT_EQ(recovered.row(25), ChooserBar);
  }
}

TEST_F(MainCycle, OverflowInTheFileIsAWrongFileAndKeepsTheCatalogue) {
  // The reader refuses a file with a value beyond the range of a double as a
  // wrong file, so the catalogue is never left half read.
  dir_.write("ZARADUZ", TwoCategories);
  dir_.write("OVER", "CATEGORY 1, u1\r\nunit 1, u1, 1E999\r\n///\r\n");
  HeadlessRun message("over{ENTER}");
  EXPECT_FALSE(runCycle(message));
  EXPECT_EQ(message.row(23), WrongFileRow);

  HeadlessRun again("over{ENTER}k");
  EXPECT_FALSE(runCycle(again));
  EXPECT_EQ(again.row(22), DataFileRow);
  EXPECT_EQ(again.session.catalogue.categoryCount, 76);
  EXPECT_EQ(again.session.catalogue.category(1).name, "");

  HeadlessRun recovered(std::string("over{ENTER}k") + Load);
  EXPECT_FALSE(runCycle(recovered));
  EXPECT_EQ(recovered.session.catalogue.categoryCount, 2);
  EXPECT_EQ(recovered.session.catalogue.category(1).name, "CATEGORY 1");
}

TEST_F(MainCycle, OverflowInTheTableLeadsToTheChooserThenStraightToATable) {
  dir_.write("ZARADUZ", TwoCategories);
  std::string keys = std::string(Load) + "1{ENTER}N1{ENTER}1E+39{ENTER}";
  HeadlessRun message(keys);
  EXPECT_FALSE(runCycle(message));
  EXPECT_EQ(message.row(23), OverflowRow);

  HeadlessRun chosen(keys + "k2{ENTER}");
  EXPECT_FALSE(runCycle(chosen));
  EXPECT_TRUE(showsText(chosen, "A table of units for: CATEGORY 2  [e.g., u2]..."));
  EXPECT_EQ(chosen.session.table.chosenNumber, 2);
  EXPECT_EQ(chosen.session.table.basisTotal, 1.0);
  EXPECT_EQ(chosen.session.table.enteredAmount, 1.0);
}

TEST_F(MainCycle, FailedWriteShowsTheSameTableAgain) {
  dir_.write("ZARADUZ", TwoCategories);
  // A new table fitted to 3 of line 2, then a printout to a disk file with
  // an empty name.
  std::string keys = std::string(Load) + "1{ENTER}N2{ENTER}3{ENTER}1PD{ENTER}";
  HeadlessRun message(keys);
  EXPECT_FALSE(runCycle(message));
  EXPECT_EQ(message.row(23), CannotWriteRow);
  EXPECT_EQ(message.row(25), PressAKeyBar);

  HeadlessRun again(keys + "k");
  EXPECT_FALSE(runCycle(again));
  EXPECT_TRUE(showsText(again, "A table of units for: CATEGORY 1  [e.g., u1]..."));
  EXPECT_EQ(again.session.channel.channelName, "NUL");
  EXPECT_EQ(again.session.table.basisLine, 1);  // back on the example unit
  EXPECT_EQ(again.session.table.basisTotal, 12.0);  // the amounts of the new table stay
}

TEST_F(MainCycle, PrinterNameNoDeviceAnswersToBringsBackTheLoadingScreen) {
  dir_.write("ZARADUZ", TwoCategories);
  std::string keys = std::string(Load) + "1{ENTER}PPY25{ENTER}";
  HeadlessRun message(keys);
  EXPECT_FALSE(runCycle(message));
  EXPECT_EQ(message.row(23), WrongFileRow);

  HeadlessRun again(keys + "k");
  EXPECT_FALSE(runCycle(again));
  EXPECT_EQ(again.row(22), DataFileRow);
  EXPECT_EQ(again.row(25), FilePromptBar);
}

TEST_F(MainCycle, EmptyCatalogueCanOnlyBeLeftThroughTheExitBox) {
  dir_.write("ZARADUZ", "");
  HeadlessRun run(std::string(Load) + "1{ENTER}{SPACE}{ESC}Y{ENTER}");
  std::optional<ProgramEnd> end = runCycle(run);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 0);
  EXPECT_TRUE(end->report.empty());
  EXPECT_EQ(run.session.catalogue.categoryCount, 0);
  EXPECT_EQ(run.session.table.chosenNumber, 0);
}

// A catalogue named on the command line that cannot be loaded: the
// wrong-file message, then the ordinary loading screen with its question.
TEST_F(MainCycle, NamedCatalogueThatFailsBringsTheOrdinaryLoadingScreen) {
  dir_.write("ZARADUZ", TwoCategories);
  dir_.write("SHORT", "CATEGORY 1, u1\r\nunit 1, u1\r\n");  // ends inside a category
  for (const char* name : {"missing", "SHORT", ""}) {
    SCOPED_TRACE(name);
    HeadlessRun message;
    message.session.startCatalogue = name;
    EXPECT_FALSE(runCycle(message));
    EXPECT_EQ(message.row(23), WrongFileRow);
    EXPECT_EQ(message.row(25), PressAKeyBar);

    HeadlessRun again(std::string("k") + Load);
    again.session.startCatalogue = name;
    EXPECT_FALSE(runCycle(again));
    EXPECT_EQ(again.session.catalogue.categoryCount, 2);
    EXPECT_EQ(again.row(25), ChooserBar);
    EXPECT_EQ(again.backend.bells(), 3);  // the trap, the question, the end of loading
  }
}

TEST_F(MainCycle, NamedCatalogueLeadsToTheChooser) {
  dir_.write("OTHER", "OTHER 1, o\r\none, o, 1\r\n///\r\n");
  HeadlessRun run("{ENTER}");
  run.session.startCatalogue = "other";
  EXPECT_FALSE(runCycle(run));
  EXPECT_EQ(run.session.catalogue.categoryCount, 1);
  EXPECT_EQ(run.row(25), ChooserBar);
}

}  // namespace
}  // namespace tovak
