// Texts made safe to write to a terminal: messages on standard error, which
// may quote a file name, an option or a TERM value as the user gave it.
#pragma once

#include <string>
#include <string_view>

namespace tovak {

// The text with every byte that a terminal could take as a control shown as
// \xNN: bytes below 32, 127, and the C1 controls (U+0080 to U+009F). In a
// UTF-8 locale (`utf8`) the other well-formed UTF-8 characters stay as they
// are and the bytes of an ill-formed sequence become \xNN; otherwise every
// byte above 127 becomes \xNN. A backslash stays a backslash.
std::string printableText(std::string_view text, bool utf8);

// The same for whole lines: every new line stays, as the end of its line.
std::string printableLines(std::string_view text, bool utf8);

// How many characters of a text the user gave a message quotes.
inline constexpr size_t EchoedLength = 64;

// Text the user gave as a message quotes it: its first EchoedLength
// characters (a well-formed UTF-8 sequence is one character, any other byte
// one), and "..." when there were more. A megabyte typed where a unit name
// belongs is not written back whole.
std::string echoed(std::string_view text);

}  // namespace tovak
