// The terminal's description from the terminfo database (the tinfo
// library): its string capabilities with their parameters filled in, its
// flags and numbers. No curses screen or window is kept.
#pragma once

#include <string>

namespace tovak {

class Terminfo {
 public:
  // Loads the description of the terminal type `term` for the terminal on
  // `fd`; throws std::runtime_error when `term` is empty ("TERM is not
  // set") or has no usable description. One description at a time.
  Terminfo(const std::string& term, int fd);
  ~Terminfo();
  Terminfo(const Terminfo&) = delete;
  Terminfo& operator=(const Terminfo&) = delete;

  // A string capability ("cup", "smcup"), "" when the terminal has none,
  // without its padding marks ("$<5>"), which only slow terminals need.
  std::string text(const char* name) const;
  // The same with up to two parameters filled in (tparm).
  std::string filled(const char* name, int first, int second = 0) const;
  // A boolean capability ("bce").
  bool flag(const char* name) const;
  // A numeric capability ("colors"), -1 when the terminal has none.
  int number(const char* name) const;
};

// A capability's text without its padding marks.
std::string withoutPadding(const std::string& value);

}  // namespace tovak
