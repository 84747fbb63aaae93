// Small fixtures for the tests of file access: a changed environment
// variable, the code an action raises, and a run without root rights.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "errors/error_codes.h"

namespace tovak::filetest {

// Sets an environment variable and puts the old value back when it goes.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Sets the character set (LC_CTYPE) and puts the old one back when it goes.
class CtypeLocale {
 public:
  explicit CtypeLocale(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~CtypeLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  CtypeLocale(const CtypeLocale&) = delete;
  CtypeLocale& operator=(const CtypeLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

// The error code that `action` raises, 0 when it raises none.
inline int raisedCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const TovakError& error) {
    return error.code();
  }
  return 0;
}

// The error code that `action` raises in a child process after `prepare`
// has run there (so that the test process keeps its limits and rights),
// or -1 when the child could not be run.
inline int raisedCodeInChild(const std::function<void()>& prepare,
                             const std::function<void()>& action) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    prepare();
    ::_exit(raisedCode(action));
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  const int code = WEXITSTATUS(status);
  return code == 255 ? -1 : code;
}

// The error code that `action` raises when run by a user without root
// rights: when the tests run as root, in a child that drops them.
inline int raisedCodeUnprivileged(const std::function<void()>& action) {
  if (::geteuid() != 0) return raisedCode(action);
  return raisedCodeInChild(
      [] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
      },
      action);
}

}  // namespace tovak::filetest
