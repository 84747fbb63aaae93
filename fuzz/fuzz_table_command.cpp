// libFuzzer entry: an option vector and a catalogue file through the command
// line of --list and --table. The first byte gives the number of option words
// (0 to 7), each ended by a NUL byte; the rest is the catalogue, which the
// command reads from a file of its own (an option that names another
// catalogue file is not run). Every run ends in a result or a clean refusal:
// status 0 with output and at most notes on standard error, or status 2, 3 or 4
// with no output and one line on standard error. Status 1 (an internal
// error) is a fault; with --table all, status 4 comes with the tables that
// could be written. JSON output must parse, every CSV row must have the
// header's fields, and the text in UTF-8 must be the code page 437 text
// converted.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "script/command_line.h"
#include "script/commands.h"
#include "text/cp437.h"

namespace {

using tovak::fuzz::require;

// A file of this process for the catalogue, rewritten for every input.
const std::string& cataloguePath() {
  static const std::string path = [] {
    char name[] = "/tmp/tovak-fuzz-catalogue-XXXXXX";
    const int fd = ::mkstemp(name);
    require(fd >= 0);
    ::close(fd);
    return std::string(name);
  }();
  return path;
}

void writeCatalogue(std::string_view bytes) {
  std::FILE* file = std::fopen(cataloguePath().c_str(), "wb");
  require(file != nullptr);
  require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  require(std::fclose(file) == 0);
}

using tovak::fuzz::csvFields;

// Every row ends in CR LF and has as many fields as the header.
void checkCsv(const std::string& out) {
  require(out.ends_with("\r\n"));
  size_t header = 0;
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find("\r\n", at);
    require(end != std::string::npos);
    const size_t fields = csvFields(std::string_view(out).substr(at, end - at));
    if (header == 0) header = fields;
    require(fields == header);
    at = end + 2;
  }
}

// The UTF-8 text back in code page 437 with CR LF line ends. A row's own
// control bytes (a quoted name may hold CR and LF) are glyphs in the text,
// so every LF of the text is a line end.
std::string backToCp437(const std::string& utf8) {
  std::string bytes;
  for (size_t at = 0; at < utf8.size();) {
    const size_t end = utf8.find('\n', at);
    require(end != std::string::npos);
    bytes += tovak::utf8ToCp437(std::string_view(utf8).substr(at, end - at)) + "\r\n";
    at = end + 1;
  }
  return bytes;
}

// Whole lines, each beginning "tovak: ".
void checkLines(const std::string& err) {
  require(err.empty() || err.ends_with("\n"));
  for (size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
    require(std::string_view(err).substr(at).starts_with("tovak: "));
  }
}

// Every table (`all`) writes the tables it can and a line for each other;
// any other command writes its output or one line, after the note on a
// catalogue whose lines end in LF alone.
void checkResult(const tovak::ScriptResult& result, bool all) {
  require(result.status != 1);
  if (result.status == 0) {
    // An answer may come with notes (a unit taken by a loose match, LF line
    // ends), each one line of its own.
    checkLines(result.err);
    return;
  }
  require(result.status == 2 || result.status == 3 || result.status == 4);
  require(result.err.starts_with("tovak: ") && result.err.ends_with("\n"));
  if (all) {
    for (size_t at = 0; at < result.err.size(); at = result.err.find('\n', at) + 1) {
      require(std::string_view(result.err).substr(at).starts_with("tovak: "));
    }
    return;
  }
  require(result.out.empty());
  checkLines(result.err);
  const size_t lastLine = result.err.rfind('\n', result.err.size() - 2);
  const size_t notes = lastLine == std::string::npos ? 0 : lastLine + 1;
  require(notes == 0 || result.err.substr(0, notes).find("end in LF alone") != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words = {"tovak"};
  size_t at = 1;
  for (int n = data[0] % 8; n > 0; --n) {
    const size_t end = input.find('\0', at);
    if (end == std::string_view::npos) return 0;
    words.emplace_back(input.substr(at, end - at));
    at = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  tovak::CommandLine command = tovak::parseCommandLine(static_cast<int>(words.size()), argv.data());
  if (command.action != tovak::Action::List && command.action != tovak::Action::Table) return 0;
  if (command.catalogue) return 0;  // the fuzzer reads no file but its own
  writeCatalogue(input.substr(at));
  command.catalogue = cataloguePath();

  const tovak::ScriptResult result = tovak::runTableCommand(command, {});
  checkResult(result, command.allTables);
  if (result.status != 0 && !(command.allTables && result.status == 4)) return 0;
  switch (command.format) {
    case tovak::OutputFormat::Json: require(nlohmann::json::accept(result.out)); break;
    case tovak::OutputFormat::Csv: checkCsv(result.out); break;
    case tovak::OutputFormat::Tsv:
    case tovak::OutputFormat::Value: require(result.out.empty() || result.out.ends_with("\n")); break;
    case tovak::OutputFormat::Text:
      if (command.action == tovak::Action::Table && result.status == 0) {
        tovak::CommandLine other = command;
        other.encoding = command.encoding == tovak::OutputEncoding::Cp437 ? tovak::OutputEncoding::Utf8
                                                                          : tovak::OutputEncoding::Cp437;
        const tovak::ScriptResult again = tovak::runTableCommand(other, {});
        require(again.status == 0);
        const std::string& cp437 = other.encoding == tovak::OutputEncoding::Cp437 ? again.out : result.out;
        const std::string& utf8 = other.encoding == tovak::OutputEncoding::Cp437 ? result.out : again.out;
        require(cp437.ends_with("\r\n") && backToCp437(utf8) == cp437);
      }
      break;
  }
  return 0;
}
