// The reader that fills the unit catalogue from the open catalogue file.
#include "catalogue/catalogue_reader.h"

#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/unit_notation.h"
#include "errors/error_codes.h"

namespace tovak {
namespace {

const char* const TooManyUnitsWhere = "reading the catalogue file: more units than the table holds";
const char* const OutOfMemoryWhere = "reading the catalogue file: not enough memory to hold it";
const char* const OverflowWhere =
    "reading the catalogue file: a value beyond the range of a double";

// The notation of scales, reciprocal units and fractions in the value item
// just read; a value without it keeps the number as read.
void readNotation(const ItemReader& reader, UnitRead& unit) {
  const ItemSpan at = unit.valueAt;
  const std::string_view text = reader.bytes().substr(at.at, at.end - at.at);
  // Most values hold no mark in their first run: one look at each byte.
  bool marked = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
    if (c == '/' || c == '@') {
      marked = true;
      break;
    }
  }
  if (!marked) return;
  const UnitNotation notation = readUnitNotation(text);
  if (notation.status == UnitNotation::Status::None) return;
  if (notation.status == UnitNotation::Status::Malformed) {
    unit.notationMalformed = true;
    return;
  }
  unit.notationRead = true;
  unit.kind = notation.kind;
  unit.numerator = notation.numerator;
  unit.denominator = notation.denominator;
  unit.offset = notation.offset;
  unit.value = notation.numerator / notation.denominator;
}

// Where the items go as they are read. `Sink` gives the entry to fill next
// (newCategory, newUnit) before any of its items is read, so that what was
// read before a failure stays where it went.
//
// Reads one category's units, up to its end mark or the end of the file.
template <class Sink>
void readUnits(ItemReader& reader, Sink& sink) {
  while (!reader.atEnd()) {
    if (sink.unitCount() + 2 > static_cast<size_t>(UnitTableSize))
      raiseError(ErrorCode::InputPastEnd, TooManyUnitsWhere);
    UnitRead& unit = sink.newUnit();
    unit.name = reader.readStringView();
    unit.nameAt = reader.lastItem();
    if (unit.name == EndMark || reader.atEnd()) break;
    unit.symbol = reader.readStringView();
    unit.symbolAt = reader.lastItem();
    unit.value = reader.readNumber();
    unit.valueAt = reader.lastItem();
    unit.numerator = unit.value;
    if (!reader.lastNumberPlain()) readNotation(reader, unit);
    unit.unitRead = true;
  }
}

// Reads the categories, printing a dot for each through `onCategory`.
template <class Sink>
void readItems(ItemReader& reader, const std::function<void()>& onCategory, Sink& sink) {
  while (!reader.atEnd() && sink.categoryCount() < static_cast<size_t>(MaxCategories)) {
    CategoryRead& entry = sink.newCategory();
    entry.name = reader.readStringView();
    entry.nameAt = reader.lastItem();
    if (entry.name == EndMark || reader.atEnd()) break;
    if (onCategory) onCategory();
    entry.exampleSymbol = reader.readStringView();
    entry.symbolAt = reader.lastItem();
    entry.symbolRead = true;
    readUnits(reader, sink);
  }
}

// The journal keeps every entry as read.
struct JournalSink {
  LoadJournal& journal;
  size_t categoryCount() const { return journal.categories.size(); }
  size_t unitCount() const { return journal.units.size(); }
  CategoryRead& newCategory() { return journal.categories.emplace_back(); }
  UnitRead& newUnit() { return journal.units.emplace_back(); }
};

}  // namespace

void readCatalogueItems(ItemReader& reader, const std::function<void()>& onCategory,
                        LoadJournal& journal) {
  JournalSink sink{journal};
  readItems(reader, onCategory, sink);
}

namespace {

// Writes a text over a catalogue string that already has room for it.
void setText(Bytes& text, std::string_view item) {
  text.clear();
  text.append(item.data(), item.size());
}

// Makes room in the catalogue's strings for what the journal holds. Only
// the room changes, so a failure here leaves the catalogue as it was, and
// the writing that follows needs no memory.
void reserveRoom(const LoadJournal& journal, UnitCatalogue& catalogue) {
  int i = 1;
  for (const CategoryRead& read : journal.categories) {
    CategoryEntry& entry = catalogue.category(i++);
    entry.name.reserve(read.name.size());
    entry.exampleSymbol.reserve(read.exampleSymbol.size());
  }
  int j = 2;
  for (const UnitRead& read : journal.units) {
    UnitEntry& unit = catalogue.unit(j++);
    unit.name.reserve(read.name.size());
    unit.symbol.reserve(read.symbol.size());
  }
}

// The last unit-table entry that the journal fills: a whole unit or an end
// mark (a name that the file ended after is not a unit); 1 for none.
int16_t lastFilledEntry(const LoadJournal& journal) {
  int16_t last = 1;
  int16_t j = 2;
  for (const UnitRead& read : journal.units) {
    if (read.unitRead || read.name == EndMark) last = j;
    ++j;
  }
  return last;
}

// Writes what the journal holds into the catalogue and empties every entry
// the file did not reach, so that nothing of an earlier load shows through.
void applyLoad(const LoadJournal& journal, const FileIdentity& source, UnitCatalogue& catalogue) {
  reserveRoom(journal, catalogue);
  int i = 1;
  for (const CategoryRead& read : journal.categories) {
    CategoryEntry& entry = catalogue.category(i++);
    setText(entry.name, read.name);
    setText(entry.exampleSymbol, read.exampleSymbol);
  }
  for (; i <= MaxCategories; ++i) catalogue.category(i) = CategoryEntry{};
  int j = 2;
  for (const UnitRead& read : journal.units) {
    UnitEntry& unit = catalogue.unit(j++);
    setText(unit.name, read.name);
    setText(unit.symbol, read.symbol);
    unit.value = read.value;
    unit.kind = read.kind;
    unit.numerator = read.numerator;
    unit.denominator = read.denominator;
    unit.offset = read.offset;
  }
  for (; j <= UnitTableSize; ++j) catalogue.unit(j) = UnitEntry{};
  catalogue.categoryCount = static_cast<int16_t>(journal.categories.size());
  catalogue.lastFilledUnit = lastFilledEntry(journal);
  catalogue.sourceFile = source;
}

// A catalogue that no load has filled takes each entry as soon as it is
// read: if the file is refused, emptying what was written leaves it as it
// was. This spares a load the journal's pages (a quarter of the page faults
// that loading the standard catalogue costs, at over a microsecond each)
// and the copying out of it.
class DirectSink {
 public:
  explicit DirectSink(UnitCatalogue& catalogue) : catalogue_(catalogue) {}

  static bool fits(const UnitCatalogue& catalogue) {
    return catalogue.categoryCount == 0 && catalogue.lastFilledUnit == 1 &&
           catalogue.category(1).name.empty() && catalogue.unit(2).name.empty();
  }

  size_t categoryCount() const { return categories_; }
  size_t unitCount() const { return units_; }
  CategoryRead& newCategory() {
    writePending();
    category_ = {};
    pending_ = Pending::Category;
    ++categories_;
    return category_;
  }
  UnitRead& newUnit() {
    writePending();
    unit_ = {};
    pending_ = Pending::Unit;
    ++units_;
    return unit_;
  }

  // After the whole file: the last entry, every entry the file did not
  // reach emptied (as a load from the journal leaves them), the counts.
  void finish(const FileIdentity& source) {
    writePending();
    for (int i = static_cast<int>(categories_) + 1; i <= MaxCategories; ++i)
      catalogue_.category(i) = CategoryEntry{};
    for (int j = static_cast<int>(units_) + 2; j <= UnitTableSize; ++j) catalogue_.unit(j) = UnitEntry{};
    catalogue_.categoryCount = static_cast<int16_t>(categories_);
    catalogue_.lastFilledUnit = lastFilled_;
    catalogue_.sourceFile = source;
  }

  // After a failure: the catalogue empty again, as it was. Needs no memory.
  void undo() {
    for (int i = 1; i <= static_cast<int>(categories_); ++i) catalogue_.category(i) = CategoryEntry{};
    for (int j = 2; j <= static_cast<int>(units_) + 1; ++j) catalogue_.unit(j) = UnitEntry{};
  }

 private:
  enum class Pending { None, Category, Unit };

  void writePending() {
    if (pending_ == Pending::Category) {
      CategoryEntry& entry = catalogue_.category(static_cast<int>(categories_));
      entry.name.assign(category_.name);
      entry.exampleSymbol.assign(category_.exampleSymbol);
    } else if (pending_ == Pending::Unit) {
      const int index = static_cast<int>(units_) + 1;
      UnitEntry& unit = catalogue_.unit(index);
      unit.name.assign(unit_.name);
      unit.symbol.assign(unit_.symbol);
      unit.value = unit_.value;
      unit.kind = unit_.kind;
      unit.numerator = unit_.numerator;
      unit.denominator = unit_.denominator;
      unit.offset = unit_.offset;
      if (unit_.unitRead || unit_.name == EndMark) lastFilled_ = static_cast<int16_t>(index);
    }
    pending_ = Pending::None;
  }

  UnitCatalogue& catalogue_;
  size_t categories_ = 0;
  size_t units_ = 0;
  int16_t lastFilled_ = 1;
  Pending pending_ = Pending::None;
  CategoryRead category_;
  UnitRead unit_;
};

// Reads the file straight into a catalogue that no load has filled.
void loadDirectly(ItemReader& reader, const std::function<void()>& onCategory,
                  const FileIdentity& source, UnitCatalogue& catalogue) {
  DirectSink sink(catalogue);
  try {
    readItems(reader, onCategory, sink);
    sink.finish(source);
  } catch (...) {
    sink.undo();
    throw;
  }
}

}  // namespace

// Takes the bytes of the file; the channel is open from now on.
void CatalogueFile::openBytes(std::string bytes, FileIdentity identity, std::string path) {
  bytes_ = std::move(bytes);
  identity_ = identity;
  path_ = std::move(path);
  open_ = true;
}

// Drops the bytes; closing a closed file does nothing.
void CatalogueFile::close() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  identity_ = {};
  path_.clear();
  open_ = false;
}

// Reads the whole catalogue, then closes the file and sets the count.
void loadCatalogue(CatalogueFile& file, UnitCatalogue& catalogue,
                   const std::function<void()>& onCategory) {
  if (!file.isOpen())
    raiseError(ErrorCode::BadFileNameOrNumber, "reading a catalogue file that is not open");
  // The whole file is read before anything is stored, so that a file refused
  // halfway, or one that memory cannot hold, leaves the catalogue as it was.
  try {
    ItemReader reader(file.bytes());
    if (DirectSink::fits(catalogue)) {
      loadDirectly(reader, onCategory, file.identity(), catalogue);
      file.close();
      return;
    }
    LoadJournal journal;
    journal.categories.reserve(static_cast<size_t>(MaxCategories));
    journal.units.reserve(static_cast<size_t>(UnitTableSize) - 1);
    readCatalogueItems(reader, onCategory, journal);
    applyLoad(journal, file.identity(), catalogue);
  } catch (const TovakError& error) {
    if (error.code() != ErrorCode::Overflow) throw;
    raiseError(ErrorCode::InputPastEnd, OverflowWhere);
  } catch (const std::bad_alloc&) {
    raiseError(ErrorCode::PathFileAccessError, OutOfMemoryWhere);
  }
  file.close();
}

}  // namespace tovak
