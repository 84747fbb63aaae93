#include "console/terminal_key_input.h"

#include <algorithm>
#include <utility>

namespace tovak {

KeyInput::KeyInput(KeyDecoder decoder, Clock::duration window)
    : decoder_(std::move(decoder)), window_(window) {}

// Keeps the bytes and the time they came.
void KeyInput::add(std::string_view bytes, Clock::time_point time) {
  if (bytes.empty()) return;
  if (empty()) {
    bytes_.clear();
    start_ = 0;
  }
  bytes_.append(bytes);
  last_ = time;
}

// Decodes the front of the bytes: with more to come while the window is
// open, as it stands once it has closed.
std::optional<DecodedInput> KeyInput::next(Clock::time_point now) {
  if (empty()) return std::nullopt;
  const std::string_view pending = std::string_view(bytes_).substr(start_);
  DecodedInput decoded = decoder_.decode(pending, true);
  if (decoded.kind == DecodedInput::Kind::Incomplete) {
    if (now < deadline()) return decoded;
    decoded = decoder_.decode(pending, false);
  }
  start_ += std::max<size_t>(decoded.length, 1);
  return decoded;
}

}  // namespace tovak
