#include "console/prompts.h"

#include "console/pages.h"
#include "errors/error_codes.h"
#include "text/cp437.h"
#include "text/strings.h"

namespace tovak {

namespace {

constexpr int BarFieldWidth = 78;
constexpr int HelpTop = 2;
constexpr int HelpBottom = 24;
const std::string ExtendedKey(1, '\0');

// The bar's glyphs as code page 437 bytes: left end, rule, right end.
struct BarGlyphs {
  std::string left = utf8ToCp437("╞");
  std::string rule = utf8ToCp437("═");
  std::string right = utf8ToCp437("╡");
};

// The glyphs, converted once.
const BarGlyphs& barGlyphs() {
  static const BarGlyphs glyphs;
  return glyphs;
}

// The left share of the fill: half the difference, an exact half going to
// the even neighbour.
int leftShare(int difference) {
  int lower = difference / 2;
  if (difference % 2 == 0) return lower;
  return lower % 2 == 0 ? lower : lower + 1;
}

// After Y at the exit box: the closing page, one key, a blank screen, the end.
[[noreturn]] void closeProgram(ConsoleSession& session) {
  TextConsole& console = session.console;
  console.resetPrintWindow();
  console.clearWindow();
  printPage(console, PageId::ClosingPage);
  session.lastKey = console.readKey();
  console.clearWindow();
  console.endProgram();
}

}  // namespace

// The text centred in `width` characters of the fill's first character; the
// left side takes the half rounded to even, the right side the rest.
std::string centreText(std::string_view text, int width, std::string_view fill) {
  int length = static_cast<int>(text.size());
  if (fill.empty() || length > width) {
    raiseError(ErrorCode::IllegalFunctionCall, "centring a status bar caption");
  }
  int left = leftShare(width - length);
  std::string centred(static_cast<size_t>(left), fill.front());
  centred += text;
  centred.append(static_cast<size_t>(width - length - left), fill.front());
  return centred;
}

// Draws the full-width bar of double rules with the caption in its middle,
// in reverse colours; cursor back where it was, colours normal.
void drawStatusBar(Screen& screen, int row, std::string_view caption) {
  int row0 = screen.cursorRow();
  int column0 = screen.cursorColumn();
  const BarGlyphs& glyphs = barGlyphs();
  std::string field = centreText(" " + std::string(caption) + " ", BarFieldWidth, glyphs.rule);
  screen.moveCursor(row, 1);
  screen.setColours(0, 7);
  screen.printText(glyphs.left);
  screen.printText(field);
  screen.printText(glyphs.right);
  screen.setColours(7, 0);
  screen.moveCursor(row0, column0);
}

// Reads one key for a one-key prompt, upper-cased; Esc goes through the exit
// confirmation and an extended key through the help page.
std::string readCommandKey(ConsoleSession& session) {
  session.lastTypedKey = session.console.readKey();
  std::string key = upperCase(session.lastTypedKey);
  session.lastKey = key;
  if (key == EscKey) {
    confirmExit(session);
    if (session.lastKey == "N") session.lastKey = EscKey;
    return session.lastKey;
  }
  if (key == ExtendedKey) {
    showHelp(session);
    session.lastKey = EscKey;
    return session.lastKey;
  }
  return key;
}

// Shows the help page rising from the bottom of rows 2 to 24 and waits for
// any key; leaves the window at rows 2 to 24, the cursor at row 3.
void showHelp(ConsoleSession& session) {
  TextConsole& console = session.console;
  console.setPrintWindow(HelpTop, 25);
  drawStatusBar(console, 25, "Press any key to continue");
  console.setPrintWindow(HelpTop, HelpBottom);
  console.moveCursor(HelpBottom, 1);
  console.printLine("");
  printPage(console, PageId::HelpPage);
  session.lastKey = console.readKey();
  console.setPrintWindow(HelpTop, 25);
  drawStatusBar(console, 25, "");
  console.setPrintWindow(HelpTop, HelpBottom);
  console.printLine("");
}

// Asks whether to leave: Y ends the program after the closing page; any
// other key is returned upper-cased, with the box moved up one row.
std::string confirmExit(ConsoleSession& session) {
  TextConsole& console = session.console;
  console.beep();
  console.clearWindow();
  console.moveCursor(7, 27);
  console.setColours(0, 7);
  printPage(console, PageId::ExitBox);
  console.setColours(7, 0);
  std::string key = upperCase(console.readKey());
  session.lastKey = key;
  if (key == "Y") closeProgram(session);
  console.moveCursor(24, 1);
  console.printLine("");
  return key;
}

// The table screen's box of one-key commands at row 2, column 50.
void showCommandBox(Screen& screen) {
  screen.moveCursor(2, 50);
  screen.setColours(0, 7);
  printPage(screen, PageId::CommandBox);
  screen.setColours(7, 0);
}

// The loading screen's introduction at the cursor, then five empty lines.
void showIntroPage(Screen& screen) {
  printPage(screen, PageId::IntroPage);
  for (int i = 0; i < 5; ++i) screen.printLine("");
}

// The note on precision shown while the catalogue loads.
void showPrecisionNote(Screen& screen) { printPage(screen, PageId::PrecisionNote); }

}  // namespace tovak
