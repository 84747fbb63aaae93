// The plain wait for descriptors.
#include "console/device_wait.h"

#include <algorithm>

namespace tovak {

// Polls with the time left, rounded up to whole milliseconds.
void pollDevices(std::span<pollfd> fds, WaitClock::time_point until) {
  for (pollfd& entry : fds) entry.revents = 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - WaitClock::now());
  const int timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
  ::poll(fds.data(), fds.size(), timeout);
}

}  // namespace tovak
