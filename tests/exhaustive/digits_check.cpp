// Compares the two digit generators of singles: exact integer arithmetic
// (exactDigits) and std::to_chars of the value widened to double
// (libraryDigits). Without arguments every 97th bit pattern is checked, with
// "--all" every finite one of the 2^32. Exits 0 when all agree, 1 printing
// the first mismatches otherwise.
#include <atomic>
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/decimal_digits.h"

namespace {

using tovak::FixedDigits;

// The digits as text, "-1234e-5".
std::string shown(const FixedDigits& d) {
  return (d.negative ? "-" : "") + std::string(d.text, static_cast<size_t>(d.count)) + "e" +
         std::to_string(d.exponent);
}

bool same(const FixedDigits& a, const FixedDigits& b) {
  return a.negative == b.negative && a.count == b.count && a.exponent == b.exponent &&
         std::memcmp(a.text, b.text, static_cast<size_t>(a.count)) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool all = argc > 1 && std::string_view(argv[1]) == "--all";
  const uint64_t step = all ? 1 : 97;
  constexpr uint64_t Patterns = uint64_t{1} << 32;
  constexpr uint64_t Piece = uint64_t{1} << 24;
  std::atomic<uint64_t> next{0}, checked{0}, mismatches{0};
  std::mutex lock;
  std::vector<std::string> reports;
  auto worker = [&] {
    for (uint64_t start = next.fetch_add(Piece); start < Patterns; start = next.fetch_add(Piece)) {
      uint64_t count = 0;
      for (uint64_t i = start; i < start + Piece; i += step) {
        const auto bits = static_cast<uint32_t>(i);
        if (((bits >> 23) & 0xff) == 0xff) continue;  // infinities and NaNs have no digits
        const float value = std::bit_cast<float>(bits);
        const FixedDigits exact = tovak::exactDigits(value);
        const FixedDigits library = tovak::libraryDigits(value);
        ++count;
        if (same(exact, library)) continue;
        if (mismatches.fetch_add(1) < 10) {
          char head[48];
          std::snprintf(head, sizeof head, "bits 0x%08" PRIx32 ": ", bits);
          const std::lock_guard<std::mutex> guard(lock);
          reports.push_back(head + shown(exact) + " by hand, " + shown(library) + " by the library");
        }
      }
      checked += count;
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < cores; ++i) threads.emplace_back(worker);
  for (auto& thread : threads) thread.join();
  std::printf("%s: %" PRIu64 " finite singles, %" PRIu64 " mismatches\n", all ? "all" : "every 97th",
              checked.load(), mismatches.load());
  for (const auto& report : reports) std::printf("  %s\n", report.c_str());
  return mismatches == 0 && checked > 0 ? 0 : 1;
}
