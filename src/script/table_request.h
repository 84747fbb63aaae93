// The tables that a request for scripts asks for (--table, --unit, --line,
// --amount, --rates, --to, --precision), computed as the table screen
// computes them.
#pragma once

#include <vector>

#include "catalogue/catalogue.h"
#include "script/command_line.h"
#include "script/refusal.h"
#include "script/table_formats.h"
#include "script/unit_lookup.h"

namespace tovak {

// The one table of a request that names a category or a unit. Throws a
// Refusal when the request cannot be answered. `printout`: also build the
// rows of the disk printout (the text format), where an amount beyond single
// precision is the overflow the screen reports; in the other formats such an
// amount is left out of its line.
ScriptTable requestedTable(CatalogueLookups& lookups, const CommandLine& request, bool printout);

// The table of category `chosen` as the screen first shows it (in rates with
// --rates, and in the precision asked for). Throws a Refusal when it cannot
// be computed.
ScriptTable firstShowing(CatalogueLookups& lookups, int16_t chosen, const CommandLine& request, bool printout);

// The tables of a request and the refusals of those that cannot be given:
// one table, or with --table all every category's first showing (a table
// that cannot be computed is refused and the others are given).
struct TablesAnswer {
  std::vector<ScriptTable> tables;
  std::vector<Refusal> refusals;
};
TablesAnswer requestedTables(CatalogueLookups& lookups, const CommandLine& request, bool printout);

// The text of --line or --amount without the blanks and tabs around it.
std::string withoutBlanks(const std::string& text);

}  // namespace tovak
