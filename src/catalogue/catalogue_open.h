// Opening a catalogue file by its name, and the shipped catalogues that are
// looked for in the data directories.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/file_names.h"

namespace tovak {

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

// Reads the catalogue from the open descriptor `fd` (standard input, a
// pipe) to its end, with the bound and codes of openCatalogue.
void openCatalogueStream(CatalogueFile& file, int fd);

}  // namespace tovak
