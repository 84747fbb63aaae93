#include "script/batch_reader.h"

#include <algorithm>

namespace tovak {
namespace {

// The bytes asked of the source at a time.
constexpr size_t ReadBytes = 64 * 1024;

// The words of one line, or its error.
BatchLine splitLine(std::string_view line, long number) {
  BatchLine result;
  result.number = number;
  result.words.reserve(8);  // a request's words, most often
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
      // A run of plain characters at once.
      size_t end = at + 1;
      while (end < line.size() && std::string_view(" \t\\'\"", 5).find(line[end]) == std::string_view::npos &&
             line[end] != '\0')
        ++end;
      word.append(line.substr(at, end - at));
      at = end - 1;
    }
  }
  if (inWord) result.words.push_back(std::move(word));
  return result;
}

BatchLine tooLong(long number) {
  return {number, {}, "the request is longer than " + std::to_string(MaxBatchLineBytes) + " bytes (64 KiB)"};
}

}  // namespace

BatchReader::BatchReader(BatchSource source) : source_(std::move(source)) {}

bool BatchReader::fill() {
  if (ended_) return false;
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  const size_t held = buffer_.size();
  buffer_.resize(held + ReadBytes);
  const size_t got = source_(buffer_.data() + held, ReadBytes);
  buffer_.resize(held + got);
  if (got == 0) ended_ = true;
  return got > 0;
}

bool BatchReader::next(BatchLine& line) {
  for (;;) {
    // One line: up to its LF, or what is left at the end of the input.
    size_t searched = 0;  // the bytes after start_ known to hold no LF
    bool overlong = false;
    size_t end = std::string::npos;
    for (;;) {
      end = buffer_.find('\n', start_ + searched);
      if (end != std::string::npos) break;
      searched = buffer_.size() - start_;
      if (searched > MaxBatchLineBytes + 1) {
        // Too long to hold: what is held goes, the rest of the line is
        // passed over as it comes.
        overlong = true;
        buffer_.clear();
        start_ = searched = 0;
      }
      if (!fill()) break;
    }
    if (end == std::string::npos && start_ == buffer_.size() && !overlong) return false;
    const size_t stop = end == std::string::npos ? buffer_.size() : end;
    std::string_view text(buffer_.data() + start_, stop - start_);
    start_ = end == std::string::npos ? buffer_.size() : end + 1;
    if (text.ends_with('\r')) text.remove_suffix(1);
    ++number_;
    if (overlong || text.size() > MaxBatchLineBytes) {
      line = tooLong(number_);
      return true;
    }
    line = splitLine(text, number_);
    if (line.error.empty() && (line.words.empty() || line.words.front().starts_with('#'))) continue;
    return true;
  }
}

}  // namespace tovak
