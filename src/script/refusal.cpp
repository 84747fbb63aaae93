/*
 * Builds a refusal's line, adding the line end only after the escaping.
 */
#include "script/refusal.h"

#include "console/terminal_glyphs.h"
#include "text/printable.h"

namespace tovak {

std::string refusalLine(const std::string& message) {
  return printableText("tovak: " + message, environmentIsUtf8()) + "\n";
}

}  // namespace tovak
