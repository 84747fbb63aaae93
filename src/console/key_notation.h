// The notation in which tests and the headless backend write keys
// ("ab{ENTER}{F1}"), and the queue in which such keys wait.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace tovak {

// Parses the test notation: plain characters stand for themselves, names in
// braces for special keys: {ENTER} {ESC} {SPACE} {BS} {TAB} {CTRL-C} {F1}..{F12}
// {UP} {DOWN} {LEFT} {RIGHT} {HOME} {END} {PGUP} {PGDN} {INS} {DEL}
// {CTRL-LEFT} {CTRL-RIGHT} {CTRL-END} {ALT-X} {LBRACE}, {NOGLYPH} for a
// character without a code page 437 glyph, and {#nnn} for the
// ordinary character of code nnn. {CTRL-A}..{CTRL-Z} are the ordinary codes
// 1-26 and {ALT-A}..{ALT-Z} the extended keys of the letters' scan codes.
// Names are not case-sensitive; plain characters are taken byte by byte.
// Throws std::invalid_argument on a bad name.
std::vector<Key> parseKeys(std::string_view notation);

// The keys typed ahead, in the order typed.
class KeyQueue {
 public:
  void push(Key key) { keys_.push_back(key); }
  void push(const std::vector<Key>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  std::optional<Key> pop();
  bool empty() const { return keys_.empty(); }
  size_t size() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
};

}  // namespace tovak
