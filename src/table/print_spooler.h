// The print spooler that stands in for LPT1: when no printer device
// answers: the command `lp -s`, given the whole copy when the table ends.
#pragma once

#include <chrono>
#include <string_view>

#include "console/device_wait.h"

namespace tovak {

// The command that receives a spooled copy on its standard input.
inline constexpr const char* SpoolerCommand = "lp";

// True when the spooler command is found on PATH.
bool spoolerAvailable();

// Runs the spooler with `bytes` on its standard input and waits for it with
// `wait`, at most `deadline` in all. The spooler runs in a session of its
// own without a controlling terminal; what it writes on its standard output
// and error is kept, never shown, and its first line goes into the report
// when it fails. Raises 67 when there are no descriptors left to start it,
// 57 when it cannot be run, cannot take the bytes or fails, and 24 when the
// deadline passes. However this ends (an exception from `wait` included),
// the spooler and everything it started are ended before it returns.
void sendToSpooler(std::string_view bytes, std::chrono::milliseconds deadline,
                   const DeviceWait& wait);

}  // namespace tovak
