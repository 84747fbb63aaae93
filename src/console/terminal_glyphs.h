// The character the terminal shows for each code page 437 byte.
#pragma once

#include <array>
#include <cwchar>

namespace tovak {

using GlyphTable = std::array<wchar_t, 256>;

// The glyph of every code: in a UTF-8 locale the code page 437 glyph
// (codes 0 and 32 blank), unless the terminal would give it other than one
// column (`width`, wcwidth by default); otherwise, or without UTF-8, a plain
// ASCII stand-in.
GlyphTable glyphTable(bool utf8, int (*width)(wchar_t) = nullptr);

// Whether the current locale's character set is UTF-8.
bool localeIsUtf8();

// Takes the character set (LC_CTYPE alone) from the environment, unless the
// program runs in another locale than the C locale it starts in already;
// then says whether it is UTF-8. Numbers and messages stay the program's
// own. A command for scripts that has nothing to say beyond its answer
// never asks, and spares itself the locale's files.
bool environmentIsUtf8();

}  // namespace tovak
