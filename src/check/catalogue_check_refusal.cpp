// Why the loading refuses a catalogue, told as the check tells it, for the
// commands for scripts.
#include <string>
#include <string_view>

#include "catalogue/catalogue_reader.h"
#include "check/catalogue_check.h"
#include "errors/error_codes.h"

namespace tovak {

std::string oversizeCause() {
  return "the file is larger than the " + std::to_string(MaxCatalogueFileBytes) +
         " bytes (16 MiB) that a catalogue may have";
}

// The reader's refusals (code 62: the end of the file inside a category, too
// many units, a value beyond a double) are found again by the check, which
// names the line and the item; the other failures keep their code.
std::string refusalCause(const TovakError& error, const CatalogueFile& file,
                         std::string_view fileName) {
  if (error.where() == CatalogueTooLargeWhere) return oversizeCause();
  if (error.code() == ErrorCode::InputPastEnd && file.isOpen()) {
    const CatalogueCheck check = checkCatalogue(file.bytes(), fileName);
    if (check.refusal)
      return "line " + std::to_string(check.refusal->line) + ": " + check.refusal->message;
  }
  return errorMessage(error.code()) + " (error " + std::to_string(error.code()) + ")";
}

}  // namespace tovak
