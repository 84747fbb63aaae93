// Waits for descriptors other than the keyboard (a printer port, the print
// spooler's pipes), with a deadline.
#pragma once

#include <poll.h>

#include <chrono>
#include <functional>
#include <span>

namespace tovak {

using WaitClock = std::chrono::steady_clock;

// Blocks until one of `fds` is ready (its revents set) or `until` comes,
// whichever is first. A console's wait also keeps the screen current and
// answers the keyboard and signals meanwhile, and may move `until` on by the
// time the program spent suspended; it may throw ProgramEnd.
using DeviceWait = std::function<void(std::span<pollfd> fds, WaitClock::time_point& until)>;

// The plain wait: poll(2) until a descriptor is ready or `until` comes (an
// interruption by a signal returns early; callers look again).
void pollDevices(std::span<pollfd> fds, WaitClock::time_point until);

}  // namespace tovak
