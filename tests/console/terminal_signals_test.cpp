// The signal handlers of the terminal backend, installed in the test process
// (with nothing to restore) and removed again.
#include "console/terminal_signals.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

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
  for (int sig : ignoredSignals()) EXPECT_NE(handlerOf(sig), SIG_DFL) << sig;
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS}) EXPECT_NE(handlerOf(sig), SIG_DFL) << sig;
  removeTerminalSignals();
  installed_ = false;
  disarmTerminalRestore();
  for (int sig : ending) EXPECT_EQ(handlerOf(sig), SIG_DFL) << sig;
  for (int sig : ignoredSignals()) EXPECT_EQ(handlerOf(sig), SIG_DFL) << sig;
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

}  // namespace
}  // namespace tovak
