// Low-level writing for the output channel: whole writes that survive
// interruptions and a closed pipe, and the mapping of the system's failures
// onto the channel's error codes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace tovak {

// Writes all of `data` to `fd`; returns 0 or the errno of the failure.
// With `guardPipe`, a reader that went away gives EPIPE instead of SIGPIPE.
int writeAll(int fd, std::string_view data, bool guardPipe);

// Writes all of `data` to `fd`, which must not block (O_NONBLOCK), waiting
// while it takes nothing; returns 0, the errno of the failure, or ETIMEDOUT
// when `until` comes first. With a `stall` above zero, each write that
// takes bytes moves `until` to `stall` from then: only a destination that
// stops taking bytes for that long times out.
int writeAllBefore(int fd, std::string_view data, bool guardPipe,
                   std::chrono::steady_clock::time_point until,
                   std::chrono::milliseconds stall = std::chrono::milliseconds(0));

// Codes for a disk file: its open(2) (`exists`: the name was already there),
// its write(2) and its close(2).
int16_t fileOpenFailureCode(int error, bool exists);
int16_t fileWriteFailureCode(int error);

// Codes for a printer device's open, write and close.
int16_t printerFailureCode(int error);

}  // namespace tovak
