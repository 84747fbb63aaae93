// The catalogue file is only ever read: a catalogue that may not be written,
// in a directory that may not be written, loads and shows its tables. Run by
// a user without root rights, for whom the file modes hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/cycle_run.h"
#include "support/test_support.h"

namespace tovak {
namespace {

namespace fs = std::filesystem;
using hardening::CycleOutcome;

const char* const Catalogue =
    "LENGTH, m\r\n"
    "metre, m, 1\r\n"
    "inch, in, 0.0254\r\n"
    "///\r\n";

// True when one of the rows starts with `text`.
bool showsRow(const CycleOutcome& outcome, const std::string& text) {
  return std::any_of(outcome.rows.begin(), outcome.rows.end(),
                     [&](const std::string& row) { return row.starts_with(text); });
}

// The time of the file's last change of contents.
timespec changedAt(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mtim;
}

// Gives a directory its owner's rights back when it goes, so it can be
// removed with what it holds.
struct WritableAgain {
  fs::path directory;
  ~WritableAgain() {
    std::error_code ignored;
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ignored);
  }
};

TEST(ReadOnlyCatalogue, LoadsFromAFileAndADirectoryThatMayNotBeWritten) {
  test::TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  const fs::path shelf = dir.path() / "shelf";
  fs::create_directory(shelf);
  const fs::path file = dir.write("shelf/ZARADUZ", Catalogue);
  const WritableAgain cleanUp{shelf};
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(file, readOnly);
  fs::permissions(
      shelf, readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  const timespec before = changedAt(file);

  struct Case {
    const char* what;
    fs::path directory;
    std::string keys;
  };
  const Case cases[] = {
      {"the standard name in the current directory", shelf, "{ENTER}{ENTER}1{ENTER}"},
      {"a path typed at the prompt", dir.path(), file.string() + "{ENTER}{ENTER}1{ENTER}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::CurrentDir in(c.directory);
    const CycleOutcome outcome = hardening::runCycleInChild(c.keys, hardening::dropRootRights);
    ASSERT_EQ(outcome.ending, CycleOutcome::Ending::KeysRanOut) << outcome.escaped;
    EXPECT_TRUE(showsRow(outcome, "A table of units for: LENGTH  [e.g., m]..."));
  }
  EXPECT_EQ(test::readFile(file), Catalogue);
  const timespec after = changedAt(file);
  EXPECT_EQ(after.tv_sec, before.tv_sec);
  EXPECT_EQ(after.tv_nsec, before.tv_nsec);
}

}  // namespace
}  // namespace tovak
