// libFuzzer entry: the standard input of --batch over a small catalogue. The
// first byte chooses the format (text, CSV, TSV, JSON or value); the rest is
// the input. Every run ends with an answer per request or its message: each
// message is one line "tovak: batch line N: ..." with N a line of the input,
// in increasing order; the status is 0, or one of 1, 2 or 4 with a message
// (an answer may carry a note of how a unit was taken). CSV and TSV rows
// have the header's fields, every JSON line parses, and the reader's lines
// keep their order and numbers.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "script/batch_reader.h"
#include "script/command_line.h"
#include "script/commands.h"

namespace {

using tovak::fuzz::require;

// A catalogue with an alias, a zero value, a category without units and an
// amount that overflows single precision in rates.
constexpr std::string_view Catalogue =
    "LENGTH !!,m\r\nmetre,m,1\r\nfoot,ft,0.3048\r\ninch,in,0.0254\r\n\"mile, statute\",mi,1609.344\r\n///\r\n"
    "MASS !!,kg\r\ngram,g,0.001\r\nkilogram,kg,1\r\n///\r\nWEIGHT,kg\r\n///\r\n"
    "BROKEN,b\r\nb,b,1\r\nzero,z,0\r\n///\r\nEMPTY,e\r\n///\r\n"
    "TIME,min\r\nsecond,s,1\r\nminute,min,60\r\nMinute of arc,MIN,1E40\r\n///\r\n";

// The catalogue's file, written once.
const std::string& cataloguePath() {
  static const std::string path = [] {
    char name[] = "/tmp/tovak-fuzz-batch-XXXXXX";
    const int fd = ::mkstemp(name);
    require(fd >= 0);
    require(::write(fd, Catalogue.data(), Catalogue.size()) == static_cast<ssize_t>(Catalogue.size()));
    ::close(fd);
    return std::string(name);
  }();
  return path;
}

using tovak::fuzz::csvFields;

void checkRows(const std::string& out, tovak::OutputFormat format) {
  const std::string_view end = format == tovak::OutputFormat::Csv ? "\r\n" : "\n";
  require(out.ends_with(end));
  size_t header = 0;
  for (size_t at = 0; at < out.size();) {
    const size_t stop = out.find(end, at);
    require(stop != std::string::npos);
    const std::string_view row = std::string_view(out).substr(at, stop - at);
    const size_t fields = format == tovak::OutputFormat::Csv
                              ? csvFields(row)
                              : static_cast<size_t>(std::count(row.begin(), row.end(), '\t')) + 1;
    if (header == 0) header = fields;
    require(fields == header);
    at = stop + end.size();
  }
}

// Every message names a line of the input, in increasing order.
void checkMessages(const std::string& err, size_t inputLines) {
  int last = 0;
  for (size_t at = 0; at < err.size();) {
    const size_t end = err.find('\n', at);
    require(end != std::string::npos);
    constexpr std::string_view Prefix = "tovak: batch line ";
    require(std::string_view(err).substr(at, Prefix.size()) == Prefix);
    const int line = std::atoi(err.c_str() + at + Prefix.size());
    require(line >= last && line > 0 && static_cast<size_t>(line) <= inputLines);
    last = line;
    at = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  constexpr const char* Formats[] = {"text", "csv", "tsv", "json", "value"};
  const std::string format = Formats[data[0] % 5];
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t inputLines = static_cast<size_t>(std::count(input.begin(), input.end(), '\n')) + 1;

  long last = 0;
  for (const tovak::BatchLine& line : tovak::readBatch(input)) {
    require(line.number > last && static_cast<size_t>(line.number) <= inputLines);
    require(line.error.empty() ? !line.words.empty() : line.words.empty());
    last = line.number;
  }

  std::vector<std::string> words = {"tovak", "--catalogue", cataloguePath(), "--batch", "--format", format};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const tovak::CommandLine command = tovak::parseCommandLine(static_cast<int>(words.size()), argv.data());
  require(command.action == tovak::Action::Batch);
  const tovak::ScriptResult result = tovak::runBatchCommand(command, {}, input);
  // A refusal comes with its message; an answer may come with a note (a
  // unit taken by a loose match), in the same form.
  require(result.status == 0 || (!result.err.empty() && (result.status == 1 || result.status == 2 ||
                                                         result.status == 4)));
  checkMessages(result.err, inputLines);
  switch (command.format) {
    case tovak::OutputFormat::Csv:
    case tovak::OutputFormat::Tsv: checkRows(result.out, command.format); break;
    case tovak::OutputFormat::Json:
      for (size_t at = 0; at < result.out.size();) {
        const size_t end = result.out.find('\n', at);
        require(end != std::string::npos);
        require(nlohmann::json::accept(std::string_view(result.out).substr(at, end - at)));
        at = end + 1;
      }
      break;
    case tovak::OutputFormat::Text:
    case tovak::OutputFormat::Value: require(result.out.empty() || result.out.ends_with("\n")); break;
  }
  return 0;
}
