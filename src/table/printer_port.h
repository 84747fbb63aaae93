// The printer ports LPT1: to LPT3:: their devices, the printer's deadline
// and its line width. The print spooler that stands in for LPT1: when no
// device answers is in print_spooler.h.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace tovak {

inline constexpr int PrinterLineWidth = 80;

// How long a printout may wait for the printer: a printer port that takes
// no byte for this long, or a print spooler that has not taken the copy and
// ended this long after the table's end, fails with code 24.
inline constexpr std::chrono::milliseconds DefaultPrinterDeadline{15'000};
inline constexpr std::chrono::milliseconds LongestPrinterDeadline{30'000};
// The environment variable that sets another deadline, in seconds (a
// decimal number above 0, at most 30).
inline constexpr const char* PrinterDeadlineVariable = "TOVAK_PRINT_TIMEOUT";

// The deadline the environment sets, or the default.
std::chrono::milliseconds printerDeadlineFromEnvironment();

// The port that the name stands for, 1 to 3 ("LPT1:" in either case), or 0.
int printerPortNumber(std::string_view name);

// Opens the device of port n under `devicesDir`: lp(n-1), then usb/lp(n-1).
// Returns the descriptor (which does not block: writes go through
// writeAllBefore), or -1 when neither exists or can be written; a device
// that is there but fails raises its printer code. A named pipe with no
// reader counts as absent.
int openPrinterDevice(const std::filesystem::path& devicesDir, int port);

// Keeps a printer's column and breaks rows at its line width.
class PrinterColumn {
 public:
  // The bytes to send for `text`: a CR LF before the 81st printable
  // character of a row; a carriage return starts a new row.
  std::string fit(std::string_view text);

 private:
  int column_ = 0;
};

}  // namespace tovak
