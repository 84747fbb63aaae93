// A backend for tests: keys come from a script, the screen is read as text.
#pragma once

#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/key_notation.h"

namespace tovak {

// Thrown when a screen waits for a key and the script has none left, so a
// test never hangs.
struct ScriptExhausted {};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() = default;
  explicit HeadlessBackend(std::string_view notation) { type(notation); }

  // Appends keys written in the notation of parseKeys to the script. A
  // scripted key is typed only when the program waits for a key, so the
  // screens' discarding of keys typed ahead never swallows the script.
  void type(std::string_view notation);
  void push(Key key) { script_.push(key); }
  // Keys typed "while the program is busy": they wait in the keyboard
  // buffer, where a poll finds them and a wait takes them before the script.
  void typeAhead(std::string_view notation);
  size_t keysAhead() const { return ahead_.size(); }
  size_t keysScripted() const { return script_.size(); }

  void present(const Screen& screen) override;
  Key waitKey(const Screen& screen) override;
  std::optional<Key> pollKey() override;
  void bell() override { ++bells_; }
  // Takes the keys typed ahead first: Ctrl+C among them ends the wait.
  bool waitDevices(const Screen& screen, std::span<pollfd> fds,
                   WaitClock::time_point& until) override;

  int bells() const { return bells_; }
  int waits() const { return waits_; }

 private:
  KeyQueue script_;
  KeyQueue ahead_;
  int bells_ = 0;
  int waits_ = 0;
};

// The grid as 25 lines of UTF-8 text (code page 437 glyphs; 0 shows blank),
// each line 80 characters wide and ended by a newline.
std::string snapshot(const Screen& screen);
// One row (1-25) as UTF-8 text with trailing blanks removed.
std::string rowText(const Screen& screen, int row);
// 25 lines of 80 characters: 'R' for a reverse-colour cell, '.' otherwise.
std::string reverseMap(const Screen& screen);

}  // namespace tovak
