// The catalogue file: opening it, its item syntax, the number conversion and
// the reader that fills the unit catalogue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/file_names.h"
#include "text/convert_number.h"

namespace tovak {

// The largest catalogue file that is read: far above any file within the
// catalogue's limits (76 categories, 1199 unit lines, long names), far below
// what would keep the program busy or short of memory. A larger file is
// refused before it is read.
inline constexpr std::uintmax_t MaxCatalogueFileBytes = 16u * 1024 * 1024;
// Where openCatalogue says the refusal of such a file arose.
inline constexpr const char* CatalogueTooLargeWhere = "opening the catalogue file: larger than 16 MiB";

// Channel 1 opened on a catalogue file: its bytes, read whole at open, and
// the identity of the file they came from.
class CatalogueFile {
 public:
  bool isOpen() const { return open_; }
  void openBytes(std::string bytes, FileIdentity identity = {});
  void close();
  const std::string& bytes() const { return bytes_; }
  const FileIdentity& identity() const { return identity_; }

 private:
  bool open_ = false;
  std::string bytes_;
  FileIdentity identity_;
};

// Where an item stands in the bytes that the reader keeps: from its first
// byte (after the blanks before it; the opening quote of a quoted item) to
// the byte that ended it (a quoted item: its closing quote). Offsets are 32
// bits wide, which any file within MaxCatalogueFileBytes fits: a load keeps
// five spans for each of up to 1199 units, and the narrower spans save that
// journal 7 of its 28 pages (each page costs a fault at its first touch).
struct ItemSpan {
  using Offset = uint32_t;
  static constexpr Offset NotRead = UINT32_MAX;
  Offset at = NotRead;
  Offset end = NotRead;
  bool read() const { return at != NotRead; }
};
static_assert(MaxCatalogueFileBytes < ItemSpan::NotRead);

// Reads items from the bytes of a catalogue file by the file's rules.
class ItemReader {
 public:
  // Keeps the bytes up to the first Ctrl-Z, NUL bytes dropped; views them
  // where there is no NUL, so `bytes` must outlive the reader.
  explicit ItemReader(std::string_view bytes);
  // End of file: no byte left or the next byte is Ctrl-Z.
  bool atEnd() const;
  // Raise error 62 when the end is reached before the item begins.
  Bytes readString();
  // The same text as a view, valid as long as the reader lives.
  std::string_view readStringView();
  // Also raises error 6 for a value beyond the range of a double.
  double readNumber();
  // The item read last, or the one whose reading failed; its end is not
  // read when the end of the file was reached before the item began.
  ItemSpan lastItem() const { return last_; }
  // The bytes kept: those before the first Ctrl-Z, without NUL bytes.
  std::string_view bytes() const { return bytes_; }
  // The offset of the next byte to be read.
  size_t position() const { return pos_; }

 private:
  std::string_view readQuoted();
  std::string_view readUnquoted();
  void readJoined(bool number, std::string& text);
  void takeItemEnd();
  void skipBlanks();
  void takeLineFeed();
  void dropReturnAfterLineFeed();
  void takeSeparator();

  std::string withoutNul_;  // the bytes kept, when they had NUL bytes to drop
  std::string_view bytes_;   // the bytes kept
  size_t pos_ = 0;
  ItemSpan last_;
  std::deque<std::string> joined_;  // items with a line feed inside, joined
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
  double value = 0.0;
  bool unitRead = false;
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

// The catalogues that come with the program, by name: the standard one
// first, then its companions. Each is looked for in the data directories
// when it is not found as named.
inline constexpr std::string_view ShippedCatalogues[] = {"ZARADUZ", "SCIENCE", "HISTORIC", "TRADE"};

// True for the name of a shipped catalogue, in any case, without a directory.
bool isShippedCatalogueName(std::string_view name);

// Where the shipped catalogues are looked for when not found as named:
// a list, or a function that works the list out only then. A command for
// scripts that finds the file at once is spared the work (about 0.1 ms of a
// whole process, most of it code run cold).
class FallbackDirs {
 public:
  using Dirs = std::vector<std::filesystem::path>;
  FallbackDirs() = default;
  FallbackDirs(Dirs dirs) : dirs_(std::move(dirs)) {}  // a list stands for itself
  explicit FallbackDirs(std::function<Dirs()> find) : find_(std::move(find)) {}
  Dirs get() const { return find_ ? find_() : dirs_; }

 private:
  Dirs dirs_;
  std::function<Dirs()> find_;
};

// Opens `name` as the catalogue file, mapping every failure onto an error
// code of the wrong-file branch (too many open files is code 67). A typed
// name follows the program's rules for names (forbidden characters, drive
// letters, NUL, the locale's encoding); a name from the shell is the path
// as given. Each part of the path is taken as it stands, or else as the one
// entry of its directory that has it in another case (several such
// entries: the file is not found); the name of a shipped catalogue is also
// looked for in `fallbackDirs`. A file larger than MaxCatalogueFileBytes is
// refused (code 75) before it is read.
void openCatalogue(CatalogueFile& file, const std::string& name, const FallbackDirs& fallbackDirs,
                   NameOrigin origin = NameOrigin::Typed);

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
