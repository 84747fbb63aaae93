// --check FILE: the problems of a catalogue file, read as the loading screen
// reads it.
#include <string>

#include "catalogue/catalogue_open.h"
#include "check/catalogue_check.h"
#include "errors/error_codes.h"
#include "errors/exit_status.h"
#include "script/commands.h"
#include "script/refusal.h"

namespace tovak {
namespace {

// The refusal of a file larger than a catalogue may be.
std::string sizeRefusal(const std::string& name) {
  return refusalLine(name + ": " + oversizeCause() + "; the loading screen refuses it");
}

}  // namespace

// Opens the file as the loading screen does (without looking for the standard
// catalogue elsewhere: the file checked is the one named), then checks it.
ScriptResult runCheckCommand(const CommandLine& command) {
  const std::string& name = command.checkFile;
  CatalogueFile file;
  try {
    openCatalogue(file, name, {}, NameOrigin::Shell);
  } catch (const TovakError& error) {
    if (error.where() == CatalogueTooLargeWhere) return {ExitStatus::CatalogueUnusable, "", sizeRefusal(name)};
    return {ExitStatus::CatalogueUnusable, "",
            refusalLine(name + ": cannot be read: " + errorMessage(error.code()) + " (error " +
                        std::to_string(error.code()) + ")")};
  }
  const CatalogueCheck check = checkCatalogue(file.bytes(), name);
  return {check.problems.empty() ? ExitStatus::Success : ExitStatus::ProblemsFound, checkReport(name, check), ""};
}

}  // namespace tovak
