#include "app/category_chooser.h"

#include <string>
#include <string_view>

#include "app/category_row.h"
#include "compute/table_amounts.h"
#include "console/prompts.h"
#include "text/convert_number.h"
#include "text/number_format.h"

namespace tovak {

namespace {

constexpr std::string_view Heading = "[  Categories  ]";
constexpr std::string_view ListCaption = "<SPACE> to Scroll, or Enter a Category Number";
constexpr std::string_view DigitCaption = "Press ENTER or a second digit";
constexpr std::string_view CountBefore = "Here are THE";
constexpr std::string_view CountAfter =
    "CATEGORIES OF MEASUREMENTS (Fundamental categories have '!!'):";
constexpr int RowsBeforeFirstWait = 17;

// Prints one piece of the list in reverse video from column 10 and ends the row.
void printBoxRow(TextConsole& console, const std::string& text) {
  console.moveToColumn(10);
  console.setColours(0, 7);
  console.printText(text);
  console.setColours(7, 0);
  console.printLine("");
}

// The count line, the top border, and the reset of the table state.
void drawTop(Session& session) {
  TextConsole& console = session.console;
  console.setPrintWindow(2, 2);
  console.clearWindow();
  console.setColours(0, 7);
  console.moveCursor(2, 32);
  console.printText(Heading);
  console.setColours(7, 0);
  drawStatusBar(console, 25, ListCaption);
  console.setPrintWindow(3, 24);
  session.table.enteredAmount = 1.0;
  startFirstShowing(session.table);
  session.table.mode = static_cast<int16_t>(TableMode::Measures);
  session.table.basisLine = 0;
  session.table.lineIndex = 0;
  console.moveCursor(24, 1);
  console.printLine("");
  console.printLine("");
  console.printText(CountBefore);
  console.printText(formatFreeNumber(session.catalogue.categoryCount));
  console.printLine(CountAfter);
  console.printLine("");
  printBoxRow(console, chooserTopBorder());
}

// Prints a row of the list at the cursor (column 10) in its pieces: the
// start, the number's free form, the tab to column 70, the right border.
// Written for speed (the interactive session's cost per key), a row whose
// free form ends before column 70 is printed as one item instead, which
// leaves the same screen: no piece starts a new row, and the number and
// borders hold no control code. `row` is room for the row's text.
void printRow(TextConsole& console, int16_t p, const CategoryEntry& entry, std::string& row) {
  row.clear();
  if (appendChooserRow(row, p, entry)) {
    console.printGlyphs(row);
    return;
  }
  appendChooserRowStart(row, p, entry);
  console.printGlyphs(row);
  console.printText(formatFreeNumber(p));
  console.tabTo(70);
  console.printText(chooserRowEnd());
}

// Draws the next row; true when it was the last one and the bottom border
// followed it. `row` is room for the row's text.
bool drawNextRow(Session& session, std::string& row) {
  TextConsole& console = session.console;
  console.drainKeys();
  int16_t p = ++session.table.lineIndex;
  const CategoryEntry& entry = session.catalogue.category(p);
  console.moveToColumn(10);
  console.setColours(0, 7);
  printRow(console, p, entry, row);
  console.setColours(7, 0);
  console.printLine("");
  if (entry.name != EndMark && p < session.catalogue.categoryCount) return false;
  printBoxRow(console, chooserBottomBorder());
  console.drainKeys();
  return true;
}

// The second key of a number; true when it made a number that was taken.
bool enterNumber(Session& session, const std::string& firstDigit) {
  TextConsole& console = session.console;
  console.resetPrintWindow();
  drawStatusBar(console, 25, DigitCaption);
  console.setPrintWindow(2, 24);
  console.moveCursor(24, 1);
  console.printZoned("");
  console.printZoned("");
  console.printText("Category Number: ");
  console.printText(firstDigit);
  std::string second = readCommandKey(session);
  if (second == EscKey) return false;
  console.printLine(second);
  double number = roundHalfEven(convertNumber(firstDigit + second));
  if (number < 1 || number > session.catalogue.categoryCount) return false;
  console.printLine("");
  console.printLine("");
  session.table.chosenNumber = static_cast<int16_t>(number);
  session.table.category = resolveCategory(session.catalogue, session.table.chosenNumber);
  return true;
}

// True for the keys "0" to "9".
bool isDigit(const std::string& key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

// The rows and the keys after one drawing of the top; true once a category
// was chosen, false when the screen is to be drawn again from its top.
bool listAndChoose(Session& session) {
  std::string row;  // the row's text, kept for the next row
  row.reserve(64);
  for (;;) {
    bool complete = drawNextRow(session, row);
    if (!complete && session.table.lineIndex < RowsBeforeFirstWait) continue;
    std::string key = readCommandKey(session);
    if (key == EscKey) return false;
    if (isDigit(key)) return enterNumber(session, key);
    if (session.catalogue.categoryCount <= session.table.lineIndex) return false;
  }
}

}  // namespace

void chooseCategory(Session& session) {
  do {
    drawTop(session);
  } while (!listAndChoose(session));
}

}  // namespace tovak
