#include "script/table_request.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "compute/table_amounts.h"
#include "compute/unit_amounts.h"
#include "errors/error_codes.h"
#include "errors/exit_status.h"
#include "script/category_lookup.h"
#include "script/unit_lookup.h"
#include "table/table_lines.h"
#include "text/convert_number.h"
#include "text/cp437.h"
#include "text/number_format.h"
#include "text/printable.h"

namespace tovak {
namespace {

// The category's name for messages, UTF-8.
std::string categoryName(const UnitCatalogue& catalogue, const TableState& table) {
  return cp437StringToUtf8(catalogue.category(table.chosenNumber).name);
}

// "Overflow (error 6) while showing line 3 of the table".
std::string describe(const TovakError& error) {
  std::string text = errorMessage(error.code()) + " (error " + std::to_string(error.code()) + ")";
  if (!error.where().empty()) text += " " + error.where();
  return text;
}

// --line N: a whole number naming a line of the table.
int16_t chosenLine(const UnitCatalogue& catalogue, const TableState& table, const std::string& given) {
  const std::string typed = withoutBlanks(given);
  const int lines = table.endIndex - table.firstIndex - 1;
  std::string_view digits = typed;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const bool number = !digits.empty() && digits.front() != '-' && end == digits.data() + digits.size() &&
                      (ec == std::errc{} || ec == std::errc::result_out_of_range);
  if (!number) throw Refusal{ExitStatus::BadRequest, "--line takes a whole number, not '" + echoed(given) + "'"};
  if (ec != std::errc{} || value < 1 || value > lines) {
    const std::string range = lines > 0 ? "its lines are 1 to " + std::to_string(lines) : "it has no lines";
    throw Refusal{ExitStatus::BadRequest,
                  "line " + echoed(typed) + " is outside the table of " + categoryName(catalogue, table) + ": " + range};
  }
  return static_cast<int16_t>(value);
}

// The count of decimal digits at the start of `text`.
size_t digitsAt(std::string_view text) {
  size_t count = 0;
  while (count < text.size() && text[count] >= '0' && text[count] <= '9') ++count;
  return count;
}

// A sign, digits with an optional point, and an optional exponent (E or D,
// a sign, digits), with nothing else.
bool isDecimalNumber(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  size_t mantissa = digitsAt(text);
  text.remove_prefix(mantissa);
  if (text.starts_with('.')) {
    text.remove_prefix(1);
    const size_t fraction = digitsAt(text);
    mantissa += fraction;
    text.remove_prefix(fraction);
  }
  if (mantissa == 0) return false;
  if (text.empty()) return true;
  if (std::string_view("EeDd").find(text.front()) == std::string_view::npos) return false;
  text.remove_prefix(1);
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && digitsAt(text) == text.size();
}

// Whether the digits of a decimal number are all zeros.
bool isZeroNumber(std::string_view text) {
  const size_t exponent = text.find_first_of("EeDd");
  return text.substr(0, exponent).find_first_of("123456789") == std::string_view::npos;
}

// --amount X: any decimal number, converted as the new-table dialog converts
// a typed amount; beyond the range of a double it overflows (error 6), and
// one that is not zero but below the normal range of the precision asked for
// is refused as an underflow. Whether the basis line can take it is
// refuseAmount's to say.
double chosenAmount(const std::string& given, Precision precision) {
  const std::string typed = withoutBlanks(given);
  if (!isDecimalNumber(typed)) throw Refusal{ExitStatus::BadRequest, "--amount takes a number, not '" + echoed(given) + "'"};
  double amount = 0.0;
  try {
    amount = convertNumber(typed);
  } catch (const TovakError& error) {
    raiseError(error.code(), "for the amount " + echoed(typed));
  }
  if (!isZeroNumber(typed) && (amount == 0.0 || belowNormalRange(amount, precision == Precision::Single))) {
    throw Refusal{ExitStatus::DataError, "the amount " + echoed(typed) + " is below the range of " +
                                             (precision == Precision::Single ? "single precision" : "a double") +
                                             " (an underflow)"};
  }
  return amount;
}

// A number for messages: "-273.15", "459.67".
std::string numberWords(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// What the JSON lines say of a unit's kind: nothing for a proportional one.
std::string kindWord(UnitKind kind) {
  if (kind == UnitKind::Scale) return "scale";
  return kind == UnitKind::Reciprocal ? "reciprocal" : "";
}

// Refuses an amount that the basis line cannot take, as the new-table
// dialog asks again for it: a proportional or reciprocal amount not above
// zero (status 2), a reading below absolute zero, and zero of a reciprocal
// unit, which no common quantity matches (status 4).
void refuseAmount(const TableState& table, const UnitEntry& unit, double amount, const std::string& given) {
  const std::string typed = withoutBlanks(given);
  const std::string symbol = cp437StringToUtf8(unit.symbol);
  switch (entryFault(table, unit, amount)) {
    case EntryFault::None: return;
    case EntryFault::NotAboveZero:
      // A proportional unit takes any amount: the table of -5 m is -5 m in
      // every unit. A reciprocal unit has none at or below zero.
      if (unit.kind == UnitKind::Proportional) return;
      throw Refusal{ExitStatus::BadRequest, "--amount must be above zero, not " + echoed(typed)};
    case EntryFault::BelowAbsoluteZero:
      throw Refusal{ExitStatus::DataError, typed + " " + symbol + " is below absolute zero, which is " +
                                               numberWords(absoluteZeroOf(unit)) + " " + symbol};
    case EntryFault::ZeroReciprocal:
      throw Refusal{ExitStatus::DataError, "0 " + symbol + " cannot be converted: " + symbol +
                                               " is read the other way round, and no amount is 0 of it"};
  }
}

// Refuses a table of rates that cannot be: of readings on a scale, or based
// on a unit read the other way round (status 2).
void refuseRates(const UnitCatalogue& catalogue, const TableState& table, bool fitted) {
  if (table.readings) {
    throw Refusal{ExitStatus::BadRequest, "--rates: the table of " + categoryName(catalogue, table) +
                                              " holds readings on a scale, which have no rates"};
  }
  if (!fitted) return;
  const UnitEntry& unit = catalogue.unit(table.firstIndex + table.basisLine);
  if (ratesFault(table, unit) == RatesFault::Reciprocal) {
    throw Refusal{ExitStatus::BadRequest, "--rates: " + cp437StringToUtf8(unit.symbol) +
                                              " is read the other way round and has no rate; base "
                                              "the table on another line"};
  }
}

// Fits the table to the amount of its basis line, as the new-table dialog
// does, when a line, a unit or an amount was given. In double precision the
// amounts come from the decimals alone: a basis total beyond the range of a
// double is no failure there, only the screen's figures are left out.
TableFit fitRequest(UnitCatalogue& catalogue, TableState& table, const CommandLine& request) {
  table.mode = static_cast<int16_t>(request.rates ? TableMode::Rates : TableMode::Measures);
  const bool fitted = request.line || request.unit || request.amount;
  if (request.rates) refuseRates(catalogue, table, fitted && table.basisLine > 0);
  if (!fitted) return {};
  if (table.basisLine <= 0) {
    throw Refusal{ExitStatus::BadRequest, "the table of " + categoryName(catalogue, table) +
                                              " has no line of its example unit: name the line with --line or --unit"};
  }
  const TableFit fit{true, request.amount ? chosenAmount(*request.amount, request.precision) : 1.0};
  refuseAmount(table, catalogue.unit(table.firstIndex + table.basisLine), fit.amount,
               request.amount.value_or("1"));
  if (request.precision == Precision::Single) {
    toSingle(fit.amount, "for the amount " + withoutBlanks(request.amount.value_or("1")));  // the dialog's echo
    fitTable(catalogue, table, fit);
    return fit;
  }
  fitTableForDouble(catalogue, table, fit);
  return fit;
}

// The lines that --to keeps, in its order; every line without it. A unit
// taken by a loose match adds its note to `notes`.
std::vector<int16_t> keptLines(CatalogueLookups& lookups, const TableState& table, const CommandLine& request,
                               std::vector<std::string>& notes) {
  std::vector<int16_t> kept;
  if (request.to.empty()) {
    for (int16_t line = 1; table.firstIndex + line < table.endIndex; ++line) kept.push_back(line);
    return kept;
  }
  for (const std::string& unit : request.to) {
    const UnitLookup found = findUnit(lookups, table, unit);
    if (found.line == 0) throw Refusal{ExitStatus::BadRequest, "--to: " + found.error};
    if (!found.note.empty()) notes.push_back(found.note);
    kept.push_back(found.line);
  }
  return kept;
}

// The amount of a line for the formats other than text, in the precision
// asked for.
std::optional<double> scriptAmount(const CommandLine& request, const LineAmounts& amounts) {
  if (request.precision == Precision::Double) return amounts.exact;
  // Below the normal range of single precision digits are lost: no
  // amount, as for an overflow.
  if (amounts.single && !amounts.belowSingle) return *amounts.single;
  return std::nullopt;
}

// The line at `index` for the formats other than text.
ScriptLine scriptLine(const UnitCatalogue& catalogue, const TableState& table, const CommandLine& request,
                      int index, const LineAmounts& amounts) {
  const int16_t number = static_cast<int16_t>(index - table.firstIndex);
  const UnitEntry& unit = catalogue.unit(index);
  return ScriptLine{number, scriptAmount(request, amounts), cp437StringToUtf8(unit.name),
                    cp437StringToUtf8(unit.symbol), number == table.basisLine, kindWord(unit.kind)};
}

// Every line of the fitted table, and the rows of its disk printout.
ScriptTable computeTable(CatalogueLookups& lookups, const TableState& table, const TableFit& fit,
                         const CommandLine& request, bool printout) {
  const UnitCatalogue& catalogue = lookups.catalogue();
  ScriptTable result;
  const CategoryEntry& chosen = catalogue.category(table.chosenNumber);
  result.number = table.chosenNumber;
  result.category = cp437StringToUtf8(chosen.name);
  result.symbol = cp437StringToUtf8(chosen.exampleSymbol);
  result.rates = table.isRates();
  result.precision = request.precision;
  result.basisLine = table.basisLine;
  const bool exact = request.precision == Precision::Double;
  const auto stopped = [&](int index) {
    return Refusal{ExitStatus::DataError, "zero value in data: line " + std::to_string(index - table.firstIndex) +
                                              " of the table of " + result.category + " cannot be computed"};
  };
  if (!printout && !request.to.empty()) {
    // Only the lines kept and the basis line are computed; every line is
    // still checked for the zero value that stops the table.
    if (const int stop = firstStoppingIndex(catalogue, table, fit, exact); stop < table.endIndex) throw stopped(stop);
    const int basis = table.firstIndex + table.basisLine;
    if (table.basisLine > 0 && basis < table.endIndex) {
      result.basisAmount = scriptAmount(request, lineAmounts(catalogue, table, fit, basis, exact));
    }
    for (const int16_t line : keptLines(lookups, table, request, result.notes)) {
      const int index = table.firstIndex + line;
      result.lines.push_back(scriptLine(catalogue, table, request, index, lineAmounts(catalogue, table, fit, index, exact)));
    }
    return result;
  }
  std::vector<ScriptLine> all;
  std::vector<std::string> rows;
  for (int index = table.firstIndex + 1; index < table.endIndex; ++index) {
    const LineAmounts amounts = lineAmounts(catalogue, table, fit, index, exact);
    if (amounts.stops) throw stopped(index);
    ScriptLine line = scriptLine(catalogue, table, request, index, amounts);
    if (line.basis) result.basisAmount = line.amount;
    if (printout && amounts.noRate) {
      rows.push_back(channelUnitRow(catalogue, table, index, std::nan(""), 0.0f));
    } else if (printout) {
      // The printout shows what the screen shows, where an amount beyond
      // single precision is the overflow the screen reports.
      if (!amounts.single) raiseLineOverflow(line.line);
      rows.push_back(channelUnitRow(catalogue, table, index, amounts.shown, *amounts.single));
    }
    all.push_back(std::move(line));
  }
  if (printout) result.printoutRows = channelHeadRows(catalogue, table);
  if (request.to.empty()) {
    result.lines = std::move(all);
    for (std::string& row : rows) result.printoutRows.push_back(std::move(row));
    if (printout) result.printoutRows.push_back(channelBottomRow());
    return result;
  }
  for (const int16_t line : keptLines(lookups, table, request, result.notes)) {
    result.lines.push_back(all[static_cast<size_t>(line - 1)]);
    if (printout) result.printoutRows.push_back(rows[static_cast<size_t>(line - 1)]);
  }
  if (printout) result.printoutRows.push_back(channelBottomRow());
  return result;
}

// The table of `chosen`, its basis line `line` when that is above 0.
ScriptTable tableOf(CatalogueLookups& lookups, int16_t chosen, int16_t line, const CommandLine& request,
                    bool printout) {
  UnitCatalogue& catalogue = lookups.catalogue();
  TableState table = locatedTable(lookups, chosen);
  if (request.line) table.basisLine = chosenLine(catalogue, table, *request.line);
  if (line > 0) table.basisLine = line;
  try {
    const TableFit fit = fitRequest(catalogue, table, request);
    return computeTable(lookups, table, fit, request, printout);
  } catch (const TovakError& error) {
    throw Refusal{ExitStatus::DataError,
                  "the table of " + categoryName(catalogue, table) + " cannot be computed: " + describe(error)};
  }
}

// The table of the unit found, with the note of a loose match first.
ScriptTable tableOfUnit(CatalogueLookups& lookups, const UnitLookup& found, const CommandLine& request,
                        bool printout) {
  if (found.line == 0) throw Refusal{ExitStatus::BadRequest, found.error};
  ScriptTable table = tableOf(lookups, found.category, found.line, request, printout);
  if (!found.note.empty()) table.notes.insert(table.notes.begin(), found.note);
  return table;
}

}  // namespace

std::string withoutBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

ScriptTable requestedTable(CatalogueLookups& lookups, const CommandLine& request, bool printout) {
  if (request.category.empty() && request.unit) {
    // With --to, the first category that holds the unit and every --to unit.
    const UnitLookup found = request.to.empty() ? findUnitAnywhere(lookups, *request.unit)
                                                : findUnitWith(lookups, *request.unit, request.to);
    return tableOfUnit(lookups, found, request, printout);
  }
  const CategoryLookup category = findCategory(lookups.catalogue(), request.category);
  if (category.number == 0) throw Refusal{ExitStatus::BadRequest, category.error};
  ScriptTable table = request.unit ? tableOfUnit(lookups,
                                                 findUnit(lookups, locatedTable(lookups, category.number),
                                                          *request.unit),
                                                 request, printout)
                                   : tableOf(lookups, category.number, 0, request, printout);
  if (!category.note.empty()) table.notes.insert(table.notes.begin(), category.note);
  return table;
}

TablesAnswer requestedTables(CatalogueLookups& lookups, const CommandLine& request, bool printout) {
  TablesAnswer answer;
  const int16_t last = request.allTables ? lookups.catalogue().categoryCount : 1;
  for (int16_t n = 1; n <= last; ++n) {
    // Every table of rates leaves out the categories of readings, which have none.
    if (request.allTables && request.rates && locatedTable(lookups, n).readings) continue;
    try {
      answer.tables.push_back(request.allTables ? firstShowing(lookups, n, request, printout)
                                                : requestedTable(lookups, request, printout));
    } catch (const Refusal& refusal) {
      answer.refusals.push_back(refusal);
    }
  }
  return answer;
}

ScriptTable firstShowing(CatalogueLookups& lookups, int16_t chosen, const CommandLine& request, bool printout) {
  return tableOf(lookups, chosen, 0, request, printout);
}

}  // namespace tovak
