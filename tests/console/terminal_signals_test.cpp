// The signal handlers of the terminal backend, installed in the test process
// (with nothing to restore) and removed again.
#include "console/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace tovak {
namespace {

// The handler set for a signal now.
sighandler_t handlerOf(int sig) {
  struct sigaction action {};
  sigaction(sig, nullptr, &action);
  return action.sa_handler;
}

// Installs the handlers for one test and takes them away afterwards.
class TerminalSignals : public ::testing::Test {
 protected:
  void install() {
    termios mode{};
    installTerminalSignals("", mode);
    installed_ = true;
  }
  void TearDown() override {
    if (!installed_) return;
    disarmTerminalRestore();  // also cancels the grace period's alarm
    removeTerminalSignals();
    clearSignalWake();
  }

  bool installed_ = false;
};

TEST_F(TerminalSignals, EveryEndingSignalIsCaughtAndPutBackAfterwards) {
  const std::vector<int> ending = endingSignals();
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM,
                  SIGPROF, SIGRTMIN, SIGRTMAX}) {
    EXPECT_NE(std::find(ending.begin(), ending.end(), sig), ending.end()) << sig;
  }
  install();
  for (int sig : ending) EXPECT_NE(handlerOf(sig), SIG_DFL) << sig;
  for (int sig : {SIGPIPE, SIGXFSZ}) EXPECT_NE(handlerOf(sig), SIG_DFL) << sig;
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS}) EXPECT_NE(handlerOf(sig), SIG_DFL) << sig;
  removeTerminalSignals();
  installed_ = false;
  disarmTerminalRestore();
  for (int sig : ending) EXPECT_EQ(handlerOf(sig), SIG_DFL) << sig;
  for (int sig : {SIGPIPE, SIGXFSZ}) EXPECT_EQ(handlerOf(sig), SIG_DFL) << sig;
}

// A signal ignored when the program starts (nohup, a background job) stays
// ignored, and is still ignored once the handlers are gone.
TEST_F(TerminalSignals, ASignalIgnoredFromTheStartStaysIgnored) {
  std::signal(SIGHUP, SIG_IGN);
  install();
  EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
  EXPECT_NE(handlerOf(SIGTERM), SIG_IGN);
  TearDown();
  installed_ = false;
  EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
  std::signal(SIGHUP, SIG_DFL);
}

TEST_F(TerminalSignals, AnEndingSignalIsNotedAndWakesTheWait) {
  install();
  EXPECT_EQ(pendingEndSignal(), 0);
  std::raise(SIGUSR1);
  EXPECT_EQ(pendingEndSignal(), SIGUSR1);
  pollfd wake{signalWakeFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&wake, 1, 0), 1);
  clearSignalWake();
  EXPECT_EQ(::poll(&wake, 1, 0), 0);
}

// SIGPIPE and SIGXFSZ end nothing: the write reports the error.
TEST_F(TerminalSignals, AClosedPipeIsAnErrorOfTheWrite) {
  install();
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  errno = 0;
  EXPECT_EQ(::write(ends[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  ::close(ends[1]);
  std::raise(SIGXFSZ);
  EXPECT_EQ(pendingEndSignal(), 0);
}

// Runs `part` in a child process and gives its exit status (-1 when it
// did not end normally).
template <typename Part>
int inChild(Part part) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(part());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Bits of the child's status: which of the checks failed.
enum Failed { OwnedWithoutJobControl = 1, OwnedInForeground = 2, NotOwnedInBackground = 4,
              OwnedOnceForeground = 8 };

// In a session of its own with a pseudo-terminal: a terminal that is no
// controlling terminal is always the program's (nobody else's jobs are
// there); as the controlling terminal it is the foreground group's only.
TEST(TerminalOwner, OnlyTheForegroundGroupOwnsTheControllingTerminal) {
  const int failed = inChild([] {
    ::setsid();
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return 100;
    int result = 0;
    const int loose = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ::dup2(loose, STDIN_FILENO);
    if (!ownsTerminal()) result |= OwnedWithoutJobControl;
    const int controlling = ::open(::ptsname(master), O_RDWR);  // the session's terminal now
    ::dup2(controlling, STDIN_FILENO);
    if (!ownsTerminal()) result |= OwnedInForeground;
    const int background = inChild([] {
      ::setpgid(0, 0);  // a job of its own, not the terminal's foreground
      int bits = ownsTerminal() ? NotOwnedInBackground : 0;
      std::signal(SIGTTOU, SIG_IGN);
      ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
      if (!ownsTerminal()) bits |= OwnedOnceForeground;
      return bits;
    });
    return background < 0 ? 101 : result | background;
  });
  EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace tovak
