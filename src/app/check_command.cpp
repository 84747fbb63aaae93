// --check FILE: the problems of a catalogue file, read as the loading screen
// reads it.
#include <filesystem>
#include <string>
#include <system_error>

#include "app/script_commands.h"
#include "catalogue/catalogue_check.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/file_names.h"
#include "errors/error_codes.h"
#include "errors/exit_status.h"

namespace tovak {
namespace {

// The refusal of a file larger than a catalogue may be, when it is one.
std::string sizeRefusal(const std::string& name, std::uintmax_t size) {
  return "tovak: " + name + ": the file has " + std::to_string(size) + " bytes, more than the " +
         std::to_string(MaxCatalogueFileBytes) +
         " that a catalogue may have; the loading screen refuses it\n";
}

// The size of the file that `name` names, 0 when it cannot be told.
std::uintmax_t sizeOfNamed(const std::string& name) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(hostPath(name), error);
  return error ? 0 : size;
}

}  // namespace

// Opens the file as the loading screen does (without looking for the standard
// catalogue elsewhere: the file checked is the one named), then checks it.
ScriptResult runCheckCommand(const CommandLine& command) {
  const std::string& name = command.checkFile;
  CatalogueFile file;
  try {
    openCatalogue(file, name, {});
  } catch (const TovakError& error) {
    if (const std::uintmax_t size = sizeOfNamed(name); size > MaxCatalogueFileBytes)
      return {ExitStatus::CatalogueUnusable, "", sizeRefusal(name, size)};
    return {ExitStatus::CatalogueUnusable, "",
            "tovak: " + name + ": cannot be read: " + errorMessage(error.code()) + " (error " +
                std::to_string(error.code()) + ")\n"};
  }
  if (file.bytes().size() > MaxCatalogueFileBytes)
    return {ExitStatus::CatalogueUnusable, "", sizeRefusal(name, file.bytes().size())};
  const CatalogueCheck check = checkCatalogue(file.bytes(), name);
  return {check.problems.empty() ? ExitStatus::Success : ExitStatus::ProblemsFound, checkReport(name, check), ""};
}

}  // namespace tovak
