// The part of the run's state that the prompts of every screen share: the
// console and the key reader's last result.
#pragma once

#include <string>

#include "console/text_console.h"

namespace tovak {

struct ConsoleSession {
  explicit ConsoleSession(TextConsole& c) : console(c) {}

  TextConsole& console;
  std::string lastKey;  // the key reader's last result
  // The key reader's last key as it was typed, before it was upper-cased.
  std::string lastTypedKey;
};

}  // namespace tovak
