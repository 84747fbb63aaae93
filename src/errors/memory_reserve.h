// A little memory held back from the start, so that running out of memory
// can still be reported: the exception that says so needs memory too.
#pragma once

namespace tovak {

// The one message of memory running out, without "tovak: " (its status is
// ExitStatus::OutOfMemory).
inline constexpr const char* OutOfMemoryMessage = "not enough memory";

// Sets the reserve aside and installs the handler of a failed `new`: it
// frees the reserve and throws std::bad_alloc, or, with no reserve left to
// free (memory ran out before it could be set aside, or it is spent), calls
// `lastResort`, which must not return.
void holdMemoryReserve(void (*lastResort)());

// Fails as a failed `new` does, for memory that C code could not get.
[[noreturn]] void failForLackOfMemory();

}  // namespace tovak
