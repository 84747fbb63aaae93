// The terminal's bytes as they arrive, taken apart into keys. The bytes of
// one key belong together as long as each follows the one before within the
// window: the time is measured between bytes, not from the first, so a slow
// or bursty link (ssh, a serial line) does not split a key, while an Esc
// that nothing follows within the window is a lone Esc. The backend reads
// the terminal and says when each read arrived; nothing here reads a clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal_keys.h"

namespace tovak {

class KeyInput {
 public:
  using Clock = std::chrono::steady_clock;
  // How long the next byte of a key may take after the one before.
  static constexpr std::chrono::milliseconds Window{50};

  explicit KeyInput(KeyDecoder decoder, Clock::duration window = Window);

  // Bytes read from the terminal at `time` (bytes read together arrived
  // together).
  void add(std::string_view bytes, Clock::time_point time);
  // What the next bytes stand for at `now`: a key, Ctrl+Z, Ctrl+L or
  // skipped bytes, which are then taken; Incomplete (nothing taken) while
  // they begin something longer and the window after the last byte is
  // open, so the caller waits for more bytes until deadline(); nothing when
  // no bytes are left.
  std::optional<DecodedInput> next(Clock::time_point now);
  // When the window after the last byte closes.
  Clock::time_point deadline() const { return last_ + window_; }
  bool empty() const { return start_ >= bytes_.size(); }

 private:
  KeyDecoder decoder_;
  Clock::duration window_;
  std::string bytes_;  // read and not yet decoded from start_ on
  size_t start_ = 0;
  Clock::time_point last_{};
};

}  // namespace tovak
