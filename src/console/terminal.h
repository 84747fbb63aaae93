// The terminal backend on ncursesw: draws the model at the top left, decodes
// the terminal's keys, handles resizing and signals, and restores the
// terminal on every way out.
#pragma once

#include <memory>
#include <optional>

#include "console/backend.h"

namespace tovak {

class TerminalBackend : public Backend {
 public:
  TerminalBackend();   // starts curses; throws std::runtime_error without a tty
  ~TerminalBackend() override;  // restores the terminal

  void present(const Screen& screen) override;
  Key waitKey(const Screen& screen) override;
  std::optional<Key> pollKey() override;
  void bell() override;
  // Restores the terminal now (idempotent); the destructor calls it too.
  void restore();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tovak
