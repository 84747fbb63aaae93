// The refusal of a command for scripts: its exit status and its one line for
// standard error, without "tovak: " and without a line end.
#pragma once

#include <string>

namespace tovak {

struct Refusal {
  int status;
  std::string message;
};

}  // namespace tovak
