// The value notation of scales, reciprocal units and exact fractions.
#include "catalogue/unit_notation.h"

#include <cmath>
#include <string>
#include <string_view>

#include "text/convert_number.h"

namespace tovak {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of a plain decimal at the start of `text`: an optional sign
// (when `signed`), digits (at least one, first), an optional point with
// digits, an optional exponent E with an optional sign and digits. 0 when
// the text does not begin with one.
size_t decimalLength(std::string_view text, bool withSign) {
  size_t n = 0;
  if (withSign && n < text.size() && (text[n] == '+' || text[n] == '-')) ++n;
  const size_t digits = n;
  while (n < text.size() && isDigit(text[n])) ++n;
  if (n == digits) return 0;
  if (n < text.size() && text[n] == '.') {
    ++n;
    while (n < text.size() && isDigit(text[n])) ++n;
  }
  if (n < text.size() && (text[n] == 'E' || text[n] == 'e')) {
    size_t e = n + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const size_t first = e;
    while (e < text.size() && isDigit(text[e])) ++e;
    if (e > first) n = e;
  }
  return n;
}

UnitNotation malformed(std::string fault) {
  UnitNotation notation;
  notation.status = UnitNotation::Status::Malformed;
  notation.fault = std::move(fault);
  return notation;
}

}  // namespace

std::string_view firstRun(std::string_view valueText) {
  return valueText.substr(0, std::min(valueText.size(), valueText.find_first_of(" \t\r\n")));
}

UnitNotation readUnitNotation(std::string_view valueText) {
  const std::string_view run = firstRun(valueText);
  // Most values hold neither mark: they are read as always, at no cost.
  if (run.find_first_of("/@") == std::string_view::npos) return {};
  const std::string restText = unconvertedPart(run);
  std::string_view rest = restText;
  if (rest.empty() || (rest.front() != '/' && rest.front() != '@')) return {};
  if (rest.size() == run.size()) return malformed("no number before the '/' or '@'");
  UnitNotation notation;
  notation.status = UnitNotation::Status::Read;
  notation.numerator = convertNumber(run);
  while (!rest.empty() && rest.front() == '/') {
    rest.remove_prefix(1);
    if (rest == "x") {
      notation.kind = UnitKind::Reciprocal;
      rest = {};
      break;
    }
    const size_t length = decimalLength(rest, false);
    if (length == 0) return malformed("a '/' not followed by digits or by x");
    const double divisor = convertNumber(rest.substr(0, length));
    if (!(divisor > 0.0)) return malformed("a division by zero");
    notation.denominator *= divisor;
    rest.remove_prefix(length);
  }
  if (!rest.empty() && rest.front() == '@') {
    rest.remove_prefix(1);
    const size_t length = decimalLength(rest, true);
    if (length == 0) return malformed("an '@' not followed by an offset (digits, a sign allowed)");
    notation.kind = UnitKind::Scale;
    notation.offset = convertNumber(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  if (!rest.empty()) return malformed("\"" + std::string(rest) + "\" after the notation");
  if (!std::isfinite(notation.denominator))
    return malformed("a divisor beyond the range of a double");
  const double factor = notation.numerator / notation.denominator;
  if (notation.kind != UnitKind::Scale && !(factor > 0.0))
    return malformed("a factor that is not greater than zero");
  if (!(factor != 0.0) || !std::isfinite(factor))
    return malformed("a scale factor of zero or beyond the range of a double");
  return notation;
}

}  // namespace tovak
