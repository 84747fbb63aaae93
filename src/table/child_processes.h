// The processes that a program started by this one leaves behind: finding
// every process that descends from this one, and ending them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace tovak {

// The children of this process now, zombies included.
std::vector<pid_t> childProcesses();

// While alive, this process adopts the orphans among its descendants (the
// children of a started program that ended, even those that started a
// session of their own), so that none escapes to init; the setting found is
// put back after. Only Linux has this; elsewhere it does nothing.
class OrphanCatcher {
 public:
  OrphanCatcher();
  ~OrphanCatcher();
  OrphanCatcher(const OrphanCatcher&) = delete;
  OrphanCatcher& operator=(const OrphanCatcher&) = delete;

 private:
  bool changed_ = false;
};

// Ends every descendant of this process except the children in `keep` and
// what descends from them: SIGTERM first, SIGKILL to those still there after
// `grace`; the children among them are reaped. Returns when none is left (or
// after a few seconds of trying, for a process that cannot be ended).
void endDescendants(const std::vector<pid_t>& keep, std::chrono::milliseconds grace);

}  // namespace tovak
