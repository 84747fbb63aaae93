// Printer devices, the print spooler and the printer's line width.
#include "table/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "catalogue/file_names.h"
#include "errors/error_codes.h"
#include "table/channel_io.h"
#include "text/strings.h"

extern char** environ;

namespace tovak {
namespace {

const char* const SpoolerWhere = "handing the printout to the print spooler";
const char* const SpoolerTimeoutWhere = "the print spooler took longer than the deadline";
const char* const DeviceWhere = "opening the printer port";

// Failures of open(2) that mean the device is not there for us.
bool isAbsentDevice(int error) {
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
    case EISDIR:
    case EACCES:
    case EPERM:
    case EROFS: return true;
    default: return false;
  }
}

// Opens one device path for writing; -1 when it is absent. A named pipe is
// opened without waiting for a reader (none: absent); a device is opened as
// usual, so that it can report its state, and then set not to block.
int openDevice(const std::filesystem::path& path) {
  struct stat status {};
  const bool pipe = ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (pipe ? O_NONBLOCK : 0));
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      return fd;
    }
    if (errno == EINTR) continue;
    if (isAbsentDevice(errno)) return -1;
    raiseError(printerFailureCode(errno), DeviceWhere);
  }
}

using Clock = std::chrono::steady_clock;

// Starts the spooler reading from `input`, in a process group of its own
// (so that it can be ended with whatever it starts); returns its process id
// or -1.
pid_t startSpooler(int input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::string command = SpoolerCommand;
  std::string silent = "-s";  // no "request id" message on the screen
  char* argv[] = {command.data(), silent.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, SpoolerCommand, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// How a wait for the spooler ended.
enum class SpoolerEnd { Succeeded, Failed, StillRunning };

// Waits for the spooler until `until`, looking more and more seldom (at
// most every 20 ms).
SpoolerEnd waitForSpooler(pid_t pid, Clock::time_point until) {
  long pauseNs = 500'000;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? SpoolerEnd::Succeeded
                                                           : SpoolerEnd::Failed;
    }
    if (ended < 0 && errno != EINTR) return SpoolerEnd::Failed;
    if (Clock::now() >= until) return SpoolerEnd::StillRunning;
    const timespec pause{0, pauseNs};
    ::nanosleep(&pause, nullptr);
    pauseNs = std::min(pauseNs * 2, 20'000'000L);
  }
}

// Ends the spooler's process group: asked first, then, if the spooler is
// still there after half a second, killed; the spooler is reaped.
void endSpooler(pid_t pid) {
  ::kill(-pid, SIGTERM);
  if (waitForSpooler(pid, Clock::now() + std::chrono::milliseconds(500)) !=
      SpoolerEnd::StillRunning)
    return;
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// Compares the upper-cased name with the three port names.
int printerPortNumber(std::string_view name) {
  const std::string upper = upperCase(name);
  if (upper == "LPT1:") return 1;
  if (upper == "LPT2:") return 2;
  if (upper == "LPT3:") return 3;
  return 0;
}

// Tries the parallel port device, then the USB printer device.
int openPrinterDevice(const std::filesystem::path& devicesDir, int port) {
  const std::string device = "lp" + std::to_string(port - 1);
  const int fd = openDevice(devicesDir / device);
  return fd >= 0 ? fd : openDevice(devicesDir / "usb" / device);
}

// Looks for an executable spooler command in each directory of PATH.
bool spoolerAvailable() {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + SpoolerCommand;
    struct stat status {};
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

// Reads the deadline in seconds from the environment; anything but a number
// above 0 gives the default, and more than the longest gives the longest.
std::chrono::milliseconds printerDeadlineFromEnvironment() {
  const char* text = std::getenv(PrinterDeadlineVariable);
  if (text == nullptr || *text == '\0') return DefaultPrinterDeadline;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (*end != '\0' || !std::isfinite(seconds) || !(seconds > 0)) return DefaultPrinterDeadline;
  const double longest = static_cast<double>(LongestPrinterDeadline.count());
  const double milliseconds = std::clamp(std::ceil(seconds * 1000.0), 1.0, longest);
  return std::chrono::milliseconds(static_cast<long long>(milliseconds));
}

// Pipes the bytes into the spooler (no shell), then waits for its status;
// both within the deadline.
void sendToSpooler(std::string_view bytes, std::chrono::milliseconds deadline) {
  const Clock::time_point until = Clock::now() + deadline;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) raiseError(ErrorCode::DeviceIoError, SpoolerWhere);
  const pid_t pid = startSpooler(ends[0]);
  ::close(ends[0]);
  if (pid < 0) {
    ::close(ends[1]);
    raiseError(ErrorCode::DeviceIoError, SpoolerWhere);
  }
  ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  const int writeError = writeAllBefore(ends[1], bytes, true, until);
  ::close(ends[1]);
  const SpoolerEnd end =
      writeError == ETIMEDOUT ? SpoolerEnd::StillRunning : waitForSpooler(pid, until);
  if (end == SpoolerEnd::StillRunning) {
    endSpooler(pid);
    raiseError(ErrorCode::DeviceTimeout, SpoolerTimeoutWhere);
  }
  if (writeError != 0 || end != SpoolerEnd::Succeeded)
    raiseError(ErrorCode::DeviceIoError, SpoolerWhere);
}

// Counts printable bytes since the last carriage return.
std::string PrinterColumn::fit(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    const bool printable = static_cast<unsigned char>(c) >= 32;
    if (printable && column_ == PrinterLineWidth) {
      out += "\r\n";
      column_ = 0;
    }
    if (printable) ++column_;
    if (c == '\r') column_ = 0;
    out.push_back(c);
  }
  return out;
}

}  // namespace tovak
