// Low-level writing for the output channel: whole writes that survive
// interruptions and a closed pipe, and the mapping of the system's failures
// onto the channel's error codes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "console/device_wait.h"

namespace tovak {

// Writes all of `data` to `fd`; returns 0 or the errno of the failure.
// With `guardPipe`, a reader that went away gives EPIPE instead of SIGPIPE.
int writeAll(int fd, std::string_view data, bool guardPipe);

// Writes what `fd` (which must not block, O_NONBLOCK) takes of `data` now,
// removing it from `data`; returns 0 (all written, or the descriptor is
// full), or the errno of the failure. A reader that went away gives EPIPE
// instead of SIGPIPE.
int writeAvailable(int fd, std::string_view& data);

// Writes all of `data` to `fd`, which must not block (O_NONBLOCK), waiting
// with `wait` while it takes nothing; returns 0, the errno of the failure,
// or ETIMEDOUT when `until` comes first. With a `stall` above zero, each
// write that takes bytes moves `until` to `stall` from then: only a
// destination that stops taking bytes for that long times out.
int writeAllBefore(int fd, std::string_view data, bool guardPipe,
                   std::chrono::steady_clock::time_point until, const DeviceWait& wait,
                   std::chrono::milliseconds stall = std::chrono::milliseconds(0));

}  // namespace tovak
