#include "console/headless.h"

#include "text/cp437.h"

namespace tovak {

// Appends scripted keys.
void HeadlessBackend::type(std::string_view notation) { script_.push(parseKeys(notation)); }

// Puts keys into the keyboard buffer, as if typed while the program was busy.
void HeadlessBackend::typeAhead(std::string_view notation) { ahead_.push(parseKeys(notation)); }

// Nothing to draw: tests read the model itself.
void HeadlessBackend::present(const Screen&) {}

// A key typed ahead first, then the next scripted key; with none left the
// test has run dry.
Key HeadlessBackend::waitKey(const Screen&) {
  ++waits_;
  if (std::optional<Key> key = ahead_.pop()) return *key;
  std::optional<Key> key = script_.pop();
  if (!key) throw ScriptExhausted{};
  return *key;
}

// Only keys typed ahead are there without waiting.
std::optional<Key> HeadlessBackend::pollKey() { return ahead_.pop(); }

// Keys typed ahead are the keys typed during the wait; the descriptors are
// polled as they are.
bool HeadlessBackend::waitDevices(const Screen&, std::span<pollfd> fds,
                                  WaitClock::time_point& until) {
  while (std::optional<Key> key = ahead_.pop()) {
    if (*key == Key::ordinary(CtrlCCode)) return true;
  }
  pollDevices(fds, until);
  return false;
}

namespace {

// One row as UTF-8, all 80 cells.
std::string fullRow(const Screen& screen, int row) {
  std::string line;
  for (int column = 1; column <= ScreenColumns; ++column) {
    line += cp437ToUtf8(screen.cell(row, column).code);
  }
  return line;
}

}  // namespace

// The whole grid as 25 lines of text.
std::string snapshot(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= ScreenRows; ++row) text += fullRow(screen, row) + '\n';
  return text;
}

// One row as text without its trailing blanks.
std::string rowText(const Screen& screen, int row) {
  std::string line = fullRow(screen, row);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// Where the reverse-colour cells are, one character per cell.
std::string reverseMap(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      text += screen.cell(row, column).colours.isReverse() ? 'R' : '.';
    }
    text += '\n';
  }
  return text;
}

}  // namespace tovak
