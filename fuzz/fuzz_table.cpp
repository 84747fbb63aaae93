// libFuzzer entry: a small catalogue read from the input, one of its
// categories located and shown to its end on a headless console with the
// channel on "NUL". Every outcome is a valid screen after each page, a file
// refused by the reader (62), an overflow of an amount (6), or the stop after
// a value that is not above zero; a screen position out of range (5) or any
// other code is a fault. A showing that ends leaves lineIndex back at
// firstIndex and the channel closed.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "app/session.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_reader.h"
#include "console/headless.h"
#include "console/text_console.h"
#include "errors/error_codes.h"
#include "table/table_lines.h"
#include "fuzz_support.h"

namespace {

// The basis totals a showing may start from.
constexpr double BasisTotals[] = {1.0, 12.5, 1e-30, 1e30, 0.0};

using tovak::fuzz::require;

// The table's rows stay in the print window of rows 2 to 24.
void checkScreen(const tovak::Screen& screen) {
  require(screen.windowTop() == 2 && screen.windowBottom() == 24);
  require(screen.rawRow() >= 2 && screen.rawRow() <= 24);
  require(screen.colours() == tovak::Colours{});
}

// Shows the located table to its end, page after page.
void showWholeTable(tovak::Session& session) {
  session.channel.channelName = "NUL";
  session.channel.open();
  session.table.lineIndex = session.table.firstIndex;
  tovak::showTableHead(session);
  checkScreen(session.console);
  while (tovak::showTableLines(session) == tovak::ShowResult::PageFull) {
    checkScreen(session.console);
  }
  checkScreen(session.console);
  require(session.table.lineIndex == session.table.firstIndex);
  require(!session.channel.isOpen());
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
  } catch (const tovak::TovakError& error) {
    require(error.code() == tovak::ErrorCode::InputPastEnd ||
            error.code() == tovak::ErrorCode::Overflow);
  } catch (const tovak::ProgramEnd& end) {
    require(end.status == tovak::ExitStatus::Failure && !end.report.empty() &&
            end.report[0] == "error... zero value in data.");
  }
  return 0;
}
