// One showing of the current category's table: header, lines, bottom border,
// each row on the screen and on the output channel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "compute/table_amounts.h"
#include "table/table_session.h"

namespace tovak {

enum class ShowResult { PageFull, TableEnded };

// Lines shown between two pauses while the channel is the null device.
inline constexpr int LinesPerPage = 13;
// Width of the name field of a unit line.
inline constexpr size_t NameFieldWidth = 55;

// The printer preamble and the eight header rows; the print window becomes
// rows 2 to 24 with the cursor on row 24.
void showTableHead(TableSession& session);
// Shows lines from lineIndex + 1 on until a page is full (null device only)
// or the table ends (bottom border, channel closed, lineIndex back at
// firstIndex, waiting keys discarded).
ShowResult showTableLines(TableSession& session);
// The amount of the unit at `index` in the session's table (error 6 on
// overflow).
inline double lineAmount(const TableSession& session, int index) {
  return lineAmount(session.catalogue, session.table, index);
}
// The rows that a showing of the located table writes to a disk file, built
// without a screen: the eight header rows, the row of each unit line
// (channelUnitLine below) and the closing rule.
std::vector<std::string> channelHeadRows(const UnitCatalogue& catalogue, const TableState& table);
const std::string& channelBottomRow();

// The row that the channel receives for the unit at `index`, for its amount
// as computed (`shown`, in double) and as shown (`single`, rounded to single
// precision). A `shown` of NaN is a line of a table of rates without a rate.
std::string channelUnitRow(const UnitCatalogue& catalogue, const TableState& table, int index, double shown,
                           float single);

// The 55-character name field, alone, appended to `out`, or written at
// `out` (returning its end).
std::string nameField(std::string_view prefix, std::string_view name, std::string_view symbol);
void appendNameField(std::string& out, std::string_view prefix, std::string_view name,
                     std::string_view symbol);
char* writeNameField(char* out, std::string_view prefix, std::string_view name,
                     std::string_view symbol);

}  // namespace tovak
