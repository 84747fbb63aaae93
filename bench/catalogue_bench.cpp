// Loading the limit-size catalogue: from bytes already in memory, and from a
// file (open, read, load).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "catalogue/catalogue_open.h"
#include "errors/error_codes.h"
#include "limit_catalogue.h"

namespace tovak::bench {
namespace {

// The bytes of the file in memory, read into a catalogue that already holds
// a load (as on every load after the first).
void BM_LoadCatalogueFromMemory(benchmark::State& state) {
  const std::string& text = limitCatalogueText();
  auto catalogue = std::make_unique<UnitCatalogue>();
  int dots = 0;
  for (auto _ : state) {
    CatalogueFile file;
    file.openBytes(text);
    loadCatalogue(file, *catalogue, [&dots] { ++dots; });
    benchmark::DoNotOptimize(catalogue->categoryCount);
  }
  state.counters["categories"] = catalogue->categoryCount;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadCatalogueFromMemory);

// The first load of a run: into a catalogue whose strings are all empty, so
// that every long text is allocated. Making and dropping the catalogue is
// not timed.
void BM_LoadCatalogueFirstTime(benchmark::State& state) {
  const std::string& text = limitCatalogueText();
  auto catalogue = std::make_unique<UnitCatalogue>();
  int16_t count = 0;
  for (auto _ : state) {
    CatalogueFile file;
    file.openBytes(text);
    loadCatalogue(file, *catalogue, {});
    count = catalogue->categoryCount;
    state.PauseTiming();
    catalogue = std::make_unique<UnitCatalogue>();
    state.ResumeTiming();
  }
  state.counters["categories"] = count;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadCatalogueFirstTime);

// A file in the temporary directory, opened by name as the loading screen does.
void BM_LoadCatalogueFromFile(benchmark::State& state) {
  const std::string& text = limitCatalogueText();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tovak_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / "LIMITS";
  std::ofstream(path, std::ios::binary) << text;
  auto catalogue = std::make_unique<UnitCatalogue>();
  for (auto _ : state) {
    CatalogueFile file;
    openCatalogue(file, path.string(), {});
    loadCatalogue(file, *catalogue, {});
    benchmark::DoNotOptimize(catalogue->categoryCount);
  }
  std::filesystem::remove_all(dir);
  state.counters["categories"] = catalogue->categoryCount;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadCatalogueFromFile);

// A 2 GiB file (sparse, so it takes no room) named as the catalogue: it is
// refused from its size, before anything of it is read.
void BM_RefuseOversizedCatalogue(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tovak_bench_big_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / "HUGE";
  std::ofstream(path, std::ios::binary).close();
  std::filesystem::resize_file(path, std::uintmax_t{2} << 30);
  int refused = 0;
  for (auto _ : state) {
    CatalogueFile file;
    try {
      openCatalogue(file, path.string(), {});
    } catch (const TovakError&) {
      ++refused;
    }
  }
  std::filesystem::remove_all(dir);
  state.counters["refused"] = refused == static_cast<int>(state.iterations()) ? 1 : 0;
}
BENCHMARK(BM_RefuseOversizedCatalogue);

}  // namespace
}  // namespace tovak::bench
