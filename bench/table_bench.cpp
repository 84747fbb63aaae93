// One full showing of the 150-line table of the limit catalogue: header,
// every line and the bottom border, on the headless screen and the channel.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "limit_catalogue.h"
#include "table/table_lines.h"

namespace tovak::bench {
namespace {

// Category 1 chosen, as the chooser and the table screen leave it.
void chooseLongTable(Session& session) {
  TableState& table = session.table;
  table.chosenNumber = 1;
  table.category = 1;
  table.mode = static_cast<int16_t>(TableMode::Measures);
  table.basisTotal = 1.0;
  table.enteredAmount = 1.0;
  table.basisLine = 0;
  locateCategory(session.catalogue, table, 1);
}

// Opens the channel and shows the table from its head to its end; the pauses
// of the null device are passed over at once.
int showWholeTable(Session& session) {
  session.channel.open();
  session.table.lineIndex = session.table.firstIndex;
  showTableHead(session);
  int pauses = 0;
  while (showTableLines(session) == ShowResult::PageFull) ++pauses;
  return pauses;
}

// Shows the table with the channel named `name`; reports the lines shown.
void showTable(benchmark::State& state, const std::string& name) {
  BenchSession bench;
  Session& session = bench.session;
  chooseLongTable(session);
  const int lines = session.table.endIndex - session.table.firstIndex - 1;
  if (lines != LongTableUnits) state.SkipWithError("the long table does not have 150 lines");
  int pauses = 0;
  for (auto _ : state) {
    session.channel.channelName = name;
    pauses = showWholeTable(session);
    benchmark::DoNotOptimize(session.console.generation());
  }
  state.counters["lines"] = lines;
  state.counters["pauses"] = pauses;
  state.SetItemsProcessed(state.iterations() * lines);
}

// The channel is the null device, as while the user reads the table.
void BM_ShowTable150ToNullDevice(benchmark::State& state) { showTable(state, "NUL"); }
BENCHMARK(BM_ShowTable150ToNullDevice);

// The channel is a disk file, as for a printout to a file.
void BM_ShowTable150ToDiskFile(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("tovak_bench_table_" + std::to_string(::getpid()));
  showTable(state, path.string());
  std::filesystem::remove(path);
}
BENCHMARK(BM_ShowTable150ToDiskFile);

}  // namespace
}  // namespace tovak::bench
