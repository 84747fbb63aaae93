// --batch: the requests of standard input, one a line, answered in order in
// one process, with one header for CSV and TSV and a line of JSON for each.
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "errors/exit_status.h"
#include "errors/memory_reserve.h"
#include "script/batch_reader.h"
#include "script/commands.h"
#include "script/refusal.h"
#include "script/table_formats.h"
#include "script/table_request.h"
#include "script/unit_lookup.h"
#include "script/unit_search.h"
#include "text/cp437.h"
#include "text/printable.h"

namespace tovak {
namespace {

bool isSheet(OutputFormat format) { return format == OutputFormat::Csv || format == OutputFormat::Tsv; }

// The run of a batch: where the answers go, the worst status, and the kind
// of request the CSV or TSV header is for, once it is written.
struct BatchRun {
  const CommandLine& command;
  // What the lookups work out of the catalogue, kept for every request (a
  // request names no catalogue of its own: the batch's is the one).
  CatalogueLookups& lookups;
  BatchOutput& output;
  int status = 0;
  bool headed = false;
  Action kind = Action::Table;  // CSV and TSV: what the header is for

  // The header of the output, for the kind of the first request read (tables
  // when there is none).
  void head(Action first) {
    if (headed) return;
    headed = true;
    kind = first;
    output.out(kind == Action::Find ? foundHeader(command.format, true)
                                    : tableHeader(command.format, LeadColumns::RequestAndCategory));
  }

  // A refused request: one line on standard error naming its input line.
  void refuse(long line, const Refusal& refusal) {
    status = std::max(status, refusal.status);
    tell(line, refusal.message);
  }
  // A line on standard error naming the input line.
  void tell(long line, const std::string& message) {
    output.err(refusalLine("batch line " + std::to_string(line) + ": " + message));
  }
};

void answerTables(BatchRun& run, const CommandLine& request, long line) {
  const TablesAnswer answer = requestedTables(run.lookups, request, run.command.format == OutputFormat::Text);
  for (const ScriptTable& table : answer.tables) {
    for (const std::string& note : table.notes) run.tell(line, note);
    run.output.out(tableRows(table, run.command.format, run.command.encoding, LeadColumns::RequestAndCategory,
                             static_cast<int>(line)));
  }
  for (const Refusal& refusal : answer.refusals) run.refuse(line, refusal);
}

void answerFind(BatchRun& run, const CommandLine& request, long line) {
  if (run.command.format == OutputFormat::Value) {
    return run.refuse(line, {ExitStatus::BadRequest, "--find gives no amounts for --format value"});
  }
  if (request.findText.empty()) return run.refuse(line, {ExitStatus::BadRequest, "--find needs a text to look for"});
  const std::vector<FoundUnit> found = findUnits(run.lookups, request.findText);
  if (found.empty()) {
    return run.refuse(line, {ExitStatus::NothingFound, "no unit's name or symbol holds '" + echoed(request.findText) + "'"});
  }
  const std::string rows = foundRows(found, run.command.format, static_cast<int>(line), request.findText);
  if (run.command.encoding != OutputEncoding::Cp437) return run.output.out(rows);
  // Beside tables in the bytes of their printouts, the same code page and line ends.
  for (size_t at = 0; at < rows.size();) {
    const size_t end = rows.find('\n', at);
    run.output.out(utf8ToCp437(std::string_view(rows).substr(at, end - at)) + "\r\n");
    at = end + 1;
  }
}

// Answers one request line.
void answer(BatchRun& run, BatchLine& line) {
  if (!line.error.empty()) return run.refuse(line.number, {ExitStatus::BadRequest, line.error});
  CommandLine request = parseRequest(std::move(line.words));
  if (!request.precisionGiven) request.precision = defaultPrecision(run.command.format);
  if (request.action == Action::UsageError) return run.refuse(line.number, {ExitStatus::BadRequest, request.error});
  run.head(request.action);
  if (isSheet(run.command.format) && request.action != run.kind) {
    return run.refuse(line.number, {ExitStatus::BadRequest,
                                    "a batch in CSV or TSV answers tables or --find, not both: its header is for " +
                                        std::string(run.kind == Action::Find ? "--find" : "tables")});
  }
  if (request.action == Action::Find) return answerFind(run, request, line.number);
  answerTables(run, request, line.number);
}

}  // namespace

int runBatch(const CommandLine& command, const FallbackDirs& catalogueDirs, const BatchSource& input,
             BatchOutput& output) {
  try {
    const ScriptCatalogue loaded = loadScriptCatalogue(command, catalogueDirs);
    if (!loaded.note.empty()) output.err(loaded.note);
    CatalogueLookups lookups(*loaded.catalogue, CatalogueLookups::Use::Many);
    BatchRun run{command, lookups, output};
    BatchReader reader(input);
    for (BatchLine line; output.good() && reader.next(line);) answer(run, line);
    run.head(Action::Table);
    return run.status;
  } catch (const Refusal& refusal) {
    output.err(refusalLine(refusal));
    return refusal.status;
  } catch (const std::bad_alloc&) {
    output.err(refusalLine(OutOfMemoryMessage));
    return ExitStatus::OutOfMemory;
  } catch (const std::exception& error) {
    output.err(refusalLine(std::string("internal error: ") + error.what()));
    return ExitStatus::Failure;
  }
}

}  // namespace tovak
