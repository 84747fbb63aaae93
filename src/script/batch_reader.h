// The requests of a batch as read from standard input: one a line, each a
// list of words as a shell would split them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovak {

// One request line: its number in the input (from 1), its words, or the
// reason it cannot be split.
struct BatchLine {
  int number = 0;
  std::vector<std::string> words;
  std::string error;
};

// Splits `input` into lines (LF or CR LF) and each line into words: blanks
// and tabs separate them; 'single quotes' keep what they hold as it stands;
// "double quotes" too, except that \" and \\ stand for " and \; outside
// quotes a backslash takes the next character as it is. A line that holds
// only blanks, or whose first word begins with #, is no request. A quote left
// open, or a NUL byte, is an error of its line.
std::vector<BatchLine> readBatch(std::string_view input);

}  // namespace tovak
