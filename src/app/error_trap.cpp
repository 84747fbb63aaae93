#include "app/error_trap.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "console/prompts.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace tovak {

namespace {

constexpr std::string_view OverflowText = "OVERFLOW error.  Computer cannot process number.";
constexpr std::string_view WrongFileText =
    "ERROR!  Wrong filename, disk, drive, or file format.";
constexpr std::string_view CannotWriteText = "ERROR. Cannot write to the file.  Press a key.";

enum class Branch { Overflow, WrongFile, CannotWrite, ReportAndEnd };

// Which way the trap goes for a code; the tests run in this order.
Branch branchFor(int16_t code) {
  switch (code) {
    case ErrorCode::Overflow: return Branch::Overflow;
    case ErrorCode::BadFileName:
    case ErrorCode::DiskMediaError:
    case ErrorCode::DiskNotReady:
    case ErrorCode::FileNotFound:
    case ErrorCode::InputPastEnd:
    case ErrorCode::OutOfData:
    case ErrorCode::PathNotFound:
    case ErrorCode::PathFileAccessError: return Branch::WrongFile;
    case ErrorCode::BadFileNameOrNumber:
    case ErrorCode::PermissionDenied: return Branch::CannotWrite;
    default: return Branch::ReportAndEnd;
  }
}

// The line of the fatal report: the standard message and where it arose.
std::string reportLine(const TovakError& error) {
  std::string line = errorMessage(error.code());
  if (!error.where().empty()) line += " (" + error.where() + ")";
  return line;
}

// Closes the channels without letting a failure of closing escape.
void closeQuietly(Session& session) {
  session.catalogueFile.close();
  session.channel.closeQuietly();
}

// Prints the fatal report on the console (as far as the console lets it),
// closes everything and ends the program, keeping `earlier` report lines.
[[noreturn]] void endWithReport(Session& session, const TovakError& error,
                                std::vector<std::string> lines) {
  std::string line = reportLine(error);
  try {
    session.console.printLine("");
    session.console.printLine(line);
  } catch (const TovakError&) {
    // The report still reaches the normal screen through ProgramEnd.
  }
  closeQuietly(session);
  lines.push_back(cp437StringToUtf8(line));
  throw ProgramEnd{ExitStatus::Failure, std::move(lines)};
}

// The empty row, the message and the key of the overflow branch.
Restart overflowBranch(Session& session) {
  session.console.printZoned("");
  session.console.printLine(OverflowText);
  readCommandKey(session);
  return Restart::CategoryChooser;
}

// The message and the key of the wrong-file branch.
Restart wrongFileBranch(Session& session) {
  closeAllChannels(session);
  session.console.printZoned("");
  session.console.printLine(WrongFileText);
  session.console.readKey();
  return Restart::LoadingScreen;
}

// The message and the key of the cannot-write branch.
Restart cannotWriteBranch(Session& session) {
  session.console.printLine(CannotWriteText);
  session.console.readKey();
  return Restart::TableScreen;
}

// The "ERROR nn in 0 <--" row, then the fatal report.
[[noreturn]] void reportAndEndBranch(Session& session, const TovakError& error) {
  TextConsole& console = session.console;
  std::string row = "ERROR" + formatFreeNumber(error.code()) + "in" +
                    formatFreeNumber(static_cast<int16_t>(0)) + "<--";
  console.printText("ERROR");
  console.printText(formatFreeNumber(error.code()));
  console.printText("in");
  console.printText(formatFreeNumber(static_cast<int16_t>(0)));
  console.printLine("<--");
  endWithReport(session, error, {cp437StringToUtf8(row)});
}

// The trap's steps for one failure; a failure inside them escapes.
Restart handleFailure(Session& session, const TovakError& error) {
  TextConsole& console = session.console;
  closeAllChannels(session);
  console.beep();
  console.resetPrintWindow();
  drawStatusBar(console, 25, "Press a key");
  console.setPrintWindow(2, 24);
  console.moveCursor(24, 1);
  console.printLine("");
  switch (branchFor(error.code())) {
    case Branch::Overflow: return overflowBranch(session);
    case Branch::WrongFile: return wrongFileBranch(session);
    case Branch::CannotWrite: return cannotWriteBranch(session);
    case Branch::ReportAndEnd: break;
  }
  reportAndEndBranch(session, error);
}

}  // namespace

Restart runErrorTrap(Session& session, const TovakError& error) {
  try {
    return handleFailure(session, error);
  } catch (const TovakError& second) {
    fatalReport(session, second);
  } catch (const std::bad_alloc&) {
    fatalReport(session, TovakError(ErrorCode::OutOfMemory, "while handling an earlier error"));
  }
}

void fatalReport(Session& session, const TovakError& error) {
  endWithReport(session, error, {});
}

}  // namespace tovak
