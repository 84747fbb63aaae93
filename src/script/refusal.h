// The refusal of a command for scripts: its exit status and its one line for
// standard error.
#pragma once

#include <string>

namespace tovak {

struct Refusal {
  int status;
  std::string message;  // without "tovak: " and without a line end
};

// "tovak: " + the message + a line end. A control character that came with
// the words typed (a line end too) is written as \xNN by the one escaper of
// messages, so that the message stays one line and moves no cursor.
std::string refusalLine(const std::string& message);
inline std::string refusalLine(const Refusal& refusal) { return refusalLine(refusal.message); }

}  // namespace tovak
