// The requests of a batch as read from standard input: one a line, each a
// list of words as a shell would split them, read a piece at a time so that
// a request is answered as soon as its line is in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovak {

// The longest request line read (without its line end); a longer one is
// refused by its number without being held whole.
inline constexpr size_t MaxBatchLineBytes = 64 * 1024;

// One request line: its number in the input (from 1), its words, or the
// reason it cannot be split.
struct BatchLine {
  long number = 0;
  std::vector<std::string> words;
  std::string error;
};

// Where the bytes of a batch come from: reads at most `size` bytes into
// `buffer` and gives their count, 0 at the end of the input. It may wait for
// input; it throws when the input cannot be read.
using BatchSource = std::function<size_t(char* buffer, size_t size)>;

// Reads request lines from a source, holding at most one line and one read
// at a time. Lines end in LF or CR LF (the last one may have no end); each
// is split into words: blanks and tabs separate them; 'single quotes' keep
// what they hold as it stands; "double quotes" too, except that a backslash
// before " or another backslash stands for that character; outside quotes
// a backslash takes the next character as it is. A line that holds only
// blanks, or whose first word begins with #, is no request. A quote left open, a NUL byte, or a line longer than
// MaxBatchLineBytes is an error of its line.
class BatchReader {
 public:
  explicit BatchReader(BatchSource source);
  // The next request line; false at the end of the input.
  bool next(BatchLine& line);

 private:
  // Reads more into the buffer; false at the end of the input.
  bool fill();

  BatchSource source_;
  std::string buffer_;
  size_t start_ = 0;  // where the unread part of the buffer begins
  long number_ = 0;
  bool ended_ = false;
};

// A source that gives the bytes of `input` (which must outlive it): for
// tests, fuzzing and benchmarks, which hold their input whole.
inline BatchSource bytesSource(std::string_view input) {
  return [input](char* buffer, size_t size) mutable {
    const size_t count = std::min(size, input.size());
    if (count > 0) std::memcpy(buffer, input.data(), count);
    input.remove_prefix(count);
    return count;
  };
}

// Every request line of `input`, as BatchReader reads them.
inline std::vector<BatchLine> readBatch(std::string_view input) {
  BatchReader reader(bytesSource(input));
  std::vector<BatchLine> lines;
  for (BatchLine line; reader.next(line);) lines.push_back(std::move(line));
  return lines;
}

}  // namespace tovak
