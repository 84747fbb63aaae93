// How the terminal's keys, as ncurses' get_wch reports them, become the
// program's keys: ordinary characters in code page 437, or extended keys
// with their PC scan codes.
#pragma once

#include <cstdint>
#include <cwchar>
#include <optional>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace tovak {

// A key code that ncurses assigns at run time (to a terminal's modified
// cursor keys such as Ctrl+Left), and the scan code it stands for.
struct ModifiedKeyCode {
  int cursesCode;
  uint8_t scanCode;
};
using ModifiedKeyCodes = std::vector<ModifiedKeyCode>;

// A terminfo key name of a modified key ("kLFT5" = Ctrl+Left) and its PC scan code.
struct ModifiedKeyName {
  const char* capability;
  uint8_t scanCode;
};
// The modified keys looked up in the terminal's description at start-up.
const std::vector<ModifiedKeyName>& modifiedKeyNames();

// One result of get_wch: `getResult` is OK for a character and KEY_CODE_YES
// for a function key; `ch` is the character or the key code. Gives nothing
// for a key the program does not use (and for KEY_RESIZE, which the backend
// handles itself).
std::optional<Key> decodeKey(int getResult, wint_t ch, const ModifiedKeyCodes& modified = {});

// The ordinary key of a typed character (a Unicode code point), or nothing
// when code page 437 has no such character.
std::optional<Key> decodeCharacter(wint_t ch);

// Whether `c` ends a control sequence that began with ESC [ (its final byte).
bool endsControlSequence(wint_t c);

// The key of a control sequence that ncurses did not recognise, in the
// xterm encoding: `introducer` is '[' or 'O', `body` the rest up to and
// including the final byte ("1;5D" is Ctrl+Left, "15;2~" Shift+F5).
// Gives nothing for a sequence of no key the program knows.
std::optional<Key> decodeControlSequence(char introducer, std::string_view body);

}  // namespace tovak
