#include "table/printout_dialog.h"

#include <string>
#include <string_view>

#include "console/line_entry.h"
#include "console/prompts.h"
#include "table/zone_rows.h"

namespace tovak {
namespace {

// Reads one key for a question, then leaves an empty row below it.
std::string answerKey(TableSession& session) {
  std::string key = readCommandKey(session);
  session.console.moveCursor(24, 1);
  session.console.printLine("");
  return key;
}

// Asks P, D or N until one of them is given.
std::string askDestination(TableSession& session) {
  for (;;) {
    session.console.printLine("    Printout the table to Printer, Disk file, Neither (P/D/N) ?");
    std::string key = answerKey(session);
    if (key == "P" || key == "D" || key == "N") return key;
  }
}

// The printer number as typed; entries that sort below "2" or above "3" are
// printer 1. std::string_view compares its bytes as unsigned characters.
std::string printerNumber(const std::string& entry) {
  const std::string_view typed = entry;
  return typed < "2" || typed > "3" ? std::string("1") : entry;
}

// The printer branch: a ready printer and its number give "LPT<n>:".
void choosePrinter(TableSession& session) {
  lineAtColumn15(session.console, "Is a printer ready (y/n) ");
  if (answerKey(session) != "Y") return;
  lineAtColumn15(session.console, "Enter the number of the printer to be used,");
  textAtColumn15(session.console, "or press <ENTER> alone for Printer #1.  ");
  const std::string entry = enterText(session.console, false);
  session.channel.channelName = "LPT" + printerNumber(entry) + ":";
}

// The disk branch: the name as typed becomes the channel name.
void chooseDiskFile(TableSession& session) {
  textAtColumn15(session.console, "      Name the disk file: ");
  session.channel.channelName = enterText(session.console, false);
}

}  // namespace

// Asks where the next showing goes and sets the channel name to match.
void runPrintoutDialog(TableSession& session) {
  session.console.printLine(std::string(8, '\n'));
  session.channel.channelName = "NUL";
  const std::string key = askDestination(session);
  if (key == "P") {
    choosePrinter(session);
  } else if (key == "D") {
    chooseDiskFile(session);
  } else {
    session.channel.channelName = "NUL";
  }
}

}  // namespace tovak
