// Keys as the program sees them: an ordinary character or an extended key
// with its PC scan code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovak {

// A key: an ordinary character, an extended key, or a character typed that
// code page 437 has no glyph for (an emoji, a combining accent), which is a
// key all the same but gives no character the program could show or keep.
struct Key {
  enum class Kind : uint8_t { Ordinary, Extended, Unnamed };
  Kind kind = Kind::Ordinary;
  uint8_t code = 0;  // character code 1-255, the scan code of an extended key, 0 when unnamed

  static Key ordinary(uint8_t c) { return {Kind::Ordinary, c}; }
  static Key extended(uint8_t scan) { return {Kind::Extended, scan}; }
  static Key unnamed() { return {Kind::Unnamed, 0}; }
  bool isExtended() const { return kind == Kind::Extended; }
  bool isUnnamed() const { return kind == Kind::Unnamed; }
  bool operator==(const Key&) const = default;
};

// The ordinary key Ctrl+C ("*Break*" where the program waits for input).
inline constexpr uint8_t CtrlCCode = 3;

// PC scan codes of the extended keys the program knows by name.
namespace ScanCode {
inline constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
                         F8 = 66, F9 = 67, F10 = 68, F11 = 133, F12 = 134;
inline constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
                         Down = 80, PgDn = 81, Ins = 82, Del = 83;
inline constexpr uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117;
}  // namespace ScanCode

// The PC scan code of the letter key A-Z (`letter` upper case), as its Alt
// combination sends it.
uint8_t letterScanCode(char letter);

}  // namespace tovak
