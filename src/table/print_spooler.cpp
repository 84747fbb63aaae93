// Handing a printout to the print spooler and waiting for it.
#include "table/print_spooler.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/terminal_signals.h"
#include "errors/errno_codes.h"
#include "errors/error_codes.h"
#include "table/channel_io.h"
#include "table/child_processes.h"
#include "text/cp437.h"

extern char** environ;

namespace tovak {
namespace {

const char* const SpoolerWhere = "handing the printout to the print spooler";
const char* const SpoolerTimeoutWhere = "the print spooler took longer than the deadline";

// How much of what the spooler says is kept, and how much of its first line
// goes into the report.
constexpr size_t KeptOutput = 4096;
constexpr size_t ReportedOutput = 160;
// The grace before SIGKILL: for a spooler past the deadline, and for what is
// left when the spooler has ended or the program is on its way out.
constexpr std::chrono::milliseconds DeadlineGrace{500};
constexpr std::chrono::milliseconds QuickGrace{50};
// Without a descriptor for the process, how often its end is looked for.
constexpr std::chrono::milliseconds ExitLookInterval{20};

// A descriptor that is closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Both ends of a new pipe, closed on exec; a failure raises its code.
struct Pipe {
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) raiseError(spoolerStartFailureCode(errno), SpoolerWhere);
    read = std::make_unique<Descriptor>(ends[0]);
    write = std::make_unique<Descriptor>(ends[1]);
  }
  std::unique_ptr<Descriptor> read, write;
};

// Sets a descriptor not to block.
void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Starts `lp -s` in a session of its own (no controlling terminal, so it
// can neither draw on the terminal nor be stopped with the program's job),
// reading `input` and writing to `output`; returns its process id, or
// raises the code of the failure.
pid_t startSpooler(int input, int output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  std::string command = SpoolerCommand;
  std::string silent = "-s";  // no "request id" message
  char* argv[] = {command.data(), silent.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, SpoolerCommand, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) raiseError(spoolerStartFailureCode(failed), SpoolerWhere);
  return pid;
}

// A descriptor that becomes readable when the process ends, or -1 where the
// system has none (before Linux 5.3, or no descriptor left).
int processDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  return static_cast<int>(fd);
#else
  (void)pid;
  return -1;
#endif
}

// While alive, the spooler's run: when it goes, however the wait ended,
// everything the spooler started (and the spooler, if it still runs) is
// ended and reaped. Orphans come to this process meanwhile.
class SpoolerRun {
 public:
  SpoolerRun() : before_(childProcesses()) {}
  ~SpoolerRun() {
    endDescendants(before_, grace);
    setGroupToKillOnDeath(0);
  }
  // The spooler's group (its session) dies with the program even when a
  // signal handler ends it at once.
  void started(pid_t pid) { setGroupToKillOnDeath(pid); }
  SpoolerRun(const SpoolerRun&) = delete;
  SpoolerRun& operator=(const SpoolerRun&) = delete;

  std::chrono::milliseconds grace = QuickGrace;

 private:
  OrphanCatcher catcher_;
  std::vector<pid_t> before_;  // children that are not the spooler's
};

// The first line of what the spooler said, as a report can show it: code
// page 437, blanks for control bytes, cut to a length.
std::string firstLine(const std::string& said) {
  const size_t start = said.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  std::string line = said.substr(start, said.find_first_of("\r\n", start) - start);
  line = utf8ToCp437(line);
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
  line.erase(line.find_last_not_of(' ') + 1);
  if (line.size() > ReportedOutput) line.resize(ReportedOutput);
  return line;
}

// Reads what the spooler wrote, keeping the start; false at its end.
bool takeOutput(int fd, std::string& said) {
  char buffer[1024];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      said.append(buffer, std::min(static_cast<size_t>(count),
                                   KeptOutput - std::min(KeptOutput, said.size())));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// Whether the process has ended; its status is then in `status`.
bool reaped(pid_t pid, int& status) {
  for (;;) {
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return true;
    if (ended < 0 && errno == EINTR) continue;
    if (ended < 0) {  // no such child any more: counts as a failure
      status = -1;
      return true;
    }
    return false;
  }
}

}  // namespace

// Looks for an executable spooler command in each directory of PATH.
bool spoolerAvailable() {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    if (dir.empty()) dir = ".";
    std::string candidate(dir);
    candidate.append("/").append(SpoolerCommand);
    struct stat status {};
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

// Feeds the bytes to the spooler (no shell) and collects what it says
// until it ends, all within the deadline; each wait goes through `wait`.
void sendToSpooler(std::string_view bytes, std::chrono::milliseconds deadline,
                   const DeviceWait& wait) {
  WaitClock::time_point until = WaitClock::now() + deadline;
  Pipe input;
  Pipe output;
  SpoolerRun run;
  const pid_t pid = startSpooler(input.read->get(), output.write->get());
  run.started(pid);
  input.read->reset();
  output.write->reset();
  Descriptor& feed = *input.write;
  Descriptor& talk = *output.read;
  setNonBlocking(feed.get());
  setNonBlocking(talk.get());
  const Descriptor exited(processDescriptor(pid));
  std::string_view rest = bytes;
  int writeError = 0;
  std::string said;
  int status = 0;
  if (rest.empty()) feed.reset();
  while (!reaped(pid, status)) {
    if (WaitClock::now() >= until) {
      run.grace = DeadlineGrace;
      raiseError(ErrorCode::DeviceTimeout, SpoolerTimeoutWhere);
    }
    std::vector<pollfd> fds;
    if (feed.open()) fds.push_back({feed.get(), POLLOUT, 0});
    if (talk.open()) fds.push_back({talk.get(), POLLIN, 0});
    if (exited.open()) fds.push_back({exited.get(), POLLIN, 0});
    WaitClock::time_point limit =
        exited.open() ? until : std::min(until, WaitClock::now() + ExitLookInterval);
    const WaitClock::time_point asked = limit;
    wait(fds, limit);
    until += limit - asked;  // the time the program was stopped
    if (feed.open()) {
      writeError = writeAvailable(feed.get(), rest);
      if (writeError != 0 || rest.empty()) feed.reset();  // the end of the copy
    }
    if (talk.open() && !takeOutput(talk.get(), said)) talk.reset();
  }
  if (talk.open()) takeOutput(talk.get(), said);
  const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (succeeded && writeError == 0 && rest.empty()) return;
  std::string where = SpoolerWhere;
  if (const std::string line = firstLine(said); !line.empty())
    where.append(", which said: ").append(line);
  raiseError(ErrorCode::DeviceIoError, where);
}

}  // namespace tovak
