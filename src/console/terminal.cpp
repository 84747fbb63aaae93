#include "console/terminal.h"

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
#include <functional>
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
#include "console/terminfo.h"
#include "errors/error_codes.h"
#include "errors/exit_status.h"

namespace tovak {

namespace {

// Bytes taken from the terminal in one read.
constexpr size_t ReadSize = 4096;
// Ctrl+C, which ends the program while the window is too small.
// How often a background job that cannot be stopped looks whether it is in
// the foreground again.
constexpr int ForegroundCheckMs = 200;

// The terminfo colour (ANSI order) of each PC palette colour 0-7.
constexpr std::array<int, 8> AnsiColour{0, 4, 2, 6, 1, 5, 3, 7};

// The program's line mode, made from the shell's: keys one at a time as they
// come, without echo, signals or translation (Ctrl+C, Ctrl+Z, Enter and the
// flow-control keys are bytes like others), and a read that returns at once
// with what is there (none included), so the discard of keys typed ahead
// takes one read and the wait for a key is a poll(), which tells a closed
// terminal. The frames hold no new lines or tabs for the driver to
// translate, and a driver that leaves output alone takes it in bulk.
termios programModeFrom(const termios& shell) {
  termios mode = shell;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  return mode;
}

// The cursor's style back to the terminal's own default: the DECSCUSR form
// with 0 where the terminal takes that form (its `Se` may name one style
// instead, xterm's a steady block), else `Se`.
std::string cursorStyleReset(const Terminfo& info) {
  if (info.text("Ss").empty()) return "";
  if (info.filled("Ss", 3) == "\x1b[3 q") return "\x1b[0 q";
  return info.text("Se");
}

// The bytes that put the screen back, after the cursor was placed: the
// cursor shown in the terminal's own style, the keypad back in normal mode
// and the normal screen.
std::string restoreBytes(const Terminfo& info) {
  return cursorStyleReset(info) + info.text("cnorm") + info.text("rmkx") + info.text("rmcup");
}

// The bytes that take the terminal for the program: its screen and the
// keypad's application mode, which the key strings describe.
std::string enterBytes(const Terminfo& info) { return info.text("smcup") + info.text("smkx"); }

// The strings this terminal sends for its keys.
std::vector<KeyString> terminalKeyStrings(const Terminfo& info) {
  std::vector<KeyString> strings;
  for (const KeyCapability& key : keyCapabilities()) {
    std::string bytes = info.text(key.name);
    if (!bytes.empty()) strings.push_back({std::move(bytes), key.key});
  }
  return strings;
}

// Whether the user asks for no colour: NO_COLOR set and not empty.
bool noColourWanted() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

// Whether the frames can set colours: the terminal has eight or more and
// sets foreground and background the ANSI way, and the user wants them.
bool coloursWanted(const Terminfo& info) {
  return !noColourWanted() && info.number("colors") >= 8 && !info.text("setaf").empty() &&
         !info.text("setab").empty();
}

// How the frames show the colour pairs on this terminal.
struct ColourScheme {
  bool colour = false;         // the PC colours, else reverse video for any background
  bool normalIsDefault = false;  // normal colours are the terminal's own
  bool bright = false;         // 16 colours: bright foregrounds as such, else bold
};

// The sequence that shows `colours` from any state: attributes off, then the
// PC colour pair (bright foregrounds as bold where the terminal has only
// eight colours), or reverse video for any background without colours.
// Where the scheme says so, the normal pair is the terminal's default
// colours alone.
std::string colourCodes(const Terminfo& info, const ColourScheme& scheme, Colours colours) {
  const int fg = colours.foreground & 15, bg = colours.background & 7;
  std::string out = info.text("sgr0");
  if (!scheme.colour) return out + (bg != 0 ? info.text("rev") : "");
  if (scheme.normalIsDefault && colours == Colours{}) return out;
  if (fg >= 8 && !scheme.bright) out += info.text("bold");
  const int foreground = AnsiColour[fg & 7] + (fg >= 8 && scheme.bright ? 8 : 0);
  return out + info.filled("setaf", foreground) + info.filled("setab", AnsiColour[bg]);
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

// The ANSI cursor move ESC [ row ; column H, rows and columns from 1.
std::string ansiMove(int row, int column) {
  std::string move = "\x1b[";
  move += std::to_string(row);
  move += ';';
  move += std::to_string(column);
  move += 'H';
  return move;
}

// Whether this terminal's `cup` is the ANSI form (as almost every
// terminal's is): the frame writer then makes its moves itself. Filling
// `cup` in through the terminfo library took about 3 µs a move, some 3 ms
// of the CPU time of a session that shows every table once. Checked at the
// corners and in the middle.
bool ansiMoves(const Terminfo& info) {
  bool ansi = true;
  for (auto [row, column] : {std::pair{1, 1}, {25, 80}, {12, 7}, {3, 64}})
    ansi = ansi && info.filled("cup", row - 1, column - 1) == ansiMove(row, column);
  return ansi;
}

// What the frame writer needs from this terminal. Without colours (the
// terminal has none, or NO_COLOR asks for none) the reverse pair is the
// terminal's reverse video and the normal pair its default colours. A
// terminal that clears in its default colours only (no `bce`) shows the
// normal pair in those too, so that a clear leaves the cells blank in it
// and the blanks need not be written one by one.
TerminalCodes terminalCodes(const Terminfo& info, const GlyphTable& glyphs) {
  ColourScheme scheme;
  scheme.colour = coloursWanted(info);
  scheme.normalIsDefault = !info.flag("bce");
  scheme.bright = info.number("colors") >= 16;
  TerminalCodes codes;
  codes.ansiMoves = ansiMoves(info);
  codes.moveTo = [&info](int row, int column) { return info.filled("cup", row - 1, column - 1); };
  codes.colours = [&info, scheme](Colours colours) { return colourCodes(info, scheme, colours); };
  codes.clearScreen = info.text("clear");
  codes.resetColours = info.text("sgr0");
  codes.moveNeedsReset = !info.flag("msgr");
  codes.lastCellWraps = info.flag("am") && !info.flag("xenl");
  codes.insertCharacter = !info.text("ich1").empty() ? info.text("ich1") : info.filled("ich", 1);
  if (!info.text("smir").empty() && !info.text("rmir").empty()) {
    codes.enterInsertMode = info.text("smir");
    codes.exitInsertMode = info.text("rmir");
  }
  codes.glyphs = glyphBytes(glyphs);
  codes.hideCursor = info.text("civis");
  // The cursor shown as a blinking underline, like a PC's, where the
  // terminal can set the cursor's style.
  codes.showCursor = info.text("cnorm") + info.filled("Ss", 3);
  return codes;
}

// The window's size from the terminal driver; nothing when it does not know.
std::optional<std::pair<int, int>> driverWindowSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return std::pair<int, int>{size.ws_col, size.ws_row};
}

bool backendActive = false;

}  // namespace

std::string windowTooSmallText(int columns, int rows) {
  return "Please make the window at least " + std::to_string(ScreenColumns) + " columns by " +
         std::to_string(WindowRowsLeast) + " rows (it is " + std::to_string(columns) + " by " +
         std::to_string(rows) + ").";
}

struct TerminalBackend::Impl {
  std::unique_ptr<Terminfo> info;
  bool restored = false;
  bool alternateScreen = false;
  bool tooSmall = false;
  bool fullRedraw = true;
  bool frameShown = false;  // the last frame reached the window whole
  bool signalled = false;   // the wait woke for a signal: look at the window's size
  int columns = 0;  // the window's size, 0 before it is known
  int rows = 0;
  int requestRows = 0;  // the rows the request for a larger window takes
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
  std::string emergencyLeaving;  // the same with the colours reset first
  std::string entering;   // enterBytes()
  WaitClock::duration suspendedFor{};  // in all, while stopped as a job
  std::string bellBytes;

  void start();
  void present(const Screen& screen);
  void send(std::string_view bytes);
  bool readWindowSize();
  void fitWindow();
  void showSizeRequest();
  std::string cursorBelowScreen() const;
  void handBack();
  std::optional<Key> takeKey();
  ssize_t readInput();
  void waitForInput();
  bool awaitMoreInput(std::chrono::steady_clock::time_point deadline);
  void handleSignals();
  void suspend();
  void awaitForeground(bool handedBack);
  void takeBack();
  void repaint();
  void endIfSignalled();
  [[noreturn]] void endLeavingTerminal(int sig);
  [[noreturn]] void endAsHangUp();
};

// Reads the terminal's description, notes what it can do, and takes the
// terminal: the program's line mode, its screen and the keypad's mode.
// Nothing reaches the terminal before its description has been found usable.
void TerminalBackend::Impl::start() {
  const char* term = std::getenv("TERM");
  info = std::make_unique<Terminfo>(term != nullptr ? term : "", STDOUT_FILENO);
  if (info->text("cup").empty()) {
    // A terminal that cannot place the cursor would run every frame together.
    throw std::runtime_error(std::string("cannot use the terminal type \"") + term +
                             "\": it cannot place the cursor");
  }
  const bool utf8 = localeIsUtf8();
  ::tcgetattr(STDIN_FILENO, &shellMode);
  programMode = programModeFrom(shellMode);
  alternateScreen = !info->text("smcup").empty();
  glyphs = glyphTable(utf8);
  writer = std::make_unique<FrameWriter>(terminalCodes(*info, glyphs));
  keys = std::make_unique<KeyInput>(KeyDecoder(terminalKeyStrings(*info), utf8));
  leaving = restoreBytes(*info);
  emergencyLeaving = info->text("sgr0") + leaving;
  entering = enterBytes(*info);
  bellBytes = info->text("bel");
  if (bellBytes.empty()) bellBytes = info->text("flash");
  if (!readWindowSize()) {
    columns = info->number("cols") > 0 ? info->number("cols") : ScreenColumns;
    rows = info->number("lines") > 0 ? info->number("lines") : WindowRowsWanted;
  }
  installTerminalSignals(emergencyLeaving, shellMode);
  installJobControlSignals();
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &programMode);
  send(entering);
  fitWindow();
}

// Sends what changed in the model (or all of it after a clear) and puts the
// cursor where the model has it; nothing when neither changed.
void TerminalBackend::Impl::present(const Screen& screen) {
  lastScreen = &screen;
  if (restored || tooSmall) return;
  const bool changed = fullRedraw || screen.generation() != drawnGeneration;
  const int row = screen.cursorRow(), column = screen.cursorColumn();
  const bool shown = screen.cursorShown();
  if (!changed && row == drawnRow && column == drawnColumn && shown == drawnCursorShown) return;
  frameShown = true;  // unless the terminal is gone
  send(writer->frame(screen, fullRedraw));
  drawnGeneration = screen.generation();
  fullRedraw = false;
  drawnRow = row;
  drawnColumn = column;
  drawnCursorShown = shown;
}

// Writes bytes to the terminal whole.
void TerminalBackend::Impl::send(std::string_view bytes) {
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t done = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (done > 0) {
      rest.remove_prefix(static_cast<size_t>(done));
    } else if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&out, 1, -1);  // a terminal set non-blocking: wait until it takes more
    } else if (done == 0 || errno != EINTR) {
      frameShown = false;
      return;  // the terminal is gone; the next wait for a key ends the program
    }
  }
}

// Takes the window's size from the driver; whether it changed.
bool TerminalBackend::Impl::readWindowSize() {
  const auto size = driverWindowSize();
  if (!size || (size->first == columns && size->second == rows)) return false;
  columns = size->first;
  rows = size->second;
  return true;
}

// After a size change: a window of 80 x 25 or more shows the whole screen at
// its top left, one of exactly 24 rows its rows 2 to 25; a smaller one only
// the request for a larger window. The next frame is sent whole.
void TerminalBackend::Impl::fitWindow() {
  tooSmall = columns < ScreenColumns || rows < WindowRowsLeast;
  fullRedraw = true;
  if (tooSmall) {
    showSizeRequest();
    return;
  }
  writer->showFrom(rows < WindowRowsWanted ? 2 : 1);
  writer->lastCellEndsWindow(columns == ScreenColumns && rows <= WindowRowsWanted);
}

// The request for a larger window, alone, from the top left, in the
// terminal's own colours and with the cursor hidden.
void TerminalBackend::Impl::showSizeRequest() {
  const std::string text = windowTooSmallText(columns, rows);
  requestRows = static_cast<int>((text.size() + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
  frameShown = false;
  drawnRow = 0;
  send(info->text("sgr0") + info->text("civis") + info->text("clear") + text);
}

// The cursor at the start of the row below what the window shows (the top
// left when it shows nothing), so that what comes after it (the shell's
// prompt, the report) leaves the screen readable; at the window's bottom
// row the window scrolls up one row.
std::string TerminalBackend::Impl::cursorBelowScreen() const {
  const int used = tooSmall ? requestRows : writer->lastUsedRow();
  if (used < rows) return info->filled("cup", used, 0);
  return info->filled("cup", rows - 1, 0) + "\r\n";
}

// The terminal as the shell had it: colours, the cursor below the program's
// screen in the terminal's own style (where the screen stays: without an
// alternate screen, or one the terminal was told not to use), the keypad,
// the normal screen and the line mode. The handlers leave the terminal
// alone from here on.
void TerminalBackend::Impl::handBack() {
  send(info->text("sgr0") + cursorBelowScreen() + leaving);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &shellMode);
  disarmTerminalRestore();
}

// The next key of the bytes read, without reading more (except the rest of
// a key whose first bytes came: each of its bytes follows the one before
// within the key window or the key ends there). Ctrl+Z suspends and Ctrl+L
// repaints on the way, undecodable bytes are dropped, and so are keys typed
// while the window is too small, but Ctrl+C, which then ends the program.
std::optional<Key> TerminalBackend::Impl::takeKey() {
  while (std::optional<DecodedInput> decoded = keys->next(std::chrono::steady_clock::now())) {
    switch (decoded->kind) {
      case DecodedInput::Kind::Incomplete: awaitMoreInput(keys->deadline()); break;
      case DecodedInput::Kind::Pressed:
        if (!tooSmall) return decoded->key;
        if (decoded->key == Key::ordinary(CtrlCCode)) throw ProgramEnd{ExitStatus::Break, {}};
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

// After a signal woke the wait: SIGCONT (after an outside SIGSTOP) waits
// for the foreground and paints the screen again; an ending signal ends the
// program; SIGTSTP suspends it; a new window size is taken.
void TerminalBackend::Impl::handleSignals() {
  if (takeContinued() && !restored) {
    awaitForeground(false);
    if (pendingEndSignal() == 0) takeBack();
  }
  endIfSignalled();
  if (!signalled) return;
  signalled = false;
  if (takeStopRequest()) {
    suspend();
  } else if (readWindowSize()) {
    fitWindow();
  }
}

// Ctrl+Z or SIGTSTP: the terminal as the shell had it, the job stopped;
// once continued in the foreground, the program's terminal and the whole
// screen again.
void TerminalBackend::Impl::suspend() {
  handBack();
  const WaitClock::time_point stopped = WaitClock::now();
  stopAsJob();
  awaitForeground(true);
  suspendedFor += WaitClock::now() - stopped;
  takeBack();
}

// Returns once the program is in the terminal's foreground, stopping the
// job again while it is continued in the background; it never touches the
// terminal's modes from there. An ending signal that came meanwhile ends
// the program at once, leaving the terminal as the shell has it, when the
// terminal was handed back (`handedBack`) or is the shell's now.
void TerminalBackend::Impl::awaitForeground(bool handedBack) {
  for (;;) {
    const bool owned = ownsTerminal();
    const int sig = pendingEndSignal();
    if (sig != 0 && (handedBack || !owned)) endLeavingTerminal(sig);
    if (owned) return;
    if (!stopForTerminal()) awaitSignal(ForegroundCheckMs);  // no shell would continue it
  }
}

// The program's terminal again after a stop: its line mode, screen and
// keypad mode, the window's size as it is now, and the whole screen drawn.
void TerminalBackend::Impl::takeBack() {
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &programMode);
  armTerminalRestore();
  send(entering);
  readWindowSize();
  fitWindow();
  if (!tooSmall && lastScreen != nullptr) present(*lastScreen);
}

// Ctrl+L: the whole screen again (with the keypad's mode, which a terminal
// reset loses), or the request for a larger window.
void TerminalBackend::Impl::repaint() {
  send(info->text("smkx"));
  fitWindow();
  if (!tooSmall && lastScreen != nullptr) present(*lastScreen);
}

// The terminal was closed: the program ends as on SIGHUP.
void TerminalBackend::Impl::endAsHangUp() {
  caughtSignal = SIGHUP;
  throw ProgramEnd{ExitStatus::bySignal(SIGHUP), {}};
}

// Ends the program (unwinding normally) after an ending signal; in the
// background, without touching the terminal.
void TerminalBackend::Impl::endIfSignalled() {
  const int sig = pendingEndSignal();
  if (sig == 0 || restored) return;
  if (!ownsTerminal()) endLeavingTerminal(sig);
  caughtSignal = sig;
  throw ProgramEnd{ExitStatus::bySignal(sig), {}};
}

// Ends the program after `sig`, the terminal left as it is (the shell's).
void TerminalBackend::Impl::endLeavingTerminal(int sig) {
  restored = true;
  disarmTerminalRestore();
  caughtSignal = sig;
  throw ProgramEnd{ExitStatus::bySignal(sig), {}};
}

TerminalBackend::TerminalBackend() : impl_(std::make_unique<Impl>()) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw std::runtime_error("needs a terminal (standard input and output must be a terminal)");
  }
  if (backendActive) throw std::logic_error("only one terminal backend at a time");
  backendActive = true;
  try {
    impl_->start();
  } catch (...) {
    removeJobControlSignals();
    removeTerminalSignals();
    backendActive = false;
    throw;
  }
}

TerminalBackend::~TerminalBackend() {
  restore();
  removeJobControlSignals();
  removeTerminalSignals();
  backendActive = false;
}

void TerminalBackend::present(const Screen& screen) {
  if (takeContinued() && !impl_->restored) {
    // Continued after an outside stop, maybe in the background: nothing is
    // drawn before the program has the terminal again.
    impl_->awaitForeground(false);
    if (pendingEndSignal() == 0) impl_->takeBack();
  }
  impl_->present(screen);
}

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
    const bool ready =
        std::any_of(fds.begin(), fds.end(), [](const pollfd& f) { return f.revents != 0; });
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
  impl_->send(impl_->bellBytes);
}

void TerminalBackend::restore() {
  if (impl_->restored) return;
  impl_->restored = true;
  impl_->lastScreen = nullptr;
  if (ownsTerminal()) {
    impl_->handBack();
  } else {
    disarmTerminalRestore();  // a background job leaves the shell's terminal alone
  }
}

int TerminalBackend::caughtSignal() const { return impl_->caughtSignal; }

bool TerminalBackend::lastFrameStays() const {
  return !impl_->alternateScreen && impl_->frameShown && !impl_->tooSmall;
}

}  // namespace tovak
