// The parts of the catalogue check: lines of the file, the items and entries
// that the reader made of it, and the checks of the bytes and of the layout.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/item_reader.h"
#include "check/catalogue_check.h"

namespace tovak::check {

using Problems = std::vector<CatalogueProblem>;

// The lines of the bytes read: a line ends in CR LF, in LF alone or in CR
// alone, as an editor shows them.
class LineMap {
 public:
  explicit LineMap(std::string_view bytes);
  // The line, from 1, that holds the byte at `offset` (the last line for an
  // offset at the end).
  int lineOf(size_t offset) const;

 private:
  std::vector<size_t> starts_;
};

// A text of the file in double quotes as UTF-8, control bytes as ^A to ^_,
// long texts cut after 64 characters.
std::string shown(std::string_view text);
// "1 line", "2 lines".
std::string counted(size_t count, std::string_view one, std::string_view many);
// The file name as a word of a shell command.
std::string shellWord(std::string_view name);

enum class RecordKind { Heading, Unit, EndMark };

// One item as the reader took it: its text (a value: the bytes of its item),
// where it stands, and the entry it belongs to.
struct Item {
  std::string_view text;
  ItemSpan span;
  int line = 1;
  size_t record = 0;
};

// An entry as the reader took it: a category heading (name, example symbol),
// a unit (name, symbol, value) or an end mark, with the items it got (fewer
// when the file ended inside it).
struct Record {
  RecordKind kind = RecordKind::Unit;
  std::vector<size_t> items;   // indices into ReadModel::items
  size_t unit = 0;             // for a unit or a closing end mark: index into the journal's units
  bool shifted = false;        // its items stand out of their lines (see checkLayout)
  bool splitReported = false;  // checkLayout reported the blank inside its value
};

struct ReadModel {
  std::vector<Item> items;
  std::vector<Record> records;
  const Item& item(const Record& record, size_t k) const { return items[record.items[k]]; }
};

// How the lines of a file end: in CR LF (CR alone counts as well, the
// reader takes it as a line end), with some in LF alone (then those lines do
// not hold the items they show), or mostly in LF alone (then the entries
// that the reader makes of the file are noise).
enum class LineEnds { Fine, SomeLfAlone, MostlyLfAlone };

// Line ends other than CR LF, UTF-8 text and a Ctrl-Z before the end, in
// `raw` (the whole file) and `kept` (the bytes read).
LineEnds checkBytes(std::string_view raw, std::string_view kept, const LineMap& lines,
                    std::string_view fileName, Problems& problems);

// In a file laid out one heading, unit or end mark per line (most of its
// lines hold the items of one such entry), reports each line from which
// the items shift out of their places, and marks the entries so shifted.
// `kept` is what the reader read.
void checkLayout(ReadModel& model, std::string_view kept, Problems& problems);

// The number of items a line of the kind holds: 2, 3 or 1.
size_t itemsOf(RecordKind kind);

// How many characters of a unit's name and of its symbol the name field of
// a table line shows, after the prefix of `prefix` characters ("x " for a
// table of measures, "per " for one of rates).
struct FieldShows {
  size_t name = 0;
  size_t symbol = 0;
};
FieldShows fieldShows(size_t prefix, size_t name, size_t symbol);

// What the tables do to a unit's name and symbol of these lengths, in words
// ("a table of rates cuts the name to its first 47 characters (...)"); empty
// when both tables show both whole.
std::string fitEffect(size_t name, size_t symbol);

// Where the value that ended at `end` is followed on its line by more text,
// after a blank and without a comma: the offset of that text, or npos.
size_t textAfterBlank(std::string_view kept, size_t end);

}  // namespace tovak::check
