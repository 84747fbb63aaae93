// --check FILE: the file opened as the loading screen opens it, the report
// on standard output, and the exit statuses 0, 1 and 3.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/item_reader.h"
#include "script/command_line.h"
#include "script/commands.h"
#include "support/test_support.h"

namespace tovak {
namespace {

using test::TempDir;

ScriptResult check(const std::string& name) {
  CommandLine command;
  command.action = Action::Check;
  command.checkFile = name;
  return runCheckCommand(command);
}

TEST(CheckCommand, StatusZeroWithoutProblems) {
  TempDir dir;
  const std::string name = dir.write("GOOD", "LENGTH,m\r\nmetre,m,1\r\n///\r\n").string();
  const ScriptResult result = check(name);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "1 category, 1 unit, 0 problems\n");
  EXPECT_EQ(result.err, "");
}

TEST(CheckCommand, StatusOneWithProblemsReportedOnStandardOutput) {
  TempDir dir;
  const std::string name =
      dir.write("BAD", "LENGTH,m\r\nmetre,m,1\r\nfoot,ft,0\r\n///\r\n").string();
  const ScriptResult result = check(name);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            name +
                ":3: the value of unit \"foot\" is 0, not greater than zero: its table stops at "
                "this line with \"error... zero value in data.\"\n"
                "1 category, 2 units, 1 problem\n");
  EXPECT_EQ(result.err, "");
}

// The name is found as the loading screen finds it, in another case too.
TEST(CheckCommand, FindsTheFileAsTheLoadingScreenDoes) {
  TempDir dir;
  dir.write("MYUNITS", "LENGTH,m\r\nmetre,m,1\r\n///\r\n");
  const ScriptResult result = check((dir.path() / "myunits").string());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "1 category, 1 unit, 0 problems\n");
}

// The file named is the path the shell passed, whatever its characters.
TEST(CheckCommand, TheNameIsThePathAsGiven) {
  TempDir dir;
  for (const char* name : {"a,b", "bad:name", "caf\xc3\xa9", "back\\slash"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.write(name, "LENGTH,m\r\nmetre,m,1\r\n///\r\n").string();
    const ScriptResult result = check(path);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "1 category, 1 unit, 0 problems\n");
  }
}

TEST(CheckCommand, StatusThreeWhenTheFileCannotBeRead) {
  TempDir dir;
  struct Case {
    std::string name;
    std::string err;
  } cases[] = {
      {(dir.path() / "NONE").string(), ": cannot be read: File not found (error 53)\n"},
      {dir.path().string(), ": cannot be read: Path/File access error (error 75)\n"},
      {(dir.path() / "NO" / "FILE").string(), ": cannot be read: Path not found (error 76)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptResult result = check(c.name);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tovak: " + c.name + c.err);
  }
  // A control character of the name comes back as \xNN, once: the message
  // stays one line and moves no cursor.
  const ScriptResult odd = check((dir.path() / "A\x1b[2J\nB").string());
  EXPECT_EQ(odd.err, "tovak: " + dir.path().string() +
                         "/A\\x1b[2J\\x0aB: cannot be read: File not found (error 53)\n");
}

TEST(CheckCommand, StatusThreeForAFileAboveTheSizeBound) {
  TempDir dir;
  const std::filesystem::path path = dir.write("HUGE", "LENGTH,m\r\nmetre,m,1\r\n///\r\n");
  std::filesystem::resize_file(path, MaxCatalogueFileBytes + 1);
  const ScriptResult result = check(path.string());
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "tovak: " + path.string() +
                            ": the file is larger than the 16777216 bytes (16 MiB) that a "
                            "catalogue may have; the loading screen refuses it\n");
  std::filesystem::resize_file(path, MaxCatalogueFileBytes);
  // At the bound the file is read; the NUL bytes after its end mark are dropped.
  const ScriptResult atBound = check(path.string());
  EXPECT_EQ(atBound.status, 0) << atBound.err;
  EXPECT_EQ(atBound.out, "1 category, 1 unit, 0 problems\n");
}

// The exit status of the built program for `--check NAME`, without a
// terminal, and what it wrote to standard output.
int programStatus(const std::string& name, std::string& out) {
  const std::string command =
      (test::binaryDir() / "tovak").string() + " --check '" + name + "' </dev/null 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CheckCommand, TheProgramExitsWithTheStatus) {
  if (!std::filesystem::exists(test::binaryDir() / "tovak"))
    GTEST_SKIP() << "the program is not built";
  TempDir dir;
  const std::string good = dir.write("GOOD", "LENGTH,m\r\nmetre,m,1\r\n///\r\n").string();
  const std::string bad = dir.write("BAD", "LENGTH,m\nmetre,m,1\n///\n").string();
  struct Case {
    std::string name;
    int status;
    std::string lastLine;
  } cases[] = {
      {good, 0, "1 category, 1 unit, 0 problems\n"},
      {bad, 1, "1 category, 0 units, 2 problems\n"},
      {(dir.path() / "NONE").string(), 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    EXPECT_EQ(programStatus(c.name, out), c.status);
    EXPECT_TRUE(out.ends_with(c.lastLine)) << out;
    EXPECT_EQ(out.empty(), c.lastLine.empty()) << out;
  }
}

}  // namespace
}  // namespace tovak
