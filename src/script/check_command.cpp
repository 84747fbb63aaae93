// --check FILE: the problems of a catalogue file, read as the loading screen
// reads it.
#include <unistd.h>

#include <string>

#include "catalogue/catalogue_open.h"
#include "check/catalogue_check.h"
#include "console/terminal_glyphs.h"
#include "errors/error_codes.h"
#include "errors/exit_status.h"
#include "script/commands.h"
#include "script/refusal.h"
#include "text/printable.h"

namespace tovak {
namespace {

// The refusal of a file larger than a catalogue may be.
std::string sizeRefusal(const std::string& name) {
  return refusalLine(name + ": " + oversizeCause() + "; the loading screen refuses it");
}

}  // namespace

// Opens the file as --catalogue does (a shipped catalogue's name is also
// looked for in the data directories; "-" is standard input), then checks it. The report names the
// file by the path it was read from, and goes through the escaper of
// messages: a file name or a catalogue's bytes may hold control bytes.
ScriptResult runCheckCommand(const CommandLine& command, const FallbackDirs& catalogueDirs) {
  const std::string& name = command.checkFile;
  CatalogueFile file;
  try {
    if (name == StandardInputName) {
      openCatalogueStream(file, STDIN_FILENO);
    } else {
      openCatalogue(file, name, catalogueDirs, NameOrigin::Shell);
    }
  } catch (const TovakError& error) {
    if (error.where() == CatalogueTooLargeWhere) return {ExitStatus::CatalogueUnusable, "", sizeRefusal(name)};
    return {ExitStatus::CatalogueUnusable, "",
            refusalLine(name + ": cannot be read: " + errorMessage(error.code()) + " (error " +
                        std::to_string(error.code()) + ")")};
  }
  const std::string& path = file.path().empty() ? name : file.path();
  const CatalogueCheck check = checkCatalogue(file.bytes(), path);
  return {check.problems.empty() ? ExitStatus::Success : ExitStatus::ProblemsFound,
          printableLines(checkReport(path, check), environmentIsUtf8()), ""};
}

}  // namespace tovak
