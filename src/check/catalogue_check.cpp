// The check of a catalogue file: reads it with the loading's reader, then
// looks at every heading, unit and category for what would go wrong on the
// screens, and at where the reader gave up.
#include "check/catalogue_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_reader.h"
#include "check/catalogue_check_parts.h"
#include "catalogue/unit_notation.h"
#include "compute/table_amounts.h"
#include "compute/unit_amounts.h"
#include "errors/error_codes.h"
#include "text/convert_number.h"
#include "text/number_format.h"

namespace tovak {

using namespace check;

namespace {

const char* const Refused = ": the loading screen refuses the file";
// Begins with a comma because checkTableAmounts hangs it on the end of a finished clause; Refused
// likewise begins with a colon and follows the cause in reportRefusal.
const char* const OverflowShown =
    ", and the screen shows \"OVERFLOW error.  Computer cannot process number.\"";

// A category as the reader took it: its heading, its units and the end mark
// that closes them, as indices into the model's records.
struct CategoryModel {
  // Stays empty when the name could not be read or when an end mark stood in the name's place;
  // checkCategory passes over such an entry.
  std::optional<size_t> heading;
  // In file order, so the unit at index a stands on line a + 1 of the category's table.
  std::vector<size_t> units;
  // Empty when the units ran out before "///" was read.
  std::optional<size_t> endMark;
};

// Everything the checks look at.
struct Checked {
  // The reader's bytes, without NULs and cut at Ctrl-Z. Every ItemSpan offset counts in these
  // bytes, not in the raw file. This view and the two references below borrow from locals of
  // checkCatalogue, which therefore have to be declared before the Checked object.
  std::string_view kept;
  const LineMap& lines;
  const LoadJournal& journal;
  ReadModel model;
  std::vector<CategoryModel> categories;
  Problems problems;
  // Set by reportRefusal alone; the same refusal also stands among the problems, with Refused
  // appended.
  std::optional<CatalogueProblem> refusal;
};

// A value as text: "12", "0.3048", "-5".
std::string numberText(double value) {
  // The longest result has a sign, 15 digits, a point and a four- or five-character exponent, well
  // under 40. Fifteen digits also hide the binary rounding: 0.3048 prints as typed, where 17
  // digits would give 0.30480000000000002.
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Adds a record of `kind` with the items read of it.
size_t addRecord(Checked& c, RecordKind kind, size_t unit,
                 std::initializer_list<std::pair<std::string_view, ItemSpan>> items) {
  // The index is handed out instead of a reference because later records may move the vector's
  // storage. The reference below holds for this call, as the loop grows the items but not the
  // records.
  const size_t index = c.model.records.size();
  Record& record = c.model.records.emplace_back();
  record.kind = kind;
  record.unit = unit;
  for (const auto& [text, span] : items) {
    // Items are read in order, so the first unread one ends the record. The size of record.items
    // thus tells how far the reading came: a unit with 1 item has just its name, with 2 also its
    // symbol, with 3 its value too. The later checks test that size before they ask for an item.
    if (!span.read()) break;
    record.items.push_back(c.model.items.size());
    c.model.items.push_back({text, span, c.lines.lineOf(span.at), index});
  }
  return index;
}

// The bytes of a value item as they stand in the file.
std::string_view valueText(std::string_view kept, const ItemSpan& span) {
  // The span must have been read: an unread one starts at NotRead, far past the bytes, and substr
  // would throw. buildModel tests this before it calls.
  return kept.substr(span.at, span.end - span.at);
}

// Walks the journal in the order of the file: a heading, then the units up
// to the end mark, for each category.
void buildModel(Checked& c) {
  const LoadJournal& journal = c.journal;
  // Runs on across the categories, because the journal holds all units and end marks in one flat
  // list. With A, B, ///, C, /// the first category takes entries 0 to 2 and the second starts at
  // entry 3.
  size_t u = 0;
  for (size_t k = 0; k < journal.categories.size(); ++k) {
    const CategoryRead& read = journal.categories[k];
    CategoryModel& category = c.categories.emplace_back();
    // The entry just added stays without heading, units and end mark, which keeps c.categories in
    // step with the journal's index k.
    if (!read.nameAt.read()) break;
    // An end mark where a name belongs has no symbol and no units, so u does not move. checkUnread
    // reports it.
    if (read.name == EndMark) {
      category.endMark = addRecord(c, RecordKind::EndMark, 0, {{read.name, read.nameAt}});
      continue;
    }
    category.heading = addRecord(c, RecordKind::Heading, 0,
                                 {{read.name, read.nameAt}, {read.exampleSymbol, read.symbolAt}});
    // Without a symbol the reading never came to this category's units.
    if (!read.symbolRead) continue;
    while (u < journal.units.size() && journal.units[u].nameAt.read()) {
      const UnitRead& unit = journal.units[u];
      if (unit.name == EndMark) {
        // The mark's own index goes into the record and u then steps past it, so the next category
        // begins with its first unit.
        category.endMark = addRecord(c, RecordKind::EndMark, u++, {{unit.name, unit.nameAt}});
        break;
      }
      // The value goes in as the text in the file, not as the converted number, so that messages
      // can quote what was typed. An unread value gets an empty text, which addRecord drops
      // together with its unread span.
      category.units.push_back(
          addRecord(c, RecordKind::Unit, u,
                    {{unit.name, unit.nameAt},
                     {unit.symbol, unit.symbolAt},
                     {unit.valueAt.read() ? valueText(c.kept, unit.valueAt) : std::string_view(),
                      unit.valueAt}}));
      ++u;
    }
  }
}

// Problems are added in the order of the checks; checkCatalogue sorts them by line at the end.
void report(Checked& c, int line, std::string message) {
  c.problems.push_back({line, std::move(message)});
}

// The reader's refusal: a problem that says so, and the cause kept apart.
void reportRefusal(Checked& c, int line, const std::string& cause) {
  c.refusal = CatalogueProblem{line, cause};
  report(c, line, cause + Refused);
}

// Needs a record with at least one item, which buildModel ensures by adding a record only after
// its first item was read.
int lineOf(const Checked& c, const Record& record) { return c.model.item(record, 0).line; }

// The line of the last byte before `end` that is neither a blank nor a line end.
int lastTextLine(const Checked& c, size_t end) {
  const size_t last = c.kept.substr(0, end).find_last_not_of(" \r\n");
  return c.lines.lineOf(last == std::string_view::npos ? 0 : last);
}

// Control bytes (below 32) in a text of a heading or a unit.
void checkControlBytes(Checked& c, int line, std::string_view what, std::string_view text) {
  // The cast matters where char is signed: a byte above 127 would be negative there and count as
  // below 32. Line ends are left to checkLineEndInside. Just the first control byte of a text is
  // reported.
  const auto control = std::find_if(text.begin(), text.end(), [](char b) {
    return static_cast<uint8_t>(b) < 32 && b != '\r' && b != '\n';
  });
  if (control == text.end()) return;
  // The caret form adds 64 to the byte: 9 + 64 = 73 is 'I', hence ^I.
  report(c, line,
         std::string(what) + " " + shown(text) + " holds the control byte " +
             std::to_string(static_cast<int>(*control)) + " (shown as ^" +
             static_cast<char>(*control + 64) + ")");
}

// A quoted text that holds a line end: its closing quote is probably
// missing. True when it was reported.
bool checkLineEndInside(Checked& c, const Item& item) {
  // An unquoted string ends at a carriage return and loses its lone line feeds, while readQuoted
  // keeps every byte up to the next quote. A line end inside the text therefore points to a quoted
  // item.
  if (item.text.find_first_of("\r\n") == std::string_view::npos) return false;
  // When no closing quote was found, readQuoted puts the span's end at the size of the bytes,
  // where no byte stands whose line could be named.
  const std::string reach = item.span.end >= c.kept.size()
                                ? std::string("the end of the file")
                                : "line " + std::to_string(c.lines.lineOf(item.span.end));
  report(c, item.line,
         "the quoted text " + shown(item.text) + " runs over its line ends on to " + reach +
             ": is a closing quote missing?");
  return true;
}

void checkHeading(Checked& c, const Record& record) {
  const Item& name = c.model.item(record, 0);
  if (record.items.size() < 2) {
    // A name that ran over line ends explains by itself why nothing follows it, so that report
    // replaces the ones below.
    if (checkLineEndInside(c, name)) return;
    // Traced for a file ending in "///\r\n\r\n": the end mark takes the first CR LF, the next item
    // starts directly at a carriage return and is empty, and then the bytes are used up.
    if (name.text.empty()) {
      report(
          c, name.line,
          "an empty line at the end of the file is read as one more category, with an empty name");
    } else {
      report(c, name.line,
             "the file ends after the category name " + shown(name.text) +
                 ": it is counted as a category without an example symbol");
    }
    return;
  }
  const Item& symbol = c.model.item(record, 1);
  if (name.text.empty())
    report(c, name.line,
           "an empty category name (an empty line, or nothing before a comma): the list shows an "
           "empty category");
  // Lengths are in bytes. A sum equal to HeadingFitLength still fits.
  const size_t length = name.text.size() + symbol.text.size();
  if (length > HeadingFitLength)
    report(c, name.line,
           "the category name " + shown(name.text) + " and its example symbol " +
               shown(symbol.text) + " are " + std::to_string(length) +
               " characters together, more than " + std::to_string(HeadingFitLength) +
               ": the table's title runs past column 80");
  // The results are not used here: the control byte checks apply whether or not a line end was
  // found.
  for (const Item* item : {&name, &symbol}) checkLineEndInside(c, *item);
  checkControlBytes(c, name.line, "the category name", name.text);
  checkControlBytes(c, symbol.line, "the example symbol", symbol.text);
}

// The value of a unit: read whole, and greater than zero.
void checkValue(Checked& c, const Record& record, const UnitRead& unit) {
  // The caller makes sure that the record has all three items. The blank inside a value is dealt
  // with first, because the item's text is then just the piece before it and says little about the
  // number that was meant.
  const Item& value = c.model.item(record, 2);
  const std::string_view name = c.model.item(record, 0).text;
  const std::string stops = "its table stops at this line with \"error... zero value in data.\"";
  const size_t after = textAfterBlank(c.kept, value.span.end);
  if (after != std::string_view::npos && !record.splitReported) {
    // For "1 000," the value item is "1"; the text after the blank runs to the comma, so the
    // message quotes "1 000" as typed, "1" as the value and "000" as the start of the next item.
    const size_t nextEnd = std::min(c.kept.find_first_of(",\r\n", after), c.kept.size());
    report(c, value.line,
           "the value " + shown(c.kept.substr(value.span.at, nextEnd - value.span.at)) +
               " of unit " + shown(name) + " has a blank inside, which ends it: " +
               shown(value.text) + " is the value, and the next item begins at " +
               shown(c.kept.substr(after, nextEnd - after)));
    return;
  }
  // Reached with text after the blank only when the split was reported already; judging the
  // cut-off piece would add a second message about the same slip.
  if (after != std::string_view::npos) return;
  const std::string_view text = value.text;
  const std::string rest = unconvertedPart(text);
  // A tab counts only when text follows it: "1\t2" is reported, "12\t" is not. There is no return
  // here, so the same value can also get one of the messages below.
  const size_t control = text.find('\t');
  if (control != std::string_view::npos &&
      text.find_first_not_of(" \t\r\n", control) != std::string_view::npos)
    report(c, value.line,
           "the value " + shown(text) + " of unit " + shown(name) +
               " holds the control byte 9 (shown as ^I), which the conversion skips");
  // This test has to stay first in the chain: the next one calls text.front(), which needs a text
  // that is not empty.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    report(c, value.line,
           "unit " + shown(name) + " has an empty value, which reads as 0: " + stops);
  } else if (text.front() == '"') {
    report(c, value.line,
           "the value " + shown(text) + " of unit " + shown(name) +
               " stands in double quotes, which make it read as 0: " + stops);
  } else if (unit.notationMalformed) {
    // The journal keeps just a flag, so the text is read again for the words of the fault. For
    // "5/0" the divisor converts to 0 and readUnitNotation answers "a division by zero".
    std::string message = "the value " + shown(text) + " of unit " + shown(name) +
                          " holds a malformed notation (" + readUnitNotation(text).fault +
                          "): it reads only as the proportional value " + numberText(unit.value);
    // Written as a negation so that a value that is not a number would count as not greater than
    // zero too; a plain <= would let it through.
    if (!(unit.value > 0.0)) message += ", and " + stops;
    report(c, value.line, message);
  } else if (unit.notationRead) {
    // No test for a value above zero here: readUnitNotation has refused such factors for fractions
    // and reciprocal units, and a scale may have a negative one, as in "-5/9@32".
    return;
  } else if (!rest.empty()) {
    std::string message = "the value " + shown(text) + " of unit " + shown(name) +
                          " reads only as " + numberText(unit.value) + ": " + shown(rest) +
                          " is ignored";
    if (!(unit.value > 0.0)) message += ", and " + stops;
    report(c, value.line, message);
  } else if (!(unit.value > 0.0)) {
    report(c, value.line,
           "the value of unit " + shown(name) + " is " + numberText(unit.value) +
               ", not greater than zero: " + stops);
  }
}

void checkUnit(Checked& c, const Record& record) {
  const Item& name = c.model.item(record, 0);
  // record.unit indexes the journal's flat list, end marks included. For a heading it is a mere 0,
  // so this lookup is valid for unit records only.
  const UnitRead& unit = c.journal.units[record.unit];
  if (record.items.size() < 2) {
    if (checkLineEndInside(c, name)) return;
    report(c, name.line,
           "the file ends after the unit name " + shown(name.text) +
               ", without the unit's symbol and value");
    return;
  }
  const Item& symbol = c.model.item(record, 1);
  const size_t length = name.text.size() + symbol.text.size();
  // An empty effect means that there is nothing to report about the lengths.
  const std::string effect = fitEffect(name.text.size(), symbol.text.size());
  if (!effect.empty()) {
    report(c, name.line,
           "the unit name " + shown(name.text) + " and its symbol " + shown(symbol.text) + " are " +
               std::to_string(length) + " characters together, more than " +
               std::to_string(UnitFitLength) + ": " + effect);
  }
  for (const Item* item : {&name, &symbol}) checkLineEndInside(c, *item);
  checkControlBytes(c, name.line, "the unit name", name.text);
  checkControlBytes(c, symbol.line, "the unit symbol", symbol.text);
  // checkValue asks for item 2, which exists only when the value was read.
  if (record.items.size() == 3) checkValue(c, record, unit);
}

// The factor, kind and offset of a unit as read, without its texts.
UnitEntry arithmeticOf(const UnitRead& read) {
  UnitEntry unit;
  unit.value = read.value;
  unit.kind = read.kind;
  unit.numerator = read.numerator;
  unit.denominator = read.denominator;
  unit.offset = read.offset;
  return unit;
}

// What the checks of a category's lines need to know of the category.
struct TableKinds {
  bool readings = false;   // it holds a scale: no table of rates
  // Stays 1, one common unit, unless tableKinds finds both a scale and a basis line in the
  // category.
  double firstCommon = 1;  // the common quantity of its first showing
};

// A value that makes the category's table overflow at its line: the table as
// first shown (one common unit, each line 1 / value; a category of readings
// at 0 on its basis line) or the table of rates for one common unit (each
// line the value itself; none for readings, none on a reciprocal line).
void checkTableAmounts(Checked& c, const Record& record, std::string_view category, size_t line,
                       const TableKinds& kinds) {
  if (record.items.size() < 3) return;
  const UnitRead& read = c.journal.units[record.unit];
  const double value = read.value;
  // A fraction or reciprocal unit that is not above zero has been dealt with by checkValue, and 1
  // / value would make no sense for it. Scales go on, as their factor may be negative.
  if (read.kind != UnitKind::Scale && !(value > 0.0)) return;
  const std::string what = "the value " + shown(c.model.item(record, 2).text) + " of unit " +
                           shown(c.model.item(record, 0).text) + " is so ";
  const std::string at = " overflows at its line " + std::to_string(line) + ": the amount ";
  // The amount of the line, beyond the range of a single (or of a double).
  auto beyond = [](double amount) {
    // An infinite amount gets words of its own, since numberText would print it as "inf".
    return std::isinf(amount) ? std::string("is beyond even the range of a double")
                              : numberText(amount) + " is beyond single precision";
  };
  const bool proportional = read.kind == UnitKind::Proportional;
  const double measure = firstShowingAmount(arithmeticOf(read), kinds.readings, kinds.firstCommon);
  // Rates are looked at only for a proportional line in a category without scales.
  const bool rates = proportional && !kinds.readings;
  // The largest single is about 3.4E38. A value of 1E-39 gives 1 / value = 1E39 here, so the value
  // is "small"; a value of 1E39 gives a harmless 1E-39 here but fails below as a rate, so it is
  // "large". On lines that are not proportional the amount is not simply 1 / value, hence the
  // neutral "far".
  if (beyondSingle(measure)) {
    const std::string firstFor = kinds.readings
                                     ? " as first shown (for a reading of 0 on its basis line)"
                                     : " as first shown (for one common unit)";
    report(c, lineOf(c, record),
           what + (proportional ? "small" : "far") + " that the table of " + shown(category) +
               firstFor + at + beyond(measure) + OverflowShown);
  } else if (rates && beyondSingle(firstShowingRate(value))) {
    report(c, lineOf(c, record),
           what + "large that the table of rates of " + shown(category) + " for one common unit" +
               at + beyond(firstShowingRate(value)) + OverflowShown);
  }
}

// The kinds of the category's lines; reports a category of scales or
// reciprocal units without its common unit (value 1, proportional), the
// basis that its tables are computed from.
TableKinds tableKinds(Checked& c, const CategoryModel& category, std::string_view name,
                      std::string_view symbol, int line) {
  TableKinds kinds;
  bool special = false, common = false;
  const UnitRead* basis = nullptr;
  for (size_t r : category.units) {
    const Record& record = c.model.records[r];
    // Kind and value of a unit mean something only once its value item was read.
    if (record.items.size() < 3) continue;
    const UnitRead& read = c.journal.units[record.unit];
    special = special || read.kind != UnitKind::Proportional;
    kinds.readings = kinds.readings || read.kind == UnitKind::Scale;
    // Exact comparison is enough: a typed 1 converts to exactly 1.0.
    common = common || (read.kind == UnitKind::Proportional && read.value == 1.0);
    // No break, so the last unit with the example symbol wins, the same rule that checkCategory
    // states for units sharing a symbol.
    if (c.model.item(record, 1).text == symbol) basis = &read;
  }
  if (special && !common)
    report(c, line,
           "category " + shown(name) +
               " holds scales or reciprocal units but no common unit (a plain value of 1), the "
               "basis that its tables are computed from");
  if (basis != nullptr && kinds.readings) {
    const UnitEntry unit = arithmeticOf(*basis);
    kinds.firstCommon = firstShowingCommon(&unit);
  }
  return kinds;
}

// The first category before `k` whose example symbol is `symbol`.
std::optional<size_t> earlierWithSymbol(const Checked& c, size_t k, std::string_view symbol) {
  // The first match counts, not the nearest, because choosing a category shows the units of the
  // first one with its symbol. Symbols are compared byte by byte, so case matters.
  for (size_t e = 0; e < k; ++e) {
    const CategoryRead& read = c.journal.categories[e];
    if (read.symbolRead && read.exampleSymbol == symbol) return e;
  }
  return std::nullopt;
}

// One shifted record rules out the whole category for checkCategory, which compares symbols across
// all its records. An absent heading or end mark counts as not shifted.
bool anyShifted(const Checked& c, const CategoryModel& category) {
  auto shifted = [&](std::optional<size_t> r) { return r && c.model.records[*r].shifted; };
  if (shifted(category.heading) || shifted(category.endMark)) return true;
  return std::any_of(category.units.begin(), category.units.end(),
                     [&](size_t r) { return c.model.records[r].shifted; });
}

// Aliases, the basis line, symbols used twice and the end mark of a category.
void checkCategory(Checked& c, size_t k, bool failed) {
  const CategoryModel& category = c.categories[k];
  if (!category.heading || anyShifted(c, category)) return;
  const Record& heading = c.model.records[*category.heading];
  if (heading.items.size() < 2) return;
  const std::string_view name = c.model.item(heading, 0).text;
  const std::string_view symbol = c.model.item(heading, 1).text;
  const int line = lineOf(c, heading);
  const std::optional<size_t> earlier = earlierWithSymbol(c, k, symbol);
  // A heading directly followed by its end mark borrows the units of an earlier category with the
  // same symbol. That is proper use, and only an alias that finds no such category is reported.
  if (category.units.empty() && category.endMark && !earlier) {
    report(
        c, line,
        "the heading of category " + shown(name) +
            " is followed by \"///\" (an alias), but no earlier category has its example symbol " +
            shown(symbol) + ": its table is empty");
  }
  if (!category.units.empty() && earlier) {
    const CategoryRead& first = c.journal.categories[*earlier];
    report(c, line,
           "category " + shown(name) + " has the example symbol of category " + shown(first.name) +
               " (line " + std::to_string(c.lines.lineOf(first.nameAt.at)) +
               "): choosing it shows the units of " + shown(first.name) + ", never its own");
  }
  // The record after which the end mark should have come: the last unit, or the heading when there
  // are no units.
  const size_t last = category.units.empty() ? *category.heading : category.units.back();
  const bool lastComplete =
      c.model.records[last].items.size() == itemsOf(c.model.records[last].kind);
  // An incomplete last record already has its own message from checkHeading or checkUnit, and a
  // failed reading is explained by checkFailure.
  if (!category.endMark && !failed && lastComplete) {
    report(c, lineOf(c, c.model.records[last]),
           "the file ends inside category " + shown(name) + ", without its end mark \"///\"");
  }
  // The category that the reader was reading when it failed has not shown all its units.
  const bool cutShort = failed && k + 1 == c.categories.size();
  // The checks below concern the category's own table. An alias has no units for it, a category
  // with an earlier namesake symbol never shows it, and in a cut-off one the basis line may be
  // among the units not reached.
  if (category.units.empty() || earlier || cutShort) return;
  bool basis = false;
  // Needed before the loop: the amount of each line depends on whether any unit of the category is
  // a scale and on its basis line, which may come last.
  const TableKinds kinds = tableKinds(c, category, name, symbol, line);
  for (size_t a = 0; a < category.units.size(); ++a) {
    const Record& unit = c.model.records[category.units[a]];
    if (unit.items.size() < 2) continue;
    // Table lines are counted from 1.
    checkTableAmounts(c, unit, name, a + 1, kinds);
    const std::string_view unitSymbol = c.model.item(unit, 1).text;
    basis = basis || unitSymbol == symbol;
    // Compares with the units before this one and stops at the first match. Three units with one
    // symbol give two messages: the second against the first, and the third against the first.
    for (size_t b = 0; b < a; ++b) {
      const Record& other = c.model.records[category.units[b]];
      if (c.model.item(other, 1).text != unitSymbol) continue;
      std::string message = "the units " + shown(c.model.item(other, 0).text) + " (line " +
                            std::to_string(lineOf(c, other)) + ") and " +
                            shown(c.model.item(unit, 0).text) + " of category " + shown(name) +
                            " have the same symbol " + shown(unitSymbol);
      if (unitSymbol == symbol) message += ": the later one is the basis line";
      report(c, lineOf(c, unit), message);
      break;
    }
  }
  if (!basis)
    report(c, line,
           "no unit of category " + shown(name) + " has its example symbol " + shown(symbol) +
               ": its table has no basis line and no arrows");
}

// Where the reader gave up, and why the loading screen refuses the file.
void checkFailure(Checked& c, int16_t code, const ItemReader& reader) {
  // For an overflow this is the whole value item, because readNumber sets the span's end before it
  // converts. At the end of the bytes only its start is set.
  const ItemSpan failed = reader.lastItem();
  const LoadJournal& journal = c.journal;
  if (code == ErrorCode::Overflow) {
    const std::string_view text = c.kept.substr(failed.at, failed.end - failed.at);
    // A value is read only as part of a unit, so the last entry of the journal is the one that
    // overflowed.
    const UnitRead& unit = journal.units.back();
    reportRefusal(c, c.lines.lineOf(failed.at),
                  "the value " + shown(text) + " of unit " + shown(unit.name) +
                      " is beyond the range of a double");
    return;
  }
  std::string what;
  const CategoryRead& category = journal.categories.back();
  // The tests follow the order of reading, and the first item found unread is the one that the
  // reader was after. The category's items come first: while they are unread, the last unit still
  // belongs to an earlier category.
  if (!category.nameAt.read()) {
    what = "the name of a category";
  } else if (!category.symbolAt.read()) {
    what = "the example symbol of category " + shown(category.name);
  } else if (!journal.units.empty() && !journal.units.back().nameAt.read()) {
    what = "the name of a unit of category " + shown(category.name) + ", or its end mark \"///\"";
  } else if (!journal.units.empty() && !journal.units.back().symbolAt.read()) {
    what = "the symbol of unit " + shown(journal.units.back().name);
  } else if (!journal.units.empty() && !journal.units.back().valueAt.read() &&
             journal.units.back().name != EndMark) {
    what = "the value of unit " + shown(journal.units.back().name);
  }
  // Nothing is unread, so the bytes did not run out: the unit table was full. The line named is
  // that of the next item, found past the blanks before it.
  if (what.empty()) {
    const size_t next = c.kept.find_first_not_of(' ', reader.position());
    reportRefusal(c, c.lines.lineOf(next == std::string_view::npos ? c.kept.size() : next),
                  "more than " + std::to_string(UnitTableSize - 1) +
                      " units and end marks, all that the unit table holds");
    return;
  }
  std::string message = "the file ends where " + what + " should stand";
  // With a blank left, atEnd is still false, so one more item is begun; readStringView then skips
  // the blank, finds nothing and raises the error.
  if (!c.kept.empty() && c.kept.back() == ' ')
    message += " (the blanks at its end are read as the start of one more item)";
  reportRefusal(c, lastTextLine(c, c.kept.size()), message);
}

// The rest of the file after the reader stopped early: after 76 categories,
// or after an end mark in the place of a category's name.
void checkUnread(Checked& c, const ItemReader& reader) {
  // Blanks and line ends left over do not count as unread content.
  const size_t next = c.kept.find_first_not_of(" \r\n", reader.position());
  const bool restUnread = next != std::string_view::npos;
  const std::vector<CategoryRead>& categories = c.journal.categories;
  // Reported even when nothing follows, since the mark shows up in the list either way; the clause
  // about the unread rest is added only when there is one.
  if (!categories.empty() && categories.back().name == EndMark) {
    std::string message =
        "an end mark \"///\" stands where a category's name should: the list shows it as one more "
        "category, \"///\"";
    if (restUnread)
      message += ", and the rest of the file, from line " + std::to_string(c.lines.lineOf(next)) +
                 ", is never read";
    // A full category list with nothing but blanks and line ends after it is no problem, so both
    // conditions are needed here.
    report(c, c.lines.lineOf(categories.back().nameAt.at), message);
  } else if (restUnread && categories.size() == static_cast<size_t>(MaxCategories)) {
    report(c, c.lines.lineOf(next),
           "more than " + std::to_string(MaxCategories) +
               " categories: the loading screen reads the first 76, never the rest of the file "
               "from here");
  }
}

}  // namespace

CatalogueCheck checkCatalogue(std::string_view bytes, std::string_view fileName) {
  ItemReader reader(bytes);
  const std::string_view kept = reader.bytes();
  const LineMap lines(kept);
  LoadJournal journal;
  std::optional<int16_t> failure;
  // A failed reading is still checked: the journal is filled in place and keeps what was read
  // before the error.
  try {
    readCatalogueItems(reader, {}, journal);
  } catch (const TovakError& error) {
    failure = error.code();
  }
  Checked c{kept, lines, journal, {}, {}, {}, {}};
  // Takes the raw bytes besides the kept ones, as only those still hold the NUL bytes and whatever
  // follows a Ctrl-Z.
  const LineEnds ends = checkBytes(bytes, kept, lines, fileName, c.problems);
  buildModel(c);
  // Has to run after buildModel, which makes the records, and before the record and category
  // checks, which read the flags shifted and splitReported.
  if (ends == LineEnds::Fine) checkLayout(c.model, kept, c.problems);
  if (failure) {
    checkFailure(c, *failure, reader);
  } else {
    checkUnread(c, reader);
  }
  // A lone line feed does not end an item: "a\nb" is read as the single item "ab". Records made
  // from such a file do not match its lines, so none of them is checked.
  if (ends == LineEnds::MostlyLfAlone) c.model.records.clear();
  for (size_t r = 0; r < c.model.records.size(); ++r) {
    const Record& record = c.model.records[r];
    if (record.shifted || record.items.empty()) continue;
    // The entry that the reader was reading when it failed is reported as the failure.
    if (failure && r + 1 == c.model.records.size() && record.items.size() < itemsOf(record.kind))
      continue;
    if (record.kind == RecordKind::Heading) checkHeading(c, record);
    if (record.kind == RecordKind::Unit) checkUnit(c, record);
  }
  // The condition is also needed for the indices: c.categories still refers to records that were
  // cleared above.
  if (ends != LineEnds::MostlyLfAlone)
    for (size_t k = 0; k < c.categories.size(); ++k) checkCategory(c, k, failure.has_value());

  CatalogueCheck check;
  // The counts come from the journal, not the model, so they hold even when the records were
  // cleared. The list of units holds end marks too, hence the count by unitRead.
  check.categories = static_cast<int>(journal.categories.size());
  check.units = static_cast<int>(std::count_if(journal.units.begin(), journal.units.end(),
                                               [](const UnitRead& u) { return u.unitRead; }));
  check.problems = std::move(c.problems);
  check.refusal = std::move(c.refusal);
  // Stable, so that problems of the same line stay in the order in which the checks reported them.
  std::stable_sort(
      check.problems.begin(), check.problems.end(),
      [](const CatalogueProblem& a, const CatalogueProblem& b) { return a.line < b.line; });
  return check;
}

// Each problem becomes one line, such as "NAME:12: message", and the line of counts follows even
// when there are no problems. A refusal needs no line of its own, as it is among the problems.
std::string checkReport(std::string_view fileName, const CatalogueCheck& check) {
  std::string out;
  for (const CatalogueProblem& problem : check.problems)
    out +=
        std::string(fileName) + ":" + std::to_string(problem.line) + ": " + problem.message + "\n";
  out += counted(static_cast<size_t>(check.categories), "category", "categories") + ", " +
         counted(static_cast<size_t>(check.units), "unit", "units") + ", " +
         counted(check.problems.size(), "problem", "problems") + "\n";
  return out;
}

}  // namespace tovak
