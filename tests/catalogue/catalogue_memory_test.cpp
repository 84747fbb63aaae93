// A catalogue that memory cannot hold: opening or loading it under a limit
// on the address space takes the wrong-file branch (not the end of the
// program), and the catalogue loaded before stays whole.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/catalogue_reader.h"
#include "catalogue/io_fixtures.h"
#include "errors/error_codes.h"
#include "support/test_support.h"

namespace tovak {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

// The process's address space in bytes, from /proc/self/statm; 0 unknown.
std::uintmax_t addressSpace() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  const int read = std::fscanf(statm, "%lu", &pages);
  std::fclose(statm);
  return read == 1 ? pages * static_cast<std::uintmax_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Limits the address space to what is in use and `room` more.
bool limitAddressSpace(std::uintmax_t room) {
  const std::uintmax_t used = addressSpace();
  if (used == 0) return false;
  const rlimit limit{used + room, used + room};
  return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

const std::string Small = "LENGTH, m\r\nmetre, m, 1\r\ninch, in, 0.0254\r\n///\r\n";

// What a child found: 0 when all held, else the number of the check that
// failed.
int childSteps(const std::filesystem::path& big, std::uintmax_t room, bool limitAfterOpen) {
  auto catalogue = std::make_unique<UnitCatalogue>();
  CatalogueFile file;
  file.openBytes(Small);
  loadCatalogue(file, *catalogue, {});
  const auto before = std::make_unique<UnitCatalogue>(*catalogue);
  if (!limitAfterOpen && !limitAddressSpace(room)) return 90;
  const int code = filetest::raisedCode([&] {
    openCatalogue(file, big.string(), {});
    if (limitAfterOpen && !limitAddressSpace(room)) ::_exit(90);
    loadCatalogue(file, *catalogue, {});
  });
  if (code != ErrorCode::PathFileAccessError) return code == 0 ? 91 : 92;
  if (catalogue->categoryCount != before->categoryCount) return 93;
  for (int i = 1; i <= UnitTableSize; ++i) {
    if (catalogue->unit(i).name != before->unit(i).name) return 94;
    if (catalogue->unit(i).value != before->unit(i).value) return 95;
  }
  if (catalogue->category(1).name != "LENGTH" || catalogue->lastFilledUnit != 4) return 96;
  return 0;
}

// Runs childSteps in a child process and gives its exit status.
int inChild(const std::function<int()>& steps) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) ::_exit(steps());
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(CatalogueMemory, AFileThatMemoryCannotHoldIsAWrongFile) {
  if (AddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space";
  test::TempDir dir;
  // Within the bound, so only memory refuses it: a catalogue, then 15 MiB
  // of blank lines.
  const std::filesystem::path big =
      dir.write("BIG", Small + std::string(15u << 20, '\n'));
  // Room for neither the bytes: the open fails.
  EXPECT_EQ(inChild([&] { return childSteps(big, 4u << 20, false); }), 0);
  // Room for the bytes, not for the copy the reader makes: the load fails.
  EXPECT_EQ(inChild([&] { return childSteps(big, 8u << 20, true); }), 0);
}

}  // namespace
}  // namespace tovak
