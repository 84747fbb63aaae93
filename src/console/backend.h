// What the text console needs from a place to show the screen and get keys.
#pragma once

#include <optional>
#include <span>

#include "console/device_wait.h"
#include "console/keys.h"
#include "console/screen.h"

namespace tovak {

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the model as it is now (only what changed needs sending).
  virtual void present(const Screen& screen) = 0;
  // Blocks until a key arrives; the screen has been presented before.
  virtual Key waitKey(const Screen& screen) = 0;
  // A key typed ahead, without waiting.
  virtual std::optional<Key> pollKey() = 0;
  // Rings the bell.
  virtual void bell() = 0;
  // Blocks until one of `fds` is ready or `until` comes, the screen shown
  // before; keys typed meanwhile are dropped. Says whether Ctrl+C was among
  // them (the wait then ends at once). A terminal also suspends on Ctrl+Z
  // and SIGTSTP meanwhile (moving `until` on by the time suspended) and
  // throws ProgramEnd on an ending signal.
  virtual bool waitDevices(const Screen& screen, std::span<pollfd> fds,
                           WaitClock::time_point& until) {
    present(screen);
    pollDevices(fds, until);
    return false;
  }
};

}  // namespace tovak
