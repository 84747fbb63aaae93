// Numbered failures of the program and the exceptions that carry them.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "errors/exit_status.h"

namespace tovak {

// The program's numbered error codes.
namespace ErrorCode {
inline constexpr int16_t OutOfData = 4;
inline constexpr int16_t IllegalFunctionCall = 5;
inline constexpr int16_t Overflow = 6;
inline constexpr int16_t OutOfMemory = 7;
inline constexpr int16_t DivisionByZero = 11;
inline constexpr int16_t OutOfStringSpace = 14;
inline constexpr int16_t DeviceTimeout = 24;
inline constexpr int16_t DeviceFault = 25;
inline constexpr int16_t OutOfPaper = 27;
inline constexpr int16_t BadFileNameOrNumber = 52;
inline constexpr int16_t FileNotFound = 53;
inline constexpr int16_t DeviceIoError = 57;
inline constexpr int16_t DiskFull = 61;
inline constexpr int16_t InputPastEnd = 62;
inline constexpr int16_t BadFileName = 64;
inline constexpr int16_t TooManyFiles = 67;
inline constexpr int16_t DeviceUnavailable = 68;
inline constexpr int16_t PermissionDenied = 70;
inline constexpr int16_t DiskNotReady = 71;
inline constexpr int16_t DiskMediaError = 72;
inline constexpr int16_t PathFileAccessError = 75;
inline constexpr int16_t PathNotFound = 76;
}  // namespace ErrorCode

// The standard message of a code, or "Unprintable error" for a code without one.
std::string errorMessage(int16_t code);

// A failure raised anywhere in the program; the error trap receives it.
// `where` names the screen or operation in plain words, for the fatal report.
class TovakError : public std::exception {
 public:
  TovakError(int16_t code, std::string where);
  int16_t code() const { return code_; }
  const std::string& where() const { return where_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int16_t code_;
  std::string where_;
  std::string what_;
};

// Raises the numbered failure `code`, noting where it arose.
[[noreturn]] void raiseError(int16_t code, const std::string& where);

// The end of the program, thrown by endProgram and caught in main, so the
// terminal is restored on the way out. `report` holds lines (UTF-8 text) that
// must still be readable after the terminal is restored, such as a fatal
// report or "*Break*"; main prints them on the normal screen. `status` is
// one of ExitStatus.
struct ProgramEnd {
  int status = ExitStatus::Success;
  std::vector<std::string> report;
};

}  // namespace tovak
