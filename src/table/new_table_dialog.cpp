#include "table/new_table_dialog.h"

#include <string>
#include <string_view>

#include "compute/table_amounts.h"
#include "console/line_entry.h"
#include "console/prompts.h"
#include "table/zone_rows.h"
#include "text/convert_number.h"
#include "text/number_format.h"

namespace tovak {
namespace {

constexpr std::string_view ChoiceText =
    "PRESS   1-to display EQUIVALENT MEASURES   2-to display RATES ('per')  ?";
constexpr std::string_view DialogWhere = "in the new-table dialog";

// The four rows that say what the dialog does.
void showIntroduction(TextConsole& console) {
  lineAtColumn15(console, "TTT will compute a NEW TABLE based on --");
  console.printLine("");
  lineAtColumn15(console, "  -  A new amount you enter for one of the units.");
  lineAtColumn15(console, "  -  And your choice of a table of simple equivalents");
  lineAtColumn15(console, "       or of a table of equivalent rates (with 'per').");
}

// Asks for a line number until it names a line of the table.
void askBasisLine(TableSession& session) {
  TableState& table = session.table;
  do {
    session.console.printLine("");
    lineAtColumn15(session.console, "Enter the LINE NUMBER for the unit which is to be the");
    textAtColumn15(session.console, "basis for the new table: ");
    table.basisLine = enterWholeNumber(session.console, false);
  } while (table.basisLine <= 0 || table.firstIndex + table.basisLine >= table.endIndex);
}

// Asks for an amount until it is above zero; Enter alone gives 1.
void askAmount(TableSession& session) {
  TableState& table = session.table;
  do {
    session.console.printLine("");
    lineAtColumn15(session.console, "Enter an AMOUNT (greater than zero) for that unit");
    textAtColumn15(session.console, "(or just press ENTER alone for 1.) : ");
    const std::string text = enterText(session.console, true);
    table.enteredAmount = text.empty() ? 1.0 : convertNumber(text);
  } while (!(table.enteredAmount > 0.0));
}

// The row that repeats the unit and the amount typed for it.
void showEcho(TableSession& session, const UnitEntry& unit) {
  TextConsole& console = session.console;
  console.printGlyphs(unit.name);
  console.printText(" will be ---> ");
  console.printText(formatFreeNumber(toSingle(session.table.enteredAmount, std::string(DialogWhere))));
  console.printLine("...");
}

// Asks for measures or rates; false when the user left with Esc.
bool askMode(TableSession& session, const UnitEntry& unit) {
  TableState& table = session.table;
  for (;;) {
    session.console.printLine("");
    showEcho(session, unit);
    session.console.printText(ChoiceText);
    const std::string key = readCommandKey(session);
    if (key == EscKey) return false;
    table.mode = static_cast<int16_t>(roundHalfEven(convertNumber(key)));
    session.console.printLine(formatFreeNumber(table.mode));
    if (table.mode == 1 || table.mode == 2) return true;
  }
}

}  // namespace

// A line, an amount and a choice of measures or rates give the basis total.
void runNewTableDialog(TableSession& session) {
  TableState& table = session.table;
  session.console.printLine("");
  session.console.printLine("");
  session.console.drainKeys();
  showIntroduction(session.console);
  // A table without lines has no line to ask for: the question could never
  // be answered, so the dialog ends and the table is shown again.
  if (table.endIndex - table.firstIndex <= 1) return;
  askBasisLine(session);
  askAmount(session);
  const UnitEntry& unit = session.catalogue.unit(table.firstIndex + table.basisLine);
  if (!askMode(session, unit)) return;
  table.basisTotal = newBasisTotal(table, unit.value);
  table.enteredAmount = 1.0;
}

}  // namespace tovak
