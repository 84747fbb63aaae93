// One showing of the current category's table: header, lines, bottom border,
// each row on the screen and on the output channel.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "table/table_session.h"

namespace tovak {

enum class ShowResult { PageFull, TableEnded };

// Lines shown between two pauses while the channel is the null device.
inline constexpr int LinesPerPage = 13;
// Width of the name field of a unit line.
inline constexpr size_t NameFieldWidth = 55;

// One header row: the screen copy (`indented`: from column 2) and the channel
// copy.
struct HeadRow {
  std::string screen;
  std::string channel;
  bool indented = false;
};

// One unit line as both outputs show it, short of its amount's text, which
// is made only when it is printed (beyond single precision it raises error 6
// after the marks and the number are out).
struct UnitLine {
  int16_t line = 0;     // the line number
  bool basis = false;   // the basis line: arrows on the screen, > and < on the channel
  double amount = 0.0;  // in double precision
  std::string number;   // the line number in the form " ## "
  std::string field;    // the 55-character name field
};

// The eight header rows of the located table.
std::array<HeadRow, 8> tableHeadRows(const UnitCatalogue& catalogue, const TableState& table);
// True when the unit at `index` cannot be shown: its value or the basis
// total is not above zero (the zero-value stop).
bool stopsOnZeroValue(const UnitCatalogue& catalogue, const TableState& table, int index);
// The line of the unit at `index` (raises error 6 when the amount is beyond
// the range of a double).
UnitLine unitLine(const UnitCatalogue& catalogue, const TableState& table, int index);
// The amount rounded to single precision, as it is shown (raises error 6
// beyond that range).
float shownAmount(const UnitLine& line);
// The amount's 15 characters in the form its size calls for.
std::string amountText(const UnitLine& line);
// The channel row of a unit line, 78 characters (more from line 100 on).
std::string channelUnitRow(const UnitLine& line);
// The channel's rule of 78 dashes under the heading and after the last line.
const std::string& channelRule();

// The printer preamble and the eight header rows; the print window becomes
// rows 2 to 24 with the cursor on row 24.
void showTableHead(TableSession& session);
// Shows lines from lineIndex + 1 on until a page is full (null device only)
// or the table ends (bottom border, channel closed, lineIndex back at
// firstIndex, waiting keys discarded).
ShowResult showTableLines(TableSession& session);
// The amount of the unit at `index` (raises error 6 on overflow).
double lineAmount(const UnitCatalogue& catalogue, const TableState& table, int index);
inline double lineAmount(const TableSession& session, int index) {
  return lineAmount(session.catalogue, session.table, index);
}
// The 55-character name field.
std::string nameField(std::string_view prefix, std::string_view name, std::string_view symbol);

}  // namespace tovak
