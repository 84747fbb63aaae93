// One showing of the current category's table: header, lines, bottom border,
// each row on the screen and on the output channel.
#pragma once

#include <string>
#include <string_view>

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
// The amount of the unit at `index` (raises error 6 on overflow).
double lineAmount(const TableSession& session, int index);
// The 55-character name field.
std::string nameField(std::string_view prefix, std::string_view name, std::string_view symbol);

}  // namespace tovak
