// libFuzzer entry point: any bytes as a catalogue file, checked. The check
// never fails itself; every problem stands on a line of the file; and a file
// with no problem is one that the loading takes, with the categories and
// units that the check counted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_reader.h"
#include "check/catalogue_check.h"
#include "errors/error_codes.h"
#include "fuzz_support.h"

namespace {

using namespace tovak;

using tovak::fuzz::require;

// The lines of the bytes as an editor counts them, one more for the end.
int lineCount(const std::string& bytes) {
  int lines = 1;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    if (bytes[i] == '\r' || bytes[i] == '\n') ++lines;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const CatalogueCheck check = checkCatalogue(bytes, "F");
  const int lines = lineCount(bytes);
  for (const CatalogueProblem& problem : check.problems) {
    require(problem.line >= 1 && problem.line <= lines);
    require(!problem.message.empty() && problem.message.find('\n') == std::string::npos);
  }
  require(std::is_sorted(
      check.problems.begin(), check.problems.end(),
      [](const CatalogueProblem& a, const CatalogueProblem& b) { return a.line < b.line; }));
  require(check.categories >= 0 && check.categories <= MaxCategories);
  if (!check.problems.empty()) return 0;
  auto catalogue = std::make_unique<UnitCatalogue>();
  CatalogueFile file;
  file.openBytes(bytes);
  try {
    loadCatalogue(file, *catalogue, {});
  } catch (const TovakError&) {
    require(false);  // a file without problems loads
  }
  require(catalogue->categoryCount == check.categories);
  int units = 0;
  for (int i = 2; i <= UnitTableSize; ++i)
    units += catalogue->unit(i).name.empty() || catalogue->unit(i).name == EndMark ? 0 : 1;
  require(units <= check.units);
  return 0;
}
