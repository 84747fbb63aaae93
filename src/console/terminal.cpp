#include "console/terminal.h"

// Only curses' functions, not its function-like macros (erase, clear,
// move...), which would clash with names in the program's headers.
#define NCURSES_NOMACROS
#include <curses.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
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

#include "console/frame_writer.h"
#include "console/terminal_glyphs.h"
#include "console/terminal_keys.h"
#include "console/terminal_signals.h"
#include "errors/error_codes.h"

namespace tovak {

namespace {

constexpr int EscapeDelayMs = 50;
// Wake-ups in a row with input said to be waiting but none to read, after
// which the terminal counts as gone (end of file on a closed terminal).
constexpr int EmptyWakeLimit = 100;
// The longest unknown control sequence read after an Esc.
constexpr size_t MaxSequenceLength = 16;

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

// The bytes that put the screen back: normal colours, the cursor shown, the
// keypad back in normal mode and the normal screen.
std::string restoreBytes() {
  std::string out;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"})
    out += withoutPadding(capability(name));
  return out;
}

// The curses key codes of the modified keys this terminal describes.
ModifiedKeyCodes findModifiedKeys() {
  ModifiedKeyCodes codes;
  for (const ModifiedKeyName& name : modifiedKeyNames()) {
    std::string sequence = capability(name.capability);
    if (sequence.empty()) continue;
    int code = key_defined(sequence.c_str());
    if (code > 0) codes.push_back({code, name.scanCode});
  }
  return codes;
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

}  // namespace

struct TerminalBackend::Impl {
  SCREEN* curses = nullptr;
  bool restored = false;
  bool alternateScreen = false;
  bool tooSmall = false;
  bool fullRedraw = true;
  bool foundNothing = false;  // the last read of a key found no input
  uint64_t drawnGeneration = 0;
  int drawnRow = 0;  // where the cursor was left, from 1; 0 before the first frame
  int drawnColumn = 0;
  const Screen* lastScreen = nullptr;
  int caughtSignal = 0;
  GlyphTable glyphs{};
  std::unique_ptr<FrameWriter> writer;
  ModifiedKeyCodes modified;

  void start();
  void present(const Screen& screen);
  void send(const std::string& bytes);
  void checkSize();
  std::optional<Key> nextKey(bool* readNothing = nullptr);
  bool readControlSequence(std::optional<Key>& key);
  bool waitForInput();
  void endIfSignalled();
  [[noreturn]] void endAsHangUp();
};

// Starts curses in the program's keyboard mode and notes what the terminal can do.
void TerminalBackend::Impl::start() {
  termios mode{};
  ::tcgetattr(STDIN_FILENO, &mode);
  bool utf8 = localeIsUtf8();
  curses = newterm(nullptr, stdout, stdin);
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
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  nodelay(stdscr, TRUE);  // reads never block; the wait is a poll()
  passOutputUnchanged();
  set_escdelay(EscapeDelayMs);
  scrollok(stdscr, FALSE);
  curs_set(1);
  alternateScreen = !capability("smcup").empty();
  glyphs = glyphTable(utf8);
  writer = std::make_unique<FrameWriter>(terminalCodes(glyphs));
  wrefresh(stdscr);  // curses' own screen, blank and up to date: reads never refresh it
  modified = findModifiedKeys();
  installTerminalSignals(restoreBytes(), mode);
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
  if (!changed && row == drawnRow && column == drawnColumn) return;
  send(writer->frame(screen, fullRedraw));
  drawnGeneration = screen.generation();
  fullRedraw = false;
  drawnRow = row;
  drawnColumn = column;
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

// The next key waiting, without blocking. Resizes are handled on the way;
// keys typed while the window is too small are dropped, and unknown control
// sequences are decoded here or skipped whole. `readNothing` tells whether
// no input at all was there.
std::optional<Key> TerminalBackend::Impl::nextKey(bool* readNothing) {
  for (bool first = true;; first = false) {
    wint_t ch = 0;
    int result = wget_wch(stdscr, &ch);
    if (readNothing != nullptr) *readNothing = first && result == ERR;
    foundNothing = result == ERR;
    if (result == ERR) return std::nullopt;
    if (result == KEY_CODE_YES && ch == KEY_RESIZE) {
      checkSize();
      continue;
    }
    if (tooSmall) continue;
    std::optional<Key> key;
    if (result == OK && ch == 27 && readControlSequence(key)) {
      if (key) return key;
      continue;
    }
    if ((key = decodeKey(result, ch, modified))) return key;
  }
}

// After an Esc: when a control sequence that curses did not know follows at
// once, reads it to its end, puts its key (if the program has one) in `key`
// and says so; otherwise leaves the input as it was.
bool TerminalBackend::Impl::readControlSequence(std::optional<Key>& key) {
  wint_t next = 0;
  int result = wget_wch(stdscr, &next);
  if (result == ERR) return false;
  if (result == KEY_CODE_YES) {
    ungetch(static_cast<int>(next));
    return false;
  }
  if (next != '[' && next != 'O') {
    unget_wch(static_cast<wchar_t>(next));
    return false;
  }
  char introducer = static_cast<char>(next);
  std::string body;
  while (body.size() < MaxSequenceLength && wget_wch(stdscr, &next) == OK && next < 0x80) {
    body += static_cast<char>(next);
    if (introducer == 'O' || endsControlSequence(next)) break;
  }
  key = decodeControlSequence(introducer, body);
  return true;
}

// Blocks until the terminal has input or a signal arrives; says whether the
// terminal has input.
bool TerminalBackend::Impl::waitForInput() {
  std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {signalWakeFd(), POLLIN, 0}}};
  nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  if (::poll(fds.data(), count, -1) < 0) return false;  // interrupted: the caller looks again
  if (count == 2 && fds[1].revents != 0) clearSignalWake();
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) endAsHangUp();
  return (fds[0].revents & POLLIN) != 0;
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
  removeTerminalSignals();
  delscreen(impl_->curses);
  backendActive = false;
}

void TerminalBackend::present(const Screen& screen) { impl_->present(screen); }

Key TerminalBackend::waitKey(const Screen& screen) {
  if (impl_->restored) throw std::logic_error("key wait after the terminal was restored");
  int emptyWakes = 0;
  // Right after a read that found nothing, curses holds no input: the wait
  // can begin at once, and a key or signal that came since ends it at once.
  bool look = !impl_->foundNothing;
  for (bool readable = false;; readable = impl_->waitForInput(), look = true) {
    impl_->endIfSignalled();
    impl_->present(screen);
    if (!look) continue;
    bool readNothing = false;
    if (auto key = impl_->nextKey(&readNothing)) return *key;
    emptyWakes = (readable && readNothing) ? emptyWakes + 1 : 0;
    if (emptyWakes > EmptyWakeLimit) impl_->endAsHangUp();
  }
}

std::optional<Key> TerminalBackend::pollKey() {
  impl_->endIfSignalled();
  if (impl_->restored) return std::nullopt;
  return impl_->nextKey();
}

void TerminalBackend::bell() {
  if (impl_->restored) return;
  beep();
}

void TerminalBackend::restore() {
  if (impl_->restored) return;
  impl_->restored = true;
  // Curses does not know the colours that the frames left set; its own
  // cursor moves at the end are absolute.
  if (impl_->drawnRow > 0) impl_->send(withoutPadding(capability("sgr0")));
  endwin();
  disarmTerminalRestore();
}

int TerminalBackend::caughtSignal() const { return impl_->caughtSignal; }

bool TerminalBackend::usesAlternateScreen() const { return impl_->alternateScreen; }

}  // namespace tovak
