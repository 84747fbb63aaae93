// How the bytes a terminal sends for its keys become the program's keys:
// ordinary characters in code page 437, or extended keys with their PC scan
// codes. The keypad's application strings (ESC O M, ESC O p ...) type the
// keypad's characters; then the terminal's own key strings (from its
// terminfo description) come; other xterm-style control sequences are
// decoded or skipped whole; an Esc that the same burst follows with a
// character is Alt plus that character; a character without a code page 437
// glyph is the unnamed key. Nothing here reads the terminal: the backend
// hands in the bytes (through KeyInput, which times them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace tovak {

// PC scan codes of the Alt combinations that no other key gives.
namespace ScanCode {
inline constexpr uint8_t AltEsc = 1, AltBackspace = 14, AltEnter = 28, AltSpace = 57,
                         AltTab = 165;
// Alt with a character that has no key of its own on a PC keyboard (an
// accented letter, say): an extended key all the same.
inline constexpr uint8_t AltOther = 255;
}  // namespace ScanCode

// A terminfo key capability the backend looks up ("kcuu1"), and the key it
// is (nothing for a key the program does not use, whose bytes are then
// skipped whole).
struct KeyCapability {
  const char* name;
  std::optional<Key> key;
};
// Every key capability the backend looks up.
const std::vector<KeyCapability>& keyCapabilities();

// The bytes one key of the terminal sends, and its key (nothing: skipped).
struct KeyString {
  std::string bytes;
  std::optional<Key> key;
};

// What the bytes at the front of the input stand for.
struct DecodedInput {
  enum class Kind : uint8_t {
    Pressed,     // a key: `key`
    Suspend,     // Ctrl+Z: suspend the program as a shell job
    Repaint,     // Ctrl+L: paint the whole screen again
    Skipped,     // bytes of no key (undecodable, or a key the program does not use)
    Incomplete,  // the start of something longer: wait for the rest of the burst
  };
  Kind kind = Kind::Skipped;
  size_t length = 0;  // bytes taken (0 when Incomplete)
  Key key{};
};

class KeyDecoder {
 public:
  // `keyStrings`: the terminal's key strings; `utf8`: characters are read
  // as UTF-8, otherwise in the current locale's encoding (mbrtowc).
  KeyDecoder(std::vector<KeyString> keyStrings, bool utf8);

  // Decodes the bytes at the front of `input` (not empty). `more`: further
  // bytes of the same burst may still come, so a prefix of something longer
  // is Incomplete; without it the prefix is decoded as it stands (a lone
  // Esc, Alt+[, the skipped start of a cut-off sequence).
  DecodedInput decode(std::string_view input, bool more) const;

 private:
  struct Match {
    size_t length = 0;  // of the longest key string the input starts with
    std::optional<Key> key;
    bool longerPossible = false;  // the input is a proper prefix of a key string
  };
  Match matchKeyString(std::string_view input) const;
  DecodedInput decodeEscape(std::string_view input, bool more) const;
  std::optional<DecodedInput> decodeSequence(std::string_view input, bool more) const;
  DecodedInput decodeText(std::string_view input, bool more) const;

  std::vector<KeyString> keyStrings_;
  bool startsKeyString_[256] = {};
  bool utf8_;
};

// One character read from the front of the input.
struct CharacterRead {
  enum class Status : uint8_t { Ok, Invalid, Incomplete };
  Status status = Status::Invalid;
  char32_t character = 0;
  size_t length = 0;  // bytes taken (the undecodable ones when Invalid)
};
// Reads a character as UTF-8 (strictly: no overlong forms, surrogates or
// code points past U+10FFFF), or in the locale's encoding.
CharacterRead readCharacter(std::string_view input, bool more, bool utf8);

// The ordinary key of a typed character (a Unicode code point), or the
// unnamed key when code page 437 has no glyph for it.
Key decodeCharacter(wint_t ch);

// The extended key of Alt plus a typed character: the scan code of the PC
// key that gives the character (letters and digits, the US layout's
// punctuation, Space, Backspace, Enter, Tab, Esc), ScanCode::AltOther for
// any other.
Key altKey(char32_t character);

// The key of an xterm-style control sequence: `introducer` is '[' or 'O',
// `body` the rest up to and including the final byte ("1;5D" is Ctrl+Left,
// "15;2~" Shift+F5). Gives nothing for a sequence of no key the program knows.
std::optional<Key> decodeControlSequence(char introducer, std::string_view body);

}  // namespace tovak
