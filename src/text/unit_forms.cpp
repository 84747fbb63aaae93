#include "text/unit_forms.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "text/utf8.h"

namespace tovak {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Beyond the longest name a catalogue line can hold, in UTF-8.
constexpr size_t MostNameBytes = 256;

// The characters of a symbol's keyboard form that stand for one typed
// otherwise; U'\0' for one that is left out.
struct Replacement {
  char32_t codePoint;
  std::string_view form;
};
constexpr std::array<Replacement, 10> Replacements = {{
    {U'\u00B2', "2"},    // superscript two
    {U'\u00B3', "3"},    // superscript three
    {U'\u00B5', "u"},    // micro sign
    {U'\u03BC', "u"},    // Greek small mu
    {U'\u00B0', "deg"},  // degree sign
    {U'\u03A9', "ohm"},  // Greek capital omega
    {U'\u2126', "ohm"},  // ohm sign
    {U'\u00B7', ""},     // middle dot
    {U'\u22C5', ""},     // dot operator
    {U'\u00D7', ""},     // multiplication sign
}};

// The symbol with its characters replaced, L as l, ^ before a digit and the
// ASCII dots and stars left out; the blanks are kept for `closeBlanks`.
std::string replacedCharacters(std::string_view symbol) {
  std::string out;
  for (size_t at = 0; at < symbol.size();) {
    const Utf8Read read = readUtf8(symbol.substr(at));
    const size_t length = read.length == 0 ? 1 : read.length;
    const char c = symbol[at];
    bool replaced = false;
    if (read.status == Utf8Read::Status::Ok && read.codePoint >= 0x80) {
      for (const Replacement& r : Replacements) {
        if (r.codePoint == read.codePoint) {
          out += r.form;
          replaced = true;
          break;
        }
      }
    } else if (c == '.' || c == '*') {
      replaced = true;
    } else if (c == 'L') {
      out += 'l';  // the litre, written either way
      replaced = true;
    } else if (c == '^' && at + 1 < symbol.size() && isDigit(symbol[at + 1])) {
      replaced = true;
    }
    if (!replaced) out.append(symbol.substr(at, length));
    at += length;
  }
  return out;
}

// A blank after a digit or next to a slash left out.
std::string closeBlanks(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == ' ') {
      const bool afterDigitOrSlash = !out.empty() && (isDigit(out.back()) || out.back() == '/');
      const bool beforeSlash = at + 1 < text.size() && text[at + 1] == '/';
      if (afterDigitOrSlash || beforeSlash) continue;
    }
    out += text[at];
  }
  return out;
}

// "bit" as "b", wherever it stands in a symbol (Mbit, kbit/s, Kibit).
std::string bitAsB(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    out += text[at];
    if (text.substr(at, 3) == "bit") at += 2;
  }
  return out;
}

// Runs of blanks as one, none at either end.
std::string oneBlank(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Every `from` in `text` replaced by `to`.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  size_t at = text.find(from);
  if (at == std::string::npos) return text;
  std::string out;
  size_t done = 0;
  for (; at != std::string::npos; at = text.find(from, done)) {
    out.append(text, done, at - done);
    out += to;
    done = at + from.size();
  }
  out.append(text, done);
  return out;
}

// The US spellings of names, and the catalogue's.
constexpr std::pair<std::string_view, std::string_view> UsSpellings[] = {
    {"meter", "metre"}, {"liter", "litre"}, {"deka", "deca"}};

// The singulars one word may stand for, in lower case: none when it reads
// as no plural.
std::vector<std::string> wordSingulars(const std::string& word) {
  if (word == "feet") return {"foot"};
  if (word.size() < 3 || word.back() != 's' || word.ends_with("ss") || word.ends_with("us"))
    return {};
  std::vector<std::string> forms{word.substr(0, word.size() - 1)};
  if (word.ends_with("ies")) forms.push_back(word.substr(0, word.size() - 3) + "y");
  for (const std::string_view hiss : {"ches", "shes", "sses", "xes", "zes"}) {
    if (word.ends_with(hiss)) forms.push_back(word.substr(0, word.size() - 2));
  }
  return forms;
}

}  // namespace

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string symbolForm(std::string_view symbol) {
  return bitAsB(closeBlanks(replacedCharacters(symbol)));
}

std::string withoutQualifier(std::string_view symbol) {
  std::string out;
  bool cut = false;
  for (size_t at = 0; at < symbol.size(); ++at) {
    if (symbol[at] == ' ' && at + 1 < symbol.size() && symbol[at + 1] == '(') {
      const size_t close = symbol.find(')', at);
      if (close != std::string_view::npos) {
        cut = true;
        at = close;
        continue;
      }
    }
    out += symbol[at];
  }
  return cut ? out : "";
}

std::string nameForm(std::string_view name) {
  std::string form;
  form.reserve(name.size());
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '-') c = ' ';
    if (c == ' ' && (form.empty() || form.back() == ' ')) continue;
    form += c;
  }
  if (!form.empty() && form.back() == ' ') form.pop_back();
  for (const auto& [us, catalogues] : UsSpellings) {
    if (form.find(us) != std::string::npos) form = replaceAll(std::move(form), us, catalogues);
  }
  return form;
}

std::string nameWithoutParts(std::string_view name) {
  std::string out;
  int depth = 0;
  bool cut = false;
  for (const char c : name) {
    if (c == '(') {
      ++depth;
      cut = true;
    } else if (c == ')' && depth > 0) {
      --depth;
    } else if (depth == 0) {
      out += c;
    }
  }
  return cut ? oneBlank(out) : "";
}

std::vector<std::string> partsInParentheses(std::string_view name) {
  std::vector<std::string> parts;
  for (size_t open = name.find('('); open != std::string_view::npos;
       open = name.find('(', open + 1)) {
    const size_t close = name.find(')', open);
    if (close == std::string_view::npos) break;
    parts.emplace_back(name.substr(open + 1, close - open - 1));
    open = close;
  }
  return parts;
}

std::vector<std::string> singularForms(std::string_view typed) {
  // No unit's name is longer: a longer text has no singular worth a look,
  // and each word of it would give a copy of the whole.
  if (typed.size() > MostNameBytes) return {};
  const std::string lower = lowerAscii(typed);
  std::vector<std::string> words;
  for (size_t at = 0; at <= lower.size();) {
    const size_t blank = std::min(lower.find(' ', at), lower.size());
    words.push_back(lower.substr(at, blank - at));
    at = blank + 1;
  }
  std::vector<std::string> forms;
  for (size_t k = 0; k < words.size(); ++k) {
    for (const std::string& singular : wordSingulars(words[k])) {
      std::string form;
      for (size_t j = 0; j < words.size(); ++j)
        form += (j > 0 ? " " : "") + (j == k ? singular : words[j]);
      forms.push_back(std::move(form));
    }
  }
  return forms;
}

}  // namespace tovak
