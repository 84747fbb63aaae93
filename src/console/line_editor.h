// The editing half of the typed line entry: one line typed and edited at the
// cursor until Enter. An entry that reaches column 80 goes on at the start of
// the next row, scrolling the window as printing does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/keys.h"
#include "console/text_console.h"

namespace tovak {

inline constexpr size_t MaxEntryLength = 255;

class LineEditor {
 public:
  // Starts an empty entry at the cursor (on the next row if a wrap is pending).
  explicit LineEditor(TextConsole& console);
  // Reads keys until Enter, then takes a new line below the entry and
  // returns the text. Ctrl+C shows "*Break*" and ends the program.
  std::string edit();

 private:
  bool actOn(Key key);
  void actOnCharacter(uint8_t code);
  void actOnExtended(uint8_t scan);
  bool type(uint8_t code);
  void typeTab();
  void backspace();
  void eraseFrom(size_t index, size_t count);
  void eraseAll();
  void moveTo(size_t index);
  size_t previousWordStart() const;
  size_t nextWordStart() const;
  [[noreturn]] void breakOff();
  void finish();

  void redrawFrom(size_t index);
  void showCursorAt(size_t index);
  int rowOf(size_t index) const;
  int columnOf(size_t index) const;

  TextConsole& console_;
  std::string text_;
  size_t position_ = 0;
  bool insert_ = false;
  int startRow_ = 1;
  int startColumn_ = 1;
  size_t drawn_ = 0;  // cells of the screen the entry occupies now
};

}  // namespace tovak
