// libFuzzer entry point: any bytes as a catalogue file. Loading either
// succeeds within the catalogue's limits or raises a wrong-file code, and
// every category then located stays inside the unit table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/catalogue.h"
#include "core/catalogue_reader.h"
#include "errors/error_codes.h"

namespace {

// Checks what a successful load left behind.
void checkLoaded(tovak::UnitCatalogue& catalogue, int dots) {
  if (catalogue.categoryCount < 0 || catalogue.categoryCount > tovak::MaxCategories) std::abort();
  if (dots > catalogue.categoryCount) std::abort();
  for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
    tovak::TableState state;
    const int16_t category = tovak::resolveCategory(catalogue, n);
    if (category < 1 || category > n) std::abort();
    tovak::locateCategory(catalogue, state, category);
    if (state.firstIndex < 1 || state.endIndex > tovak::UnitTableSize + 1) std::abort();
    if (state.basisLine < 0 || state.basisLine >= state.endIndex - state.firstIndex) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto catalogue = std::make_unique<tovak::UnitCatalogue>();
  tovak::CatalogueFile file;
  file.openBytes(std::string(reinterpret_cast<const char*>(data), size));
  int dots = 0;
  try {
    tovak::loadCatalogue(file, *catalogue, [&dots] { ++dots; });
  } catch (const tovak::TovakError& error) {
    if (error.code() != tovak::ErrorCode::InputPastEnd) std::abort();
    return 0;
  }
  if (file.isOpen()) std::abort();
  checkLoaded(*catalogue, dots);
  return 0;
}
