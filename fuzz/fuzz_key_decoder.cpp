// libFuzzer entry: the terminal's bytes decoded key by key. The first byte
// chooses UTF-8 or the C locale's encoding; the rest is decoded as the
// backend does it (with more bytes to come, then once the burst is over).
// Every step takes at least one byte and no more than there are, a step
// without more bytes to come is never incomplete, an ordinary key is never
// code 0, and decoding never reads past the input.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_keys.h"
#include "fuzz_support.h"

namespace {

using tovak::DecodedInput;
using tovak::Key;
using tovak::KeyDecoder;
using tovak::KeyString;

using tovak::fuzz::require;

// xterm's strings for some keys, with one that is a prefix of another.
std::vector<KeyString> keyStrings() {
  return {{"\x7f", Key::ordinary(8)},
          {"\x1bOA", Key::extended(72)},
          {"\x1bOP", Key::extended(59)},
          {"\x1b[3~", Key::extended(83)},
          {"\x1b[1;5D", Key::extended(115)},
          {"\x1b[1;6P", std::nullopt},
          {"\x1b[1", Key::extended(60)},
          {"\x1b[[A", Key::extended(59)}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const KeyDecoder utf8(keyStrings(), true);
  static const KeyDecoder plain = [] {
    std::setlocale(LC_CTYPE, "C");
    return KeyDecoder(keyStrings(), false);
  }();
  if (size == 0) return 0;
  const KeyDecoder& decoder = (data[0] & 1) ? utf8 : plain;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view rest = bytes;
  while (!rest.empty()) {
    DecodedInput decoded = decoder.decode(rest, true);
    if (decoded.kind == DecodedInput::Kind::Incomplete) {
      require(decoded.length == 0);
      decoded = decoder.decode(rest, false);
      require(decoded.kind != DecodedInput::Kind::Incomplete);
    }
    require(decoded.length >= 1 && decoded.length <= rest.size());
    if (decoded.kind == DecodedInput::Kind::Pressed && decoded.key.kind == Key::Kind::Ordinary) {
      require(decoded.key.code != 0);
    }
    if (decoded.kind == DecodedInput::Kind::Suspend || decoded.kind == DecodedInput::Kind::Repaint) {
      require(decoded.length == 1);
    }
    rest.remove_prefix(decoded.length);
  }
  return 0;
}
