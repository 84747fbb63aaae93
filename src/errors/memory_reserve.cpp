// The memory reserve and the handler of a failed `new`.
#include "errors/memory_reserve.h"

#include <cstdlib>
#include <new>

namespace tovak {
namespace {

// Enough for the exception and the unwinding that reports it.
constexpr std::size_t ReserveBytes = 16 * 1024;

void* reserve = nullptr;
void (*lastResortCall)() = nullptr;

// A failed `new`: the reserve goes, so that the std::bad_alloc thrown can be
// allocated and caught; without one, the last resort.
void onMemoryExhausted() {
  if (reserve != nullptr) {
    std::free(reserve);
    reserve = nullptr;
    throw std::bad_alloc();
  }
  if (lastResortCall != nullptr) lastResortCall();
  std::abort();
}

}  // namespace

// Allocates the reserve and installs the handler.
void holdMemoryReserve(void (*lastResort)()) {
  lastResortCall = lastResort;
  // Not written to: the reserve holds its address space (what a limit on it
  // counts, and what freeing it gives back) without costing the pages' first
  // touch at every start.
  if (reserve == nullptr) reserve = std::malloc(ReserveBytes);
  std::set_new_handler(onMemoryExhausted);
}

// The handler's answer, as for a failed `new`.
void failForLackOfMemory() {
  if (std::new_handler handler = std::get_new_handler()) handler();
  throw std::bad_alloc();
}

}  // namespace tovak
