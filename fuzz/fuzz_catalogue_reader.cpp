// libFuzzer entry point: any bytes as a catalogue file, loaded into the real
// UnitCatalogue. Loading either succeeds within the catalogue's limits or
// raises the wrong-file code 62 and leaves the catalogue as it was; every
// category then resolved and located stays inside the part of the unit
// table that the file filled; and a second loading of the same file over the
// first (as after a restart of the loading screen) gives the same catalogue.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_reader.h"
#include "errors/error_codes.h"
#include "fuzz_support.h"

namespace {

using namespace tovak;

using tovak::fuzz::require;

// True when two catalogues hold the same count, categories and units.
bool sameCatalogue(const UnitCatalogue& a, const UnitCatalogue& b) {
  if (a.categoryCount != b.categoryCount) return false;
  for (int n = 1; n <= MaxCategories; ++n) {
    if (a.category(n).name != b.category(n).name) return false;
    if (a.category(n).exampleSymbol != b.category(n).exampleSymbol) return false;
  }
  for (int i = 1; i <= UnitTableSize; ++i) {
    const UnitEntry& x = a.unit(i);
    const UnitEntry& y = b.unit(i);
    if (x.name != y.name || x.symbol != y.symbol || !(x.value == y.value)) return false;
  }
  return true;
}

// Loads `bytes`; counts the dots and tells whether the file was taken.
bool load(const std::string& bytes, UnitCatalogue& catalogue, int& dots) {
  CatalogueFile file;
  file.openBytes(bytes);
  dots = 0;
  const int16_t countBefore = catalogue.categoryCount;
  try {
    loadCatalogue(file, catalogue, [&dots] { ++dots; });
  } catch (const TovakError& error) {
    require(error.code() == ErrorCode::InputPastEnd);
    require(catalogue.categoryCount == countBefore);
    return false;
  }
  require(!file.isOpen());
  return true;
}

// Checks what a successful load left behind.
void checkLoaded(UnitCatalogue& catalogue, int dots) {
  require(catalogue.categoryCount >= 0 && catalogue.categoryCount <= MaxCategories);
  require(dots <= catalogue.categoryCount);
  for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
    TableState state;
    const int16_t category = resolveCategory(catalogue, n);
    require(category >= 1 && category <= n);
    require(catalogue.category(category).exampleSymbol == catalogue.category(n).exampleSymbol);
    locateCategory(catalogue, state, category);
    require(state.firstIndex >= 1 && state.firstIndex < state.endIndex);
    require(state.endIndex <= UnitTableSize + 1);
    // No table reaches past what the file filled.
    require(state.endIndex <= catalogue.lastFilledUnit + 1);
    require(state.basisLine >= 0 && state.basisLine < state.endIndex - state.firstIndex);
    require(catalogue.unit(state.firstIndex).name == EndMark);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto catalogue = std::make_unique<UnitCatalogue>();
  const auto before = std::make_unique<UnitCatalogue>(*catalogue);
  int dots = 0;
  if (!load(bytes, *catalogue, dots)) {
    require(sameCatalogue(*catalogue, *before));
    return 0;
  }
  checkLoaded(*catalogue, dots);
  const auto first = std::make_unique<UnitCatalogue>(*catalogue);
  int again = 0;
  require(load(bytes, *catalogue, again));
  require(again == dots && sameCatalogue(*catalogue, *first));
  return 0;
}
