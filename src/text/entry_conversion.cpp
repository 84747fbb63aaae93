// The conversions of an entered line into a text value or a whole number.
#include <cctype>

#include "errors/error_codes.h"
#include "text/convert_number.h"
#include "text/entry_conversion.h"

namespace tovak {

namespace {

constexpr double SmallestWhole = -32768;
constexpr double LargestWhole = 32767;

// The value of an entry and whatever follows it.
struct EntryParts {
  std::string_view value;
  std::string_view rest;
};

// Blanks are spaces and tabs.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the text holds nothing but blanks.
bool onlyBlanks(std::string_view text) {
  for (char c : text) {
    if (!isBlank(c)) return false;
  }
  return true;
}

// The text without blanks at either end.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Splits off the value: after leading blanks, either the text between double
// quotes (the closing one may be missing) or the text up to the first comma
// without its trailing spaces.
EntryParts splitEntry(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  line.remove_prefix(start);
  if (!line.empty() && line.front() == '"') {
    size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return {line.substr(1), {}};
    return {line.substr(1, close - 1), line.substr(close + 1)};
  }
  size_t comma = line.find(',');
  std::string_view value = line.substr(0, comma);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return {value, comma == std::string_view::npos ? std::string_view{} : line.substr(comma)};
}

// Counts the characters from `at` on that satisfy `accepts`.
template <typename Accepts>
size_t countWhile(std::string_view text, size_t at, Accepts accepts) {
  size_t count = 0;
  while (at + count < text.size() && accepts(static_cast<unsigned char>(text[at + count]))) {
    ++count;
  }
  return count;
}

// &H with hexadecimal digits or &O with octal digits, and nothing else.
bool isRadixNumber(std::string_view text) {
  if (text.size() < 3 || text[0] != '&') return false;
  char radix = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
  auto hex = [](unsigned char c) { return std::isxdigit(c) != 0; };
  auto octal = [](unsigned char c) { return c >= '0' && c <= '7'; };
  if (radix == 'H') return countWhile(text, 2, hex) == text.size() - 2;
  if (radix == 'O') return countWhile(text, 2, octal) == text.size() - 2;
  return false;
}

// Sign, digits with an optional point and fraction (at least one digit), an
// optional exponent of E or D, a sign and digits; nothing else.
bool isDecimalNumber(std::string_view text) {
  auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  size_t digits = countWhile(text, at, digit);
  at += digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    size_t fraction = countWhile(text, at, digit);
    digits += fraction;
    at += fraction;
  }
  if (digits == 0) return false;
  if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t exponent = countWhile(text, at, digit);
    if (exponent == 0) return false;
    at += exponent;
  }
  return at == text.size();
}

}  // namespace

// The text value, or nothing when anything but blanks follows it.
std::optional<std::string> convertTextEntry(std::string_view line) {
  EntryParts parts = splitEntry(line);
  if (!onlyBlanks(parts.rest)) return std::nullopt;
  return std::string(parts.value);
}

// The whole number of an entry (empty entry 0, fractions rounded half to
// even); nothing when the entry is not a number or lies out of range.
std::optional<int16_t> convertWholeNumberEntry(std::string_view line, bool& overflow) {
  overflow = false;
  EntryParts parts = splitEntry(line);
  if (!onlyBlanks(parts.rest)) return std::nullopt;
  std::string_view number = trimBlanks(parts.value);
  if (number.empty()) return 0;
  if (!isDecimalNumber(number) && !isRadixNumber(number)) return std::nullopt;
  double value = 0;
  try {
    value = roundHalfEven(convertNumber(number));
  } catch (const TovakError& error) {
    if (error.code() != ErrorCode::Overflow) throw;
    overflow = true;
    return std::nullopt;
  }
  if (value < SmallestWhole || value > LargestWhole) {
    overflow = true;
    return std::nullopt;
  }
  return static_cast<int16_t>(value);
}

}  // namespace tovak
