// The commands for scripts, which need no terminal: the category list,
// tables, the search for units, a batch of requests, and the check of a
// catalogue file. Each but the batch returns its whole output, so that
// nothing half-written reaches standard output when it fails; the batch
// writes each answer as it is made.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "catalogue/catalogue_open.h"
#include "script/batch_reader.h"
#include "script/command_line.h"

namespace tovak {

struct ScriptResult {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error: whole lines, made printable by refusalLine
};

struct ScriptCatalogue;

// --list, --table, --unit and --find. `catalogueDirs` are where the standard
// catalogue is looked for besides the current directory. With `keep`, the
// catalogue loaded is handed over to it at the end instead of freed (see
// runScriptFace).
ScriptResult runTableCommand(const CommandLine& command, const FallbackDirs& catalogueDirs,
                             ScriptCatalogue* keep = nullptr);

// Where the answers of a batch go as they are made.
class BatchOutput {
 public:
  virtual ~BatchOutput() = default;
  // Bytes for standard output.
  virtual void out(std::string_view bytes) = 0;
  // Whole lines for standard error, made printable by refusalLine.
  virtual void err(std::string_view lines) = 0;
  // False once a write has failed: the batch reads no more.
  virtual bool good() const = 0;
};

// --batch: the requests read from `input`, one a line, each answered before
// the next is read; gives the worst status.
int runBatch(const CommandLine& command, const FallbackDirs& catalogueDirs, const BatchSource& input,
             BatchOutput& output);

// The same over the whole of `input`, the output held: for tests, fuzzing
// and benchmarks, which hold their input whole.
inline ScriptResult runBatchCommand(const CommandLine& command, const FallbackDirs& catalogueDirs,
                                    std::string_view input) {
  struct Held : BatchOutput {
    ScriptResult result;
    void out(std::string_view bytes) override { result.out += bytes; }
    void err(std::string_view lines) override { result.err += lines; }
    bool good() const override { return true; }
  } held;
  held.result.status = runBatch(command, catalogueDirs, bytesSource(input), held);
  return held.result;
}

// --check FILE; `catalogueDirs` as for --catalogue.
ScriptResult runCheckCommand(const CommandLine& command, const FallbackDirs& catalogueDirs = {});

// The name of --catalogue that reads the catalogue from standard input.
inline constexpr std::string_view StandardInputName = "-";

// A catalogue loaded for a command, and a note for standard error about how
// it was read ("" or whole lines, made printable).
struct ScriptCatalogue {
  std::unique_ptr<UnitCatalogue> catalogue;
  std::string note;
};

// The catalogue named on the command line ("-": read from standard input),
// or the standard one; a Refusal (status 3) when it cannot be loaded. A file
// whose lines end in LF alone is loaded as the reader reads it, with a note
// that says so and how to convert it.
ScriptCatalogue loadScriptCatalogue(const CommandLine& command, const FallbackDirs& catalogueDirs);

}  // namespace tovak
