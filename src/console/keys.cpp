#include "console/keys.h"

#include <array>

namespace tovak {

namespace {

// PC scan codes of the letter keys A to Z, as Alt combinations send them.
constexpr std::array<uint8_t, 26> LetterScanCodes{30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                  36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                  31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

uint8_t letterScanCode(char letter) { return LetterScanCodes[static_cast<size_t>(letter - 'A')]; }

}  // namespace tovak
