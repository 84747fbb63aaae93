// A catalogue that memory cannot hold: opening or loading it under a limit
// on the address space takes the wrong-file branch (not the end of the
// program), and the catalogue loaded before stays whole. Each case runs in
// a fresh process of the test program, so that no memory freed by earlier
// tests lets the allocations through.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "catalogue/catalogue_open.h"
#include "catalogue/io_fixtures.h"
#include "errors/error_codes.h"
#include "support/fresh_process.h"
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
  std::ifstream statm("/proc/self/statm");
  std::uintmax_t pages = 0;
  if (!(statm >> pages)) return 0;
  return pages * static_cast<std::uintmax_t>(::sysconf(_SC_PAGESIZE));
}

// Limits the address space to what is in use and `room` more.
bool limitAddressSpace(std::uintmax_t room) {
  const std::uintmax_t used = addressSpace();
  if (used == 0) return false;
  const rlimit limit{used + room, used + room};
  return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

const std::string Small = "LENGTH, m\r\nmetre, m, 1\r\ninch, in, 0.0254\r\n///\r\n";

// Writes a catalogue of 15 MiB (within the bound): the small catalogue, then
// NUL bytes, which the reader drops from a copy of the bytes.
void writeBig(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << Small;
  const std::string block(1u << 20, '\0');
  for (int i = 0; i < 15; ++i) out << block;
}

// Loads the small catalogue, limits the memory (before opening the big
// file, or between opening and loading it) and tries the big file. 0 when
// all held, else the number of the check that failed.
int tryUnderLimit(const std::filesystem::path& big, bool limitAfterOpen) {
  auto catalogue = std::make_unique<UnitCatalogue>();
  CatalogueFile file;
  file.openBytes(Small);
  loadCatalogue(file, *catalogue, {});
  const auto before = std::make_unique<UnitCatalogue>(*catalogue);
  // Room for neither the bytes nor the reader's copy of them; after the
  // open, room for the bytes but not for the copy.
  if (!limitAfterOpen && !limitAddressSpace(4u << 20)) return 90;
  const int code = filetest::raisedCode([&] {
    openCatalogue(file, big.string(), {});
    if (limitAfterOpen && !limitAddressSpace(8u << 20)) ::_exit(90);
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

TEST(CatalogueMemory, AFileThatMemoryCannotHoldIsAWrongFile) {
  if (AddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space";
  // The fresh process is given "open:" or "load:" and the file's path.
  const std::string role = test::freshProcessRole();
  if (!role.empty()) ::_exit(tryUnderLimit(role.substr(5), role.starts_with("load:")));
  test::TempDir dir;
  const std::filesystem::path big = dir.path() / "BIG";
  writeBig(big);
  EXPECT_EQ(test::rerunInFreshProcess("open:" + big.string()), 0);
  EXPECT_EQ(test::rerunInFreshProcess("load:" + big.string()), 0);
}

}  // namespace
}  // namespace tovak
