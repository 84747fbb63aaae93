// The unit catalogue: categories, the one unit table, the table state and the
// lookups that turn a chosen category into a stretch of the unit table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovak {

// Texts are code page 437 byte strings, compared byte for byte.
using Bytes = std::string;

inline constexpr int16_t MaxCategories = 76;
inline constexpr int16_t UnitTableSize = 1200;
inline constexpr std::string_view EndMark = "///";

struct CategoryEntry {
  Bytes name;
  Bytes exampleSymbol;
};

// A file as this system knows it, whatever name reaches it: its device and
// inode. Unknown for a catalogue that came from no file (the null device).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool known = false;

  bool sameFileAs(const FileIdentity& other) const {
    return known && other.known && device == other.device && inode == other.inode;
  }
};

// How a unit's amounts relate to its category's common quantity.
//   Proportional  common = value x amount (every unit of the first catalogues)
//   Scale         a reading: common = value x (reading + offset), as the
//                 degree Celsius (value 1, offset 273.15) is to the kelvin
//   Reciprocal    a quantity read the other way round: common = value / amount,
//                 as km/L is to L/100 km (value 100)
enum class UnitKind : uint8_t { Proportional, Scale, Reciprocal };

struct UnitEntry {
  Bytes name;
  Bytes symbol;
  // The factor: numerator / denominator rounded once.
  double value = 0.0;
  UnitKind kind = UnitKind::Proportional;
  // The factor's parts as the file wrote them (5 and 9 for 5/9), so that the
  // arithmetic of a scale can keep the fraction exact; for a plain number,
  // the value and 1.
  double numerator = 0.0;
  double denominator = 1.0;
  double offset = 0.0;  // a scale's offset, 0 for other kinds
};

// Tables numbered from 1; index 0 exists only so that numbers index directly.
struct UnitCatalogue {
  int16_t categoryCount = 0;
  std::array<CategoryEntry, MaxCategories + 1> categories{};
  std::array<UnitEntry, UnitTableSize + 1> units{};
  // The last unit-table entry that the last load filled (a whole unit or an
  // end mark); 1 while nothing is loaded. No table reaches past it.
  int16_t lastFilledUnit = 1;
  // The file the catalogue was loaded from; a printout never writes over it.
  FileIdentity sourceFile;

  CategoryEntry& category(int n) { return categories.at(static_cast<size_t>(n)); }
  const CategoryEntry& category(int n) const { return categories.at(static_cast<size_t>(n)); }
  UnitEntry& unit(int i) { return units.at(static_cast<size_t>(i)); }
  const UnitEntry& unit(int i) const { return units.at(static_cast<size_t>(i)); }
};

enum class TableMode : int16_t { Measures = 1, Rates = 2 };

struct TableState {
  int16_t chosenNumber = 0;
  int16_t category = 0;
  int16_t firstIndex = 0;
  int16_t endIndex = 0;
  int16_t basisLine = 0;
  int16_t mode = 0;  // a TableMode value; anything but 2 counts as Measures
  double basisTotal = 0.0;
  double enteredAmount = 0.0;
  int16_t lineIndex = 0;
  // The located category holds a scale: its amounts are readings, at or
  // above absolute zero (a basis total of 0 included), and it has no rates.
  bool readings = false;
  // The basis total is the first showing's, set before the table was
  // located; the table screen settles it once the basis line is known.
  bool firstShowing = false;

  bool isRates() const { return mode == static_cast<int16_t>(TableMode::Rates); }
};

// The first category whose example symbol equals that of `chosenNumber`.
int16_t resolveCategory(const UnitCatalogue& catalogue, int16_t chosenNumber);

// resolveCategory of every category at once, in one pass over the
// categories: element k (1 to categoryCount) is category k's; element 0 is 0.
std::vector<int16_t> resolveEveryCategory(const UnitCatalogue& catalogue);

// Sets firstIndex, endIndex, readings and (when the example unit is found)
// basisLine for `category`. Never scans past lastFilledUnit: when the closing end mark is
// missing, the table ends after the last entry the file filled.
void locateCategory(UnitCatalogue& catalogue, TableState& state, int16_t category);

// What locateCategory sets for every category at once, in one pass over the
// unit table: element k (1 to categoryCount) has category k's firstIndex,
// endIndex, readings and basisLine (0 when its example unit is not found); element 0
// is empty. For the lookups over every table, which would otherwise scan
// the table once per category.
std::vector<TableState> locateEveryCategory(UnitCatalogue& catalogue);

}  // namespace tovak
