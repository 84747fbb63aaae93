#include "console/line_entry.h"

#include "console/line_editor.h"

namespace tovak {

namespace {

// The "? " when asked for, then one edited line.
std::string readEntryLine(TextConsole& console, bool askMark) {
  if (askMark) console.printText("? ");
  return LineEditor(console).edit();
}

// Refuses an entry: "Redo from start" on its own line, ready for a new one.
void refuseEntry(TextConsole& console) {
  console.printLine("");
  console.printText("Redo from start");
  console.printLine("");
}

}  // namespace

// Reads a line until it converts to a text value.
std::string enterText(TextConsole& console, bool askMark) {
  for (;;) {
    std::string line = readEntryLine(console, askMark);
    if (std::optional<std::string> value = convertTextEntry(line)) return *value;
    refuseEntry(console);
  }
}

// Reads a line until it converts to a whole number from -32768 to 32767.
int16_t enterWholeNumber(TextConsole& console, bool askMark) {
  for (;;) {
    std::string line = readEntryLine(console, askMark);
    bool overflow = false;
    if (std::optional<int16_t> value = convertWholeNumberEntry(line, overflow)) return *value;
    if (overflow) {
      console.printLine("");
      console.printText("Overflow");
    }
    refuseEntry(console);
  }
}

}  // namespace tovak
