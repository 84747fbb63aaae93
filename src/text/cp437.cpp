#include "text/cp437.h"

#include "text/utf8.h"

#include <array>
#include <string_view>
#include <algorithm>

namespace tovak {

namespace {

// The glyph of every code page 437 byte; 0 shows as a blank.
constexpr std::array<char32_t, 256> Glyphs{
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',    U'!',    U'"',    U'#',    U'$',    U'%',    U'&',    U'\'',
    U'(',    U')',    U'*',    U'+',    U',',    U'-',    U'.',    U'/',
    U'0',    U'1',    U'2',    U'3',    U'4',    U'5',    U'6',    U'7',
    U'8',    U'9',    U':',    U';',    U'<',    U'=',    U'>',    U'?',
    U'@',    U'A',    U'B',    U'C',    U'D',    U'E',    U'F',    U'G',
    U'H',    U'I',    U'J',    U'K',    U'L',    U'M',    U'N',    U'O',
    U'P',    U'Q',    U'R',    U'S',    U'T',    U'U',    U'V',    U'W',
    U'X',    U'Y',    U'Z',    U'[',    U'\\',   U']',    U'^',    U'_',
    U'`',    U'a',    U'b',    U'c',    U'd',    U'e',    U'f',    U'g',
    U'h',    U'i',    U'j',    U'k',    U'l',    U'm',    U'n',    U'o',
    U'p',    U'q',    U'r',    U's',    U't',    U'u',    U'v',    U'w',
    U'x',    U'y',    U'z',    U'{',    U'|',    U'}',    U'~',    U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

struct Alias {
  char32_t codePoint;
  uint8_t code;
};

// Look-alike characters that a literal may use for a code page 437 glyph.
constexpr std::array<Alias, 7> Aliases{{
    {U'\u03BC', 230},  // Greek small mu for the micro sign
    {U'\u2126', 234},  // ohm sign for capital omega
    {U'\u03B2', 225},  // Greek small beta for sharp s
    {U'\u2211', 228},  // n-ary sum for capital sigma
    {U'\u2208', 238},  // element of for small epsilon
    {U'\u2205', 237},  // empty set for small phi
    {U'\u03D5', 237},  // phi symbol for small phi
}};

// The code page 437 byte of a code point; -1 when it has none. ASCII is
// itself; otherwise the lowest code whose glyph it is, or the code of its
// look-alike. Looked up in a sorted table (no allocation: page texts are
// converted at start-up).
int codeOfGlyph(char32_t codePoint) {
  if (codePoint < 128) return static_cast<int>(codePoint);
  struct Entry {
    char32_t codePoint;
    uint8_t code;
  };
  static const std::array<Entry, Glyphs.size() + Aliases.size()> table = [] {
    std::array<Entry, Glyphs.size() + Aliases.size()> entries{};
    size_t count = 0;
    for (size_t code = 0; code < Glyphs.size(); ++code) {
      entries[count++] = {Glyphs[code], static_cast<uint8_t>(code)};
    }
    for (const Alias& alias : Aliases) entries[count++] = {alias.codePoint, alias.code};
    // Stable: of equal code points the lowest code comes first, a look-alike last.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.codePoint < b.codePoint; });
    return entries;
  }();
  const auto found = std::lower_bound(
      table.begin(), table.end(), codePoint,
      [](const Entry& entry, char32_t wanted) { return entry.codePoint < wanted; });
  return found != table.end() && found->codePoint == codePoint ? found->code : -1;
}

// The one-cell ASCII stand-in of every code, chosen for what the glyph
// means: letters with marks lose the marks (é e, Å A), Greek letters and
// signs become the Latin letter or sign they read as (µ u, π p, Ω O, ° o,
// ² 2, · ., ± +, ≈ ~), arrows point the same way (→ > ↑ ^), box lines keep
// their direction (- = for horizontal, | for vertical, + for a corner, tee or
// cross), shades and blocks become #, and code 0 and the no-break space a
// blank. Printable ASCII stands for itself.
constexpr std::array<char, 256> AsciiStandIns = [] {
  std::array<char, 256> table{};
  for (int code = 32; code < 127; ++code) table[code] = static_cast<char>(code);
  // 0-31: blank ☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼ ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼
  constexpr std::string_view Low = " oo*****#oomfdd*><|!PS-|^v><L-^v";
  static_assert(Low.size() == 32);
  for (int code = 0; code < 32; ++code) table[code] = Low[code];
  table[127] = '^';  // ⌂
  // 128-175: Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
  //          á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
  constexpr std::string_view Latin = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--//!<>";
  static_assert(Latin.size() == 48);
  for (int code = 128; code < 176; ++code) table[code] = Latin[code - 128];
  // 176-223: shades, box lines, blocks.
  for (int code = 176; code < 224; ++code) table[code] = '#';
  for (int code = 179; code <= 218; ++code) table[code] = '+';
  table[196] = '-';  // ─
  table[205] = '=';  // ═
  table[179] = '|';  // │
  table[186] = '|';  // ║
  // 224-255: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩ ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ no-break space
  constexpr std::string_view Greek = "asGpSsutFOOd8fen=+><||/~o..vn2# ";
  static_assert(Greek.size() == 32);
  for (int code = 224; code < 256; ++code) table[code] = Greek[code - 224];
  return table;
}();

}  // namespace

// The Unicode code point shown for a byte.
char32_t cp437ToUnicode(uint8_t code) { return Glyphs[code]; }

// The glyph of a byte as UTF-8.
std::string cp437ToUtf8(uint8_t code) {
  std::string out;
  appendUtf8(out, Glyphs[code]);
  return out;
}

// A byte string as UTF-8, glyph by glyph.
std::string cp437StringToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size(); ++at) {
    // Printable ASCII is the same in both: a run of it is copied whole.
    size_t end = at;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] < 0x7F) ++end;
    out.append(bytes.substr(at, end - at));
    if (end == bytes.size()) break;
    appendUtf8(out, Glyphs[static_cast<uint8_t>(bytes[end])]);
    at = end;
  }
  return out;
}

// UTF-8 text as code page 437 bytes; characters without a glyph become '?',
// and so does each byte of what is not UTF-8.
std::string utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const Utf8Read read = readUtf8(utf8.substr(at));
    if (read.status != Utf8Read::Status::Ok) {
      out.append(read.length, '?');
      at += read.length;
      continue;
    }
    const int code = codeOfGlyph(read.codePoint);
    out += code < 0 ? '?' : static_cast<char>(code);
    at += read.length;
  }
  return out;
}

// A plain ASCII stand-in for a byte's glyph.
char cp437ToAscii(uint8_t code) { return AsciiStandIns[code]; }

}  // namespace tovak
