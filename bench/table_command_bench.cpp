// The command for scripts in one process, without the process around it:
// the standard catalogue opened and loaded as --table loads it, and the whole
// `--table LENGTH --format csv` (load, table, CSV), so that the share of the
// load in a run is plain; and a batch of every table in both modes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue_open.h"
#include "script/command_line.h"
#include "script/commands.h"

namespace tovak::bench {
namespace {

const std::string StandardCatalogue = std::string(TOVAK_SOURCE_DIR) + "/data/ZARADUZ";

// The standard catalogue opened by name and loaded into a fresh catalogue.
void BM_LoadStandardCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    auto catalogue = std::make_unique<UnitCatalogue>();
    CatalogueFile file;
    openCatalogue(file, StandardCatalogue, {});
    loadCatalogue(file, *catalogue, {});
    benchmark::DoNotOptimize(catalogue->categoryCount);
  }
}
BENCHMARK(BM_LoadStandardCatalogue);

// The command's whole work, its output left in memory.
void BM_TableCommandLengthCsv(benchmark::State& state) {
  std::vector<std::string> words = {"tovak", "--catalogue", StandardCatalogue, "--table", "LENGTH",
                                    "--format", "csv"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const CommandLine command = parseCommandLine(static_cast<int>(words.size()), argv.data());
  size_t bytes = 0;
  for (auto _ : state) {
    const ScriptResult result = runTableCommand(command, {});
    bytes = result.out.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TableCommandLengthCsv);

// A batch of every table of the standard catalogue in both modes, as CSV:
// the load once, then two requests a category.
void BM_BatchEveryTableCsv(benchmark::State& state) {
  std::vector<std::string> words = {"tovak", "--catalogue", StandardCatalogue, "--batch", "--format", "csv"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const CommandLine command = parseCommandLine(static_cast<int>(words.size()), argv.data());
  auto catalogue = std::make_unique<UnitCatalogue>();
  CatalogueFile file;
  openCatalogue(file, StandardCatalogue, {});
  loadCatalogue(file, *catalogue, {});
  std::string input;
  for (int n = 1; n <= catalogue->categoryCount; ++n) input += "--table " + std::to_string(n) + "\n--table " + std::to_string(n) + " --rates\n";
  size_t bytes = 0;
  for (auto _ : state) {
    const ScriptResult result = runBatchCommand(command, {}, input);
    bytes = result.out.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BatchEveryTableCsv);

}  // namespace
}  // namespace tovak::bench
