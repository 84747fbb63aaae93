// Entry point: chooses the face (the commands for scripts, or the screens),
// builds the run's state on the terminal, runs the main cycle and restores
// the terminal on every way out.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/main_cycle.h"
#include "app/session.h"
#include "console/terminal.h"
#include "console/terminal_glyphs.h"
#include "console/terminal_signals.h"
#include "console/text_console.h"
#include "errors/error_codes.h"
#include "errors/memory_reserve.h"
#include "script/command_line.h"
#include "script/standard_streams.h"
#include "text/cp437.h"
#include "text/printable.h"

namespace {

using namespace tovak;

// How the run ended: exit status, lines for the normal screen, and the
// signal to die of, if one ended it.
struct Outcome {
  int status = 0;
  std::vector<std::string> report;   // to standard output
  std::vector<std::string> failure;  // to standard error
  int signal = 0;
};

// Where the standard catalogue is looked for besides the current directory:
// the data directory of the install that holds this program (so an install
// to any prefix finds its own), the program's own directory (a build tree),
// then the data directory the program was configured for.
std::vector<std::filesystem::path> catalogueDirs() {
  std::vector<std::filesystem::path> dirs;
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    dirs.push_back((self.parent_path() / TOVAK_DATA_FROM_BIN).lexically_normal());
    dirs.push_back(self.parent_path());
  }
  dirs.push_back(TOVAK_DATA_DIR);
  return dirs;
}

// Runs the main cycle on a console over `backend` until the program ends,
// and sends the last frame (the report, the stop, "*Break*", the cleared
// screen after the closing page). The session (and with it every open
// channel) is gone when this returns.
Outcome runSession(TerminalBackend& backend, const std::optional<std::string>& startCatalogue) {
  Outcome outcome;
  TextConsole console(backend);
  try {
    Session session(console);
    session.catalogueDirs = catalogueDirs();
    session.startCatalogue = startCatalogue;
    runMainCycle(session);
  } catch (const ProgramEnd& end) {
    outcome.status = end.status;
    outcome.report = end.report;
  } catch (const std::bad_alloc&) {
    outcome.status = ExitStatus::OutOfMemory;
    outcome.failure.push_back(std::string("tovak: ") + OutOfMemoryMessage);
  } catch (const std::exception& error) {
    outcome.status = ExitStatus::Failure;
    outcome.failure.push_back(std::string("tovak: internal error: ") + error.what());
  } catch (...) {
    outcome.status = ExitStatus::Failure;
    outcome.failure.push_back("tovak: internal error: unknown exception");
  }
  console.sendFrame();
  return outcome;
}

// Runs the program on the terminal and restores the terminal afterwards.
Outcome runOnTerminal(const std::optional<std::string>& startCatalogue) {
  TerminalBackend backend;
  Outcome outcome = runSession(backend, startCatalogue);
  backend.restore();
  // A signal that ended the program, or one that came after its last key
  // wait, while it was ending anyway.
  outcome.signal = backend.caughtSignal() != 0 ? backend.caughtSignal() : pendingEndSignal();
  // Without an alternate screen the report stays on the screen, where the
  // last frame put it; printed again it would show twice.
  if (backend.lastFrameStays()) outcome.report.clear();
  return outcome;
}

// A report line as the terminal can show it: plain ASCII without UTF-8,
// and never a control byte.
std::string printable(const std::string& line, bool utf8) {
  if (utf8) return printableText(line, true);
  std::string out;
  for (char c : utf8ToCp437(line)) out += cp437ToAscii(static_cast<uint8_t>(c));
  return printableText(out, false);
}

// Prints the lines, each on a line of its own.
void printLines(std::FILE* stream, const std::vector<std::string>& lines, bool utf8) {
  for (const std::string& line : lines) std::fprintf(stream, "%s\n", printable(line, utf8).c_str());
  std::fflush(stream);
}

// Says that memory ran out before the program could start, without asking
// for more; the status of a program that cannot start.
int notEnoughMemory() {
  static constexpr std::string_view Prefix = "tovak: ";
  [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, Prefix.data(), Prefix.size());
  written = ::write(STDERR_FILENO, OutOfMemoryMessage, std::strlen(OutOfMemoryMessage));
  written = ::write(STDERR_FILENO, "\n", 1);
  return ExitStatus::OutOfMemory;
}

// Memory ran out with none even for the exception: the terminal put back,
// the message, and the end here.
[[noreturn]] void endForLackOfMemory() {
  emergencyTerminalRestore();
  ::_exit(notEnoughMemory());
}

}  // namespace

// Memory running out anywhere on the way in is said as such.
int main(int argc, char* argv[]) try {
  holdMemoryReserve(endForLackOfMemory);
  const CommandLine command = parseCommandLine(argc, argv);
  // The commands for scripts take the locale when they first have a message
  // to write; the screens take it now (UTF-8 or not, glyph widths, the
  // keys' encoding).
  // A command for scripts ends the process here, without taking apart what
  // it kept: the system takes the memory back whole.
  ScriptCatalogue kept;
  const int scriptStatus = runScriptFace(command, FallbackDirs(catalogueDirs), kept);
  if (scriptStatus >= 0) std::exit(scriptStatus);
  environmentIsUtf8();
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    printError("tovak: needs a terminal (standard input and output must be a terminal)\n");
    return ExitStatus::CannotStart;
  }
  Outcome outcome;
  try {
    outcome = runOnTerminal(command.catalogue);
  } catch (const std::bad_alloc&) {
    return notEnoughMemory();
  } catch (const std::exception& error) {
    printError(std::string("tovak: ") + error.what() + "\n");
    return ExitStatus::CannotStart;
  }
  const bool utf8 = localeIsUtf8();
  printLines(stdout, outcome.report, utf8);
  printLines(stderr, outcome.failure, utf8);
  if (outcome.signal != 0) dieBySignal(outcome.signal);
  return outcome.status;
} catch (const std::bad_alloc&) {
  return notEnoughMemory();
}
