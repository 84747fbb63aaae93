#include "app/script_commands.h"

namespace tovak {

// Not written yet: refuses plainly.
ScriptResult runTableCommand(const CommandLine&, const std::vector<std::filesystem::path>&) {
  return ScriptResult{1, "", "tovak: --list and --table are not available yet\n"};
}

}  // namespace tovak
