// libFuzzer entry: a small catalogue read from the input, one of its
// categories located and shown to its end on a headless console with the
// channel on "NUL". Every outcome is a screen, one of the program's error
// codes, or the end of the program; a showing that ends leaves lineIndex
// back at firstIndex.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/headless.h"
#include "console/text_console.h"
#include "core/catalogue.h"
#include "core/catalogue_reader.h"
#include "core/session.h"
#include "errors/error_codes.h"
#include "table/table_lines.h"

namespace {

// The basis totals a showing may start from.
constexpr double BasisTotals[] = {1.0, 12.5, 1e-30, 1e30, 0.0};

// Shows the located table to its end, page after page.
void showWholeTable(tovak::Session& session) {
  session.channel.channelName = "NUL";
  session.channel.open();
  session.table.lineIndex = session.table.firstIndex;
  tovak::showTableHead(session);
  while (tovak::showTableLines(session) == tovak::ShowResult::PageFull) {
  }
  if (session.table.lineIndex != session.table.firstIndex) __builtin_trap();
}

// The first two bytes choose the category and the table's mode and basis
// total; the rest is the catalogue file.
void runInput(const uint8_t* data, size_t size) {
  if (size < 2) return;
  tovak::HeadlessBackend backend;
  tovak::TextConsole console(backend);
  tovak::Session session(console);
  session.catalogueFile.openBytes(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
  tovak::loadCatalogue(session.catalogueFile, session.catalogue, [] {});
  const int count = session.catalogue.categoryCount;
  if (count < 1) return;
  tovak::TableState& table = session.table;
  table.chosenNumber = static_cast<int16_t>(1 + data[0] % count);
  table.category = tovak::resolveCategory(session.catalogue, table.chosenNumber);
  table.mode = static_cast<int16_t>(1 + (data[1] & 1));
  table.basisTotal = BasisTotals[(data[1] >> 1) % std::size(BasisTotals)];
  table.enteredAmount = 1.0;
  tovak::locateCategory(session.catalogue, table, table.category);
  showWholeTable(session);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    runInput(data, size);
  } catch (const tovak::TovakError&) {
    // A numbered failure: the error trap's business.
  } catch (const tovak::ProgramEnd&) {
    // The zero-value stop.
  }
  return 0;
}
