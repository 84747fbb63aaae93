// The reader that fills the unit catalogue from the open catalogue file.
#include "core/catalogue_reader.h"

#include <memory>
#include <utility>

#include "errors/error_codes.h"

namespace tovak {
namespace {

const char* const TooManyUnitsWhere = "reading the catalogue file: more units than the table holds";
const char* const OverflowWhere =
    "reading the catalogue file: a value beyond the range of a double";

// Reads one category's units into the unit table from entry `last` + 1 on,
// up to its end mark or the end of the file; returns the last entry used.
int readUnits(ItemReader& reader, UnitCatalogue& catalogue, int last) {
  while (!reader.atEnd()) {
    const int j = ++last;
    if (j > UnitTableSize) raiseError(ErrorCode::InputPastEnd, TooManyUnitsWhere);
    UnitEntry& unit = catalogue.unit(j);
    unit.name = reader.readString();
    if (unit.name == EndMark || reader.atEnd()) break;
    unit.symbol = reader.readString();
    unit.value = reader.readNumber();
  }
  return last;
}

// Reads the categories into `catalogue` and returns how many entries were read.
int16_t readCategories(ItemReader& reader, UnitCatalogue& catalogue,
                       const std::function<void()>& onCategory) {
  int16_t count = 0;
  int last = 1;
  while (!reader.atEnd() && count < MaxCategories) {
    CategoryEntry& entry = catalogue.category(++count);
    entry.name = reader.readString();
    if (entry.name == EndMark || reader.atEnd()) break;
    if (onCategory) onCategory();
    entry.exampleSymbol = reader.readString();
    last = readUnits(reader, catalogue, last);
  }
  return count;
}

}  // namespace

// Takes the bytes of the file; the channel is open from now on.
void CatalogueFile::openBytes(std::string bytes) {
  bytes_ = std::move(bytes);
  open_ = true;
}

// Drops the bytes; closing a closed file does nothing.
void CatalogueFile::close() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  open_ = false;
}

// Reads the whole catalogue, then closes the file and sets the count.
void loadCatalogue(CatalogueFile& file, UnitCatalogue& catalogue,
                   const std::function<void()>& onCategory) {
  if (!file.isOpen())
    raiseError(ErrorCode::BadFileNameOrNumber, "reading a catalogue file that is not open");
  ItemReader reader(file.bytes());
  // The file is read into a copy, so that a file refused halfway leaves the
  // catalogue as it was; entries the file does not reach keep their contents.
  auto scratch = std::make_unique<UnitCatalogue>(catalogue);
  int16_t count = 0;
  try {
    count = readCategories(reader, *scratch, onCategory);
  } catch (const TovakError& error) {
    if (error.code() != ErrorCode::Overflow) throw;
    raiseError(ErrorCode::InputPastEnd, OverflowWhere);
  }
  file.close();
  catalogue = std::move(*scratch);
  catalogue.categoryCount = count;
}

}  // namespace tovak
