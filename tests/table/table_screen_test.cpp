/*
 * Runs the whole table screen from scripted keys and checks what each command does to the showing,
 * the caption on row 25, the table state and the output channel. Most scripts end at a prompt, so
 * runDry() plays them until the keys run out and the test then reads the frozen screen; only the
 * category command makes the screen return. Later tests follow a printout to a disk file, a
 * spooler and a printer device, and check the errors that a bad channel name raises.
 */
#include "table/table_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "errors/error_codes.h"
#include "support/screen_texts.h"
#include "support/test_support.h"
#include "table/table_fixture.h"

namespace tovak::test {
namespace {

const std::string Caption =
    "Press a key:  <SPACE> to scroll, <N>ew table, <P>rint, <C>ategory, E<X>it";

using texts::EmptyBar;

// The caption has 73 characters; with the rules, blanks and end pieces around it the bar fills all
// 80 columns.
const std::string CaptionBar = "╞" + repeated("═", 2) + " " + Caption + " " + repeated("═", 1) + "╡";
const std::string BottomBorder = " ╚════╩" + repeated("═", 71) + "╝";

class TableScreenTest : public ::testing::Test {
 protected:
  std::unique_ptr<TableRun> run;
  TempDir dir;

  // A run over `script` for the first category of `category`.
  TableRun& start(const std::string& script, const CategorySpec& category) {
    run = std::make_unique<TableRun>(script);
    fillCatalogue(run->session.catalogue, {category});
    // The category is only chosen here, not located, because the table screen locates it when it
    // starts.
    run->choose(1);
    return *run;
  }

  // Runs the table screen until the script runs dry at a prompt.
  void runDry() {
    // An assertion that fails in here ends this helper alone; the calling test goes on to its own
    // checks.
    ASSERT_TRUE(test::runsDry([this] { runTableScreen(run->session); }))
        << "the table screen returned";
  }
};

TEST_F(TableScreenTest, FirstShowingPausesWithCaptionAndCommandBox) {
  start("", lengthCategory());
  runDry();
  EXPECT_EQ(run->row(25), CaptionBar);
  EXPECT_EQ(run->row(23), BottomBorder);
  EXPECT_TRUE(run->row(18).starts_with(" →  1 ║      1.000000 x metre"));
  EXPECT_EQ(run->row(12), "A table of units for: LENGTH  [e.g., m]...");
  // The command box stands over the top right of the table, in reverse.
  const std::string reverse = reverseMap(run->console);
  for (int row = 2; row <= 8; ++row) {
    SCOPED_TRACE(row);
    // Each row of the map takes 81 characters, 80 columns and a separator. Index 49 is therefore
    // column 50, and the box covers columns 50 to 75 with plain text just left of it.
    EXPECT_EQ(reverse.substr((row - 1) * 81 + 49, 26), std::string(26, 'R'));
    EXPECT_EQ(reverse[(row - 1) * 81 + 48], '.');
  }
  EXPECT_TRUE(run->row(3).ends_with("│ Scroll       Space Bar │"));
  EXPECT_EQ(run->session.channel.channelName, "NUL");
  EXPECT_EQ(run->session.table.lineIndex, run->session.table.firstIndex);
  EXPECT_EQ(run->session.table.basisLine, 1);
}

TEST_F(TableScreenTest, SpaceScrollsPageByPageAndRestartsAtTheEnd) {
  struct Case {
    int units;
    std::string script;
    int line23;  // the line shown on row 23 at the last pause, 0 for the border
    int line22;
  };
  const Case cases[] = {
      {14, "", 13, 12},
      {14, "{SPACE}", 0, 14},
      {14, "{SPACE}{SPACE}", 13, 12},
      {13, "", 13, 12},
      {13, "{SPACE}", 0, 13},
      {13, "{SPACE}{SPACE}", 13, 12},
      {27, "{SPACE}", 26, 25},
      {27, "{SPACE}{SPACE}", 0, 27},
      {14, "7", 0, 14},
      {14, ".", 0, 14},
  };
  auto lineRow = [](int line) {
    return std::string(" ║ ") + (line < 10 ? " " : "") + std::to_string(line) + " ║";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.units) + " units, keys " + c.script);
    start(c.script, numberedCategory(c.units));
    runDry();
    if (c.line23 == 0) {
      EXPECT_EQ(run->row(23), BottomBorder);
    } else {
      EXPECT_TRUE(run->row(23).starts_with(lineRow(c.line23))) << run->row(23);
    }
    EXPECT_TRUE(run->row(22).starts_with(lineRow(c.line22))) << run->row(22);
    EXPECT_EQ(run->row(25), CaptionBar);
  }
}

TEST_F(TableScreenTest, CategoryKeyReturnsInEitherCase) {
  for (const char* key : {"C", "c"}) {
    SCOPED_TRACE(key);
    start(key, numberedCategory(14));
    runTableScreen(run->session);
    // Left from a pause in the middle: the null device stays open.
    EXPECT_TRUE(run->session.channel.isOpen());
    // The place reached is kept on leaving: 13 lines were shown and lineIndex is not reset, as it
    // would be at the end of the table.
    EXPECT_EQ(run->session.table.lineIndex, run->session.table.firstIndex + 13);
  }
}

TEST_F(TableScreenTest, KeysTypedAheadAreDiscardedBeforeTheCommandBox) {
  start("C", lengthCategory());
  // If these keys were read, X would ask about leaving before the script's C had its turn.
  run->backend.typeAhead("XY");
  runTableScreen(run->session);
  EXPECT_EQ(run->backend.keysAhead(), 0u);
}

TEST_F(TableScreenTest, DeclinedExitStartsAgainFromTheTop) {
  for (const char* script : {"XN", "en"}) {
    SCOPED_TRACE(script);
    start(script, numberedCategory(14));
    runDry();
    EXPECT_TRUE(run->row(23).starts_with(" ║ 13 ║"));
    EXPECT_EQ(run->row(25), CaptionBar);
  }
}

TEST_F(TableScreenTest, EscDeclinedCountsAsAnyOtherKey) {
  start("{ESC}N", numberedCategory(14));
  runDry();
  // The showing went on below the cleared window: line 14, then the border.
  EXPECT_TRUE(run->row(22).starts_with(" ║ 14 ║"));
  EXPECT_EQ(run->row(23), BottomBorder);
  EXPECT_EQ(run->row(21), "");
  // The declined confirmation blanked row 25; nothing redrew it.
  EXPECT_EQ(run->row(25), "");
}

TEST_F(TableScreenTest, HelpKeyShowsHelpThenScrollsOn) {
  start("{F1}x", numberedCategory(14));
  runDry();
  EXPECT_TRUE(run->row(22).starts_with(" ║ 14 ║"));
  EXPECT_EQ(run->row(23), BottomBorder);
  // The help screen takes the x as the key that closes it. Row 25 then has the bar without its
  // caption, where a declined ESC leaves it blank.
  EXPECT_EQ(run->row(25), EmptyBar);
}

TEST_F(TableScreenTest, NewAndPrintBlankTheCaptionWhileTheirDialogRuns) {
  for (const char* key : {"N", "p"}) {
    SCOPED_TRACE(key);
    start(key, lengthCategory());
    runDry();
    EXPECT_EQ(run->row(25), EmptyBar);
  }
}

TEST_F(TableScreenTest, NewTableFitsTheChosenLine) {
  start("N3{ENTER}12{ENTER}1", lengthCategory());
  runDry();
  EXPECT_EQ(run->session.table.basisLine, 3);
  EXPECT_DOUBLE_EQ(run->session.table.basisTotal, 12 * 0.0254);
  EXPECT_EQ(run->session.table.enteredAmount, 1.0);
  // The new showing from the top, with the caption back.
  EXPECT_EQ(run->row(25), CaptionBar);
  EXPECT_EQ(run->row(18), " ║  1 ║      0.304800 x metre" + std::string(47, '.') + "m ║");
  EXPECT_EQ(run->row(19), " ║  2 ║      1.000000 x foot" + std::string(47, '.') + "ft ║");
  EXPECT_EQ(run->row(20), " →  3 ║     12.000000 x inch" + std::string(47, '.') + "in ←");
  EXPECT_EQ(run->row(23), BottomBorder);
}

TEST_F(TableScreenTest, PrintoutGoesToTheDiskFileOnceThenToTheNullDevice) {
  const std::string path = (dir.path() / "copy.txt").string();
  start("PD" + path + "{ENTER}", numberedCategory(14));
  runDry();
  // One showing without a pause: the file holds every line and the closing rule.
  const std::string bytes = readFile(path);
  EXPECT_TRUE(bytes.starts_with(" \r\n \r\nA table of units for: COUNTED  [e.g., u1]...\r\n"));
  EXPECT_NE(bytes.find("\r\n| 14 :"), std::string::npos);
  EXPECT_TRUE(bytes.ends_with("u14 :\r\n" + std::string(78, '-') + "\r\n"));
  EXPECT_EQ(run->row(23), BottomBorder);
  // After the copy the channel is closed and its name goes back to NUL, so the next showing cannot
  // add to the file or overwrite it.
  EXPECT_EQ(run->session.channel.channelName, "NUL");
  EXPECT_FALSE(run->session.channel.isOpen());

  // Space at the end: the next showing pauses on the screen, the file stays.
  start("PD" + path + "{ENTER}{SPACE}", numberedCategory(14));
  runDry();
  EXPECT_TRUE(run->row(23).starts_with(" ║ 13 ║"));
  EXPECT_EQ(readFile(path), bytes);
}

// Puts a directory first on PATH for as long as it lives.
class PathPrefix {
 public:
  explicit PathPrefix(const std::filesystem::path& dir) {
    const char* path = std::getenv("PATH");
    // The old value is copied before the change, because the pointer from getenv may no longer be
    // valid after setenv.
    saved_ = path != nullptr ? path : "";
    setenv("PATH", (dir.string() + ":" + saved_).c_str(), 1);
  }
  ~PathPrefix() { setenv("PATH", saved_.c_str(), 1); }
  // PATH belongs to the whole process, and a copy of this object would put the old value back a
  // second time, at the end of its own life.
  PathPrefix(const PathPrefix&) = delete;
  PathPrefix& operator=(const PathPrefix&) = delete;

 private:
  std::string saved_;
};

// The printer's copy of the length table: preamble, rows, form feeds.
std::string printerCopyOfLength() {
  const std::string dashes(78, '-');
  return "\f\n\n\n\n\n\r\n" +
         crlfRows({" ", " ", "A table of units for: LENGTH  [e.g., m]...", " ",
                   "These are EQUIVALENT MEASURES:", " ",
                   " line       amount      unit name                                  symbol",
                   dashes, ">  1 :      1.000000 x metre" + std::string(47, '.') + "m <",
                   "|  2 :      3.280840 x foot" + std::string(47, '.') + "ft :",
                   "|  3 :     39.370079 x inch" + std::string(47, '.') + "in :",
                   "|  4 :      0.000621 x mile" + std::string(47, '.') + "mi :",
                   "|  5 : 1.000000E+006 x micrometre" + std::string(41, '.') + "\xE6m :",
                   dashes}) +
         "\f";
}

TEST_F(TableScreenTest, PrinterOneHandsTheCopyToTheSpooler) {
  // No printer device: LPT1: goes to a stand-in "lp" that keeps what it reads.
  const std::filesystem::path bin = dir.path() / "bin";
  std::filesystem::create_directory(bin);
  const std::filesystem::path received = dir.path() / "received";
  dir.write("bin/lp", "#!/bin/sh\ncat > '" + received.string() + "'\n");
  // The script must be executable, or the search along PATH would not run it as lp.
  std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
  PathPrefix onPath(bin);
  // The first P is the screen's print command; the second answers the dialog, Y says that a
  // printer is ready, and ENTER alone picks printer 1.
  start("PPY{ENTER}", lengthCategory());
  run->session.channel.printerDevices = dir.path() / "no-devices";
  runDry();
  // The received file is read as soon as the screen waits for a key, so the spooler must have
  // taken the whole copy by then.
  EXPECT_EQ(readFile(received), printerCopyOfLength());
  EXPECT_EQ(run->session.channel.channelName, "NUL");
  EXPECT_EQ(run->row(23), BottomBorder);
}

TEST_F(TableScreenTest, PrinterTwoWritesToItsDevice) {
  // Device names count from 0, so LPT2: writes to lp1. An existing plain file plays the device,
  // and no spooler is involved.
  dir.write("lp1", "");
  start("PPY2{ENTER}", lengthCategory());
  run->session.channel.printerDevices = dir.path();
  runDry();
  EXPECT_EQ(readFile(dir.path() / "lp1"), printerCopyOfLength());
}

TEST_F(TableScreenTest, ChannelFailuresRaiseTheirCodes) {
  struct Case {
    const char* what;
    std::string script;
    int16_t code;
  };
  // The dialog accepts all these answers, the empty name and LPT25: included; the error comes when
  // the screen goes on to use the channel, and it leaves runTableScreen as an exception.
  const Case cases[] = {
      {"empty disk file name", "PD{ENTER}", ErrorCode::BadFileNameOrNumber},
      {"printer 25", "PPY25{ENTER}", ErrorCode::BadFileName},
      {"missing directory", "PD" + (dir.path() / "none" / "copy.txt").string() + "{ENTER}",
       ErrorCode::PathNotFound},
      {"a device", "PD/dev/full{ENTER}", ErrorCode::PathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.script, lengthCategory());
    EXPECT_TRUE(raisesCode([this] { runTableScreen(run->session); }, c.code));
  }
}

}  // namespace
}  // namespace tovak::test
