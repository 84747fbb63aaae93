// The catalogue check's view of the layout: in a file that puts one heading,
// unit or end mark on each line, a line with an item too few or too many
// shifts the items after it into other places.
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "check/catalogue_check_parts.h"

namespace tovak::check {
namespace {

// A line on which items begin: the first of them, how many, and what the
// line shows by its place: an end mark ("///" alone), a heading (the first
// line and the one after an end mark) or a unit.
struct ItemLine {
  int number = 1;
  size_t first = 0;
  size_t count = 0;
  RecordKind shows = RecordKind::Unit;
};

std::vector<ItemLine> itemLines(const ReadModel& model) {
  std::vector<ItemLine> lines;
  for (size_t i = 0; i < model.items.size(); ++i) {
    if (lines.empty() || lines.back().number != model.items[i].line) {
      lines.push_back({model.items[i].line, i, 0, RecordKind::Unit});
    }
    ++lines.back().count;
  }
  bool afterEndMark = true;
  for (ItemLine& line : lines) {
    if (line.count == 1 && model.items[line.first].text == EndMark) {
      line.shows = RecordKind::EndMark;
    } else if (afterEndMark) {
      line.shows = RecordKind::Heading;
    }
    afterEndMark = line.shows == RecordKind::EndMark;
  }
  return lines;
}

// True when most lines hold as many items as their kind has.
bool oneEntryPerLine(const std::vector<ItemLine>& lines) {
  size_t fitting = 0;
  for (const ItemLine& line : lines) fitting += line.count == itemsOf(line.shows) ? 1 : 0;
  return fitting * 2 > lines.size();
}

// True when the line holds exactly one entry of the kind it shows.
bool inPlace(const ReadModel& model, const ItemLine& line) {
  const Record& record = model.records[model.items[line.first].record];
  return record.items.front() == line.first && record.kind == line.shows &&
         record.items.size() == itemsOf(line.shows) && line.count == record.items.size() &&
         model.items[record.items.back()].line == line.number;
}

// True when the lines from `first` to `last` hold items of more than one
// entry on one line, or an end mark that the reader took for another item:
// then items were shifted, not merely spread over lines.
bool itemsShift(const ReadModel& model, const std::vector<ItemLine>& lines, size_t first,
                size_t last) {
  for (size_t n = first; n <= last; ++n) {
    const ItemLine& line = lines[n];
    for (size_t i = line.first; i < line.first + line.count; ++i) {
      const Item& item = model.items[i];
      if (item.record != model.items[line.first].record) return true;
      if (item.text == EndMark && model.records[item.record].kind != RecordKind::EndMark)
        return true;
    }
  }
  return false;
}

// True for a text of digits alone, an optional sign before them.
bool isDigits(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

const char* kindName(RecordKind kind) {
  switch (kind) {
    case RecordKind::Heading: return "heading";
    case RecordKind::Unit: return "unit";
    case RecordKind::EndMark: return "end mark";
  }
  return "";
}

// What the items of an entry became: `"metre" became a unit's name, "1" its
// symbol and "kilometre" (line 6) its value`. Items on other lines than
// `line` carry their line.
std::string describe(const ReadModel& model, const Record& record, int line, bool next) {
  static const std::vector<std::string> heading = {"a category's name", "its example symbol"};
  static const std::vector<std::string> nextHeading = {"the name of the next category",
                                                       "its example symbol"};
  static const std::vector<std::string> unit = {"a unit's name", "its symbol", "its value"};
  static const std::vector<std::string> nextUnit = {"the name of the next unit", "its symbol",
                                                    "its value"};
  static const std::vector<std::string> endMark = {"the end mark of the category"};
  const std::vector<std::string>* roles = &endMark;
  if (record.kind == RecordKind::Heading) roles = next ? &nextHeading : &heading;
  if (record.kind == RecordKind::Unit) roles = next ? &nextUnit : &unit;
  std::string text;
  for (size_t k = 0; k < record.items.size(); ++k) {
    const Item& item = model.item(record, k);
    if (k > 0) text += k + 1 == record.items.size() ? " and " : ", ";
    text += shown(item.text);
    if (item.line != line) text += " (line " + std::to_string(item.line) + ")";
    text += k == 0 ? " became " : " ";
    text += (*roles)[k];
  }
  return text;
}

// What went wrong on the first line of a shift.
std::string shiftMessage(const ReadModel& model, const ItemLine& line, std::string_view kept) {
  const size_t index = model.items[line.first].record;
  const Record& record = model.records[index];
  const size_t wanted = itemsOf(line.shows);
  const bool startsHere = record.items.front() == line.first && record.kind == line.shows;
  const std::string counts = "the " + std::string(kindName(line.shows)) + " line has " +
                             counted(line.count, "item", "items") + ", not " +
                             std::to_string(wanted) + ": ";
  if (startsHere && line.count < wanted) {
    if (line.count == 1 && model.items[line.first].text.empty())
      return "an empty line: " + describe(model, record, line.number, false);
    return counts + describe(model, record, line.number, false);
  }
  if (startsHere && line.count > wanted && index + 1 < model.records.size()) {
    const Record& next = model.records[index + 1];
    if (record.kind == RecordKind::Unit && record.items.size() == 3) {
      const Item& value = model.item(record, 2);
      const Item& after = model.item(next, 0);
      if (textAfterBlank(kept, value.span.end) == after.span.at) {
        return "the value " + shown(kept.substr(value.span.at, after.span.end - value.span.at)) +
               " has a blank inside, which ends it: " + shown(value.text) + " is the value, and " +
               describe(model, next, line.number, true);
      }
    }
    std::string message = counts + describe(model, next, line.number, true);
    if (record.kind == RecordKind::Unit && record.items.size() == 3 &&
        isDigits(model.item(record, 2).text) && isDigits(model.item(next, 0).text))
      message += " (is " +
                 shown(std::string(model.item(record, 2).text) + "," +
                       std::string(model.item(next, 0).text)) +
                 " one number? a value has no comma, and a point before its decimals)";
    return message;
  }
  return "the items of this line are read out of their places: " +
         describe(model, record, line.number, false);
}

}  // namespace

void checkLayout(ReadModel& model, std::string_view kept, Problems& problems) {
  const std::vector<ItemLine> lines = itemLines(model);
  if (!oneEntryPerLine(lines)) return;
  for (size_t n = 0; n < lines.size(); ++n) {
    if (inPlace(model, lines[n])) continue;
    size_t last = n;
    while (last + 1 < lines.size() && !inPlace(model, lines[last + 1])) ++last;
    const Record& culprit = model.records[model.items[lines[n].first].record];
    const bool complete = culprit.items.size() == itemsOf(culprit.kind);
    if (complete && itemsShift(model, lines, n, last)) {
      for (size_t k = n; k <= last; ++k)
        for (size_t i = lines[k].first; i < lines[k].first + lines[k].count; ++i)
          model.records[model.items[i].record].shifted = true;
      // A line with an item too many holds its own entry whole: only the
      // entries after it are shifted.
      const size_t wanted = itemsOf(lines[n].shows);
      const bool ownEntryWhole = culprit.items.front() == lines[n].first &&
                                 culprit.kind == lines[n].shows && lines[n].count > wanted &&
                                 model.items[culprit.items.back()].line == lines[n].number;
      if (ownEntryWhole) {
        Record& own = model.records[model.items[lines[n].first].record];
        own.shifted = false;
        own.splitReported =
            own.kind == RecordKind::Unit &&
            textAfterBlank(kept, model.item(own, 2).span.end) != std::string_view::npos;
      }
      std::string message = shiftMessage(model, lines[n], kept);
      if (last + 1 == lines.size()) {
        message += "; the items after it shift up to the end of the file";
      } else if (last > n) {
        message += "; the items after it shift up to line " + std::to_string(lines[last].number);
      }
      problems.push_back({lines[n].number, message});
    }
    n = last;
  }
}

}  // namespace tovak::check
