#include "console/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>

namespace tovak {

namespace {

constexpr unsigned GraceSeconds = 3;
constexpr std::array<int, 3> EndSignals{SIGTERM, SIGHUP, SIGINT};
constexpr std::array<int, 5> CrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the handlers need, kept where a handler may read it.
char restoreBuffer[512];
size_t restoreLength = 0;
termios savedMode{};
volatile sig_atomic_t restoreArmed = 0;
volatile sig_atomic_t endSignal = 0;
int wakePipe[2] = {-1, -1};
struct sigaction previousWinch {};
std::terminate_handler previousTerminate = nullptr;

// Writes the whole buffer to the terminal, retrying short writes.
void writeAll(const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, length);
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// Makes a pending ending signal visible to the key wait.
void wake() {
  if (wakePipe[1] < 0) return;
  int saved = errno;
  [[maybe_unused]] ssize_t n = ::write(wakePipe[1], "!", 1);
  errno = saved;
}

// Restores the terminal and dies of `sig` with its default action.
[[noreturn]] void dieOfSignal(int sig) {
  emergencyTerminalRestore();
  ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

// SIGTERM, SIGHUP, SIGINT: note the signal for an orderly end; a second one
// ends the program at once.
void onEndSignal(int sig) {
  if (endSignal != 0) dieOfSignal(sig);
  endSignal = sig;
  wake();
  ::alarm(GraceSeconds);
}

// The grace period after an ending signal has run out.
void onAlarm(int) { dieOfSignal(endSignal != 0 ? endSignal : SIGALRM); }

// A crash: put the terminal back, then die as the signal would.
void onCrash(int sig) {
  emergencyTerminalRestore();
  ::raise(sig);  // the handler was reset to the default action
}

// SIGWINCH: ncurses' own handler notes the new size; the wait wakes up.
void onWinch(int sig) {
  if ((previousWinch.sa_flags & SA_SIGINFO) == 0 && previousWinch.sa_handler != SIG_DFL &&
      previousWinch.sa_handler != SIG_IGN) {
    previousWinch.sa_handler(sig);
  }
  wake();
}

// std::terminate: put the terminal back so the message can be read.
void onTerminate() {
  emergencyTerminalRestore();
  if (previousTerminate) previousTerminate();
  std::abort();
}

// Installs `handler` for `sig` with the given flags.
void setHandler(int sig, void (*handler)(int), int flags, struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, previous);
}

// Opens the self-pipe, both ends non-blocking.
void openWakePipe() {
  if (wakePipe[0] >= 0) return;
  if (::pipe(wakePipe) != 0) {
    wakePipe[0] = wakePipe[1] = -1;
    return;
  }
  for (int fd : wakePipe) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

}  // namespace

void installTerminalSignals(const std::string& restoreBytes, const termios& mode) {
  restoreLength = std::min(restoreBytes.size(), sizeof restoreBuffer);
  std::memcpy(restoreBuffer, restoreBytes.data(), restoreLength);
  savedMode = mode;
  endSignal = 0;
  restoreArmed = 1;
  openWakePipe();
  for (int sig : EndSignals) setHandler(sig, onEndSignal, 0);
  setHandler(SIGALRM, onAlarm, 0);
  for (int sig : CrashSignals) setHandler(sig, onCrash, SA_RESETHAND | SA_NODEFER);
  setHandler(SIGWINCH, onWinch, SA_RESTART, &previousWinch);
  previousTerminate = std::set_terminate(onTerminate);
}

void removeTerminalSignals() {
  for (int sig : EndSignals) ::signal(sig, SIG_DFL);
  for (int sig : CrashSignals) ::signal(sig, SIG_DFL);
  ::signal(SIGALRM, SIG_DFL);
  sigaction(SIGWINCH, &previousWinch, nullptr);
  std::set_terminate(previousTerminate);
}

void disarmTerminalRestore() {
  restoreArmed = 0;
  ::alarm(0);
}

void emergencyTerminalRestore() {
  if (!restoreArmed) return;
  restoreArmed = 0;
  writeAll(restoreBuffer, restoreLength);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
}

int pendingEndSignal() { return endSignal; }

int signalWakeFd() { return wakePipe[0]; }

void clearSignalWake() {
  char buffer[64];
  while (wakePipe[0] >= 0 && ::read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace tovak

// --- Job control ------------------------------------------------------------

namespace tovak {

namespace {

volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t continued = 0;
// SIGTSTP was ignored when the program started (the parent wants no
// stops): it stays ignored, and the program is never stopped.
bool stopIgnored = false;

void onStopRequest(int) {
  stopRequested = 1;
  wake();
}

void onContinue(int) {
  continued = 1;
  wake();
}

}  // namespace

void installJobControlSignals() {
  stopRequested = 0;
  continued = 0;
  struct sigaction current {};
  sigaction(SIGTSTP, nullptr, &current);
  stopIgnored = current.sa_handler == SIG_IGN;
  if (!stopIgnored) setHandler(SIGTSTP, onStopRequest, SA_RESTART);
  setHandler(SIGCONT, onContinue, SA_RESTART);
}

void removeJobControlSignals() {
  if (!stopIgnored) ::signal(SIGTSTP, SIG_DFL);
  ::signal(SIGCONT, SIG_DFL);
}

bool takeStopRequest() {
  if (stopRequested == 0) return false;
  stopRequested = 0;
  return true;
}

bool takeContinued() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

void stopAsJob() {
  if (stopIgnored) return;
  struct sigaction previous {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &previous);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::kill(0, SIGTSTP);  // the whole job, as the terminal's Ctrl+Z would stop it
  sigaction(SIGTSTP, &previous, nullptr);
  stopRequested = 0;
}

}  // namespace tovak
