// UTF-8, read strictly and written: the one decoder of the program (for the
// program's own literals, the words of a command line, a catalogue file's
// bytes, messages and the terminal's input) and its encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovak {

// One character read from the front of a byte string.
struct Utf8Read {
  enum class Status : uint8_t {
    Ok,          // a well-formed character of `length` bytes
    Invalid,     // `length` bytes (at least 1) that begin no character
    Incomplete,  // all `length` bytes given begin a character that needs more
  };
  Status status = Status::Incomplete;
  char32_t codePoint = 0;  // when Ok
  size_t length = 0;
};

// Reads the character at the front of `bytes` strictly: overlong forms,
// surrogates (U+D800 to U+DFFF) and code points above U+10FFFF are Invalid,
// as are bytes that begin no sequence. An ill-formed sequence is Invalid for
// its longest beginning that a well-formed one could have (a lone lead byte,
// or a lead byte and the continuation bytes that fit it), so the next read
// starts at the first byte that does not fit. A well-formed beginning cut
// short by the end of `bytes` is Incomplete (so is an empty `bytes`): a
// reader that sees bytes arrive waits for more, any other takes it as
// Invalid.
Utf8Read readUtf8(std::string_view bytes);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace tovak
