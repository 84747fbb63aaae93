// --list, --table, --unit and --find: the category list, tables and the
// units found, computed as the table screen computes them, written whole for
// scripts.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "catalogue/catalogue_open.h"
#include "check/catalogue_check.h"
#include "errors/error_codes.h"
#include "errors/exit_status.h"
#include "errors/memory_reserve.h"
#include "script/commands.h"
#include "script/refusal.h"
#include "script/table_formats.h"
#include "script/table_request.h"
#include "script/unit_search.h"
#include "text/printable.h"

namespace tovak {
namespace {

constexpr const char* DefaultCatalogue = "ZARADUZ";

ScriptResult refused(const Refusal& refusal) { return ScriptResult{refusal.status, "", refusalLine(refusal)}; }

// --table and --unit: one table, or every table with --table all, where a
// table that cannot be computed is reported and the others are written.
ScriptResult tablesOutput(UnitCatalogue& catalogue, const CommandLine& command) {
  CatalogueLookups lookups(catalogue);
  const TablesAnswer answer = requestedTables(lookups, command, command.format == OutputFormat::Text);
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
  CatalogueLookups lookups(catalogue);
  const std::vector<FoundUnit> found = findUnits(lookups, command.findText);
  if (found.empty()) {
    return refused({ExitStatus::NothingFound, "no unit's name or symbol holds '" + echoed(command.findText) + "'"});
  }
  return {ExitStatus::Success, formatFound(found, command.format), ""};
}

}  // namespace

// Why a catalogue named /dev/stdin, or a pipe, is refused: it is no file;
// "-" reads standard input.
std::string pipeAdvice(const std::string& name) {
  std::error_code error;
  const bool fifo = std::filesystem::status(name, error).type() == std::filesystem::file_type::fifo;
  if (name != "/dev/stdin" && !fifo) return "";
  return "; to read the catalogue from standard input, give -c -";
}

ScriptCatalogue loadScriptCatalogue(const CommandLine& command, const FallbackDirs& catalogueDirs) {
  ScriptCatalogue loaded{std::make_unique_for_overwrite<UnitCatalogue>(), ""};
  const std::string name = command.catalogue.value_or(DefaultCatalogue);
  const bool fromInput = name == StandardInputName;
  CatalogueFile file;
  try {
    if (fromInput) {
      openCatalogueStream(file, STDIN_FILENO);
    } else {
      openCatalogue(file, name, catalogueDirs, NameOrigin::Shell);
    }
    // The reader runs a line that ends in LF alone into the next one; the
    // answers are the reader's, with a word of why they may look odd.
    if (hasLfAloneLineEnd(file.bytes())) {
      loaded.note = refusalLine("the lines of the catalogue '" + echoed(fromInput ? "-" : name) +
                                "' end in LF alone, not CR LF, and are read as run together; " +
                                lfAloneConversion(fromInput ? "" : file.path()));
    }
    loadCatalogue(file, *loaded.catalogue, [] {});
  } catch (const TovakError& error) {
    throw Refusal{ExitStatus::CatalogueUnusable, "cannot load the catalogue '" + echoed(name) +
                                                     "': " + refusalCause(error, file, name) + pipeAdvice(name)};
  }
  return loaded;
}

ScriptResult runTableCommand(const CommandLine& command, const FallbackDirs& catalogueDirs,
                             ScriptCatalogue* keep) {
  try {
    ScriptCatalogue loaded = loadScriptCatalogue(command, catalogueDirs);
    UnitCatalogue& catalogue = *loaded.catalogue;
    ScriptResult result;
    switch (command.action) {
      case Action::List: result = {ExitStatus::Success, formatCategoryList(catalogue, command.format), ""}; break;
      case Action::Find: result = findOutput(catalogue, command); break;
      default: result = tablesOutput(catalogue, command); break;
    }
    result.err.insert(0, loaded.note);
    if (keep != nullptr) *keep = std::move(loaded);
    return result;
  } catch (const Refusal& refusal) {
    return refused(refusal);
  } catch (const std::bad_alloc&) {
    return refused({ExitStatus::OutOfMemory, OutOfMemoryMessage});
  } catch (const std::exception& error) {
    return refused({ExitStatus::Failure, std::string("internal error: ") + error.what()});
  }
}

}  // namespace tovak
