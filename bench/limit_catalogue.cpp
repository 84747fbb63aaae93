#include "limit_catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "catalogue/catalogue_reader.h"

namespace tovak::bench {
namespace {

constexpr int CategoryCount = 76;
constexpr int EntryLimit = 1199;  // unit entries and end marks together

// Units of category k (1-76): 150 for the first, then 13, the last two 12.
int unitsOf(int k) {
  if (k == 1) return LongTableUnits;
  return k >= CategoryCount - 1 ? 12 : 13;
}

// The value of unit u as a number item, cycling through the item's forms.
std::string valueItem(int u) {
  switch (u % 6) {
    case 0: return std::to_string(u) + ".0254";
    case 1: return "3.048E-" + std::to_string(u % 30);
    case 2: return "1.609344D+" + std::to_string(u % 20);
    case 3: return "&H" + std::to_string(10 + u % 90);
    case 4: return "0.000" + std::to_string(u) + "7";
    default: return std::to_string(u * 7 + 1) + " ";  // a blank ends the item
  }
}

// The name of unit u: 40 to 46 characters, or 80 and more every 9th unit
// (too long for its symbol), quoted with a comma inside every 3rd unit.
std::string unitName(int u) {
  std::string name = "unit number " + std::to_string(u) + " of a rather long name";
  name.resize(40 + static_cast<size_t>(u % 7), 'x');
  if (u % 9 == 0) name += " that is also too long for a symbol to fit";
  if (u % 3 != 0) return name;
  return "\"" + name.substr(0, 12) + ", with a comma" + name.substr(12) + "\"";
}

// A category heading: a long name with a fundamental mark and its example symbol.
std::string categoryHeading(int k) {
  std::string name = "CATEGORY " + std::to_string(k) + " OF SOME MEASUREMENTS !!";
  name.resize(38, '.');
  if (k % 2 == 0) name = "\"" + name + "\"";
  return name + ",u" + std::to_string(k) + "-1\r\n";
}

// Builds the whole file.
std::string buildText() {
  std::string text;
  int entries = 0;
  int u = 0;
  for (int k = 1; k <= CategoryCount; ++k) {
    text += categoryHeading(k);
    for (int i = 1; i <= unitsOf(k); ++i, ++u, ++entries) {
      const std::string symbol = "u" + std::to_string(k) + "-" + std::to_string(i);
      text += unitName(u) + "," + (u % 4 == 0 ? "\"" + symbol + "\"" : symbol) + "," +
              valueItem(u) + "\r\n";
    }
    text += "///\r\n";
    ++entries;
  }
  if (entries != EntryLimit) text.clear();  // loading it then shows the fault
  return text + '\x1a';
}

}  // namespace

const std::string& limitCatalogueText() {
  static const std::string text = buildText();
  return text;
}

namespace {

// Stops the run when the loaded catalogue is not the one described, so that
// no figure is reported for a smaller load.
void checkLimits(const UnitCatalogue& catalogue) {
  int endMarks = 0;
  for (int i = 2; i <= UnitTableSize; ++i) endMarks += catalogue.unit(i).name == EndMark;
  const bool full = catalogue.categoryCount == CategoryCount && endMarks == CategoryCount &&
                    catalogue.unit(UnitTableSize).name == EndMark;
  if (full) return;
  std::fprintf(stderr, "limit catalogue loaded %d categories and %d end marks\n",
               catalogue.categoryCount, endMarks);
  std::exit(1);
}

}  // namespace

// Loads the limit catalogue into a fresh session.
BenchSession::BenchSession() : console(backend), session(console) {
  session.catalogueFile.openBytes(limitCatalogueText());
  loadCatalogue(session.catalogueFile, session.catalogue, {});
  checkLimits(session.catalogue);
}

}  // namespace tovak::bench
