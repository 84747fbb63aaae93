// The terminal backend on ncursesw: draws the model at the top left, reads
// and decodes the terminal's keys (with the key strings of its terminfo
// description), handles resizing, suspension and signals, and restores the
// terminal on every way out.
#pragma once

#include <memory>
#include <optional>

#include "console/backend.h"

namespace tovak {

// Shown, alone, while the terminal is smaller than the screen.
inline constexpr const char* WindowTooSmallText =
    "Please make the window at least 80 columns by 25 rows.";

class TerminalBackend : public Backend {
 public:
  TerminalBackend();            // starts curses; throws std::runtime_error without a tty
  ~TerminalBackend() override;  // restores the terminal

  void present(const Screen& screen) override;
  // Blocks (no polling) until a key arrives. An ending signal (SIGTERM,
  // SIGHUP, SIGINT) caught before or during the wait throws ProgramEnd with
  // status 128 + signal; caughtSignal() then names it, and so does a closed
  // terminal (as SIGHUP). Ctrl+Z and SIGTSTP suspend the program here as a
  // shell job; Ctrl+L and SIGCONT paint the whole screen again.
  Key waitKey(const Screen& screen) override;
  std::optional<Key> pollKey() override;
  void bell() override;
  // Waits for the devices as waitKey waits for a key: the screen kept
  // current, Ctrl+Z, SIGTSTP and the ending signals handled as there; keys
  // other than Ctrl+C are dropped.
  bool waitDevices(const Screen& screen, std::span<pollfd> fds,
                   WaitClock::time_point& until) override;
  // Restores the terminal now (idempotent); the destructor calls it too.
  void restore();

  // The ending signal that ended the program, or 0.
  int caughtSignal() const;
  // Whether the program drew on the terminal's alternate screen, so that
  // what it showed is gone once the terminal is restored.
  bool usesAlternateScreen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tovak
