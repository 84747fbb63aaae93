/*
 * Feeds errors of chosen codes to the error trap over a scripted console and checks where the
 * program goes next, what the screen shows and how many keys were read. The trap has two ways out,
 * returning the screen to restart or throwing ProgramEnd, and runTrap folds both into one Outcome.
 * Tests that look at scrolling fill the print window first, so that the shift of the old text
 * shows how many rows the trap added. The last two tests cover a failure inside the trap itself
 * and the fatal report called directly.
 */
#include "app/error_trap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "errors/error_codes.h"
#include "support/screen_texts.h"
#include "support/test_support.h"

namespace tovak {
namespace {

using test::HeadlessRun;
using namespace test::texts;

// What the trap did with one failure: the screen it restarts, or the report
// it ended the program with.
struct Outcome {
  // Set only when the trap returns. After runTrap exactly one of the two members holds a value.
  std::optional<Restart> restart;
  std::optional<ProgramEnd> end;
};

// Only ProgramEnd is caught; an exception of another type leaves this function and fails the test
// that called it.
Outcome runTrap(HeadlessRun& run, int16_t code) {
  Outcome outcome;
  try {
    // The second argument says what was being done when the error arose; the fatal report prints
    // it in parentheses after the message. If the trap throws, this assignment never happens and
    // restart stays empty.
    outcome.restart = runErrorTrap(run.session, TovakError(code, "while testing the trap"));
  } catch (const ProgramEnd& end) {
    outcome.end = end;
  }
  return outcome;
}

// Puts a table-like screen in place: print window 2-24, text on its rows.
void fillScreen(HeadlessRun& run) {
  // The last text lands on row 24, the bottom of the window, so new rows printed by the trap have
  // to scroll the table up. Row 25 is outside the window and does not move.
  run.console.setPrintWindow(2, 24);
  for (int r = 2; r <= 24; ++r) {
    run.console.moveCursor(r, 1);
    run.console.printText("table row " + std::to_string(r));
  }
}

TEST(ErrorTrap, EachCodeTakesItsBranchWithItsMessage) {
  struct Case {
    int16_t code;
    std::optional<Restart> restart;  // nothing: the program ends
    std::string messageRow;  // the message row, or the ERROR row
  };
  const Case cases[] = {
      {6, Restart::CategoryChooser, OverflowRow},
      {64, Restart::LoadingScreen, WrongFileRow},
      {72, Restart::LoadingScreen, WrongFileRow},
      {71, Restart::LoadingScreen, WrongFileRow},
      {53, Restart::LoadingScreen, WrongFileRow},
      {62, Restart::LoadingScreen, WrongFileRow},
      {4, Restart::LoadingScreen, WrongFileRow},
      {76, Restart::LoadingScreen, WrongFileRow},
      {75, Restart::LoadingScreen, WrongFileRow},
      {52, Restart::TableScreen, CannotWriteRow},
      {70, Restart::TableScreen, CannotWriteRow},
      {5, std::nullopt, "ERROR 5 in 0 <--"},
      {7, std::nullopt, "ERROR 7 in 0 <--"},
      {11, std::nullopt, "ERROR 11 in 0 <--"},
      {14, std::nullopt, "ERROR 14 in 0 <--"},
      {24, std::nullopt, "ERROR 24 in 0 <--"},
      {25, std::nullopt, "ERROR 25 in 0 <--"},
      {27, std::nullopt, "ERROR 27 in 0 <--"},
      {57, std::nullopt, "ERROR 57 in 0 <--"},
      {61, std::nullopt, "ERROR 61 in 0 <--"},
      {67, std::nullopt, "ERROR 67 in 0 <--"},
      {68, std::nullopt, "ERROR 68 in 0 <--"},
      {99, std::nullopt, "ERROR 99 in 0 <--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A fresh run for each code keeps the bell and key counts from adding up. The single key "x"
    // is enough for a branch that restarts a screen; a fatal branch leaves it unread.
    HeadlessRun run("x");
    fillScreen(run);
    Outcome outcome = runTrap(run, c.code);
    EXPECT_EQ(outcome.restart, c.restart);
    EXPECT_EQ(outcome.end.has_value(), !c.restart.has_value());
    EXPECT_EQ(run.backend.bells(), 1);
    // The bar is expected in the fatal branches too, although those do not wait for a key.
    EXPECT_EQ(run.row(25), PressAKeyBar);
    if (c.restart) {
      // A new row below the table, the message on it, and the row after.
      EXPECT_EQ(run.row(23), c.messageRow);
      EXPECT_EQ(run.row(24), "");
      // The window moved up by two rows, one for the message and one for the row after it, so the
      // text of row 24 is now on row 22.
      EXPECT_EQ(run.row(22), "table row 24");
      EXPECT_EQ(run.backend.waits(), 1);
    } else {
      // The ERROR row, then the fatal report below it; no key is read.
      EXPECT_EQ(run.backend.waits(), 0);
      // Four rows of scrolling here: the text of row 24 ends on row 20, with the ERROR row, a
      // blank row and the report line beneath it.
      EXPECT_EQ(run.row(20), "table row 24");
      EXPECT_EQ(run.row(21), c.messageRow);
      EXPECT_EQ(run.row(22), "");
      EXPECT_EQ(run.row(23), errorMessage(c.code) + " (while testing the trap)");
      ASSERT_TRUE(outcome.end);
      EXPECT_EQ(outcome.end->status, 1);  // a failure, never success
      // The report carries the two lines shown on the screen without the blank row between them,
      // so the caller can repeat them once the screen is gone.
      EXPECT_EQ(outcome.end->report,
                (std::vector<std::string>{c.messageRow, errorMessage(c.code) + " (while testing the trap)"}));
    }
  }
}

TEST(ErrorTrap, CodeWithoutMessageReportsUnprintableError) {
  // No keys are scripted, as a fatal code does not read one.
  HeadlessRun run;
  Outcome outcome = runTrap(run, 99);
  ASSERT_TRUE(outcome.end);
  EXPECT_EQ(outcome.end->report.back(), "Unprintable error (while testing the trap)");
  EXPECT_EQ(errorMessage(24), "Device timeout");
}

TEST(ErrorTrap, ClosesEveryChannelFirst) {
  HeadlessRun run("x");
  // Both channels are opened before the trap runs, the catalogue from bytes in memory and the
  // output channel on NUL, so the test needs no file on disk.
  run.session.catalogueFile.openBytes("LENGTH, m\r\n");
  run.session.channel.channelName = "NUL";
  run.session.channel.open();
  ASSERT_TRUE(run.session.channel.isOpen());
  EXPECT_EQ(runTrap(run, 53).restart, Restart::LoadingScreen);
  EXPECT_FALSE(run.session.catalogueFile.isOpen());
  EXPECT_FALSE(run.session.channel.isOpen());
}

// After an overflow the key has its usual meaning. Each script is two or three keys long because
// the first one opens a help page or an exit box that the following keys must answer.
TEST(ErrorTrap, OverflowKeyGoesThroughTheKeyReader) {
  // Esc opens the exit confirmation; declined, the chooser follows.
  HeadlessRun declined("{ESC}N");
  EXPECT_EQ(runTrap(declined, 6).restart, Restart::CategoryChooser);
  EXPECT_EQ(declined.backend.waits(), 2);

  // The key that leaves the help page also ends the wait: two keys are read in all, and the trap
  // does not ask for a third.
  HeadlessRun help("{F1}{SPACE}");
  EXPECT_EQ(runTrap(help, 6).restart, Restart::CategoryChooser);
  EXPECT_EQ(help.backend.waits(), 2);

  HeadlessRun confirmed("{ESC}Y{ENTER}");
  Outcome outcome = runTrap(confirmed, 6);
  ASSERT_TRUE(outcome.end);
  // Leaving by choice also arrives as ProgramEnd, but with no report lines, which sets it apart
  // from a fatal error.
  EXPECT_TRUE(outcome.end->report.empty());
}

TEST(ErrorTrap, OtherBranchesReadTheKeyPlainly) {
  // F1 and Esc are just keys here: no help page, no exit box.
  for (const char* key : {"{F1}", "{ESC}"}) {
    SCOPED_TRACE(key);
    HeadlessRun wrongFile(key);
    EXPECT_EQ(runTrap(wrongFile, 62).restart, Restart::LoadingScreen);
    EXPECT_EQ(wrongFile.backend.waits(), 1);
    EXPECT_EQ(wrongFile.row(23), WrongFileRow);

    HeadlessRun cannotWrite(key);
    EXPECT_EQ(runTrap(cannotWrite, 70).restart, Restart::TableScreen);
    EXPECT_EQ(cannotWrite.backend.waits(), 1);
    EXPECT_EQ(cannotWrite.row(23), CannotWriteRow);
  }
}

// A keyboard that fails as soon as it is asked for a key.
class FailingKeyboard : public HeadlessBackend {
 public:
  // Raises the error before any key is delivered, which makes the trap fail halfway, after its
  // message is on the screen.
  Key waitKey(const Screen&) override { raiseError(ErrorCode::DeviceFault, "while reading a key"); }
};

TEST(ErrorTrap, FailureWhileHandlingEndsWithItsOwnReport) {
  // Built by hand so that the session runs on the failing keyboard. The order matters: the console
  // is constructed on the keyboard and the session on the console.
  FailingKeyboard keyboard;
  TextConsole console(keyboard);
  Session session(console);
  std::optional<ProgramEnd> end;
  try {
    runErrorTrap(session, TovakError(ErrorCode::Overflow, "while printing an amount"));
  } catch (const ProgramEnd& e) {
    end = e;
  }
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 1);
  // Only the second failure is reported; the overflow that started the trap does not appear in the
  // report lines.
  EXPECT_EQ(end->report, std::vector<std::string>{"Device fault (while reading a key)"});
  // The overflow message was shown; no ERROR row for the second failure.
  EXPECT_EQ(rowText(console, 21), OverflowRow);
  EXPECT_EQ(rowText(console, 23), "Device fault (while reading a key)");
}

TEST(ErrorTrap, FatalReportPrintsMessageAndWhereThenEnds) {
  HeadlessRun run;
  run.console.setPrintWindow(2, 24);
  // With the cursor in the middle of the window nothing has to scroll, so the report lands on the
  // next row, 11, and row 10 keeps its text.
  run.console.moveCursor(10, 1);
  run.console.printText("before");
  try {
    fatalReport(run.session, TovakError(ErrorCode::DeviceTimeout, "while writing the table copy to LPT1:"));
    // Reached only if fatalReport comes back, which it must not do: its one way out is the
    // exception.
    FAIL() << "fatalReport returned";
  } catch (const ProgramEnd& end) {
    // Called directly, fatalReport gives a single line; the ERROR row seen in the earlier reports
    // is added by the trap.
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.report,
              std::vector<std::string>{"Device timeout (while writing the table copy to LPT1:)"});
  }
  EXPECT_EQ(run.row(10), "before");
  EXPECT_EQ(run.row(11), "Device timeout (while writing the table copy to LPT1:)");
}

}  // namespace
}  // namespace tovak
