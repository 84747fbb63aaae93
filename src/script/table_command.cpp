// --list, --table, --unit and --find: the category list, tables and the
// units found, computed as the table screen computes them, written whole for
// scripts.
#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "catalogue/catalogue_open.h"
#include "check/catalogue_check.h"
#include "errors/error_codes.h"
#include "errors/exit_status.h"
#include "script/commands.h"
#include "script/refusal.h"
#include "script/table_formats.h"
#include "script/table_request.h"
#include "script/unit_search.h"

namespace tovak {
namespace {

constexpr const char* DefaultCatalogue = "ZARADUZ";

ScriptResult refused(const Refusal& refusal) { return ScriptResult{refusal.status, "", refusalLine(refusal)}; }

// --table and --unit: one table, or every table with --table all, where a
// table that cannot be computed is reported and the others are written.
ScriptResult tablesOutput(UnitCatalogue& catalogue, const CommandLine& command) {
  const TablesAnswer answer = requestedTables(catalogue, command, command.format == OutputFormat::Text);
  if (!command.allTables && !answer.refusals.empty()) return refused(answer.refusals.front());
  ScriptResult result{ExitStatus::Success, formatTables(answer.tables, command.allTables, command.format,
                                                        command.encoding), ""};
  for (const ScriptTable& table : answer.tables) {
    for (const std::string& note : table.notes) result.err += refusalLine(note);
  }
  for (const Refusal& refusal : answer.refusals) {
    result.status = std::max(result.status, refusal.status);
    result.err += refusalLine(refusal);
  }
  return result;
}

// --find TEXT.
ScriptResult findOutput(UnitCatalogue& catalogue, const CommandLine& command) {
  if (command.findText.empty()) return refused({ExitStatus::BadRequest, "--find needs a text to look for"});
  const std::vector<FoundUnit> found = findUnits(catalogue, command.findText);
  if (found.empty()) {
    return refused({ExitStatus::NothingFound, "no unit's name or symbol holds '" + command.findText + "'"});
  }
  return {ExitStatus::Success, formatFound(found, command.format), ""};
}

}  // namespace

std::unique_ptr<UnitCatalogue> loadScriptCatalogue(const CommandLine& command, const FallbackDirs& catalogueDirs) {
  auto catalogue = std::make_unique<UnitCatalogue>();
  const std::string name = command.catalogue.value_or(DefaultCatalogue);
  CatalogueFile file;
  try {
    openCatalogue(file, name, catalogueDirs, NameOrigin::Shell);
    loadCatalogue(file, *catalogue, [] {});
  } catch (const TovakError& error) {
    throw Refusal{ExitStatus::CatalogueUnusable,
                  "cannot load the catalogue '" + name + "': " + refusalCause(error, file, name)};
  }
  return catalogue;
}

ScriptResult runTableCommand(const CommandLine& command, const FallbackDirs& catalogueDirs) {
  try {
    const std::unique_ptr<UnitCatalogue> catalogue = loadScriptCatalogue(command, catalogueDirs);
    switch (command.action) {
      case Action::List: return {ExitStatus::Success, formatCategoryList(*catalogue, command.format), ""};
      case Action::Find: return findOutput(*catalogue, command);
      default: return tablesOutput(*catalogue, command);
    }
  } catch (const Refusal& refusal) {
    return refused(refusal);
  } catch (const std::bad_alloc&) {
    return refused({ExitStatus::Failure, "internal error: out of memory"});
  } catch (const std::exception& error) {
    return refused({ExitStatus::Failure, std::string("internal error: ") + error.what()});
  }
}

}  // namespace tovak
