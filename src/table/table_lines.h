// One showing of the current category's table: header, lines, bottom border,
// each row on the screen and on the output channel.
#pragma once

#include <string>
#include <string_view>

#include "core/session.h"

namespace tovak {

enum class ShowResult { PageFull, TableEnded };

void showTableHead(Session& session);
ShowResult showTableLines(Session& session);
// The amount of the unit at `index` (raises error 6 on overflow).
double lineAmount(const Session& session, int index);
// The 55-character name field.
std::string nameField(std::string_view prefix, std::string_view name, std::string_view symbol);

}  // namespace tovak
