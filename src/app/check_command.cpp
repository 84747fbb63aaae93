#include "app/script_commands.h"

namespace tovak {

// Not written yet: refuses plainly.
ScriptResult runCheckCommand(const CommandLine&) {
  return ScriptResult{1, "", "tovak: --check is not available yet\n"};
}

}  // namespace tovak
