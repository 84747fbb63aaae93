#include "catalogue/catalogue.h"

#include <algorithm>

#include "text/strings.h"

namespace tovak {
namespace {

// What a unit at `index` of a table tells of it: its example unit's line,
// and whether it holds readings.
void noteUnit(TableState& state, const UnitEntry& entry, const Bytes& exampleSymbol, int index) {
  if (entry.symbol == exampleSymbol) state.basisLine = static_cast<int16_t>(index - state.firstIndex);
  if (entry.kind == UnitKind::Scale) state.readings = true;
}

}  // namespace

int16_t resolveCategory(const UnitCatalogue& catalogue, int16_t chosenNumber) {
  const Bytes& wanted = catalogue.category(chosenNumber).exampleSymbol;
  int16_t entry = 1;
  while (entry < chosenNumber && catalogue.category(entry).exampleSymbol != wanted) ++entry;
  return entry;
}

std::vector<int16_t> resolveEveryCategory(const UnitCatalogue& catalogue) {
  const int count = std::max<int>(catalogue.categoryCount, 0);
  std::vector<int16_t> resolved(static_cast<size_t>(count) + 1, 0);
  // An open hash table of the example symbols seen, each slot the first
  // category of its symbol (0: empty).
  size_t size = 16;
  while (size < 2 * static_cast<size_t>(count)) size *= 2;
  std::vector<int16_t> first(size, 0);
  for (int16_t n = 1; n <= count; ++n) {
    const Bytes& symbol = catalogue.category(n).exampleSymbol;
    size_t at = textHash(symbol) & (size - 1);
    while (first[at] != 0 && catalogue.category(first[at]).exampleSymbol != symbol) at = (at + 1) & (size - 1);
    if (first[at] == 0) first[at] = n;
    resolved[static_cast<size_t>(n)] = first[at];
  }
  return resolved;
}

void locateCategory(UnitCatalogue& catalogue, TableState& state, int16_t category) {
  catalogue.unit(1).name = Bytes(EndMark);
  int marks = 0;
  bool opened = false;
  const int last = std::clamp<int>(catalogue.lastFilledUnit, 1, UnitTableSize);
  state.readings = false;
  for (int index = 1; index <= last; ++index) {
    const UnitEntry& entry = catalogue.unit(index);
    if (entry.name == EndMark) {
      ++marks;
      if (marks == category + 1) {
        state.endIndex = static_cast<int16_t>(index);
        return;
      }
      if (marks == category) {
        state.firstIndex = static_cast<int16_t>(index);
        opened = true;
      }
    } else if (marks == category) {
      noteUnit(state, entry, catalogue.category(category).exampleSymbol, index);
    }
  }
  // The closing end mark is missing: the table ends after the last entry
  // the file filled. A category that never opened shows no lines at all.
  if (!opened) state.firstIndex = static_cast<int16_t>(last);
  state.endIndex = static_cast<int16_t>(last + 1);
}

std::vector<TableState> locateEveryCategory(UnitCatalogue& catalogue) {
  catalogue.unit(1).name = Bytes(EndMark);
  const int count = std::max<int>(catalogue.categoryCount, 0);
  std::vector<TableState> located(static_cast<size_t>(count) + 1);
  std::vector<bool> opened(located.size()), ended(located.size());
  const int last = std::clamp<int>(catalogue.lastFilledUnit, 1, UnitTableSize);
  int marks = 0;
  for (int index = 1; index <= last && marks <= count; ++index) {
    const UnitEntry& entry = catalogue.unit(index);
    if (entry.name == EndMark) {
      // The mark that opens category `marks` closes the one before it.
      ++marks;
      if (marks - 1 >= 1 && marks - 1 <= count) {
        located[static_cast<size_t>(marks - 1)].endIndex = static_cast<int16_t>(index);
        ended[static_cast<size_t>(marks - 1)] = true;
      }
      if (marks <= count) {
        located[static_cast<size_t>(marks)].firstIndex = static_cast<int16_t>(index);
        opened[static_cast<size_t>(marks)] = true;
      }
    } else if (marks >= 1 && marks <= count) {
      noteUnit(located[static_cast<size_t>(marks)], entry, catalogue.category(marks).exampleSymbol, index);
    }
  }
  // As locateCategory: without its closing end mark a table ends after the
  // last entry filled, and one that never opened shows no lines.
  for (size_t k = 1; k < located.size(); ++k) {
    if (ended[k]) continue;
    if (!opened[k]) located[k].firstIndex = static_cast<int16_t>(last);
    located[k].endIndex = static_cast<int16_t>(last + 1);
  }
  return located;
}

}  // namespace tovak
