// The reader that fills the unit catalogue from the open catalogue file.
#include "catalogue/catalogue_reader.h"

#include <string_view>
#include <utility>
#include <vector>

#include "errors/error_codes.h"

namespace tovak {
namespace {

const char* const TooManyUnitsWhere = "reading the catalogue file: more units than the table holds";
const char* const OverflowWhere =
    "reading the catalogue file: a value beyond the range of a double";

// Reads one category's units, up to its end mark or the end of the file.
void readUnits(ItemReader& reader, LoadJournal& journal) {
  while (!reader.atEnd()) {
    if (journal.units.size() + 2 > static_cast<size_t>(UnitTableSize))
      raiseError(ErrorCode::InputPastEnd, TooManyUnitsWhere);
    UnitRead& unit = journal.units.emplace_back();
    unit.name = reader.readStringView();
    unit.nameAt = reader.lastItem();
    if (unit.name == EndMark || reader.atEnd()) break;
    unit.symbol = reader.readStringView();
    unit.symbolAt = reader.lastItem();
    unit.value = reader.readNumber();
    unit.valueAt = reader.lastItem();
    unit.unitRead = true;
  }
}

}  // namespace

// Reads the categories, printing a dot for each through `onCategory`.
void readCatalogueItems(ItemReader& reader, const std::function<void()>& onCategory,
                        LoadJournal& journal) {
  while (!reader.atEnd() && journal.categories.size() < static_cast<size_t>(MaxCategories)) {
    CategoryRead& entry = journal.categories.emplace_back();
    entry.name = reader.readStringView();
    entry.nameAt = reader.lastItem();
    if (entry.name == EndMark || reader.atEnd()) break;
    if (onCategory) onCategory();
    entry.exampleSymbol = reader.readStringView();
    entry.symbolAt = reader.lastItem();
    entry.symbolRead = true;
    readUnits(reader, journal);
  }
}

namespace {

// Writes a text over a catalogue string, in the room it already has when
// that is enough.
void setText(Bytes& text, std::string_view item) {
  text.clear();
  text.append(item.data(), item.size());
}

// Writes what the journal holds into the catalogue; entries and fields that
// the file did not reach keep their contents.
void applyLoad(const LoadJournal& journal, UnitCatalogue& catalogue) {
  int i = 1;
  for (const CategoryRead& read : journal.categories) {
    CategoryEntry& entry = catalogue.category(i++);
    setText(entry.name, read.name);
    if (read.symbolRead) setText(entry.exampleSymbol, read.exampleSymbol);
  }
  int j = 2;
  for (const UnitRead& read : journal.units) {
    UnitEntry& unit = catalogue.unit(j++);
    setText(unit.name, read.name);
    if (!read.unitRead) continue;
    setText(unit.symbol, read.symbol);
    unit.value = read.value;
  }
  catalogue.categoryCount = static_cast<int16_t>(journal.categories.size());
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
  // The whole file is read before anything is stored, so that a file refused
  // halfway leaves the catalogue as it was.
  LoadJournal journal;
  journal.categories.reserve(static_cast<size_t>(MaxCategories));
  journal.units.reserve(static_cast<size_t>(UnitTableSize) - 1);
  try {
    readCatalogueItems(reader, onCategory, journal);
  } catch (const TovakError& error) {
    if (error.code() != ErrorCode::Overflow) throw;
    raiseError(ErrorCode::InputPastEnd, OverflowWhere);
  }
  applyLoad(journal, catalogue);
  file.close();
}

}  // namespace tovak
