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

// What the amount prompt asks for on a line: an amount above zero, or on a
// scale (and on any line of a table of readings) a reading from absolute zero.
std::string_view amountPrompt(const TableState& table, const UnitEntry& unit) {
  if (takesReading(table, unit))
    return "Enter a READING (absolute zero or warmer) for that unit";
  return "Enter an AMOUNT (greater than zero) for that unit";
}

// True when a typed entry holds no digit at all (it reads as 0).
bool withoutDigits(std::string_view text) {
  return text.find_first_of("0123456789") == std::string_view::npos &&
         text.find('&') == std::string_view::npos;
}

// Why an entry is asked again, said on its own row; nothing for an amount
// not above zero, which is asked again without a word, as always.
void sayWhyAgain(TextConsole& console, EntryFault fault) {
  if (fault == EntryFault::BelowAbsoluteZero)
    lineAtColumn15(console, "That is below absolute zero: enter another reading.");
  if (fault == EntryFault::ZeroReciprocal)
    lineAtColumn15(console, "Zero cannot be converted: this unit is read the other way round.");
}

// Asks for an amount until the line can take it; Enter alone gives 1.
void askAmount(TableSession& session, const UnitEntry& unit) {
  TableState& table = session.table;
  const bool reading = takesReading(table, unit);
  for (;;) {
    session.console.printLine("");
    lineAtColumn15(session.console, amountPrompt(table, unit));
    textAtColumn15(session.console, "(or just press ENTER alone for 1.) : ");
    const std::string text = enterText(session.console, true);
    table.enteredAmount = text.empty() ? 1.0 : convertNumber(text);
    // On a scale 0 is a reading: an entry without digits is no reading.
    if (reading && !text.empty() && withoutDigits(text)) {
      lineAtColumn15(session.console, "No digits in that reading: enter it again.");
      continue;
    }
    const EntryFault fault = entryFault(table, unit, table.enteredAmount);
    if (fault == EntryFault::None) return;
    sayWhyAgain(session.console, fault);
  }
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
    if (table.mode == 1) return true;
    if (table.mode != 2) continue;
    const RatesFault fault = ratesFault(table, unit);
    if (fault == RatesFault::None) return true;
    lineAtColumn15(session.console, fault == RatesFault::Readings
                                        ? "RATES of readings on a scale have no meaning: press 1."
                                        : "A unit read the other way round has no RATES: press 1.");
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
  const UnitEntry& unit = session.catalogue.unit(table.firstIndex + table.basisLine);
  askAmount(session, unit);
  if (!askMode(session, unit)) return;
  table.basisTotal = newBasisTotal(table, unit);
  table.enteredAmount = 1.0;
  table.firstShowing = false;
}

}  // namespace tovak
