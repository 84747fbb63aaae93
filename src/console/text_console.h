// The screen-and-keyboard facade every screen uses: the screen model's
// operations plus the keyboard and the program's end.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/device_wait.h"
#include "console/screen.h"

namespace tovak {

class TextConsole : public Screen {
 public:
  explicit TextConsole(Backend& backend);

  // Waits for a key (drawing the screen first, the cursor hidden). An
  // ordinary key gives its character, an extended key the character with
  // code 0, a character without a glyph the empty text.
  std::string readKey();
  // Like readKey, but keeps the extended key's scan code and leaves the
  // cursor as it is (the typed entry shows it).
  Key readRawKey();
  // No wait: "" when no key waits; an extended key gives "\0" + scan code,
  // a character without a glyph "\0" alone.
  std::string pollKey();
  // Every key typed before the next key read is discarded.
  void drainKeys();
  // Sends the screen to the terminal now, as every key wait does first: for
  // a wait that is no key wait (a printer, a spooler) and for the last
  // frame before the program ends.
  void sendFrame();
  void beep() override;
  // Sends the screen to the terminal now, before something that may block
  // (a write to a disk file).
  void showNow();
  // Waits for a device (DeviceWait) with the screen shown and the cursor
  // hidden; Ctrl+C typed meanwhile breaks off (breakOff).
  void waitForDevices(std::span<pollfd> fds, WaitClock::time_point& until);
  // "*Break*" at the cursor, and the end of the program with status 130.
  [[noreturn]] void breakOff();
  // Ends the program with status 0 (throws ProgramEnd; channels are closed by
  // whoever owns them as the exception passes).
  [[noreturn]] void endProgram();
  Backend& backend() { return backend_; }

 private:
  void discardTypedAhead();

  Backend& backend_;
  bool drainPending_ = false;
};

}  // namespace tovak
