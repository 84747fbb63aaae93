// The category chooser drawing all 76 rows of the limit catalogue: the first
// 17 at once, then one per key, then the bottom border; the choice of
// category 1 ends it.
#include <benchmark/benchmark.h>

#include <string>

#include "app/category_chooser.h"
#include "limit_catalogue.h"

namespace tovak::bench {
namespace {

// A key for each row after the 17th, then "1" and Enter.
std::string keysForAllRows() {
  std::string keys;
  for (int row = 18; row <= MaxCategories; ++row) keys += "{SPACE}";
  return keys + "1{ENTER}";
}

void BM_ChooserAllRows(benchmark::State& state) {
  BenchSession bench;
  const std::string keys = keysForAllRows();
  for (auto _ : state) {
    bench.backend.type(keys);
    chooseCategory(bench.session);
    benchmark::DoNotOptimize(bench.session.table.chosenNumber);
  }
  if (bench.session.table.lineIndex != MaxCategories)
    state.SkipWithError("the chooser did not draw all 76 rows");
  state.counters["rows"] = bench.session.table.lineIndex;
  state.SetItemsProcessed(state.iterations() * MaxCategories);
}
BENCHMARK(BM_ChooserAllRows);

}  // namespace
}  // namespace tovak::bench
