#include "console/line_editor.h"

#include <algorithm>
#include <string_view>

#include "errors/error_codes.h"

namespace tovak {

namespace {

constexpr uint8_t EnterCode = 13;
constexpr uint8_t BackspaceCode = 8;
constexpr uint8_t TabCode = 9;
constexpr uint8_t EscCode = 27;
constexpr uint8_t FirstPrintable = 32;
constexpr size_t TabStop = 8;
constexpr int RowWidth = ScreenColumns;

// A word is a run of letters and digits (the accented letters of code page
// 437 included).
bool isWordCharacter(char c) {
  auto code = static_cast<uint8_t>(c);
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z') || (code >= 128 && code <= 154) ||
         (code >= 160 && code <= 165);
}

// F1 to F12, which the entry ignores.
bool isFunctionKey(uint8_t scan) {
  return (scan >= ScanCode::F1 && scan <= ScanCode::F10) || scan == ScanCode::F11 ||
         scan == ScanCode::F12;
}

}  // namespace

// Starts an empty entry at the cursor (on the next row if a wrap is pending).
LineEditor::LineEditor(TextConsole& console) : console_(console) {
  if (console_.wrapPending()) console_.printLine("");
  startRow_ = console_.rawRow();
  startColumn_ = console_.rawColumn();
}

// Reads keys until Enter, then leaves the entry with a new line.
std::string LineEditor::edit() {
  console_.setCursorShown(true);
  while (!actOn(console_.readRawKey())) {
  }
  finish();
  return text_;
}

// Acts on one key; true when it is Enter. A character without a glyph
// cannot stand in the entry: it beeps and changes nothing.
bool LineEditor::actOn(Key key) {
  if (key.isUnnamed()) {
    console_.beep();
    return false;
  }
  if (key.isExtended()) {
    actOnExtended(key.code);
    return false;
  }
  if (key.code == EnterCode) return true;
  actOnCharacter(key.code);
  return false;
}

// An ordinary key: an editing control, Ctrl+C, or a character to type.
void LineEditor::actOnCharacter(uint8_t code) {
  switch (code) {
    case BackspaceCode: backspace(); break;
    case TabCode: typeTab(); break;
    case EscCode: eraseAll(); break;
    case CtrlCCode: breakOff();
    default:
      if (code >= FirstPrintable) {
        type(code);
      } else {
        console_.beep();
      }
  }
}

// An extended key: a move or an edit; F1 to F12 do nothing, others beep.
void LineEditor::actOnExtended(uint8_t scan) {
  switch (scan) {
    case ScanCode::Left: moveTo(position_ > 0 ? position_ - 1 : 0); break;
    case ScanCode::Right: moveTo(std::min(position_ + 1, text_.size())); break;
    case ScanCode::Home: moveTo(0); break;
    case ScanCode::End: moveTo(text_.size()); break;
    case ScanCode::CtrlLeft: moveTo(previousWordStart()); break;
    case ScanCode::CtrlRight: moveTo(nextWordStart()); break;
    case ScanCode::CtrlEnd: eraseFrom(position_, std::string::npos); break;
    case ScanCode::Del: eraseFrom(position_, 1); break;
    case ScanCode::Ins: insert_ = !insert_; break;
    default:
      if (!isFunctionKey(scan)) console_.beep();
  }
}

// Types one character at the edit position (over the one there, or pushing
// the rest right in insert mode); false, with a beep, when the entry is full.
bool LineEditor::type(uint8_t code) {
  bool lengthens = insert_ || position_ == text_.size();
  if (lengthens && text_.size() >= MaxEntryLength) {
    console_.beep();
    return false;
  }
  char c = static_cast<char>(code);
  if (lengthens) {
    text_.insert(position_, 1, c);
  } else {
    text_[position_] = c;
  }
  redrawFrom(position_++);
  return true;
}

// Types blanks up to the next entry position that is a multiple of 8.
void LineEditor::typeTab() {
  size_t count = TabStop - position_ % TabStop;
  for (size_t i = 0; i < count; ++i) {
    if (!type(' ')) return;
  }
}

// Deletes the character left of the edit position, or the one under it at
// the start of the entry.
void LineEditor::backspace() {
  if (position_ > 0) --position_;
  eraseFrom(position_, 1);
}

// Removes up to `count` characters from `index` on and shows the rest.
void LineEditor::eraseFrom(size_t index, size_t count) {
  if (index >= text_.size()) return;
  text_.erase(index, count);
  redrawFrom(index);
}

// Esc: the entry becomes empty and the cursor goes back to its start.
void LineEditor::eraseAll() {
  text_.clear();
  position_ = 0;
  redrawFrom(0);
}

// Moves the edit position and the cursor.
void LineEditor::moveTo(size_t index) {
  position_ = index;
  showCursorAt(position_);
}

// The start of the word before the edit position.
size_t LineEditor::previousWordStart() const {
  size_t i = position_;
  while (i > 0 && !isWordCharacter(text_[i - 1])) --i;
  while (i > 0 && isWordCharacter(text_[i - 1])) --i;
  return i;
}

// The start of the next word after the edit position, or the entry's end.
size_t LineEditor::nextWordStart() const {
  size_t i = position_;
  while (i < text_.size() && isWordCharacter(text_[i])) ++i;
  while (i < text_.size() && !isWordCharacter(text_[i])) ++i;
  return i;
}

// Ctrl+C: "*Break*" below the entry, then the end of the program.
void LineEditor::breakOff() {
  finish();
  console_.breakOff();
}

// Takes the new line that ends the entry, from the row of its last
// character as if the entry had just been printed.
void LineEditor::finish() {
  if (text_.empty()) {
    showCursorAt(0);
  } else {
    showCursorAt(text_.size() - 1);
    console_.printText(std::string_view(&text_.back(), 1));
  }
  console_.printLine("");
}

// Writes the entry again from `index` on, blanking cells it no longer uses,
// then puts the cursor at the edit position.
void LineEditor::redrawFrom(size_t index) {
  size_t end = std::max(text_.size(), drawn_);
  if (index < end) {
    showCursorAt(index);
    for (size_t i = index; i < end; ++i) {
      console_.printText(i < text_.size() ? std::string_view(&text_[i], 1) : " ");
    }
    // Printing may have scrolled the window: find the start from the last cell.
    startRow_ = console_.rawRow() - static_cast<int>((startColumn_ - 1 + end - 1) / RowWidth);
  }
  drawn_ = text_.size();
  showCursorAt(position_);
}

// Puts the cursor on the cell of `index`, scrolling the window first when
// that cell lies below it.
void LineEditor::showCursorAt(size_t index) {
  int row = rowOf(index);
  while (row > console_.windowBottom()) {
    console_.moveCursor(console_.windowBottom(), 1);
    console_.printLine("");
    --startRow_;
    --row;
  }
  if (row < console_.windowTop()) {
    console_.moveCursor(console_.windowTop(), 1);
    return;
  }
  console_.moveCursor(row, columnOf(index));
}

// The row of the entry's character `index` (the start row counts from its
// start column; each further 80 characters take one more row).
int LineEditor::rowOf(size_t index) const {
  return startRow_ + static_cast<int>((startColumn_ - 1 + index) / RowWidth);
}

// The column of the entry's character `index`.
int LineEditor::columnOf(size_t index) const {
  return static_cast<int>((startColumn_ - 1 + index) % RowWidth) + 1;
}

}  // namespace tovak
