// The catalogue file's channel and the reader that fills the unit catalogue
// from it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/item_reader.h"

namespace tovak {

// Channel 1 opened on a catalogue file: its bytes, read whole at open, the
// identity of the file they came from and the path it was read by ("" when
// the bytes came from no named file).
class CatalogueFile {
 public:
  bool isOpen() const { return open_; }
  void openBytes(std::string bytes, FileIdentity identity = {}, std::string path = {});
  void close();
  const std::string& bytes() const { return bytes_; }
  const FileIdentity& identity() const { return identity_; }
  const std::string& path() const { return path_; }

 private:
  bool open_ = false;
  std::string bytes_;
  FileIdentity identity_;
  std::string path_;
};

// A category heading as read: its name, and its example symbol when that
// was read too.
struct CategoryRead {
  std::string_view name;
  std::string_view exampleSymbol;
  bool symbolRead = false;
  ItemSpan nameAt, symbolAt;
};

// A unit entry as read: its name, and its symbol and value when those were
// read too (not after an end mark).
struct UnitRead {
  std::string_view name;
  std::string_view symbol;
  double value = 0.0;  // the factor, as the catalogue's value
  bool unitRead = false;
  UnitKind kind = UnitKind::Proportional;
  bool notationRead = false;       // the value held a fraction, scale or reciprocal
  bool notationMalformed = false;  // a '/' or '@' after the number, not the notation
  double numerator = 0.0, denominator = 1.0, offset = 0.0;
  ItemSpan nameAt, symbolAt, valueAt;
};

// What a load read, in the order of the file: category entries from 1 and
// unit entries from 2. The texts are views into the reader's bytes.
struct LoadJournal {
  std::vector<CategoryRead> categories;
  std::vector<UnitRead> units;
};

// Reads the items of the catalogue as the loading does, into `journal`,
// calling `onCategory` for each category: up to 76 categories, raising
// error 62 past the end of the file or past entry 1200 of the unit table and
// error 6 for a value beyond the range of a double. What was read before a
// failure stays in the journal.
void readCatalogueItems(ItemReader& reader, const std::function<void()>& onCategory,
                        LoadJournal& journal);

// Fills the catalogue from the open file, calling `onCategory` for each
// category read (the loading screen prints a dot). Closes the file and sets
// categoryCount, lastFilledUnit and sourceFile at the end; entries the file
// did not reach are emptied. Refuses a file with more than 1199 unit entries
// and end marks (error 62, nothing of it kept past entry 1200). A refused
// file, or one that memory cannot hold (code 75), leaves the catalogue as
// it was and the file open with its bytes (so that the refusal can be
// explained; the error trap closes it).
void loadCatalogue(CatalogueFile& file, UnitCatalogue& catalogue,
                   const std::function<void()>& onCategory);

}  // namespace tovak
