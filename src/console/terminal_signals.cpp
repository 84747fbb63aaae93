#include "console/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>

#include "errors/exit_status.h"

namespace tovak {

namespace {

constexpr unsigned GraceSeconds = 3;
// Ending signals with a fixed number; the real-time signals join them at run
// time. SIGALRM is among them: the grace period uses it, and an outside one
// ends the program like the others.
constexpr std::array FixedEndSignals{
    SIGTERM, SIGHUP,  SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
    SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr std::array CrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr std::array IgnoredSignals{SIGPIPE, SIGXFSZ};

// What the handlers need, kept where a handler may read it.
char restoreBuffer[512];
size_t restoreLength = 0;
termios savedMode{};
volatile sig_atomic_t restoreArmed = 0;
volatile sig_atomic_t endSignal = 0;
volatile sig_atomic_t groupToKill = 0;
int wakePipe[2] = {-1, -1};
struct sigaction previousWinch {};
std::terminate_handler previousTerminate = nullptr;
// The actions found at installation, put back on removal.
struct sigaction previousActions[NSIG] {};
bool changed[NSIG] = {};

// Writes the whole buffer to the terminal, retrying short writes.
void writeAll(const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, length);
    if (n < 0 && errno == EINTR) continue;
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

// Kills the group that must not outlive the program, if any.
void killGroupToKill() {
  if (groupToKill > 0) ::kill(-static_cast<pid_t>(groupToKill), SIGKILL);
}

// Restores the terminal and dies of `sig`.
[[noreturn]] void restoreAndDie(int sig) {
  killGroupToKill();
  emergencyTerminalRestore();
  dieBySignal(sig);
}

// An ending signal: note it for an orderly end; a second one, or the end of
// the grace period, ends the program at once.
void onEndSignal(int sig) {
  if (endSignal != 0) restoreAndDie(sig == SIGALRM ? static_cast<int>(endSignal) : sig);
  endSignal = sig;
  wake();
  ::alarm(GraceSeconds);
}

// A crash: put the terminal back, then die as the signal would.
void onCrash(int sig) {
  killGroupToKill();
  emergencyTerminalRestore();
  ::raise(sig);  // the handler was reset to the default action
}

// SIGPIPE, SIGXFSZ: nothing; the failing write reports the error. (A caught
// signal, unlike an ignored one, is back at its default in a program that
// is started, such as the print spooler.)
void onIgnored(int) {}

// SIGWINCH: the wait wakes up and reads the new size.
void onWinch(int) { wake(); }

// std::terminate: put the terminal back so the message can be read.
void onTerminate() {
  emergencyTerminalRestore();
  if (previousTerminate) previousTerminate();
  std::abort();
}

// Installs `handler` for `sig` with the given flags, keeping the action it
// replaces; `keepIgnored` leaves a signal alone that the program was started
// with ignored.
// One call sets the handler and gives the action before it (the signals
// are blocked meanwhile, see installTerminalSignals); an ignored one is put
// back at once.
void setHandler(int sig, void (*handler)(int), int flags, bool keepIgnored = false) {
  if (sig <= 0 || sig >= NSIG) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  struct sigaction previous {};
  if (sigaction(sig, &action, &previous) != 0) return;
  if (keepIgnored && (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) {
    sigaction(sig, &previous, nullptr);
    return;
  }
  if (!changed[sig]) previousActions[sig] = previous;
  changed[sig] = true;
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

std::vector<int> endingSignals() {
  std::vector<int> signals(FixedEndSignals.begin(), FixedEndSignals.end());
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  return signals;
}

void installTerminalSignals(const std::string& restoreBytes, const termios& mode) {
  restoreLength = std::min(restoreBytes.size(), sizeof restoreBuffer);
  std::memcpy(restoreBuffer, restoreBytes.data(), restoreLength);
  savedMode = mode;
  endSignal = 0;
  restoreArmed = 1;
  openWakePipe();
  // No signal is handled while the handlers change: one that comes meanwhile
  // waits and meets the handler that is set at the end.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  for (int sig : endingSignals()) setHandler(sig, onEndSignal, 0, true);
  for (int sig : CrashSignals) setHandler(sig, onCrash, SA_RESETHAND | SA_NODEFER);
  for (int sig : IgnoredSignals) setHandler(sig, onIgnored, SA_RESTART);
  struct sigaction winch {};
  winch.sa_handler = onWinch;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &previousWinch);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  previousTerminate = std::set_terminate(onTerminate);
}

void removeTerminalSignals() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!changed[sig]) continue;
    sigaction(sig, &previousActions[sig], nullptr);
    changed[sig] = false;
  }
  sigaction(SIGWINCH, &previousWinch, nullptr);
  std::set_terminate(previousTerminate);
}

void disarmTerminalRestore() {
  restoreArmed = 0;
  ::alarm(0);
}

void armTerminalRestore() { restoreArmed = 1; }

void emergencyTerminalRestore() {
  if (!restoreArmed) return;
  restoreArmed = 0;
  if (!ownsTerminal()) return;  // a background job leaves the shell's terminal alone
  writeAll(restoreBuffer, restoreLength);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
}

void setGroupToKillOnDeath(int group) { groupToKill = group; }

int pendingEndSignal() { return endSignal; }

int signalWakeFd() { return wakePipe[0]; }

void clearSignalWake() {
  char buffer[64];
  while (wakePipe[0] >= 0 && ::read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

void dieBySignal(int sig) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(ExitStatus::bySignal(sig));  // a signal whose default does not end the process
}

bool ownsTerminal() {
  const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  return foreground < 0 || foreground == ::getpgrp();
}

void awaitSignal(int milliseconds) {
  pollfd wakeUp{wakePipe[0], POLLIN, 0};
  ::poll(&wakeUp, wakePipe[0] >= 0 ? 1 : 0, milliseconds);
  clearSignalWake();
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

namespace {

// Sends `sig` with its default action (a stop) to the whole job, as the
// terminal would; returns once continued (or at once when no stop happens).
// Whether SIGCONT came.
bool stopWith(int sig) {
  struct sigaction previous {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(sig, &stop, &previous);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  continued = 0;
  ::kill(0, sig);
  sigaction(sig, &previous, nullptr);
  const bool wasContinued = continued != 0;
  continued = 0;
  return wasContinued;
}

}  // namespace

void stopAsJob() {
  if (stopIgnored) return;
  stopWith(SIGTSTP);
  stopRequested = 0;
}

bool stopForTerminal() { return stopWith(SIGTTOU); }

}  // namespace tovak
