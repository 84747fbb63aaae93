// What the user owns is never lost and data never drives the screen, run
// through the whole program on a headless console: a printout never writes
// over the loaded catalogue nor into a pipe or a file of the kernel's; a
// table ends where its file
// ended; names match in any case part by part; catalogue texts with control
// codes show as glyphs while the disk copy keeps their bytes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cycle_run.h"
#include "support/fresh_process.h"
#include "support/screen_texts.h"
#include "support/test_support.h"

namespace tovak {
namespace {

namespace fs = std::filesystem;
using hardening::CycleOutcome;
using Ending = CycleOutcome::Ending;

using test::texts::CannotWriteRow;
using test::texts::WrongFileRow;
const std::string BottomBorder = " ╚════╩" + test::repeated("═", 71) + "╝";

const std::string Length =
    "LENGTH, m\r\n"
    "metre, m, 1\r\n"
    "inch, in, 0.0254\r\n"
    "///\r\n";

// Keys that load ZARADUZ and show category `n`.
std::string showCategory(const std::string& n) { return "{ENTER}{ENTER}" + n + "{ENTER}"; }

// The index of the first row that starts with `text`, or -1.
int rowStarting(const CycleOutcome& outcome, const std::string& text) {
  for (size_t r = 0; r < outcome.rows.size(); ++r) {
    if (outcome.rows[r].starts_with(text)) return static_cast<int>(r);
  }
  return -1;
}

// True when a row holds `text` anywhere.
bool showsText(const CycleOutcome& outcome, const std::string& text) {
  return std::any_of(outcome.rows.begin(), outcome.rows.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

// A directory of its own, current for the test.
class FileSafety : public ::testing::Test {
 protected:
  test::WorkDir dir_;
};

TEST_F(FileSafety, APrintoutOverTheLoadedCatalogueCannotBeWritten) {
  dir_.write("ZARADUZ", Length);
  fs::create_directory(dir_.path() / "Shelf");
  const fs::path units = dir_.write("Shelf/units", Length);
  fs::create_symlink(dir_.path() / "ZARADUZ", dir_.path() / "link");
  struct Case {
    const char* what;
    std::string load;  // keys that load the catalogue
    std::string name;  // the disk file name given
    fs::path file;     // the catalogue's file
  };
  const Case cases[] = {
      {"the standard file by its name", "{ENTER}", "ZARADUZ", dir_.path() / "ZARADUZ"},
      {"through a link", "{ENTER}", "link", dir_.path() / "ZARADUZ"},
      {"by its whole path", "{ENTER}", (dir_.path() / "ZARADUZ").string(), dir_.path() / "ZARADUZ"},
      {"a typed catalogue, its directory in another case", "shelf/units{ENTER}", "SHELF/units",
       units},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CycleOutcome outcome =
        hardening::runCycle(c.load + "{ENTER}1{ENTER}PD" + c.name + "{ENTER}");
    ASSERT_EQ(outcome.ending, Ending::KeysRanOut) << outcome.escaped;
    EXPECT_GE(rowStarting(outcome, CannotWriteRow), 0);
    EXPECT_EQ(test::readFile(c.file), Length);

    // A key, and the same table again, from the catalogue as it was.
    const CycleOutcome after =
        hardening::runCycle(c.load + "{ENTER}1{ENTER}PD" + c.name + "{ENTER}k");
    ASSERT_EQ(after.ending, Ending::KeysRanOut) << after.escaped;
    const int message = rowStarting(after, CannotWriteRow);
    EXPECT_GT(rowStarting(after, BottomBorder), message);
    EXPECT_TRUE(showsText(after, "A table of units for: LENGTH  [e.g., m]..."));
    EXPECT_EQ(test::readFile(c.file), Length);
  }
}

TEST_F(FileSafety, APrintoutToAPipeIsRefusedWithoutWaiting) {
  dir_.write("ZARADUZ", Length);
  ASSERT_EQ(::mkfifo((dir_.path() / "pipe").c_str(), 0600), 0);
  const CycleOutcome outcome = hardening::runCycle(showCategory("1") + "PDpipe{ENTER}");
  ASSERT_EQ(outcome.ending, Ending::KeysRanOut) << outcome.escaped;
  EXPECT_GE(rowStarting(outcome, WrongFileRow), 0);
}

TEST_F(FileSafety, APrintoutToAFileOfTheKernelsIsTheWrongFileNotTheEnd) {
  // /proc/self/mem looks like a regular file; writing it would fail as a
  // device, or worse, write the program's own memory.
  dir_.write("ZARADUZ", Length);
  fs::create_symlink("/proc/self/mem", dir_.path() / "memory");
  for (const std::string name : {"/proc/self/mem", "memory", "/proc/self/comm"}) {
    SCOPED_TRACE(name);
    const CycleOutcome outcome = hardening::runCycle(showCategory("1") + "PD" + name + "{ENTER}");
    ASSERT_EQ(outcome.ending, Ending::KeysRanOut) << outcome.escaped;
    EXPECT_GE(rowStarting(outcome, WrongFileRow), 0);
  }
}

TEST_F(FileSafety, ACatalogueAboveTheBoundBringsTheWrongFileMessage) {
  // Refused from its size (a sparse file of 2 GiB).
  const fs::path huge = dir_.write("HUGE", "");
  fs::resize_file(huge, std::uintmax_t{2} << 30);
  const CycleOutcome refused = hardening::runCycle("HUGE{ENTER}");
  ASSERT_EQ(refused.ending, Ending::KeysRanOut) << refused.escaped;
  EXPECT_GE(rowStarting(refused, WrongFileRow), 0);
}

#if !defined(__SANITIZE_ADDRESS__)
// The process's address space in bytes, from /proc/self/statm; 0 unknown.
// (AddressSanitizer reserves more than any limit here would allow.)
std::uintmax_t addressSpace() {
  std::ifstream statm("/proc/self/statm");
  std::uintmax_t pages = 0;
  if (!(statm >> pages)) return 0;
  return pages * static_cast<std::uintmax_t>(::sysconf(_SC_PAGESIZE));
}

TEST_F(FileSafety, ACatalogueThatMemoryCannotHoldBringsTheWrongFileMessage) {
  // Within the bound, but more than memory may hold: the wrong-file message,
  // not the end of the program. Run in a fresh process (given the file's
  // path), where no memory freed by earlier tests lets the allocation
  // through.
  const std::string role = test::freshProcessRole();
  if (role.empty()) {
    std::ofstream out(dir_.path() / "BIG", std::ios::binary);
    out << Length << std::string(15u << 20, '\n');
    out.close();
    EXPECT_EQ(test::rerunInFreshProcess((dir_.path() / "BIG").string()), 0);
    return;
  }
  fs::remove_all(dir_.path());  // this process's own directory is not used
  const std::uintmax_t used = addressSpace();
  const rlimit limit{used + (8u << 20), used + (8u << 20)};
  if (used == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(90);
  const CycleOutcome big = hardening::runCycle(role + "{ENTER}");
  if (big.ending != Ending::KeysRanOut) ::_exit(91);
  ::_exit(rowStarting(big, WrongFileRow) >= 0 ? 0 : 92);
}
#endif

TEST_F(FileSafety, ATableEndsWhereItsFileEnded) {
  struct Case {
    const char* what;
    std::string catalogue;
    std::string chosen;
    int lines;  // unit lines shown before the bottom border
  };
  const Case cases[] = {
      {"an empty line after the last end mark", Length + "\r\n", "2", 0},
      {"one more end mark", Length + "///\r\n", "2", 0},
      {"no closing end mark", "LENGTH, m\r\nmetre, m, 1\r\ninch, in, 0.0254\r\n", "1", 2},
      {"the file ends after a unit's name", "LENGTH, m\r\nmetre, m, 1\r\nlonely\r\n", "1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.write("ZARADUZ", c.catalogue);
    const CycleOutcome outcome = hardening::runCycle(showCategory(c.chosen));
    ASSERT_EQ(outcome.ending, Ending::KeysRanOut) << outcome.escaped;
    const int border = rowStarting(outcome, BottomBorder);
    const int top = rowStarting(outcome, " ╔════╦");
    ASSERT_GE(border, 0);
    ASSERT_GE(top, 0);
    EXPECT_EQ(border - top - 1, c.lines);
    EXPECT_FALSE(showsText(outcome, "zero value"));
  }
}

TEST_F(FileSafety, AZeroValueReadFromTheFileStillStops) {
  dir_.write("ZARADUZ", "LENGTH, m\r\nmetre, m, 1\r\nnothing, n, 0\r\n");
  const CycleOutcome outcome = hardening::runCycle(showCategory("1"));
  ASSERT_EQ(outcome.ending, Ending::ProgramEnded) << outcome.escaped;
  EXPECT_TRUE(showsText(outcome, "error... zero value in data."));
  EXPECT_TRUE(showsText(outcome, "STOP (in the table of LENGTH, line 2)"));
}

TEST_F(FileSafety, TheFirstKeyOfANameCountsAsTyped) {
  dir_.write("mixed", "LOWER, l\r\n///\r\n");
  dir_.write("MIXED", "UPPER, u\r\n///\r\n");
  fs::create_directories(dir_.path() / "Sub" / "Inner");
  dir_.write("Sub/Inner/units", "INNER, i\r\n///\r\n");
  struct Case {
    std::string typed;
    std::string category;
  };
  const Case cases[] = {{"mixed", "LOWER"},
                        {"MIXED", "UPPER"},
                        {"sub/inner/UNITS", "INNER"},
                        {"SUB\\INNER\\units", "INNER"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const CycleOutcome outcome = hardening::runCycle(c.typed + "{ENTER}{ENTER}");
    ASSERT_EQ(outcome.ending, Ending::KeysRanOut) << outcome.escaped;
    EXPECT_TRUE(showsText(outcome, "║  1 ║ " + c.category)) << c.category;
  }
  // Neither spelled as typed and two that match: the wrong-file message.
  const CycleOutcome twins = hardening::runCycle("Mixed{ENTER}");
  ASSERT_EQ(twins.ending, Ending::KeysRanOut) << twins.escaped;
  EXPECT_GE(rowStarting(twins, WrongFileRow), 0);
}

// A catalogue whose texts hold control codes: a tab, a vertical tab, a form
// feed, the cursor codes 28 to 31, a bell, an escape sequence, and a
// carriage return and line feed inside a quoted name.
const std::string ControlCatalogue =
    "TAB\tVT\x0b"
    "FF\f, s\x1c\x1d\r\n"
    "metre, s\x1c\x1d, 1\r\n"
    "form\ffeed, \x1e\x1f, 2\r\n"
    "\"line\r\nbreak\", lb, 4\r\n"
    "bell\a esc\x1b[2J, e, 8\r\n"
    "///\r\n";

TEST_F(FileSafety, ControlCodesInACatalogueShowAsGlyphs) {
  dir_.write("ZARADUZ", ControlCatalogue);
  HeadlessBackend chooser(showCategory(""));
  const CycleOutcome list = hardening::runCycleOn(chooser);
  ASSERT_EQ(list.ending, Ending::KeysRanOut) << list.escaped;
  // The chooser's row: the name and symbol as glyphs, the box unbroken.
  const std::string name = "TAB○VT♂FF♀";
  const std::string symbol = "s∟↔";
  const int row = rowStarting(list, "         ║  1 ║ " + name);
  ASSERT_GE(row, 0);
  EXPECT_EQ(list.rows[static_cast<size_t>(row)],
            "         ║  1 ║ " + name + std::string(47 - 10 - 3, '.') + symbol + " ║ 1  ║");

  // The table: every line in its place, the title and the names as glyphs;
  // nothing cleared, nothing moved.
  const int bellsBefore = chooser.bells();
  HeadlessBackend table(showCategory("1"));
  const CycleOutcome shown = hardening::runCycleOn(table);
  ASSERT_EQ(shown.ending, Ending::KeysRanOut) << shown.escaped;
  EXPECT_TRUE(showsText(shown, "A table of units for: " + name + "  [e.g., " + symbol + "]..."));
  EXPECT_GE(rowStarting(shown, "  line       amount"), 0);
  const int top = rowStarting(shown, " ╔════╦");
  ASSERT_GE(top, 0);
  const std::vector<std::string> names = {"x metre..", "x form♀feed..", "x line♪◙break..",
                                          "x bell• esc←[2J.."};
  for (size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    const std::string& line = shown.rows[static_cast<size_t>(top) + 1 + k];
    EXPECT_NE(line.find(names[k]), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" ║") || line.ends_with(" ←")) << line;
  }
  EXPECT_EQ(shown.rows[static_cast<size_t>(top) + 5], BottomBorder);
  // The loading screen's beeps are the only ones: the bell in a name rings
  // nothing.
  EXPECT_EQ(table.bells(), bellsBefore);
}

TEST_F(FileSafety, TheDiskCopyAndTheNewTableDialogKeepTheirParts) {
  dir_.write("ZARADUZ", ControlCatalogue);
  const CycleOutcome copied = hardening::runCycle(showCategory("1") + "PDcopy.txt{ENTER}");
  ASSERT_EQ(copied.ending, Ending::KeysRanOut) << copied.escaped;
  const std::string copy = test::readFile(dir_.path() / "copy.txt");
  // The channel gets the bytes as read.
  EXPECT_NE(copy.find("A table of units for: TAB\tVT\x0b"
                      "FF\f  [e.g., s\x1c\x1d]..."),
            std::string::npos);
  EXPECT_NE(copy.find("x form\ffeed.."), std::string::npos);
  EXPECT_NE(copy.find("x line\r\nbreak.."), std::string::npos);

  // The dialog repeats the unit's name as glyphs.
  const CycleOutcome dialog = hardening::runCycle(showCategory("1") + "N2{ENTER}3{ENTER}");
  ASSERT_EQ(dialog.ending, Ending::KeysRanOut) << dialog.escaped;
  EXPECT_GE(rowStarting(dialog, "form♀feed will be --->  3 ..."), 0);
}

}  // namespace
}  // namespace tovak
