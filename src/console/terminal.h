// The terminal backend: draws the model through the terminal's terminfo
// strings, reads and decodes its keys (with the key strings of its
// description), sets its modes itself (termios), handles resizing,
// suspension and signals, and restores the terminal on every way out.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/backend.h"

namespace tovak {

// The window rows that show the whole screen; one row fewer shows rows 2 to
// 25 (the title row is left out).
inline constexpr int WindowRowsWanted = 25;
inline constexpr int WindowRowsLeast = 24;

// Shown, alone, while the window is smaller than 80 x 24: what it needs and
// what it has.
std::string windowTooSmallText(int columns, int rows);

class TerminalBackend : public Backend {
 public:
  // Takes the terminal: throws std::runtime_error without a tty, without
  // TERM, or for a terminal type that cannot be used.
  TerminalBackend();
  ~TerminalBackend() override;  // restores the terminal

  void present(const Screen& screen) override;
  // Blocks (no polling) until a key arrives. An ending signal (SIGTERM,
  // SIGHUP, SIGINT...) caught before or during the wait throws ProgramEnd
  // with its status; caughtSignal() then names it, and so does a closed
  // terminal (as SIGHUP). Ctrl+Z and SIGTSTP suspend the program here as a
  // shell job; Ctrl+L and SIGCONT paint the whole screen again. While the
  // window is too small, Ctrl+C ends the program (status 130).
  Key waitKey(const Screen& screen) override;
  std::optional<Key> pollKey() override;
  void bell() override;
  // Waits for the devices as waitKey waits for a key: the screen kept
  // current, Ctrl+Z, SIGTSTP and the ending signals handled as there; keys
  // other than Ctrl+C are dropped.
  bool waitDevices(const Screen& screen, std::span<pollfd> fds,
                   WaitClock::time_point& until) override;
  // Restores the terminal now (idempotent); the destructor calls it too.
  // The last frame must have been presented before: it is left on a
  // terminal without an alternate screen, with the cursor below it.
  void restore();

  // The ending signal that ended the program, or 0.
  int caughtSignal() const;
  // Whether the last frame stays readable once the terminal is restored: a
  // terminal without an alternate screen whose window showed it.
  bool lastFrameStays() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tovak
