// Finding the descendants of this process in /proc and ending them.
#include "table/child_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace tovak {
namespace {

using Clock = std::chrono::steady_clock;

// How long ending may take in all before it gives up on what is left.
constexpr std::chrono::seconds EndingLimit{3};

// One process as /proc/PID/stat shows it.
struct ProcessEntry {
  pid_t pid = 0;
  pid_t parent = 0;
  bool zombie = false;
};

// Reads /proc/PID/stat: the parent and the state follow the command's name
// in parentheses (which may itself hold parentheses and blanks).
bool readEntry(const char* pidText, ProcessEntry& entry) {
  const std::string path = std::string("/proc/") + pidText + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[512];
  const ssize_t length = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (length <= 0) return false;
  const std::string_view line(buffer, static_cast<size_t>(length));
  const size_t close = line.rfind(')');
  if (close == std::string_view::npos || close + 4 >= line.size()) return false;
  entry.pid = static_cast<pid_t>(std::atol(pidText));
  entry.zombie = line[close + 2] == 'Z';
  entry.parent = static_cast<pid_t>(std::atol(std::string(line.substr(close + 4, 16)).c_str()));
  return true;
}

// Every process there is now.
std::vector<ProcessEntry> allProcesses() {
  std::vector<ProcessEntry> entries;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return entries;
  while (const dirent* item = ::readdir(proc)) {
    if (item->d_name[0] < '1' || item->d_name[0] > '9') continue;
    ProcessEntry entry;
    if (readEntry(item->d_name, entry)) entries.push_back(entry);
  }
  ::closedir(proc);
  return entries;
}

// The descendants of this process outside `keep`: its children not kept,
// then theirs, and so on.
std::vector<ProcessEntry> descendants(const std::vector<ProcessEntry>& all,
                                      const std::vector<pid_t>& keep) {
  std::set<pid_t> found{::getpid()};
  std::vector<ProcessEntry> out;
  for (bool grew = true; grew;) {
    grew = false;
    for (const ProcessEntry& entry : all) {
      if (found.count(entry.pid) != 0 || found.count(entry.parent) == 0) continue;
      if (entry.parent == ::getpid() &&
          std::find(keep.begin(), keep.end(), entry.pid) != keep.end())
        continue;
      found.insert(entry.pid);
      out.push_back(entry);
      grew = true;
    }
  }
  return out;
}

// Reaps the ended children among the entries.
void reapChildren(const std::vector<ProcessEntry>& entries) {
  for (const ProcessEntry& entry : entries) {
    if (entry.parent != ::getpid()) continue;
    int status = 0;
    ::waitpid(entry.pid, &status, WNOHANG);
  }
}

}  // namespace

// The processes whose parent is this one.
std::vector<pid_t> childProcesses() {
  std::vector<pid_t> children;
  for (const ProcessEntry& entry : allProcesses()) {
    if (entry.parent == ::getpid()) children.push_back(entry.pid);
  }
  return children;
}

// Becomes a child subreaper unless it is one already.
OrphanCatcher::OrphanCatcher() {
#ifdef __linux__
  int already = 0;
  if (::prctl(PR_GET_CHILD_SUBREAPER, &already) == 0 && already == 0)
    changed_ = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
#endif
}

// Stops adopting orphans, if it started to.
OrphanCatcher::~OrphanCatcher() {
#ifdef __linux__
  if (changed_) ::prctl(PR_SET_CHILD_SUBREAPER, 0);
#endif
}

// Looks at the process tree again and again: each live descendant gets
// SIGTERM once, and SIGKILL once the grace is over; ended children are
// reaped, so orphans that come to this process are reaped as well.
void endDescendants(const std::vector<pid_t>& keep, std::chrono::milliseconds grace) {
  const Clock::time_point start = Clock::now();
  std::set<pid_t> asked;
  for (;;) {
    const std::vector<ProcessEntry> left = descendants(allProcesses(), keep);
    reapChildren(left);
    const bool killing = Clock::now() - start >= grace;
    bool live = false;
    for (const ProcessEntry& entry : left) {
      if (entry.zombie) continue;
      live = true;
      if (killing) {
        ::kill(entry.pid, SIGKILL);
      } else if (asked.insert(entry.pid).second) {
        ::kill(entry.pid, SIGTERM);
      }
    }
    if (left.empty() || Clock::now() - start >= EndingLimit) return;
    // A zombie whose parent is still alive goes once that parent reaps it
    // or is ended; a little patience either way.
    const timespec pause{0, live ? 2'000'000L : 1'000'000L};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace tovak
