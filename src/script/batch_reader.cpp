#include "script/batch_reader.h"

namespace tovak {
namespace {

// The words of one line, or its error.
BatchLine splitLine(std::string_view line, int number) {
  BatchLine result;
  result.number = number;
  std::string word;
  bool inWord = false;
  for (size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '\0') return {number, {}, "a NUL byte in the request"};
    if (c == ' ' || c == '\t') {
      if (inWord) result.words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\\' && at + 1 < line.size()) {
      word += line[++at];
    } else if (c == '\'' || c == '"') {
      size_t end = at + 1;
      for (; end < line.size() && line[end] != c; ++end) {
        if (c == '"' && line[end] == '\\' && end + 1 < line.size() &&
            (line[end + 1] == '"' || line[end + 1] == '\\')) {
          ++end;
        }
        word += line[end];
      }
      if (end >= line.size()) {
        return {number, {}, std::string("a ") + (c == '"' ? "double" : "single") + " quote left open"};
      }
      at = end;
    } else {
      word += c;
    }
  }
  if (inWord) result.words.push_back(std::move(word));
  return result;
}

}  // namespace

std::vector<BatchLine> readBatch(std::string_view input) {
  std::vector<BatchLine> lines;
  int number = 0;
  for (size_t at = 0; at < input.size();) {
    size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++number;
    at = end + 1;
    BatchLine split = splitLine(line, number);
    if (split.error.empty() && (split.words.empty() || split.words.front().starts_with('#'))) continue;
    lines.push_back(std::move(split));
  }
  return lines;
}

}  // namespace tovak
