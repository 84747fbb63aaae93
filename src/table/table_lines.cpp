#include "table/table_lines.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "compute/table_amounts.h"
#include "errors/error_codes.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace tovak {
namespace {

constexpr int LineWidth = 78;
constexpr size_t DotsAppended = 53;
constexpr size_t LongNameLimit = 128;
// Amounts strictly between these take the fixed form; the lower bound is the
// single-precision value just below 1E-5.
constexpr double FixedFormUpper = 100000.0;
constexpr double FixedFormLower = 9.99999883788405E-06;

constexpr std::string_view ColumnHeading =
    " line       amount      unit name                                  symbol";
constexpr std::string_view ZeroValueMessage = "error... zero value in data.";

// Code page 437 glyphs of the screen copy.
constexpr char DoubleBarGlyph = '\xBA';
constexpr char RightArrowGlyph = '\x1A';
constexpr char LeftArrowGlyph = '\x1B';
const std::string DoubleBar(1, DoubleBarGlyph);
const std::string RightArrow(1, RightArrowGlyph);
const std::string LeftArrow(1, LeftArrowGlyph);
const std::string ClosingBar = " " + DoubleBar;
const std::string ClosingArrow = " " + LeftArrow;

// A double-ruled border: corner, four rules, joint, 71 rules, corner.
std::string doubleRule(char left, char joint, char right) {
  return std::string(1, left) + std::string(4, '\xCD') + joint + std::string(71, '\xCD') + right;
}

// The top border of the screen copy, built once.
const std::string& topBorder() {
  static const std::string rule = doubleRule('\xC9', '\xCB', '\xBB');
  return rule;
}

// The bottom border of the screen copy, built once.
const std::string& bottomBorder() {
  static const std::string rule = doubleRule('\xC8', '\xCA', '\xBC');
  return rule;
}

// The channel's rule of 78 dashes, built once.
const std::string& channelRule() {
  static const std::string rule(LineWidth, '-');
  return rule;
}

// A printer gets form feeds and the preamble: the name begins with "LPT".
bool isPrinterName(const std::string& name) { return name.starts_with("LPT"); }

// A whole header row: the screen copy ends its row, then the channel copy.
void headerRow(TableSession& session, std::string_view screenText, std::string_view channelText) {
  session.console.printLine(screenText);
  session.channel.writeLine(channelText);
}

// A header row that starts at column 2 on the screen.
void indentedHeaderRow(TableSession& session, std::string_view screenText,
                       std::string_view channelText) {
  session.console.moveToColumn(2);
  headerRow(session, screenText, channelText);
}

// One item of a unit line, first on the screen, then on the channel.
void lineItem(TableSession& session, std::string_view screenText, std::string_view channelText) {
  session.console.printText(screenText);
  session.channel.write(channelText);
}

// An item of catalogue text: glyphs on the screen, the bytes as read on the
// channel.
void dataItem(TableSession& session, std::string_view text) {
  session.console.printGlyphs(text);
  session.channel.write(text);
}

// The title row: the category the user typed, with its example symbol.
std::string titleText(const UnitCatalogue& catalogue, const TableState& table) {
  const CategoryEntry& entry = catalogue.category(table.chosenNumber);
  return "A table of units for: " + entry.name + "  [e.g., " + entry.exampleSymbol + "]...";
}
std::string titleText(const TableSession& session) { return titleText(session.catalogue, session.table); }

// The heading that says whether the table is of measures or of rates.
std::string_view modeHeading(const TableState& table) {
  return table.isRates() ? "These are equivalent as  RATES  (each has  'per' )! :"
                         : "These are EQUIVALENT MEASURES:";
}

constexpr std::string_view LineNumberForm = " ## ";

// The line number's format, parsed once.
const NumberFormat& lineNumberFormat() {
  static const NumberFormat format(LineNumberForm);
  return format;
}

// The fixed form for amounts of a readable size, the exponent form otherwise.
const NumberFormat& amountFormat(double amount) {
  static const NumberFormat fixed(" ######.###### ");
  static const NumberFormat exponent("##.######^^^^^ ");
  // A negative amount (a reading below zero) takes the form of its
  // magnitude, and a zero one (a reading of 0) the fixed form.
  const double magnitude = std::fabs(amount);
  if (magnitude == 0.0) return fixed;
  return magnitude < FixedFormUpper && magnitude > FixedFormLower ? fixed : exponent;
}

// What a line of a table of rates shows in its amount's place when its unit
// has no rate (a unit read the other way round), as wide as an amount.
constexpr std::string_view NoRateText = "       no rate ";

// The amount of a line as shown, appended to `text`.
void appendAmount(std::string& text, const LineAmounts& amounts) {
  if (amounts.noRate) {
    text += NoRateText;
    return;
  }
  amountFormat(amounts.shown).append(text, *amounts.single);
}

// The screen copy of a unit line: its marks, number, amount, name field and
// closing mark, written into room made first for the longest.
void appendScreenLine(std::string& text, const TableState& table, const UnitEntry& unit,
                      int16_t line, double amount, float single) {
  const bool basis = line == table.basisLine;
  const NumberFormat& number = lineNumberFormat();
  const NumberFormat& shown = amountFormat(amount);
  const size_t start = text.size();
  text.resize(start + number.maxLength() + shown.maxLength() + NameFieldWidth + 4);
  char* out = text.data() + start;
  *out++ = basis ? RightArrowGlyph : DoubleBarGlyph;
  out = number.write(out, line);
  *out++ = DoubleBarGlyph;
  out = shown.write(out, single);
  out = writeNameField(out, table.isRates() ? "per " : "x ", unit.name, unit.symbol);
  *out++ = ' ';
  *out++ = basis ? LeftArrowGlyph : DoubleBarGlyph;
  text.resize(static_cast<size_t>(out - text.data()));
}

// Written for speed (the interactive session's cost per key): on the null
// device, which receives nothing, a line whose amount fits a single and whose
// text fits the rest of the row is printed as one item. The screen ends the
// same as with the items one by one, since none of them starts a new row and
// the marks and numbers hold no control code. False when the line is left
// to showUnitLine.
bool showLineAtOnce(TableSession& session, const UnitEntry& unit, int16_t line,
                    const LineAmounts& amounts, std::string& text) {
  if (!session.channel.discards() || !amounts.single) return false;
  text.clear();
  appendScreenLine(text, session.table, unit, line, amounts.shown, *amounts.single);
  const int room = ScreenColumns + 1 - session.console.cursorColumn();
  if (text.size() > static_cast<size_t>(room)) return false;
  session.console.printGlyphs(text);
  session.console.printLine("");
  return true;
}

// Prints the unit line of `line` on both outputs, item by item; `text` is
// room for the line's texts.
void showUnitLine(TableSession& session, const UnitEntry& unit, int16_t line,
                  const LineAmounts& amounts, std::string& text) {
  const bool basis = line == session.table.basisLine;
  if (amounts.beyondDouble) raiseLineOverflow(line);
  session.console.moveToColumn(2);
  if (showLineAtOnce(session, unit, line, amounts, text)) return;
  lineItem(session, basis ? RightArrow : DoubleBar, basis ? ">" : "|");
  text = formatUsingNumber(LineNumberForm, line);
  lineItem(session, text, text);
  lineItem(session, DoubleBar, ":");
  text.clear();
  if (!amounts.single && !amounts.noRate) raiseLineOverflow(line);
  appendAmount(text, amounts);
  lineItem(session, text, text);
  text = nameField(session.table.isRates() ? "per " : "x ", unit.name, unit.symbol);
  dataItem(session, text);
  session.console.printText(basis ? ClosingArrow : ClosingBar);
  session.channel.writeLine(basis ? " <" : " :");
  session.console.printLine("");
}

// A value or basis total that is not above zero stops the program here, with
// a note of where in the same form as the error trap's fatal report.
[[noreturn]] void stopOnZeroValue(TableSession& session, int16_t line) {
  const Bytes& category = session.catalogue.category(session.table.chosenNumber).name;
  auto stopRow = [line](const std::string& name) {
    return "STOP (in the table of " + name + ", line " + std::to_string(line) + ")";
  };
  session.console.printLine(ZeroValueMessage);
  session.console.printLine("");
  session.console.printGlyphsLine(stopRow(category));
  session.channel.closeQuietly();
  throw ProgramEnd{ExitStatus::Failure, {std::string(ZeroValueMessage), stopRow(cp437StringToUtf8(category))}};
}

// The bottom border, the channel's closing rule, and the end of the showing.
ShowResult finishTable(TableSession& session) {
  session.console.moveToColumn(2);
  session.console.printLine(bottomBorder());
  session.channel.writeLine(channelRule());
  if (isPrinterName(session.channel.channelName)) session.channel.write("\f");
  session.channel.close();
  session.table.lineIndex = session.table.firstIndex;
  session.console.drainKeys();
  return ShowResult::TableEnded;
}

}  // namespace

// The printer preamble and the eight header rows, at the window's bottom.
void showTableHead(TableSession& session) {
  TextConsole& console = session.console;
  console.setPrintWindow(2, 24);
  console.moveCursor(24, 1);
  if (isPrinterName(session.channel.channelName)) {
    session.channel.write("\f");
    session.channel.writeLine("\n\n\n\n\n");
  }
  headerRow(session, "", " ");
  headerRow(session, "", " ");
  const std::string title = titleText(session);
  console.printGlyphsLine(title);
  session.channel.writeLine(title);
  headerRow(session, "", " ");
  headerRow(session, modeHeading(session.table), modeHeading(session.table));
  headerRow(session, "", " ");
  indentedHeaderRow(session, ColumnHeading, ColumnHeading);
  indentedHeaderRow(session, topBorder(), channelRule());
}

// The line loop: a line per unit until a page is full or the table ends.
ShowResult showTableLines(TableSession& session) {
  TableState& table = session.table;
  std::string text;  // the line's texts, kept for the next line
  text.reserve(256);
  for (;;) {
    ++table.lineIndex;
    if (table.lineIndex >= table.endIndex) return finishTable(session);
    const auto line = static_cast<int16_t>(table.lineIndex - table.firstIndex);
    const UnitEntry& unit = session.catalogue.unit(table.lineIndex);
    const LineAmounts amounts = lineAmounts(session.catalogue, table, {}, table.lineIndex, false);
    if (amounts.stops) stopOnZeroValue(session, line);
    showUnitLine(session, unit, line, amounts, text);
    if (session.channel.channelName == "NUL" && line % LinesPerPage == 0) {
      return ShowResult::PageFull;
    }
  }
}

// The rule that finishTable writes after the last line.
const std::string& channelBottomRow() { return channelRule(); }

// The channel copies of the header rows that showTableHead prints.
std::vector<std::string> channelHeadRows(const UnitCatalogue& catalogue, const TableState& table) {
  const std::string mode(modeHeading(table));
  return {" ", " ", titleText(catalogue, table), " ", mode, " ", std::string(ColumnHeading), channelRule()};
}

// The items that showUnitLine writes to the channel, in its order.
std::string channelUnitRow(const UnitCatalogue& catalogue, const TableState& table, int index, double shown,
                           float single) {
  const auto line = static_cast<int16_t>(index - table.firstIndex);
  const bool basis = line == table.basisLine;
  const UnitEntry& unit = catalogue.unit(index);
  std::string row;
  row.reserve(96);
  row = basis ? ">" : "|";
  lineNumberFormat().append(row, line);
  row += ":";
  if (std::isnan(shown)) {
    row += NoRateText;
  } else {
    amountFormat(shown).append(row, single);
  }
  appendNameField(row, table.isRates() ? "per " : "x ", unit.name, unit.symbol);
  row += basis ? " <" : " :";
  return row;
}

// The field alone.
std::string nameField(std::string_view prefix, std::string_view name, std::string_view symbol) {
  std::string field;
  field.reserve(std::max(NameFieldWidth, 2 + symbol.size()));
  appendNameField(field, prefix, name, symbol);
  return field;
}

// The field appended.
void appendNameField(std::string& field, std::string_view prefix, std::string_view name,
                     std::string_view symbol) {
  const size_t start = field.size();
  field.resize(start + NameFieldWidth);
  writeNameField(field.data() + start, prefix, name, symbol);
}

// Prefix, name and dots, cut to leave room for ".." and the symbol. The
// field is laid down as 55 dots first, over which the texts are copied.
char* writeNameField(char* out, std::string_view prefix, std::string_view name,
                     std::string_view symbol) {
  const size_t dotted = prefix.size() + name.size() + DotsAppended;
  const bool withSymbol = dotted + symbol.size() <= LongNameLimit;
  // How much of the prefix, the name and their 53 dots leads the field. A
  // symbol of more than 53 characters leaves no room for the name: the
  // field is then the two dots and as much of the symbol as fits.
  size_t lead = std::min(NameFieldWidth, dotted);
  if (withSymbol) lead = symbol.size() < DotsAppended ? DotsAppended - symbol.size() : 0;
  std::fill_n(out, NameFieldWidth, '.');
  const size_t fromPrefix = std::min(lead, prefix.size());
  std::copy_n(prefix.data(), fromPrefix, out);
  std::copy_n(name.data(), std::min(lead - fromPrefix, name.size()), out + fromPrefix);
  if (withSymbol) {
    const size_t room = NameFieldWidth - lead - 2;
    std::copy_n(symbol.data(), std::min(room, symbol.size()), out + lead + 2);
  } else {
    std::fill(out + lead, out + NameFieldWidth, ' ');  // a lead shorter than the field
  }
  return out + NameFieldWidth;
}

}  // namespace tovak
