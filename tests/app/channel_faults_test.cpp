// Faults of the table copy, run through the whole program (main cycle, table
// screen, output channel and the real error trap) on a headless console:
// each ends in its code and message, and what was written before a failure
// stays in the file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/cycle_run.h"
#include "console/key_notation.h"
#include "support/screen_texts.h"
#include "support/test_support.h"

namespace tovak {
namespace {

namespace fs = std::filesystem;
using hardening::CycleOutcome;
using Ending = CycleOutcome::Ending;

using test::texts::CannotWriteRow;
using test::texts::WrongFileRow;
using test::texts::FilePromptBar;

// One category of 20 units: the first page shows 13, so a printout is the
// next showing, asked for at the first pause.
std::string twentyUnits() {
  std::string text = "LENGTH, m\r\n";
  for (int i = 1; i <= 20; ++i) {
    const std::string n = std::to_string(i);
    text += "unit " + n + ", u" + n + ", " + n + "\r\n";
  }
  return text + "///\r\n";
}

// Runs the cycle on `keys` with `action` called after every write of the
// output channel.
CycleOutcome runWatchingWrites(const std::string& keys, const std::function<void()>& action) {
  HeadlessBackend backend(keys);
  return hardening::runCycleOn(backend,
                               [&](Session& session) { session.channel.afterWrite = action; });
}

// Keys that load ZARADUZ, show category 1 and ask for a printout to `name`.
std::string printoutTo(const std::string& name) {
  return "{ENTER}{ENTER}1{ENTER}PD" + name + "{ENTER}";
}

// True when one of the rows starts with `text`.
bool showsRow(const CycleOutcome& outcome, const std::string& text) {
  return std::any_of(outcome.rows.begin(), outcome.rows.end(),
                     [&](const std::string& row) { return row.starts_with(text); });
}

// The offset just past the n-th CR LF of `text`.
size_t afterRow(const std::string& text, int n) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find("\r\n", at) + 2;
  return at;
}

// A directory of its own, current for the test, with the catalogue in it.
class ChannelFaults : public ::testing::Test {
 protected:
  ChannelFaults() {
    // Open to everyone, so a child without root rights can use it too.
    fs::permissions(dir_.path(), fs::perms::all);
    dir_.write("ZARADUZ", twentyUnits());
  }
  test::TempDir dir_;
  test::CurrentDir inDir_{dir_.path()};
};

TEST_F(ChannelFaults, AFullDiskEndsTheProgramAndKeepsEveryByteWrittenBeforeIt) {
  const CycleOutcome whole = hardening::runCycle(printoutTo("whole.txt"));
  ASSERT_EQ(whole.ending, Ending::KeysRanOut);
  const std::string copy = test::readFile(dir_.path() / "whole.txt");
  // Room for the header and five lines, and half of the sixth line.
  const size_t room = afterRow(copy, 13) + 20;
  ASSERT_LT(room, copy.size());

  const CycleOutcome cut = hardening::runCycleInChild(printoutTo("cut.txt"), [room] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{room, room};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  });
  ASSERT_EQ(cut.ending, Ending::ProgramEnded) << cut.escaped;
  EXPECT_EQ(cut.status, 1);
  ASSERT_EQ(cut.report.size(), 2u);
  EXPECT_EQ(cut.report[0], "ERROR 61 in 0 <--");
  EXPECT_TRUE(cut.report[1].starts_with("Disk full")) << cut.report[1];
  EXPECT_TRUE(showsRow(cut, "ERROR 61 in 0 <--"));
  // Every row written before the failure, and the part of the failing row
  // that found room, is in the file: nothing was held back.
  EXPECT_EQ(test::readFile(dir_.path() / "cut.txt"), copy.substr(0, room));
}

TEST_F(ChannelFaults, EachWriteIsInTheFileBeforeTheNextOne) {
  const CycleOutcome whole = hardening::runCycle(printoutTo("whole.txt"));
  ASSERT_EQ(whole.ending, Ending::KeysRanOut);
  const std::string copy = test::readFile(dir_.path() / "whole.txt");
  const fs::path watched = dir_.path() / "watched.txt";
  std::vector<std::string> seen;  // what the file held after each write
  const CycleOutcome outcome = runWatchingWrites(printoutTo("watched.txt"), [&] {
    if (fs::exists(watched)) seen.push_back(test::readFile(watched));
  });
  ASSERT_EQ(outcome.ending, Ending::KeysRanOut);
  // After each write the file holds everything written so far and more
  // than after the write before: nothing is held back.
  ASSERT_GT(seen.size(), 20u);
  for (size_t k = 0; k < seen.size(); ++k) {
    SCOPED_TRACE("write " + std::to_string(k + 1));
    EXPECT_EQ(seen[k], copy.substr(0, seen[k].size()));
    if (k > 0) {
      EXPECT_GT(seen[k].size(), seen[k - 1].size());
    }
  }
  EXPECT_EQ(seen.back(), copy);
}

// A channel name and what the trap makes of its failure.
struct Case {
  const char* what;
  std::string name;
  bool unprivileged;  // file modes only hold for a user without root rights
  std::string row;    // the trap's message row, from the left
  Ending ending;
};

TEST_F(ChannelFaults, EachFailureOfTheCopyGetsItsMessage) {
  const fs::path locked = dir_.write("locked.txt", "keep");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(dir_.path() / "adir");
  fs::create_directory(dir_.path() / "shut");
  fs::permissions(dir_.path() / "shut", fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
  const Case cases[] = {
      {"read-only file (75): wrong file", "locked.txt", true, WrongFileRow, Ending::KeysRanOut},
      {"a directory (75): wrong file", "adir", false, WrongFileRow, Ending::KeysRanOut},
      {"missing directory (76): wrong file", "gone/copy.txt", false, WrongFileRow,
       Ending::KeysRanOut},
      {"directory refusing a new file (70): cannot write", "shut/new.txt", true, CannotWriteRow,
       Ending::KeysRanOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string keys = printoutTo(c.name);
    const CycleOutcome outcome = c.unprivileged
                                     ? hardening::runCycleInChild(keys, hardening::dropRootRights)
                                     : hardening::runCycle(keys);
    ASSERT_EQ(outcome.ending, c.ending) << outcome.escaped;
    EXPECT_TRUE(showsRow(outcome, c.row));
  }
  EXPECT_EQ(test::readFile(locked), "keep");
  EXPECT_FALSE(fs::exists(dir_.path() / "shut" / "new.txt"));
}

TEST_F(ChannelFaults, AfterTheWrongFileMessageAKeyBringsTheLoadingScreen) {
  fs::create_directory(dir_.path() / "adir");
  const CycleOutcome outcome = hardening::runCycle(printoutTo("adir") + "k");
  ASSERT_EQ(outcome.ending, Ending::KeysRanOut) << outcome.escaped;
  EXPECT_EQ(outcome.rows[24], FilePromptBar);
  EXPECT_FALSE(showsRow(outcome, WrongFileRow));
}

// A file deleted while a showing writes to it: Linux lets the writes go on
// into the deleted file, so the program cannot tell and does not try to. The
// showing runs to its end, the channel closes without a failure, and the
// copy goes with the file. The same holds when the file's directory is
// removed with it; only the next opening of the name finds the path gone.
TEST_F(ChannelFaults, AShowingWhoseFileIsDeletedRunsToItsEnd) {
  fs::create_directory(dir_.path() / "copies");
  const fs::path copy = dir_.path() / "copies" / "copy.txt";
  for (const bool removeDirectory : {false, true}) {
    SCOPED_TRACE(removeDirectory ? "directory removed" : "file deleted");
    fs::create_directories(copy.parent_path());
    // Deleted after line 15 is written, halfway through the printout.
    bool deleted = false;
    const CycleOutcome outcome = runWatchingWrites(printoutTo("copies/copy.txt"), [&] {
      if (deleted || !fs::exists(copy) || test::readFile(copy).find("unit 15") == std::string::npos)
        return;
      deleted = removeDirectory ? fs::remove_all(copy.parent_path()) > 0 : fs::remove(copy);
    });
    ASSERT_TRUE(deleted);
    ASSERT_EQ(outcome.ending, Ending::KeysRanOut) << outcome.escaped;
    // The table's bottom border and its pause, and no message of the trap.
    EXPECT_TRUE(showsRow(outcome, " ╚════╩"));
    EXPECT_FALSE(showsRow(outcome, "ERROR"));
    EXPECT_FALSE(showsRow(outcome, WrongFileRow));
    EXPECT_FALSE(fs::exists(copy));
  }
}

TEST_F(ChannelFaults, ACopyWhoseDirectoryWentAwayBringsTheWrongFileMessage) {
  fs::create_directory(dir_.path() / "copies");
  // A first printout lands; at the pause after it the directory is removed,
  // and the next printout to the same name finds no path.
  const std::string first = printoutTo("copies/copy.txt");
  bool landed = false;
  const CycleOutcome outcome =
      hardening::runCycle(first + "PDcopies/copy.txt{ENTER}", parseKeys(first).size() + 1, [&] {
        landed = fs::exists(dir_.path() / "copies" / "copy.txt");
        fs::remove_all(dir_.path() / "copies");
      });
  ASSERT_EQ(outcome.ending, Ending::KeysRanOut) << outcome.escaped;
  EXPECT_TRUE(landed);
  EXPECT_TRUE(showsRow(outcome, WrongFileRow));
}

}  // namespace
}  // namespace tovak
