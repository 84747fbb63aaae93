#include "console/terminal.h"

// Only curses' functions, not its function-like macros (erase, clear,
// move...), which would clash with names in the program's headers.
#define NCURSES_NOMACROS
#include <curses.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/frame_writer.h"
#include "console/terminal_glyphs.h"
#include "console/terminal_key_input.h"
#include "console/terminal_keys.h"
#include "console/terminal_signals.h"
#include "errors/error_codes.h"
#include "errors/memory_reserve.h"

namespace tovak {

namespace {

// Bytes taken from the terminal in one read.
constexpr size_t ReadSize = 4096;

// The curses colour of each PC palette colour 0-7.
constexpr std::array<short, 8> CursesColour{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// A terminfo string capability, or "" when the terminal has none.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  return value;
}

// A terminfo string without its padding marks ("$<5>"), which only slow
// terminals need.
std::string withoutPadding(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    size_t close = value.find('>', i);
    if (value.compare(i, 2, "$<") == 0 && close != std::string::npos) {
      i = close;
    } else {
      out += value[i];
    }
  }
  return out;
}

// The bytes that put the screen back: normal colours, the cursor shown in
// the terminal's own style, the keypad back in normal mode and the normal
// screen.
std::string restoreBytes() {
  std::string out;
  for (const char* name : {"sgr0", "Se", "cnorm", "rmkx", "rmcup"})
    out += withoutPadding(capability(name));
  return out;
}

// The bytes that take the terminal back after a suspension: the program's
// screen and the keypad's application mode.
std::string enterBytes() {
  return withoutPadding(capability("smcup")) + withoutPadding(capability("smkx"));
}

// The strings this terminal sends for its keys.
std::vector<KeyString> terminalKeyStrings() {
  std::vector<KeyString> strings;
  for (const KeyCapability& key : keyCapabilities()) {
    std::string bytes = capability(key.name);
    if (!bytes.empty()) strings.push_back({std::move(bytes), key.key});
  }
  return strings;
}

// A terminfo string with its parameters filled in, without padding marks.
std::string filled(const char* name, int first, int second = 0) {
  const std::string format = capability(name);
  if (format.empty()) return "";
  const char* text = tiparm(format.c_str(), first, second);
  return text != nullptr ? withoutPadding(text) : "";
}

// The sequence that shows `colours` from any state: attributes off, then the
// PC colour pair (bright foregrounds as bold where the terminal has only eight
// colours), or reverse video for any background when it has no colours.
std::string colourCodes(Colours colours, bool colour) {
  const int fg = colours.foreground & 15, bg = colours.background & 7;
  std::string out = withoutPadding(capability("sgr0"));
  if (!colour) return out + (bg != 0 ? withoutPadding(capability("rev")) : "");
  if (fg >= 8 && COLORS < 16) out += withoutPadding(capability("bold"));
  const int foreground = CursesColour[fg & 7] + (fg >= 8 && COLORS >= 16 ? 8 : 0);
  return out + filled("setaf", foreground) + filled("setab", CursesColour[bg]);
}

// The bytes the terminal is sent for each code: its glyph in the locale's
// encoding.
std::array<std::string, 256> glyphBytes(const GlyphTable& glyphs) {
  std::array<std::string, 256> bytes;
  for (size_t code = 0; code < bytes.size(); ++code) {
    std::mbstate_t state{};
    char text[MB_LEN_MAX];
    const size_t length = std::wcrtomb(text, glyphs[code], &state);
    bytes[code] = length == static_cast<size_t>(-1) ? std::string("?") : std::string(text, length);
  }
  return bytes;
}

// Whether the user asks for no colour: NO_COLOR set and not empty.
bool noColourWanted() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

// What the frame writer needs from this terminal. Without colours (the
// terminal has none, or NO_COLOR asks for none) the reverse pair is the
// terminal's reverse video and the normal pair its default colours.
TerminalCodes terminalCodes(const GlyphTable& glyphs) {
  const bool colour = !noColourWanted() && has_colors() && start_color() == OK &&
                      !capability("setaf").empty() && !capability("setab").empty();
  TerminalCodes codes;
  codes.moveTo = [](int row, int column) { return filled("cup", row - 1, column - 1); };
  codes.colours = [colour](Colours colours) { return colourCodes(colours, colour); };
  codes.clearScreen = withoutPadding(capability("clear"));
  codes.clearsInColours = tigetflag("bce") == 1;
  codes.resetColours = withoutPadding(capability("sgr0"));
  codes.moveNeedsReset = tigetflag("msgr") != 1;
  codes.lastCellWraps = tigetflag("am") == 1 && tigetflag("xenl") != 1;
  codes.glyphs = glyphBytes(glyphs);
  codes.hideCursor = withoutPadding(capability("civis"));
  // The cursor shown as a blinking underline, like a PC's, where the
  // terminal can set the cursor's style.
  codes.showCursor = withoutPadding(capability("cnorm")) + filled("Ss", 3);
  return codes;
}

bool backendActive = false;

// The frames hold no new lines or tabs for the terminal driver to translate,
// and a driver that leaves output alone takes it in bulk instead of byte by
// byte. Curses keeps this as the program's mode and puts the terminal's own
// back when it ends.
void passOutputUnchanged() {
  termios mode{};
  if (::tcgetattr(STDOUT_FILENO, &mode) != 0 || (mode.c_oflag & OPOST) == 0) return;
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (::tcsetattr(STDOUT_FILENO, TCSANOW, &mode) == 0) def_prog_mode();
}

// A read of the terminal returns at once with what is there, none at all
// included, so the discard of keys typed ahead takes one read and no poll.
// The wait for a key is a poll(); it tells a closed terminal.
void readWithoutWaiting() {
  termios mode{};
  if (::tcgetattr(STDIN_FILENO, &mode) != 0) return;
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &mode) == 0) def_prog_mode();
}

}  // namespace

struct TerminalBackend::Impl {
  SCREEN* curses = nullptr;
  bool restored = false;
  bool alternateScreen = false;
  bool tooSmall = false;
  bool fullRedraw = true;
  bool signalled = false;  // the wait woke for a signal: look at the window's size
  uint64_t drawnGeneration = 0;
  int drawnRow = 0;  // where the cursor was left, from 1; 0 before the first frame
  int drawnColumn = 0;
  bool drawnCursorShown = false;
  const Screen* lastScreen = nullptr;
  int caughtSignal = 0;
  GlyphTable glyphs{};
  std::unique_ptr<FrameWriter> writer;
  std::unique_ptr<KeyInput> keys;  // bytes read from the terminal, not yet taken as keys
  termios shellMode{};    // the terminal's line mode before the program
  termios programMode{};  // the program's
  std::string leaving;    // restoreBytes()
  std::string entering;   // enterBytes()
  WaitClock::duration suspendedFor{};  // in all, while stopped as a job

  void start();
  void present(const Screen& screen);
  void send(const std::string& bytes);
  void checkSize();
  bool windowResized();
  std::optional<Key> takeKey();
  ssize_t readInput();
  void waitForInput();
  bool awaitMoreInput(std::chrono::steady_clock::time_point deadline);
  void handleSignals();
  void suspend();
  void resume();
  void repaint();
  void endIfSignalled();
  [[noreturn]] void endAsHangUp();
};

// Starts curses in the program's keyboard mode and notes what the terminal can do.
void TerminalBackend::Impl::start() {
  ::tcgetattr(STDIN_FILENO, &shellMode);
  bool utf8 = localeIsUtf8();
  errno = 0;
  curses = newterm(nullptr, stdout, stdin);
  if (curses == nullptr && errno == ENOMEM) failForLackOfMemory();  // not the terminal's fault
  if (curses == nullptr) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type \"") + (term ? term : "") +
                             "\"");
  }
  set_term(curses);
  if (capability("cup").empty()) {
    // A terminal that cannot place the cursor would run every frame together.
    endwin();
    delscreen(curses);
    curses = nullptr;
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type \"") + (term ? term : "") +
                             "\": it cannot place the cursor");
  }
  // Curses draws only the request for a larger window; the keys are read
  // and decoded here, from the terminal's key strings.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);  // the keypad's application mode, which the key strings describe
  typeahead(-1);         // curses never looks at the input
  passOutputUnchanged();
  readWithoutWaiting();
  ::tcgetattr(STDIN_FILENO, &programMode);
  scrollok(stdscr, FALSE);
  alternateScreen = !capability("smcup").empty();
  glyphs = glyphTable(utf8);
  writer = std::make_unique<FrameWriter>(terminalCodes(glyphs));
  keys = std::make_unique<KeyInput>(KeyDecoder(terminalKeyStrings(), utf8));
  leaving = restoreBytes();
  entering = enterBytes();
  wrefresh(stdscr);  // curses' own screen, blank and up to date
  installTerminalSignals(leaving, shellMode);
  installJobControlSignals();
  checkSize();
}

// Sends what changed in the model (or all of it after a clear) and puts the
// cursor where the model has it; nothing when neither changed. The frames
// bypass curses' refresh, whose cursor-motion search cost far more than the
// frames themselves.
void TerminalBackend::Impl::present(const Screen& screen) {
  lastScreen = &screen;
  if (restored || tooSmall) return;
  const bool changed = fullRedraw || screen.generation() != drawnGeneration;
  const int row = screen.cursorRow(), column = screen.cursorColumn();
  const bool shown = screen.cursorShown();
  if (!changed && row == drawnRow && column == drawnColumn && shown == drawnCursorShown) return;
  send(writer->frame(screen, fullRedraw));
  drawnGeneration = screen.generation();
  fullRedraw = false;
  drawnRow = row;
  drawnColumn = column;
  drawnCursorShown = shown;
}

// Writes bytes to the terminal whole.
void TerminalBackend::Impl::send(const std::string& bytes) {
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t done = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (done > 0) {
      rest.remove_prefix(static_cast<size_t>(done));
    } else if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&out, 1, -1);  // a terminal set non-blocking: wait until it takes more
    } else if (done == 0 || errno != EINTR) {
      return;  // the terminal is gone; the next wait for a key ends the program
    }
  }
}

// After a size change: a terminal too small shows only the request for a
// larger window; one large enough gets the whole model drawn again.
void TerminalBackend::Impl::checkSize() {
  tooSmall = LINES < ScreenRows || COLS < ScreenColumns;
  if (tooSmall) {
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    mvwaddstr(stdscr, 0, 0, WindowTooSmallText);
    clearok(curscr, TRUE);  // curses does not know what the frames left there
    wrefresh(stdscr);
    return;
  }
  wclear(stdscr);
  wrefresh(stdscr);  // the terminal cleared; the next frame is sent whole
  fullRedraw = true;
  if (lastScreen != nullptr) present(*lastScreen);
}

// Whether the window's size differs from what curses has; if so, curses
// takes the new one.
bool TerminalBackend::Impl::windowResized() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return false;
  }
  if (size.ws_row == LINES && size.ws_col == COLS) return false;
  resize_term(size.ws_row, size.ws_col);
  return true;
}

// The next key of the bytes read, without reading more (except the rest of
// a key whose first bytes came: each of its bytes follows the one before
// within the key window or the key ends there). Ctrl+Z suspends and Ctrl+L
// repaints on the way, undecodable bytes are dropped, and so are keys typed
// while the window is too small.
std::optional<Key> TerminalBackend::Impl::takeKey() {
  while (std::optional<DecodedInput> decoded = keys->next(std::chrono::steady_clock::now())) {
    switch (decoded->kind) {
      case DecodedInput::Kind::Incomplete: awaitMoreInput(keys->deadline()); break;
      case DecodedInput::Kind::Pressed:
        if (!tooSmall) return decoded->key;
        break;
      case DecodedInput::Kind::Suspend: suspend(); break;
      case DecodedInput::Kind::Repaint: repaint(); break;
      default: break;
    }
  }
  return std::nullopt;
}

// Reads what the terminal has (returning at once when it has nothing):
// the number of bytes, 0 for none (or the end of the input), -1 when
// interrupted. A failed read means the terminal is gone.
ssize_t TerminalBackend::Impl::readInput() {
  char buffer[ReadSize];
  const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (count > 0) {
    keys->add(std::string_view(buffer, static_cast<size_t>(count)), std::chrono::steady_clock::now());
    return count;
  }
  if (count == 0) return 0;
  if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return -1;
  endAsHangUp();
}

// Blocks until the terminal has input or a signal arrives, and reads the
// input. The terminal counts as gone only when it says so: a hang-up or
// error from poll(), the end of its input, or a failed read.
void TerminalBackend::Impl::waitForInput() {
  std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {signalWakeFd(), POLLIN, 0}}};
  nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  if (::poll(fds.data(), count, -1) < 0) return;  // interrupted: the caller looks again
  if (count == 2 && fds[1].revents != 0) {
    clearSignalWake();
    signalled = true;
  }
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) endAsHangUp();
  if ((fds[0].revents & POLLIN) != 0 && readInput() == 0) endAsHangUp();  // readable, but at its end
}

// Waits until `deadline` for more bytes of the key begun; says whether
// some came.
bool TerminalBackend::Impl::awaitMoreInput(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&in, 1, static_cast<int>(left.count()));
    if (ready < 0) continue;  // a signal: it is handled after this key
    if (ready == 0 || (in.revents & POLLIN) == 0) return false;
    if (readInput() > 0) return true;
  }
}

// After a signal woke the wait: an ending one ends the program; SIGTSTP
// suspends it; SIGCONT (after an outside SIGSTOP) paints the screen again;
// a new window size is taken.
void TerminalBackend::Impl::handleSignals() {
  endIfSignalled();
  if (!signalled) return;
  signalled = false;
  if (takeStopRequest()) {
    suspend();
  } else if (takeContinued()) {
    resume();
  } else if (windowResized()) {
    checkSize();
  }
}

// Ctrl+Z or SIGTSTP: the terminal as the shell had it, the job stopped;
// once continued, the program's terminal and the whole screen again.
void TerminalBackend::Impl::suspend() {
  send(leaving);
  if (!alternateScreen) send(filled("cup", LINES - 1, 0) + "\r\n");  // the prompt below the screen
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &shellMode);
  const WaitClock::time_point stopped = WaitClock::now();
  stopAsJob();
  suspendedFor += WaitClock::now() - stopped;
  resume();
}

// The program's terminal again after a stop: its line mode, screen and
// keypad mode, the window's size as it is now, and the whole screen drawn.
void TerminalBackend::Impl::resume() {
  takeContinued();
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &programMode);
  send(entering);
  windowResized();
  checkSize();
}

// Ctrl+L: the whole screen again (with the keypad's mode, which a terminal
// reset loses), or the request for a larger window.
void TerminalBackend::Impl::repaint() {
  send(withoutPadding(capability("smkx")));
  if (tooSmall) {
    checkSize();
    return;
  }
  fullRedraw = true;
  if (lastScreen != nullptr) present(*lastScreen);
}

// The terminal was closed: the program ends as on SIGHUP.
void TerminalBackend::Impl::endAsHangUp() {
  caughtSignal = SIGHUP;
  throw ProgramEnd{128 + SIGHUP, {}};
}

// Ends the program (unwinding normally) after SIGTERM, SIGHUP or SIGINT.
void TerminalBackend::Impl::endIfSignalled() {
  int sig = pendingEndSignal();
  if (sig == 0 || restored) return;
  caughtSignal = sig;
  throw ProgramEnd{128 + sig, {}};
}

TerminalBackend::TerminalBackend() : impl_(std::make_unique<Impl>()) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw std::runtime_error("needs a terminal (standard input and output must be a terminal)");
  }
  if (backendActive) throw std::logic_error("only one terminal backend at a time");
  impl_->start();
  backendActive = true;
}

TerminalBackend::~TerminalBackend() {
  restore();
  removeJobControlSignals();
  removeTerminalSignals();
  delscreen(impl_->curses);
  backendActive = false;
}

void TerminalBackend::present(const Screen& screen) { impl_->present(screen); }

Key TerminalBackend::waitKey(const Screen& screen) {
  if (impl_->restored) throw std::logic_error("key wait after the terminal was restored");
  for (;;) {
    impl_->handleSignals();
    impl_->present(screen);
    if (auto key = impl_->takeKey()) return *key;
    impl_->waitForInput();
  }
}

bool TerminalBackend::waitDevices(const Screen& screen, std::span<pollfd> fds,
                                  WaitClock::time_point& until) {
  if (impl_->restored) {
    pollDevices(fds, until);
    return false;
  }
  for (;;) {
    const WaitClock::duration suspended = impl_->suspendedFor;
    impl_->handleSignals();
    while (std::optional<Key> key = impl_->takeKey()) {
      if (*key == Key::ordinary(CtrlCCode)) return true;
    }
    until += impl_->suspendedFor - suspended;  // a stopped job's time is not the device's
    impl_->present(screen);
    std::vector<pollfd> all(fds.begin(), fds.end());
    all.push_back({STDIN_FILENO, POLLIN, 0});
    if (signalWakeFd() >= 0) all.push_back({signalWakeFd(), POLLIN, 0});
    pollDevices(all, until);
    std::copy_n(all.begin(), fds.size(), fds.begin());
    const pollfd& in = all[fds.size()];
    if (all.size() > fds.size() + 1 && all.back().revents != 0) {
      clearSignalWake();
      impl_->signalled = true;
    }
    if ((in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) impl_->endAsHangUp();
    if ((in.revents & POLLIN) != 0 && impl_->readInput() == 0) impl_->endAsHangUp();
    const bool ready = std::any_of(fds.begin(), fds.end(), [](const pollfd& f) { return f.revents != 0; });
    if (ready || WaitClock::now() >= until) return false;
  }
}

std::optional<Key> TerminalBackend::pollKey() {
  impl_->endIfSignalled();
  if (impl_->restored) return std::nullopt;
  if (impl_->keys->empty()) impl_->readInput();
  return impl_->takeKey();
}

void TerminalBackend::bell() {
  if (impl_->restored) return;
  beep();
}

void TerminalBackend::restore() {
  if (impl_->restored) return;
  impl_->restored = true;
  // Curses knows neither the colours nor the cursor that the frames left
  // set; its own cursor moves at the end are absolute.
  if (impl_->drawnRow > 0) {
    impl_->send(withoutPadding(capability("sgr0")) + withoutPadding(capability("Se")) +
                withoutPadding(capability("cnorm")));
  }
  endwin();
  disarmTerminalRestore();
}

int TerminalBackend::caughtSignal() const { return impl_->caughtSignal; }

bool TerminalBackend::usesAlternateScreen() const { return impl_->alternateScreen; }

}  // namespace tovak
