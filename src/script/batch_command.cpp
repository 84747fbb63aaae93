// --batch: the requests of standard input, one a line, answered in order in
// one process, with one header for CSV and TSV and a line of JSON for each.
#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "errors/exit_status.h"
#include "script/batch_reader.h"
#include "script/commands.h"
#include "script/refusal.h"
#include "script/table_formats.h"
#include "script/table_request.h"
#include "script/unit_search.h"
#include "text/cp437.h"

namespace tovak {
namespace {

bool isSheet(OutputFormat format) { return format == OutputFormat::Csv || format == OutputFormat::Tsv; }

// The answers written so far, the messages and the worst status.
struct BatchRun {
  const CommandLine& command;
  UnitCatalogue& catalogue;
  ScriptResult result;
  Action kind = Action::Table;  // CSV and TSV: what the header is for

  // A refused request: one line on standard error naming its input line.
  void refuse(int line, const Refusal& refusal) {
    result.status = std::max(result.status, refusal.status);
    tell(line, refusal.message);
  }
  // A line on standard error naming the input line.
  void tell(int line, const std::string& message) {
    result.err += refusalLine("batch line " + std::to_string(line) + ": " + message);
  }
};

void answerTables(BatchRun& run, const CommandLine& request, int line) {
  const TablesAnswer answer = requestedTables(run.catalogue, request, run.command.format == OutputFormat::Text);
  for (const ScriptTable& table : answer.tables) {
    for (const std::string& note : table.notes) run.tell(line, note);
    run.result.out += tableRows(table, run.command.format, run.command.encoding, LeadColumns::RequestAndCategory, line);
  }
  for (const Refusal& refusal : answer.refusals) run.refuse(line, refusal);
}

void answerFind(BatchRun& run, const CommandLine& request, int line) {
  if (run.command.format == OutputFormat::Value) {
    return run.refuse(line, {ExitStatus::BadRequest, "--find gives no amounts for --format value"});
  }
  if (request.findText.empty()) return run.refuse(line, {ExitStatus::BadRequest, "--find needs a text to look for"});
  const std::vector<FoundUnit> found = findUnits(run.catalogue, request.findText);
  if (found.empty()) {
    return run.refuse(line, {ExitStatus::NothingFound, "no unit's name or symbol holds '" + request.findText + "'"});
  }
  const std::string rows = foundRows(found, run.command.format, line, request.findText);
  if (run.command.encoding != OutputEncoding::Cp437) {
    run.result.out += rows;
    return;
  }
  // Beside tables in the bytes of their printouts, the same code page and line ends.
  for (size_t at = 0; at < rows.size();) {
    const size_t end = rows.find('\n', at);
    run.result.out += utf8ToCp437(std::string_view(rows).substr(at, end - at)) + "\r\n";
    at = end + 1;
  }
}

// Answers one request line.
void answer(BatchRun& run, const BatchLine& line) {
  if (!line.error.empty()) return run.refuse(line.number, {ExitStatus::BadRequest, line.error});
  const CommandLine request = parseRequest(line.words);
  if (request.action == Action::UsageError) return run.refuse(line.number, {ExitStatus::BadRequest, request.error});
  if (isSheet(run.command.format) && request.action != run.kind) {
    return run.refuse(line.number, {ExitStatus::BadRequest,
                                    "a batch in CSV or TSV answers tables or --find, not both: its header is for " +
                                        std::string(run.kind == Action::Find ? "--find" : "tables")});
  }
  if (request.action == Action::Find) return answerFind(run, request, line.number);
  answerTables(run, request, line.number);
}

// The kind of the first request that can be read; tables when there is none.
Action firstKind(const std::vector<BatchLine>& lines) {
  for (const BatchLine& line : lines) {
    if (!line.error.empty()) continue;
    const CommandLine request = parseRequest(line.words);
    if (request.action != Action::UsageError) return request.action;
  }
  return Action::Table;
}

}  // namespace

ScriptResult runBatchCommand(const CommandLine& command, const FallbackDirs& catalogueDirs, std::string_view input) {
  try {
    const std::unique_ptr<UnitCatalogue> catalogue = loadScriptCatalogue(command, catalogueDirs);
    const std::vector<BatchLine> lines = readBatch(input);
    BatchRun run{command, *catalogue, {}, firstKind(lines)};
    run.result.out = run.kind == Action::Find ? foundHeader(command.format, true)
                                              : tableHeader(command.format, LeadColumns::RequestAndCategory);
    for (const BatchLine& line : lines) answer(run, line);
    return run.result;
  } catch (const Refusal& refusal) {
    return {refusal.status, "", refusalLine(refusal)};
  } catch (const std::bad_alloc&) {
    return {ExitStatus::Failure, "", refusalLine("internal error: out of memory")};
  } catch (const std::exception& error) {
    return {ExitStatus::Failure, "", refusalLine(std::string("internal error: ") + error.what())};
  }
}

}  // namespace tovak
