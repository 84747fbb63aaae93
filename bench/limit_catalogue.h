// A catalogue at the limits of the file format, written as the bytes of a
// catalogue file, and a headless session to run screens on.
#pragma once

#include <string>

#include "console/headless.h"
#include "console/text_console.h"
#include "app/session.h"

namespace tovak::bench {

// Units of category 1 of the limit catalogue (its one long table).
inline constexpr int LongTableUnits = 150;

// 76 categories and 1199 unit entries and end marks in all; category 1 has
// 150 units, the others 12 or 13. Names are long (some too long for their
// symbol), a third of the items are quoted (some with commas inside), and the
// values use every form of the number items. CR LF line ends, Ctrl-Z at the end.
const std::string& limitCatalogueText();

// A headless console and a session over it, the limit catalogue loaded.
struct BenchSession {
  BenchSession();
  HeadlessBackend backend;
  TextConsole console;
  Session session;
};

}  // namespace tovak::bench
