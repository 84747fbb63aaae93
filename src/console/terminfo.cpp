#include "console/terminfo.h"

// term.h defines a macro for every capability (lines, columns, bell...);
// they stay in this file.
#include <term.h>

#include <cerrno>
#include <stdexcept>

#include "errors/memory_reserve.h"

namespace tovak {

namespace {

bool loaded = false;

}  // namespace

// Loads the description through setupterm, which writes nothing to the
// terminal and does not end the program when the type is unknown.
Terminfo::Terminfo(const std::string& term, int fd) {
  if (term.empty()) throw std::runtime_error("TERM is not set");
  if (loaded) throw std::logic_error("only one terminal description at a time");
  int error = 0;
  errno = 0;
  if (setupterm(term.c_str(), fd, &error) != 0) {
    if (errno == ENOMEM) failForLackOfMemory();  // not the terminal's fault
    throw std::runtime_error("cannot use the terminal type \"" + term + "\"");
  }
  loaded = true;
}

// Frees the description.
Terminfo::~Terminfo() {
  if (cur_term != nullptr) del_curterm(cur_term);
  cur_term = nullptr;
  loaded = false;
}

// Looks the string up; tigetstr gives -1 for a name that is no string capability.
std::string Terminfo::text(const char* name) const {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  return withoutPadding(value);
}

// Fills the parameters in with tiparm, then drops the padding.
std::string Terminfo::filled(const char* name, int first, int second) const {
  const char* format = tigetstr(name);
  if (format == nullptr || format == reinterpret_cast<const char*>(-1)) return "";
  const char* value = tiparm(format, first, second);
  return value != nullptr ? withoutPadding(value) : "";
}

// tigetflag gives 1 for a flag the terminal has.
bool Terminfo::flag(const char* name) const { return tigetflag(name) == 1; }

// tigetnum gives -1 (absent) or -2 (no such numeric capability) otherwise.
int Terminfo::number(const char* name) const {
  const int value = tigetnum(name);
  return value >= 0 ? value : -1;
}

// Drops every "$<...>" mark.
std::string withoutPadding(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    const size_t close = value.find('>', i);
    if (value.compare(i, 2, "$<") == 0 && close != std::string::npos) {
      i = close;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace tovak
