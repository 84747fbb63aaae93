#include "script/standard_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "console/terminal_glyphs.h"
#include "console/terminal_signals.h"
#include "errors/exit_status.h"
#include "script/commands.h"
#include "script/refusal.h"
#include "text/printable.h"

namespace tovak {

void printError(const std::string& text) {
  std::fputs(printableLines(text, environmentIsUtf8()).c_str(), stderr);
  std::fflush(stderr);
}

namespace {

// Writes all of `bytes` to standard output, straight to the descriptor (no
// stream buffer to allocate, no look at what the descriptor is): 0, or the
// errno of the write that failed.
int writeOut(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes.data() + at, bytes.size() - at);
    if (put >= 0) {
      at += static_cast<size_t>(put);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// A reader that closed standard output ends the program as it ends a
// filter: quietly, by SIGPIPE (ignored until now, so that the write could
// say why it failed).
void endIfPipeClosed(int error) {
  if (error == EPIPE) dieBySignal(SIGPIPE);
}

// Says why standard output could not be written.
int cannotWrite(int error) {
  printError(std::string("tovak: cannot write to standard output: ") + std::strerror(error) + "\n");
  return ExitStatus::Failure;
}

// Runs a command for scripts: its output, then its status. A full disk on
// standard output is a failure, never a silent success.
int runScriptCommand(const ScriptResult& result) {
  const int writeError = writeOut(result.out);
  if (writeError != 0) endIfPipeClosed(writeError);
  std::fputs(result.err.c_str(), stderr);  // made printable where it was written
  std::fflush(stderr);
  if (writeError != 0) return cannotWrite(writeError);
  return result.status;
}

// The answers of a batch on standard output as they are made: held until
// the input has nothing more to give (so that a coprocess gets each answer
// at once, while a file or a fast pipe is answered in large writes) or a
// buffer's worth is held.
class StreamedOutput : public BatchOutput {
 public:
  static constexpr size_t FlushBytes = 64 * 1024;

  void out(std::string_view bytes) override {
    if (error_ != 0) return;
    held_ += bytes;
    if (held_.size() >= FlushBytes) flush();
  }
  void err(std::string_view lines) override {
    std::fwrite(lines.data(), 1, lines.size(), stderr);
    std::fflush(stderr);
  }
  bool good() const override { return error_ == 0; }
  bool holds() const { return !held_.empty(); }
  int error() const { return error_; }

  // Writes what is held.
  void flush() {
    if (error_ == 0) error_ = writeOut(held_);
    if (error_ != 0) endIfPipeClosed(error_);
    held_.clear();
  }

 private:
  std::string held_;
  int error_ = 0;
};

// Reads requests from standard input for a batch. The answers held are
// written before a read that would wait, so that a coprocess gets each
// answer at once, while a file or a fast pipe is answered in large writes.
// A read that did not fill the buffer took all the input there was: the
// answers go out before the next read without asking. Only after a full
// buffer is the input asked (poll) whether more is waiting: a coprocess
// that wrote exactly a buffer's worth of requests then waits for the
// answers too. A coprocess's request thus costs no system call of its own.
class RequestReader {
 public:
  explicit RequestReader(StreamedOutput& output) : output_(output) {}

  size_t read(char* buffer, size_t size) {
    if (output_.holds() && (drained_ || nothingWaiting())) output_.flush();
    for (;;) {
      const ssize_t got = ::read(STDIN_FILENO, buffer, size);
      if (got >= 0) {
        drained_ = static_cast<size_t>(got) < size;
        return static_cast<size_t>(got);
      }
      if (errno != EINTR) {
        throw Refusal{ExitStatus::Failure, std::string("cannot read standard input: ") + std::strerror(errno)};
      }
    }
  }

 private:
  static bool nothingWaiting() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) == 0;
  }

  StreamedOutput& output_;
  bool drained_ = false;
};

// --batch, answered as the requests come.
int runBatchOnStreams(const CommandLine& command, const FallbackDirs& catalogueDirs) {
  StreamedOutput output;
  RequestReader requests(output);
  const int status = runBatch(
      command, catalogueDirs, [&requests](char* buffer, size_t size) { return requests.read(buffer, size); },
      output);
  output.flush();
  return output.good() ? status : cannotWrite(output.error());
}

// A closed pipe or a file-size limit on standard output comes back from the
// write as EPIPE or EFBIG: the one ends the program quietly, the other is
// reported.
void ignoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int runScriptFace(const CommandLine& command, const FallbackDirs& catalogueDirs, ScriptCatalogue& kept) {
  // The printout's bytes are exact, control codes of the catalogue's names
  // included: a terminal would obey them.
  if (command.encoding == OutputEncoding::Cp437 && ::isatty(STDOUT_FILENO) == 1) {
    printError("tovak: --encoding cp437 writes raw bytes: redirect it to a file, not a terminal\n");
    return ExitStatus::BadRequest;
  }
  switch (command.action) {
    case Action::Help:
      ignoreWriteSignals();
      return runScriptCommand({ExitStatus::Success, usageText(), ""});
    case Action::Version:
      ignoreWriteSignals();
      return runScriptCommand({ExitStatus::Success, versionText() + "\n", ""});
    case Action::UsageError:
      printError("tovak: " + command.error + "\nTry 'tovak --help' for more information.\n");
      return ExitStatus::CannotStart;
    case Action::List:
    case Action::Table:
    case Action::Find:
      ignoreWriteSignals();
      return runScriptCommand(runTableCommand(command, catalogueDirs, &kept));
    case Action::Batch:
      ignoreWriteSignals();
      return runBatchOnStreams(command, catalogueDirs);
    case Action::Check:
      ignoreWriteSignals();
      return runScriptCommand(runCheckCommand(command, catalogueDirs));
    case Action::Interactive: return -1;
  }
  return -1;
}


}  // namespace tovak
