// Writing whole buffers and naming the failures of the output channel.
#include "table/channel_io.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>


namespace tovak {
namespace {

// Blocks SIGPIPE while alive; a SIGPIPE raised meanwhile is taken back
// before the old mask returns, so a closed pipe shows only as EPIPE.
class PipeSignalGuard {
 public:
  explicit PipeSignalGuard(bool active) : active_(active) {
    if (!active_) return;
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &oldMask_);
  }
  ~PipeSignalGuard() {
    if (!active_) return;
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec noWait{0, 0};
      sigtimedwait(&pipeOnly_, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }
  PipeSignalGuard(const PipeSignalGuard&) = delete;
  PipeSignalGuard& operator=(const PipeSignalGuard&) = delete;

 private:
  bool active_;
  bool wasPending_ = false;
  sigset_t pipeOnly_{};
  sigset_t oldMask_{};
};

}  // namespace

// Repeats write(2) until all is written, retrying after interruptions.
int writeAll(int fd, std::string_view data, bool guardPipe) {
  PipeSignalGuard guard(guardPipe);
  while (!data.empty()) {
    const ssize_t done = ::write(fd, data.data(), data.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return EIO;
    data.remove_prefix(static_cast<size_t>(done));
  }
  return 0;
}

// Writes until the descriptor is full or the data is gone.
int writeAvailable(int fd, std::string_view& data) {
  PipeSignalGuard guard(true);
  while (!data.empty()) {
    const ssize_t done = ::write(fd, data.data(), data.size());
    if (done > 0) {
      data.remove_prefix(static_cast<size_t>(done));
      continue;
    }
    if (done == 0) return EIO;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return errno;
  }
  return 0;
}

// Writes what the descriptor takes; while it takes nothing, waits for it to
// take more, never past the deadline. A device that says it is ready and
// then takes nothing (one without poll(2)) is given short pauses instead.
int writeAllBefore(int fd, std::string_view data, bool guardPipe,
                   std::chrono::steady_clock::time_point until, const DeviceWait& wait,
                   std::chrono::milliseconds stall) {
  using Clock = std::chrono::steady_clock;
  PipeSignalGuard guard(guardPipe);
  bool readyButFull = false;
  while (!data.empty()) {
    const ssize_t done = ::write(fd, data.data(), data.size());
    if (done > 0) {
      data.remove_prefix(static_cast<size_t>(done));
      if (stall.count() > 0) until = Clock::now() + stall;
      readyButFull = false;
      continue;
    }
    if (done == 0) return EIO;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (Clock::now() >= until) return ETIMEDOUT;
    pollfd entry{fd, POLLOUT, 0};
    if (readyButFull) {
      entry.fd = -1;  // poll(2) skips it: the wait is a pause of 10 ms
      Clock::time_point pause = std::min(until, Clock::now() + std::chrono::milliseconds(10));
      const Clock::time_point before = pause;
      wait({&entry, 1}, pause);
      until += pause - before;
      readyButFull = false;
      continue;
    }
    wait({&entry, 1}, until);
    readyButFull = entry.revents != 0;
  }
  return 0;
}

}  // namespace tovak
