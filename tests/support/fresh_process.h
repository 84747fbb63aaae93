// Runs the current test again in a new process of the test program, whose
// heap holds nothing of the tests run before it: for tests that limit the
// process's memory and need to know what it holds.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace tovak::test {

inline constexpr const char* FreshRoleVariable = "TOVAK_TEST_FRESH_ROLE";

// The role this process was started for by rerunInFreshProcess, or "".
inline std::string freshProcessRole() {
  const char* role = std::getenv(FreshRoleVariable);
  return role != nullptr ? role : "";
}

// Starts the test program on the current test alone, with the role in the
// environment (the test then does that part and ends with _exit); gives the
// new process's exit status, or -1 when it did not end normally.
inline int rerunInFreshProcess(const std::string& role) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string program = "/proc/self/exe";
  std::string filter =
      std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  char* argv[] = {program.data(), filter.data(), nullptr};
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) variables.emplace_back(*e);
  variables.push_back(std::string(FreshRoleVariable) + "=" + role);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace tovak::test
