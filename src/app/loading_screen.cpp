#include "app/loading_screen.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "catalogue/catalogue_open.h"
#include "console/line_entry.h"
#include "console/prompts.h"
#include "text/strings.h"

namespace tovak {

namespace {

constexpr std::string_view TitleCaption = "  T o v a k !    T o v a k !    T o v a k !  ";
constexpr std::string_view FilePromptCaption =
    " Press ENTER to load the file of units' names and values. Or Esc. ";
constexpr std::string_view ReadyCaption = "Press ENTER when ready (or F1 for Help screen).";
constexpr std::string_view DefaultFileName = "ZARADUZ";
const std::string EnterKey = "\r";

// Arms the trap, sets up the screen and draws the title bar.
void startScreen(Session& session) {
  TextConsole& console = session.console;
  session.trapArmed = true;
  console.setUpScreen();
  console.resetPrintWindow();
  drawStatusBar(console, 1, TitleCaption);
}

// The first key of the name as the key reader hands it back. A character
// without a glyph cannot begin a name: it beeps, as it would in the rest of
// the name, and the question waits for another key.
std::string readFirstKey(Session& session) {
  std::string key = readCommandKey(session);
  while (key.empty()) {
    session.console.beep();
    key = readCommandKey(session);
  }
  return key;
}

// Draws the title bar, the intro page and the file prompt, and returns the
// first key as the key reader hands it back.
std::string askFirstKey(Session& session) {
  TextConsole& console = session.console;
  startScreen(session);
  console.setPrintWindow(2, 25);
  console.moveCursor(4, 1);
  showIntroPage(console);
  console.beep();
  drawStatusBar(console, 25, FilePromptCaption);
  console.moveCursor(22, 1);
  console.printZoned("");
  console.printZoned("");
  console.printText("Data file: ");
  return readFirstKey(session);
}

// The file name: the default for Enter, else the first key and the typed
// rest. The first key shows upper-cased, but the name keeps it as it was
// typed, so that of two files differing in case the one typed is opened.
std::string askFileName(Session& session, const std::string& firstKey) {
  if (firstKey == EnterKey) return std::string(DefaultFileName);
  TextConsole& console = session.console;
  console.printText(firstKey);
  const std::string& typed = session.lastTypedKey;
  std::string name = (upperCase(typed) == firstKey ? typed : firstKey) + enterText(console, false);
  console.printLine("");
  return name;
}

// Opens the file (a name typed, or one the shell passed) and reads the
// catalogue under the precision note, one dot per category.
void loadFile(Session& session, const std::string& name, NameOrigin origin) {
  TextConsole& console = session.console;
  console.setPrintWindow(2, 25);
  console.clearWindow();
  console.setPrintWindow(2, 24);
  console.moveCursor(9, 1);
  openCatalogue(session.catalogueFile, name, session.catalogueDirs, origin);
  showPrecisionNote(console);
  console.printText(" Loading");
  loadCatalogue(session.catalogueFile, session.catalogue, [&console] { console.printText("."); });
}

// The beep, the ready prompt with its help hint, and the key that goes on.
void awaitReady(Session& session) {
  TextConsole& console = session.console;
  console.beep();
  console.resetPrintWindow();
  drawStatusBar(console, 25, ReadyCaption);
  console.moveCursor(1, 70);
  console.printText("F1=Help");
  readCommandKey(session);
  drawStatusBar(console, 25, "");
}

}  // namespace

void showLoadingScreen(Session& session) {
  // A catalogue named on the command line is loaded once, in place of the
  // question; should it fail, the trap brings the ordinary screen back.
  if (std::optional<std::string> named = std::exchange(session.startCatalogue, std::nullopt)) {
    startScreen(session);
    loadFile(session, *named, NameOrigin::Shell);
    awaitReady(session);
    return;
  }
  std::string firstKey;
  do {
    firstKey = askFirstKey(session);
  } while (firstKey == EscKey);
  loadFile(session, askFileName(session, firstKey), NameOrigin::Typed);
  awaitReady(session);
}

}  // namespace tovak
