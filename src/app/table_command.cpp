// --list and --table: the category list and one table, computed as the
// table screen computes them, written whole for scripts.
#include <charconv>
#include <memory>
#include <new>
#include <string>

#include "app/category_lookup.h"
#include "app/script_commands.h"
#include "app/table_formats.h"
#include "catalogue/catalogue_check.h"
#include "catalogue/catalogue_reader.h"
#include "errors/error_codes.h"
#include "table/new_table_dialog.h"
#include "table/table_lines.h"
#include "text/convert_number.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace tovak {
namespace {

constexpr const char* DefaultCatalogue = "ZARADUZ";

enum Status : int { Done = 0, Internal = 1, Usage = 2, CannotLoad = 3, DataError = 4 };

// A failed command: its status and its one line for standard error.
struct Refusal {
  int status;
  std::string message;
};

// The refusal's line; a control character that came with the words typed
// is written as \xNN, so that the message stays one line and moves no cursor.
ScriptResult refused(const Refusal& refusal) {
  std::string line = "tovak: ";
  for (const char c : refusal.message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      line += c;
      continue;
    }
    constexpr char Hex[] = "0123456789abcdef";
    line += "\\x";
    line += Hex[byte >> 4];
    line += Hex[byte & 0xF];
  }
  return ScriptResult{refusal.status, "", line + "\n"};
}

// "Overflow (error 6) while showing line 3 of the table".
std::string describe(const TovakError& error) {
  std::string text = errorMessage(error.code()) + " (error " + std::to_string(error.code()) + ")";
  if (!error.where().empty()) text += " " + error.where();
  return text;
}

// Reads the catalogue named on the command line, or the standard one.
void loadNamedCatalogue(UnitCatalogue& catalogue, const CommandLine& command,
                        const FallbackDirs& catalogueDirs) {
  const std::string name = command.catalogue.value_or(DefaultCatalogue);
  CatalogueFile file;
  try {
    openCatalogue(file, name, catalogueDirs, NameOrigin::Shell);
    loadCatalogue(file, catalogue, [] {});
  } catch (const TovakError& error) {
    throw Refusal{CannotLoad, "cannot load the catalogue '" + name + "': " + refusalCause(error, file, name)};
  }
}

// The category's name for messages, UTF-8.
std::string categoryName(const UnitCatalogue& catalogue, const TableState& table) {
  return cp437StringToUtf8(catalogue.category(table.chosenNumber).name);
}

// The table as the chooser leaves it for category `chosen`, located as the
// table screen locates it.
TableState locatedTable(UnitCatalogue& catalogue, int16_t chosen) {
  TableState table;
  table.chosenNumber = chosen;
  table.category = resolveCategory(catalogue, chosen);
  table.mode = static_cast<int16_t>(TableMode::Measures);
  table.basisTotal = 1.0;
  table.enteredAmount = 1.0;
  locateCategory(catalogue, table, table.category);
  return table;
}

// --line N: a whole number naming a line of the table.
int16_t chosenLine(const UnitCatalogue& catalogue, const TableState& table, const std::string& typed) {
  const int lines = table.endIndex - table.firstIndex - 1;
  std::string_view digits = typed;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const bool number = !digits.empty() && digits.front() != '-' && end == digits.data() + digits.size() &&
                      (ec == std::errc{} || ec == std::errc::result_out_of_range);
  if (!number) throw Refusal{Usage, "--line takes a whole number, not '" + typed + "'"};
  if (ec != std::errc{} || value < 1 || value > lines) {
    const std::string range = lines > 0 ? "its lines are 1 to " + std::to_string(lines) : "it has no lines";
    throw Refusal{Usage, "line " + typed + " is outside the table of " + categoryName(catalogue, table) +
                             ": " + range};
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
// a sign, digits), with nothing around them.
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

// --amount X: a decimal number above zero, converted as the new-table dialog
// converts a typed amount.
double chosenAmount(const std::string& typed) {
  if (!isDecimalNumber(typed)) throw Refusal{Usage, "--amount takes a number, not '" + typed + "'"};
  // Beyond the range of a double it overflows (error 6), as in the dialog.
  double amount = 0.0;
  try {
    amount = convertNumber(typed);
  } catch (const TovakError& error) {
    raiseError(error.code(), "for the amount " + typed);
  }
  if (!(amount > 0.0)) throw Refusal{Usage, "--amount must be above zero, not " + typed};
  return amount;
}

// Fits the table to the amount of the basis line in the mode asked for, as
// the new-table dialog does. Without a basis line (the category has no line
// with its example symbol and none was named) the table stays as the table
// screen first shows it. Returns the amount of the basis line.
double fitTable(UnitCatalogue& catalogue, TableState& table, const CommandLine& command) {
  if (command.line) table.basisLine = chosenLine(catalogue, table, *command.line);
  const double amount = command.amount ? chosenAmount(*command.amount) : 1.0;
  table.mode = static_cast<int16_t>(command.rates ? TableMode::Rates : TableMode::Measures);
  if (table.basisLine <= 0) {
    if (command.amount) {
      throw Refusal{Usage, "the table of " + categoryName(catalogue, table) +
                               " has no line of its example unit: name the line with --line"};
    }
    return amount;
  }
  table.enteredAmount = amount;
  toSingle(amount, "for the amount " + command.amount.value_or("1"));  // the dialog's echo shows it so
  table.basisTotal = newBasisTotal(table, catalogue.unit(table.firstIndex + table.basisLine).value);
  table.enteredAmount = 1.0;
  return amount;
}

// Every line of the fitted table, and the rows of its disk printout.
ScriptTable computeTable(const UnitCatalogue& catalogue, const TableState& table, float basisAmount) {
  ScriptTable result;
  const CategoryEntry& chosen = catalogue.category(table.chosenNumber);
  result.number = table.chosenNumber;
  result.category = cp437StringToUtf8(chosen.name);
  result.symbol = cp437StringToUtf8(chosen.exampleSymbol);
  result.rates = table.isRates();
  result.basisLine = table.basisLine;
  result.basisAmount = basisAmount;
  result.printoutRows = channelHeadRows(catalogue, table);
  for (int index = table.firstIndex + 1; index < table.endIndex; ++index) {
    const int16_t number = static_cast<int16_t>(index - table.firstIndex);
    if (stopsOnZeroValue(catalogue, table, index)) {
      throw Refusal{DataError, "zero value in data: line " + std::to_string(number) + " of the table of " +
                                   result.category + " cannot be computed"};
    }
    ChannelLine line = channelUnitLine(catalogue, table, index);
    const UnitEntry& unit = catalogue.unit(index);
    result.lines.push_back(ScriptLine{line.line, line.amount, cp437StringToUtf8(unit.name),
                                      cp437StringToUtf8(unit.symbol), line.basis});
    result.printoutRows.push_back(std::move(line.row));
  }
  result.printoutRows.push_back(channelBottomRow());
  return result;
}

// The table that --table asks for, in its format.
std::string tableOutput(UnitCatalogue& catalogue, const CommandLine& command) {
  const CategoryLookup found = findCategory(catalogue, command.category);
  if (found.number == 0) throw Refusal{Usage, found.error};
  TableState table = locatedTable(catalogue, found.number);
  ScriptTable result;
  try {
    const double amount = fitTable(catalogue, table, command);
    result = computeTable(catalogue, table, static_cast<float>(amount));
  } catch (const TovakError& error) {
    throw Refusal{DataError, "the table of " + categoryName(catalogue, table) +
                                 " cannot be computed: " + describe(error)};
  }
  return formatTable(result, command.format, command.encoding);
}

}  // namespace

ScriptResult runTableCommand(const CommandLine& command, const FallbackDirs& catalogueDirs) {
  try {
    auto catalogue = std::make_unique<UnitCatalogue>();
    loadNamedCatalogue(*catalogue, command, catalogueDirs);
    if (command.action == Action::List) return {Done, formatCategoryList(*catalogue, command.format), ""};
    return {Done, tableOutput(*catalogue, command), ""};
  } catch (const Refusal& refusal) {
    return refused(refusal);
  } catch (const std::bad_alloc&) {
    return refused({Internal, "internal error: out of memory"});
  } catch (const std::exception& error) {
    return refused({Internal, std::string("internal error: ") + error.what()});
  }
}

}  // namespace tovak
