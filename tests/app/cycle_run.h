// Runs the program's main cycle over a headless console until the scripted
// keys run out or the program ends, in this process or in a child process
// that first changes its own limits or rights.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/main_cycle.h"
#include "app/session.h"
#include "console/headless.h"
#include "console/text_console.h"
#include "errors/error_codes.h"

namespace tovak::hardening {

// How a run of the main cycle ended, and the screen it left.
struct CycleOutcome {
  enum class Ending { KeysRanOut, ProgramEnded, Escaped, ChildFailed };
  Ending ending = Ending::ChildFailed;
  int status = -1;                  // the ProgramEnd's exit status
  std::vector<std::string> report;  // the ProgramEnd's report lines
  std::vector<std::string> rows;    // rows 1-25 as text, trailing blanks cut
  std::string escaped;              // what escaped the cycle, for Escaped
};

namespace detail {

inline constexpr char Separator = '\x1e';

// Writes an outcome as fields separated by a byte no screen text holds.
inline std::string encode(const CycleOutcome& outcome) {
  std::string text = std::to_string(static_cast<int>(outcome.ending)) + Separator +
                     std::to_string(outcome.status) + Separator +
                     std::to_string(outcome.report.size()) + Separator;
  for (const std::string& line : outcome.report) text += line + Separator;
  for (const std::string& row : outcome.rows) text += row + Separator;
  return text + outcome.escaped;
}

// Reads an outcome written by encode.
inline CycleOutcome decode(const std::string& text) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, Separator)) fields.push_back(field);
  CycleOutcome outcome;
  if (fields.size() < 3) return outcome;
  outcome.ending = static_cast<CycleOutcome::Ending>(std::stoi(fields[0]));
  outcome.status = std::stoi(fields[1]);
  const size_t lines = std::stoul(fields[2]);
  size_t at = 3;
  for (size_t i = 0; i < lines && at < fields.size(); ++i) outcome.report.push_back(fields[at++]);
  for (int row = 0; row < 25 && at < fields.size(); ++row) outcome.rows.push_back(fields[at++]);
  if (at < fields.size()) outcome.escaped = fields[at];
  return outcome;
}

// Writes all of `text` to `fd`.
inline void writeAllOf(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Reads `fd` to its end.
inline std::string readAllOf(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return text;
    text.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace detail

// Scripted keys, with an action run just before the program takes key
// number `atKey` (counted from 1).
class HookedKeys : public HeadlessBackend {
 public:
  HookedKeys(const std::string& keys, size_t atKey, std::function<void()> action)
      : HeadlessBackend(keys), atKey_(atKey), action_(std::move(action)) {}
  Key waitKey(const Screen& screen) override {
    if (action_ && static_cast<size_t>(waits()) + 1 == atKey_) action_();
    return HeadlessBackend::waitKey(screen);
  }

 private:
  size_t atKey_;
  std::function<void()> action_;
};

// Runs the cycle on a headless backend until its keys run out or the
// program ends; `setUp` (if any) first sees the fresh session.
inline CycleOutcome runCycleOn(HeadlessBackend& backend,
                               const std::function<void(Session&)>& setUp = {}) {
  TextConsole console(backend);
  Session session(console);
  if (setUp) setUp(session);
  CycleOutcome outcome;
  try {
    runMainCycle(session);
  } catch (const ScriptExhausted&) {
    outcome.ending = CycleOutcome::Ending::KeysRanOut;
  } catch (const ProgramEnd& end) {
    outcome.ending = CycleOutcome::Ending::ProgramEnded;
    outcome.status = end.status;
    outcome.report = end.report;
  } catch (const TovakError& error) {
    outcome.ending = CycleOutcome::Ending::Escaped;
    outcome.escaped = error.what();
  } catch (const std::exception& error) {
    outcome.ending = CycleOutcome::Ending::Escaped;
    outcome.escaped = error.what();
  }
  for (int row = 1; row <= ScreenRows; ++row) outcome.rows.push_back(rowText(console, row));
  return outcome;
}

// Runs the cycle here on the keys (notation of parseKeys) in the current
// directory, running `action` (if any) just before key number `atKey`.
inline CycleOutcome runCycle(const std::string& keys, size_t atKey = 0,
                             const std::function<void()>& action = {}) {
  HookedKeys backend(keys, atKey, action);
  return runCycleOn(backend);
}

// Runs the cycle in a child process after `prepare` has run there; the test
// process keeps its limits, rights and signal actions. `prepare` returns
// false when the child cannot be set up (ChildFailed).
inline CycleOutcome runCycleInChild(const std::string& keys, const std::function<bool()>& prepare) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::close(ends[0]);
    if (!prepare()) ::_exit(1);
    detail::writeAllOf(ends[1], detail::encode(runCycle(keys)));
    ::_exit(0);
  }
  ::close(ends[1]);
  const std::string text = detail::readAllOf(ends[0]);
  ::close(ends[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  return detail::decode(text);
}

// A `prepare` that drops root rights (to the user and group 65534), so that
// file modes apply; a no-op for a user without them.
inline bool dropRootRights() {
  if (::geteuid() != 0) return true;
  return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

}  // namespace tovak::hardening
