// Entry point: builds the run's state on the terminal, runs the main cycle
// and restores the terminal on every way out.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/main_cycle.h"
#include "app/session.h"
#include "console/terminal.h"
#include "console/terminal_glyphs.h"
#include "console/text_console.h"
#include "errors/error_codes.h"
#include "text/cp437.h"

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

// Runs the main cycle on a console over `backend` until the program ends.
// The session (and with it every open channel) is gone when this returns.
Outcome runSession(TerminalBackend& backend) {
  Outcome outcome;
  try {
    TextConsole console(backend);
    Session session(console);
    session.catalogueDirs = catalogueDirs();
    runMainCycle(session);
  } catch (const ProgramEnd& end) {
    outcome.status = end.status;
    outcome.report = end.report;
  } catch (const std::exception& error) {
    outcome.status = 1;
    outcome.failure.push_back(std::string("tovak: internal error: ") + error.what());
  } catch (...) {
    outcome.status = 1;
    outcome.failure.push_back("tovak: internal error: unknown exception");
  }
  return outcome;
}

// Runs the program on the terminal and restores the terminal afterwards.
Outcome runOnTerminal() {
  TerminalBackend backend;
  Outcome outcome = runSession(backend);
  backend.restore();
  outcome.signal = backend.caughtSignal();
  if (!backend.usesAlternateScreen()) outcome.report.clear();  // still on the screen
  return outcome;
}

// A report line as the terminal can show it: plain ASCII without UTF-8.
std::string printable(const std::string& line, bool utf8) {
  if (utf8) return line;
  std::string out;
  for (char c : utf8ToCp437(line)) out += cp437ToAscii(static_cast<uint8_t>(c));
  return out;
}

// Prints the lines, each on a line of its own.
void printLines(std::FILE* stream, const std::vector<std::string>& lines, bool utf8) {
  for (const std::string& line : lines) std::fprintf(stream, "%s\n", printable(line, utf8).c_str());
  std::fflush(stream);
}

}  // namespace

int main() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("tovak: needs a terminal (standard input and output must be a terminal)\n", stderr);
    return 2;
  }
  std::setlocale(LC_ALL, "");
  Outcome outcome;
  try {
    outcome = runOnTerminal();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tovak: %s\n", error.what());
    return 2;
  }
  bool utf8 = localeIsUtf8();
  printLines(stdout, outcome.report, utf8);
  printLines(stderr, outcome.failure, utf8);
  if (outcome.signal != 0) {
    std::signal(outcome.signal, SIG_DFL);
    std::raise(outcome.signal);
  }
  return outcome.status;
}
