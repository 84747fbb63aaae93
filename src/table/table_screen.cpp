#include "table/table_screen.h"

#include <string>
#include <string_view>

#include "compute/table_amounts.h"
#include "console/prompts.h"
#include "table/new_table_dialog.h"
#include "table/printout_dialog.h"
#include "table/table_lines.h"

namespace tovak {
namespace {

constexpr std::string_view ShowingCaption =
    "Press a key:  <SPACE> to scroll, <N>ew table, <P>rint, <C>ategory, E<X>it";

// What the table screen does after a command.
enum class Next { NewShowing, GoOn, Leave };

// Opens the channel and shows the status bar and the header of a new showing.
void startShowing(TableSession& session) {
  session.channel.protectedFile = session.catalogue.sourceFile;
  session.channel.open();
  session.table.lineIndex = session.table.firstIndex;
  session.console.setPrintWindow(2, 25);
  drawStatusBar(session.console, 25, ShowingCaption);
  showTableHead(session);
}

// The pause: the channel back on the null device, the command box and a key.
std::string pauseForCommand(TableSession& session) {
  TextConsole& console = session.console;
  session.channel.channelName = "NUL";
  console.drainKeys();
  showCommandBox(console);
  std::string key = readCommandKey(session);
  if (key == "N" || key == "P") {
    console.resetPrintWindow();
    drawStatusBar(console, 25, "");
  }
  console.setPrintWindow(2, 24);
  console.moveCursor(24, 1);
  return key;
}

// Carries out the command `key` read at a pause.
Next dispatchCommand(TableSession& session, const std::string& key) {
  const TableState& table = session.table;
  switch (key.empty() ? '\0' : key[0]) {
    case 'N': runNewTableDialog(session); return Next::NewShowing;
    case 'P': runPrintoutDialog(session); return Next::NewShowing;
    case 'C': return Next::Leave;
    case 'X':
    case 'E': confirmExit(session); return Next::NewShowing;
    default: return table.lineIndex == table.firstIndex ? Next::NewShowing : Next::GoOn;
  }
}

}  // namespace

// Showings of the chosen category's table and the commands at each pause.
void runTableScreen(TableSession& session) {
  session.channel.channelName = "NUL";
  locateCategory(session.catalogue, session.table, session.table.category);
  settleFirstShowing(session.catalogue, session.table);
  Next next = Next::NewShowing;
  for (;;) {
    if (next == Next::NewShowing) startShowing(session);
    showTableLines(session);
    next = dispatchCommand(session, pauseForCommand(session));
    if (next == Next::Leave) return;
  }
}

}  // namespace tovak
