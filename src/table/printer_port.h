// The printer ports LPT1: to LPT3:: their devices, the print spooler that
// stands in for LPT1: when no device answers, and the printer's line width.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tovak {

inline constexpr int PrinterLineWidth = 80;

// The command that receives a spooled copy on its standard input.
inline constexpr const char* SpoolerCommand = "lp";

// The port that the name stands for, 1 to 3 ("LPT1:" in either case), or 0.
int printerPortNumber(std::string_view name);

// Opens the device of port n under `devicesDir`: lp(n-1), then usb/lp(n-1).
// Returns the descriptor, or -1 when neither exists or can be written; a
// device that is there but fails raises its printer code.
int openPrinterDevice(const std::filesystem::path& devicesDir, int port);

// True when the spooler command is found on PATH.
bool spoolerAvailable();

// Runs the spooler with `bytes` on its standard input and waits for it;
// raises 57 when it cannot be run, cannot take the bytes or fails.
void sendToSpooler(std::string_view bytes);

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
