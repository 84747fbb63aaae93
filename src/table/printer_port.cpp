// Printer devices, the printer's deadline and its line width.
#include "table/printer_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "catalogue/file_names.h"
#include "errors/errno_codes.h"
#include "errors/error_codes.h"
#include "table/channel_io.h"
#include "text/strings.h"

namespace tovak {
namespace {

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

// Reads the deadline in seconds from the environment: digits, and perhaps a
// point and more digits, nothing else (no sign, blank, exponent or hex);
// anything else, or 0, gives the default, and more than the longest gives
// the longest.
std::chrono::milliseconds printerDeadlineFromEnvironment() {
  const char* text = std::getenv(PrinterDeadlineVariable);
  if (text == nullptr) return DefaultPrinterDeadline;
  const std::string_view value = text;
  const size_t point = value.find('.');
  const std::string_view whole = value.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !digits(whole) || !digits(fraction) ||
      (point != std::string_view::npos && fraction.empty()))
    return DefaultPrinterDeadline;
  double seconds = 0;
  const auto read = std::from_chars(value.data(), value.data() + value.size(), seconds,
                                    std::chars_format::fixed);
  if (read.ec == std::errc::result_out_of_range) {  // too many digits for a double, either way
    const bool large = whole.find_first_not_of('0') != std::string_view::npos;
    return large ? LongestPrinterDeadline : std::chrono::milliseconds(1);
  }
  if (read.ec != std::errc() || read.ptr != value.data() + value.size() || !(seconds > 0))
    return DefaultPrinterDeadline;
  const double longest = static_cast<double>(LongestPrinterDeadline.count());
  const double milliseconds = std::clamp(std::ceil(seconds * 1000.0), 1.0, longest);
  return std::chrono::milliseconds(static_cast<long long>(milliseconds));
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
