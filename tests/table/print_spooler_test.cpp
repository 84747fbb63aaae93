// The print spooler run with stand-in `lp` commands first on PATH: how its
// end counts, what of its output reaches the report, and how long it is
// given to end when the wait is cut short.
#include "table/print_spooler.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "console/device_wait.h"
#include "errors/error_codes.h"
#include "support/test_support.h"

namespace tovak {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class PrintSpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "/usr/bin:/bin";
    ::setenv("PATH", (dir_.path().string() + ":" + oldPath_).c_str(), 1);
    oldDir_ = fs::current_path();
    fs::current_path(dir_.path());  // the stand-ins write their files here
  }
  void TearDown() override {
    fs::current_path(oldDir_);
    ::setenv("PATH", oldPath_.c_str(), 1);
  }

  // Puts an `lp` made of `script` (with its #! line) first on PATH.
  void spooler(const std::string& script) const {
    const fs::path lp = dir_.write("lp", script);
    fs::permissions(lp, fs::perms::owner_all);
  }
  bool exists(const std::string& name) const { return fs::exists(dir_.path() / name); }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_.path() / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Sends a small copy with the plain wait; the failure raised, if any.
  std::optional<TovakError> send(std::chrono::milliseconds deadline = 10s) const {
    try {
      sendToSpooler("unit 1\r\n", deadline, plainWait);
    } catch (const TovakError& error) {
      return error;
    }
    return std::nullopt;
  }

  static void plainWait(std::span<pollfd> fds, WaitClock::time_point& until) {
    pollDevices(fds, until);
  }

  test::TempDir dir_;

 private:
  std::string oldPath_;
  fs::path oldDir_;
};

// Whether a process runs (neither ended nor a zombie).
bool alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// A spooler succeeds only when it exits with 0; one that a signal ended has
// not printed, whatever its status's exit byte says.
TEST_F(PrintSpoolerTest, OnlyAnExitWithZeroIsAPrint) {
  struct Case {
    const char* ending;
    bool prints;
  };
  const Case cases[] = {
      {"exit 0", true},
      {"exit 1", false},
      {"kill -SEGV $$", false},
      {"kill -TERM $$", false},
      {"kill -KILL $$", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    spooler(std::string("#!/bin/sh\nulimit -c 0\ncat >/dev/null\n") + c.ending + "\n");
    const std::optional<TovakError> error = send();
    EXPECT_EQ(error.has_value(), !c.prints);
    if (error) {
      EXPECT_EQ(error->code(), ErrorCode::DeviceIoError);
    }
  }
}

// What a spooler writes just before it ends is read after its end: the
// report names the line every time, however the end and the last output
// meet. On one CPU the spooler mostly runs to its end before the program
// looks at it at all.
TEST_F(PrintSpoolerTest, TheLastLineBeforeTheEndIsAlwaysReported) {
  spooler("#!/bin/sh\necho 'lp: no default destination' >&2\nexit 1\n");
  cpu_set_t all, one;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  CPU_SET(::sched_getcpu(), &one);
  ::sched_setaffinity(0, sizeof one, &one);
  for (int run = 0; run < 400; ++run) {
    SCOPED_TRACE(run);
    const std::optional<TovakError> error = send();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->where().find("which said: lp: no default destination"), std::string::npos)
        << error->where();
  }
  ::sched_setaffinity(0, sizeof all, &all);
}

// The spooler's line is shown between quotes in a report: control bytes,
// DEL among them, are blanks there.
TEST_F(PrintSpoolerTest, ControlBytesOfTheLineAreBlanked) {
  spooler("#!/bin/sh\ncat >/dev/null\nprintf 'lp:\\033[7mout\\177of\\tpaper\\n' >&2\nexit 1\n");
  const std::optional<TovakError> error = send();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->where().find("which said: lp: [7mout of paper"), std::string::npos)
      << error->where();
  EXPECT_EQ(error->where().find_first_of("\x1b\x7f\t"), std::string::npos) << error->where();
}

// Past the deadline the spooler is asked to end and given half a second
// before it is killed: one that takes 200 ms to tidy up has done so.
TEST_F(PrintSpoolerTest, ASpoolerPastTheDeadlineMayTidyUp) {
  if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3";
  // Python, not sh: a shell's sleep is a child that the ending asks to end too.
  spooler(
      "#!/usr/bin/python3\n"
      "import signal, sys, time\n"
      "def tidy(*_):\n"
      "    time.sleep(0.2)\n"
      "    open('tidied', 'w').close()\n"
      "    sys.exit(0)\n"
      "signal.signal(signal.SIGTERM, tidy)\n"
      "sys.stdin.read()\n"
      "open('waiting', 'w').close()\n"
      "time.sleep(60)\n");
  const std::optional<TovakError> error = send(1500ms);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code(), ErrorCode::DeviceTimeout);
  ASSERT_TRUE(exists("waiting")) << "the spooler never got to its wait";
  EXPECT_TRUE(exists("tidied"));
}

// A wait broken off (Ctrl+C) ends the spooler at once: one that ignores
// SIGTERM is killed after the short grace, and does not outlive the send.
TEST_F(PrintSpoolerTest, ABrokenOffWaitKillsASpoolerThatIgnoresTerm) {
  spooler("#!/bin/sh\ntrap '' TERM\necho $$ > pid\ncat >/dev/null\nexec sleep 60\n");
  const auto breakOff = [this](std::span<pollfd> fds, WaitClock::time_point& until) {
    if (exists("pid") && !read("pid").empty()) throw ProgramEnd{ExitStatus::Break, {}};
    pollDevices(fds, std::min(until, WaitClock::now() + 10ms));
  };
  bool ended = false;
  try {
    sendToSpooler("unit 1\r\n", 10s, breakOff);
  } catch (const ProgramEnd&) {
    ended = true;
  }
  ASSERT_TRUE(ended);
  const pid_t pid = static_cast<pid_t>(std::stol(read("pid")));
  const bool outlived = alive(pid);
  if (outlived) ::kill(pid, SIGKILL);
  EXPECT_FALSE(outlived) << "the spooler was still running after the send";
}

}  // namespace
}  // namespace tovak
