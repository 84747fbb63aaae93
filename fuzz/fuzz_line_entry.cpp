// libFuzzer entry: the typed line entry. The conversions of any line never
// fail, a text value is a piece of the line, and a whole number is refused or
// taken consistently. Then the same bytes, read as keys, edit an entry on a
// headless console from a chosen print window and cursor: it ends in Enter,
// in "*Break*" or when the keys run out, never in an error; the cursor stays
// in the window, and a finished entry in a window that holds it shows on the
// screen exactly as it is returned.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/headless.h"
#include "console/line_editor.h"
#include "console/line_entry.h"
#include "console/text_console.h"
#include "errors/error_codes.h"
#include "fuzz_support.h"

namespace {

using namespace tovak;

using tovak::fuzz::require;

// The extended keys the entry knows, and some it beeps at.
constexpr uint8_t ExtendedKeys[] = {
    ScanCode::Left,     ScanCode::Right,     ScanCode::Home,    ScanCode::End,
    ScanCode::CtrlLeft, ScanCode::CtrlRight, ScanCode::CtrlEnd, ScanCode::Del,
    ScanCode::Ins,      ScanCode::F1,        ScanCode::Up,      ScanCode::Down,
    ScanCode::PgUp,     ScanCode::PgDn,      ScanCode::F12,     45 /* Alt+X */};

// The key a byte stands for: 0xF0 and up are extended keys, 0 is Enter,
// every other byte the ordinary key of that code.
Key keyFor(uint8_t byte) {
  if (byte >= 0xF0) return Key::extended(ExtendedKeys[byte - 0xF0]);
  return Key::ordinary(byte == 0 ? 13 : byte);
}

// The conversions of the whole input as one line.
void checkConversions(std::string_view line) {
  const std::optional<std::string> text = convertTextEntry(line);
  if (text) require(line.find(*text) != std::string_view::npos);
  bool overflow = false;
  const std::optional<int16_t> number = convertWholeNumberEntry(line, overflow);
  require(!(number && overflow));
  require(!number || text);  // a number is a text value too
}

// The print window and the cursor an entry starts from: the window's top
// row and height, then the cursor's row (inside the window, or row 25) and
// column.
void placeCursor(TextConsole& console, const uint8_t* header) {
  const int top = 1 + header[0] % ScreenRows;
  const int bottom = top + header[1] % (ScreenRows + 1 - top);
  console.setPrintWindow(top, bottom);
  const int rows = bottom - top + 1 + (bottom < ScreenRows ? 1 : 0);
  const int row = top + header[2] % rows;
  console.moveCursor(row > bottom ? ScreenRows : row, 1 + header[3] % ScreenColumns);
}

// The rows an entry of the longest length takes when it starts in column 80.
constexpr int LongestEntryRows = 5;

// True when the entry can be read back from the screen after Enter: it starts
// inside a window tall enough to hold all of it, so no part of it scrolls
// above the window while it is edited. (The program's entries all run in
// windows of more than 20 rows; in a shorter window the part of an entry that
// scrolled away is not redrawn where it belongs.)
bool readableFrom(const TextConsole& console, int startRow) {
  return startRow >= console.windowTop() && startRow <= console.windowBottom() &&
         console.windowBottom() - console.windowTop() + 1 >= LongestEntryRows;
}

// After Enter: the cursor is at column 1 under the entry's last row; the
// entry's characters stand in the cells before it, as far as the window keeps
// them, and the rest of its last row is blank (the screen started blank).
void checkShownEntry(const TextConsole& console, const std::string& text, int startColumn) {
  require(console.cursorColumn() == 1);
  if (text.empty()) return;
  const int lastRow = console.cursorRow() - 1;
  const size_t last = static_cast<size_t>(startColumn - 1) + text.size() - 1;
  if (lastRow < console.windowTop()) return;
  for (int column = static_cast<int>(last % ScreenColumns) + 2; column <= ScreenColumns; ++column) {
    require(console.cell(lastRow, column).code == ' ');
  }
  for (size_t i = text.size(); i-- > 0;) {
    const size_t cell = static_cast<size_t>(startColumn - 1) + i;
    const int row = lastRow - static_cast<int>(last / ScreenColumns - cell / ScreenColumns);
    if (row < console.windowTop()) return;
    const int column = static_cast<int>(cell % ScreenColumns) + 1;
    require(console.cell(row, column).code == static_cast<uint8_t>(text[i]));
  }
}

// The bytes before the keys: four for the window and the cursor, one for
// the kind of entry (an edited line, a text, a whole number; the "? " mark).
constexpr size_t HeaderSize = 5;

// One edited entry over the keys; checks how it ends.
void editEntry(const uint8_t* data, size_t size) {
  if (size < HeaderSize) return;
  HeadlessBackend backend;
  TextConsole console(backend);
  placeCursor(console, data);
  const uint8_t mode = data[4];
  for (size_t i = HeaderSize; i < size; ++i) backend.push(keyFor(data[i]));
  const int startRow = console.cursorRow();
  const int startColumn = console.cursorColumn();
  const bool readable = readableFrom(console, startRow);
  try {
    switch (mode % 3) {
      case 0: {
        const std::string text = LineEditor(console).edit();
        require(text.size() <= MaxEntryLength);
        if (readable) checkShownEntry(console, text, startColumn);
        break;
      }
      case 1: (void)enterText(console, (mode & 4) != 0); break;
      case 2: (void)enterWholeNumber(console, (mode & 4) != 0); break;
    }
  } catch (const ScriptExhausted&) {
    // The keys ran out before an accepted entry.
  } catch (const ProgramEnd& end) {
    require(end.status == ExitStatus::Break && end.report.size() == 1 && end.report[0] == "*Break*");
  }
  require(console.rawColumn() >= 1 && console.rawColumn() <= ScreenColumns);
  require((console.rawRow() >= console.windowTop() && console.rawRow() <= console.windowBottom()) ||
          console.rawRow() == ScreenRows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkConversions(std::string_view(reinterpret_cast<const char*>(data), size));
  editEntry(data, size);
  return 0;
}
