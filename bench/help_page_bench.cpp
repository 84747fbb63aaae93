// One printing of the help page as the help screen does it: from row 24 of
// the window of rows 2 to 24, so that each of its lines scrolls the window.
#include <benchmark/benchmark.h>

#include "console/pages.h"
#include "console/screen.h"

namespace tovak::bench {
namespace {

void BM_PrintHelpPage(benchmark::State& state) {
  Screen screen;
  screen.setUpScreen();
  for (auto _ : state) {
    screen.setPrintWindow(2, 24);
    screen.moveCursor(24, 1);
    printPage(screen, PageId::HelpPage);
    benchmark::DoNotOptimize(screen.generation());
  }
  state.counters["lines"] = static_cast<double>(pageLines(PageId::HelpPage).size());
}
BENCHMARK(BM_PrintHelpPage);

}  // namespace
}  // namespace tovak::bench
