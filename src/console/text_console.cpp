#include "console/text_console.h"

#include "errors/error_codes.h"

namespace tovak {

namespace {

// A key as the text readKey gives: one character, code 0 for an extended
// key; none for a character without a glyph, which no prompt takes for one
// of its answers.
std::string keyText(Key key) {
  if (key.isUnnamed()) return "";
  return std::string(1, key.isExtended() ? '\0' : static_cast<char>(key.code));
}

}  // namespace

TextConsole::TextConsole(Backend& backend) : backend_(backend) {}

// Shows the screen, waits for a key and gives its one-character text. The
// key is echoed nowhere, so the cursor is hidden meanwhile.
std::string TextConsole::readKey() {
  setCursorShown(false);
  return keyText(readRawKey());
}

// Shows the screen and waits for a key, keeping an extended key's scan code.
Key TextConsole::readRawKey() {
  discardTypedAhead();
  sendFrame();
  return backend_.waitKey(*this);
}

// Takes a key typed ahead without waiting: "" for none, "\0" + scan code for
// an extended key, "\0" alone for a character without a glyph.
std::string TextConsole::pollKey() {
  discardTypedAhead();
  std::optional<Key> key = backend_.pollKey();
  if (!key) return "";
  if (key->isUnnamed()) return std::string(1, '\0');
  if (!key->isExtended()) return std::string(1, static_cast<char>(key->code));
  return std::string{'\0', static_cast<char>(key->code)};
}

// Discards every key typed ahead. The keys are taken from the keyboard just
// before the next key is read: the terminal shows nothing new until then, so
// a key typed in between was typed while the program was busy as well, and
// the drains that follow one another while a screen is drawn read the
// keyboard once.
void TextConsole::drainKeys() { drainPending_ = true; }

// A drain asked for: pollKey until it gives nothing.
void TextConsole::discardTypedAhead() {
  if (!drainPending_) return;
  drainPending_ = false;
  while (!pollKey().empty()) {
  }
}

// Shows the screen as it is now; the backend sends only what changed.
void TextConsole::sendFrame() { backend_.present(*this); }

// Rings the terminal's bell.
void TextConsole::beep() {
  Screen::beep();
  backend_.bell();
}

// Presents the model as it is.
void TextConsole::showNow() { backend_.present(*this); }

// Nothing is typed during the wait: the cursor is hidden.
void TextConsole::waitForDevices(std::span<pollfd> fds, WaitClock::time_point& until) {
  setCursorShown(false);
  if (backend_.waitDevices(*this, fds, until)) breakOff();
}

// Ctrl+C: the program ends as an interrupted one, "*Break*" on the screen
// and after it.
void TextConsole::breakOff() {
  printText("*Break*");
  throw ProgramEnd{ExitStatus::Break, {"*Break*"}};
}

// Ends the program with status 0; the screen keeps what it shows.
void TextConsole::endProgram() { throw ProgramEnd{ExitStatus::Success, {}}; }

}  // namespace tovak
