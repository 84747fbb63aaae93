// Code page 437 glyphs as Unicode, with plain fallbacks for terminals that
// cannot show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovak {

// The Unicode code point shown for a code page 437 byte (0 shows as blank).
char32_t cp437ToUnicode(uint8_t code);
// The glyph as UTF-8.
std::string cp437ToUtf8(uint8_t code);
// A whole byte string as UTF-8.
std::string cp437StringToUtf8(std::string_view bytes);
// A UTF-8 text (the program's own literals) as code page 437 bytes; characters
// without a code page 437 glyph become '?'.
std::string utf8ToCp437(std::string_view utf8);
// A one-cell ASCII stand-in for the glyph, for a terminal without UTF-8,
// chosen for its meaning: box lines become + - | =, arrows > < ^ v, letters
// lose their marks, Greek letters and signs become what they read as (µ u,
// π p, Ω O, ° o, ² 2, · .). Never '?' for a glyph that is not one.
char cp437ToAscii(uint8_t code);

}  // namespace tovak
