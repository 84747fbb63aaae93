// Printer devices, the print spooler and the printer's line width.
#include "table/printer_port.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// Opens one device path for writing; -1 when it is absent.
int openDevice(const std::filesystem::path& path) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    if (isAbsentDevice(errno)) return -1;
    raiseError(printerFailureCode(errno), DeviceWhere);
  }
}

// Starts the spooler reading from `input`; returns its process id or -1.
pid_t startSpooler(int input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string command = SpoolerCommand;
  std::string silent = "-s";  // no "request id" message on the screen
  char* argv[] = {command.data(), silent.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, SpoolerCommand, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Waits for the spooler; true when it ended with status 0.
bool spoolerSucceeded(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// Pipes the bytes into the spooler (no shell), then waits for its status.
void sendToSpooler(std::string_view bytes) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) raiseError(ErrorCode::DeviceIoError, SpoolerWhere);
  const pid_t pid = startSpooler(ends[0]);
  ::close(ends[0]);
  if (pid < 0) {
    ::close(ends[1]);
    raiseError(ErrorCode::DeviceIoError, SpoolerWhere);
  }
  const int writeError = writeAll(ends[1], bytes, true);
  ::close(ends[1]);
  const bool succeeded = spoolerSucceeded(pid);
  if (writeError != 0 || !succeeded) raiseError(ErrorCode::DeviceIoError, SpoolerWhere);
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
