// The free form and the formatted form of numbers, laid out from the cut
// digits of decimal_digits.h.
#include "text/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "errors/error_codes.h"
#include "text/decimal_digits.h"

namespace tovak {
namespace {

// Writes the magnitude as |x| with at least `width` digits.
char* writeExponentDigits(char* out, int x, int width) {
  char text[12];
  const int length =
      static_cast<int>(std::to_chars(text, text + sizeof text, std::abs(x)).ptr - text);
  for (int i = length; i < width; ++i) *out++ = '0';
  return std::copy(text, text + length, out);
}

// The free form's exponential layout: "1.234567E+07".
char* writeFreeExponential(char* out, const FixedDigits& d) {
  *out++ = d.text[0];
  if (d.count > 1) {
    *out++ = '.';
    out = std::copy(d.text + 1, d.text + d.count, out);
  }
  const int x = d.exponent + d.count - 1;
  *out++ = 'E';
  *out++ = x < 0 ? '-' : '+';
  return writeExponentDigits(out, x, 2);
}

// The free form's plain layout: "333.3333", ".0000254", "100".
char* writeFreePlain(char* out, const FixedDigits& d) {
  const int whole = d.wholeDigits();
  if (whole > 0) {
    for (int i = 0; i < whole; ++i) *out++ = i < d.count ? d.text[i] : '0';
    if (d.count > whole) {
      *out++ = '.';
      out = std::copy(d.text + whole, d.text + d.count, out);
    }
    return out;
  }
  *out++ = '.';
  out = std::fill_n(out, -whole, '0');
  return std::copy(d.text, d.text + d.count, out);
}

// The text of a value that is not a number or infinite, without sign.
std::string_view nonFiniteName(float value) { return std::isnan(value) ? "NaN" : "Inf"; }

// Counts the run of `c` in `format` from `at`.
size_t runLength(std::string_view format, size_t at, char c) {
  size_t end = at;
  while (end < format.size() && format[end] == c) ++end;
  return end - at;
}

// Finds the numeric field: '#'s, an optional '.' and '#'s, optional "^^^^^".
NumericField parseField(std::string_view format) {
  NumericField f;
  size_t at = 0;
  while (at < format.size() && format[at] != '#' &&
         !(format[at] == '.' && at + 1 < format.size() && format[at + 1] == '#'))
    ++at;
  if (at == format.size())
    raiseError(ErrorCode::IllegalFunctionCall, "number format without a field");
  f.begin = at;
  f.whole = static_cast<int>(runLength(format, at, '#'));
  at += f.whole;
  if (at < format.size() && format[at] == '.') {
    f.point = true;
    f.decimals = static_cast<int>(runLength(format, ++at, '#'));
    at += f.decimals;
  }
  if (runLength(format, at, '^') >= 5) {
    f.exponent = true;
    at += 5;
  }
  f.end = at;
  return f;
}

// The digit of the place 10^place in the value d.
char digitAt(const FixedDigits& d, int place) {
  const int index = d.wholeDigits() - 1 - place;
  return index >= 0 && index < d.count ? d.text[index] : '0';
}

// Writes the field's blanks, sign and leading "0", or the overflow mark.
char* writeLead(char* out, const NumericField& f, int intDigits, bool negative) {
  const int needed = intDigits + (negative ? 1 : 0);
  if (needed > f.whole) {
    *out++ = '%';
    if (negative) *out++ = '-';
    return out;
  }
  const int blanks = f.whole - needed;
  const bool leadingZero = intDigits == 0 && blanks > 0;
  out = std::fill_n(out, blanks - (leadingZero ? 1 : 0), ' ');
  if (negative) *out++ = '-';
  if (leadingZero) *out++ = '0';
  return out;
}

// Writes a field without exponent, rounded at its last place.
char* writePlainField(char* out, const NumericField& f, const FixedDigits& value) {
  const FixedDigits d = roundTo(value, value.wholeDigits() + f.decimals);
  const int intDigits = d.isZero() ? 0 : std::max(d.wholeDigits(), 0);
  out = writeLead(out, f, intDigits, d.negative);
  for (int place = intDigits - 1; place >= 0; --place) *out++ = digitAt(d, place);
  if (!f.point) return out;
  *out++ = '.';
  for (int place = -1; place >= -f.decimals; --place) *out++ = digitAt(d, place);
  return out;
}

// Writes an exponent field: sign position, digits, "E", sign, three digits.
char* writeExponentField(char* out, const NumericField& f, const FixedDigits& value) {
  int before = std::max(f.whole - 1, 0);
  int significant = before + f.decimals;
  if (significant == 0) significant = before = 1;
  const FixedDigits d = roundTo(value, significant);
  const int x = d.isZero() ? 0 : d.wholeDigits() - before;
  *out++ = d.negative ? '-' : ' ';
  for (int i = 0; i < before; ++i) *out++ = i < d.count ? d.text[i] : '0';
  if (f.point) *out++ = '.';
  for (int i = before; i < significant; ++i) *out++ = i < d.count ? d.text[i] : '0';
  *out++ = 'E';
  *out++ = x < 0 ? '-' : '+';
  return writeExponentDigits(out, x, 3);
}

// Room a field may need beyond its width in the format: the overflow mark,
// a sign, a single's 39 integer digits, a long exponent.
constexpr size_t FieldExtra = 64;

// Writes the field filled from the digits.
char* writeDigitsField(char* out, const NumericField& f, const FixedDigits& value) {
  return f.exponent ? writeExponentField(out, f, value) : writePlainField(out, f, value);
}

// Written for speed (a table line and a category row each write one): an
// integer in a field without point or exponent needs no rounding, so its
// digits go in as they are, after the lead that writePlainField writes.
char* writeWholeField(char* out, const NumericField& f, int32_t value) {
  char digits[12];
  const uint32_t magnitude =
      value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  const char* end =
      value == 0 ? digits : std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  out = writeLead(out, f, static_cast<int>(end - digits), value < 0);
  return std::copy(static_cast<const char*>(digits), end, out);
}

// Writes the field holding an integer.
char* writeIntegerField(char* out, const NumericField& f, int32_t value) {
  if (!f.point && !f.exponent) return writeWholeField(out, f, value);
  return writeDigitsField(out, f, integerDigits(value));
}

// Writes "Inf", "-Inf" or "NaN" in the field, right-aligned, or after the
// overflow mark when the field is too narrow.
char* writeNonFiniteField(char* out, const NumericField& f, float value) {
  const bool negative = std::signbit(value) && !std::isnan(value);
  const std::string_view name = nonFiniteName(value);
  const int length = static_cast<int>(name.size()) + (negative ? 1 : 0);
  if (length > f.width())
    *out++ = '%';
  else
    out = std::fill_n(out, f.width() - length, ' ');
  if (negative) *out++ = '-';
  return std::copy(name.begin(), name.end(), out);
}

// Writes the field holding a single: its digits, or its name when it is not
// finite.
char* writeSingleField(char* out, const NumericField& f, float value) {
  if (!std::isfinite(value)) return writeNonFiniteField(out, f, value);
  return writeDigitsField(out, f, exactDigits(value));
}

// Copies the bytes one by one: the texts around a field are a few bytes,
// fewer than a call to memmove costs (a table line has two formats).
char* copyBytes(char* out, std::string_view text) {
  for (char c : text) *out++ = c;
  return out;
}

// Writes the whole text of the format, its field written by `writeField`;
// `out` has room for the format's size and FieldExtra.
template <typename WriteField>
char* writeFilled(char* out, std::string_view format, const NumericField& f,
                  WriteField writeField) {
  out = copyBytes(out, format.substr(0, f.begin));
  out = writeField(out, f);
  return copyBytes(out, format.substr(f.end));
}

// Appends the whole text of the format, its field written by `writeField`:
// a short format through a buffer on the stack, a long one in place.
template <typename WriteField>
void appendFilled(std::string& text, std::string_view format, const NumericField& f,
                  WriteField writeField) {
  char small[128];
  if (format.size() + FieldExtra <= sizeof small) {
    text.append(small, static_cast<size_t>(writeFilled(small, format, f, writeField) - small));
    return;
  }
  const size_t at = text.size();
  text.resize(at + format.size() + FieldExtra);
  char* end = writeFilled(text.data() + at, format, f, writeField);
  text.resize(static_cast<size_t>(end - text.data()));
}

// The whole text of the format, its field written by `writeField`.
template <typename WriteField>
std::string fillFormat(std::string_view format, WriteField writeField) {
  std::string text;
  appendFilled(text, format, parseField(format), writeField);
  return text;
}

}  // namespace

// Sign character, all digits, one blank: " 76 ", "-5 ".
char* writeFreeNumber(char* out, int32_t value) {
  if (value >= 0) *out++ = ' ';
  out = std::to_chars(out, out + 11, value).ptr;
  *out++ = ' ';
  return out;
}

// The free form of an integer.
std::string formatFreeNumber(int32_t value) {
  char text[24];
  return std::string(text, writeFreeNumber(text, value));
}

// The free form of a 16-bit integer.
std::string formatFreeNumber(int16_t value) { return formatFreeNumber(int32_t{value}); }

// Sign character, seven significant digits in plain or exponential layout,
// one blank. An infinity gives " Inf " or "-Inf ", a NaN " NaN ".
std::string formatFreeNumber(float value) {
  char text[32];
  char* p = text;
  if (!std::isfinite(value)) {
    *p++ = std::signbit(value) && !std::isnan(value) ? '-' : ' ';
    const std::string_view name = nonFiniteName(value);
    p = std::copy(name.begin(), name.end(), p);
  } else {
    const FixedDigits d = roundTo(exactDigits(value), 7);
    *p++ = d.negative ? '-' : ' ';
    const bool exponential = d.exponent < -7 || d.wholeDigits() > 7;
    p = exponential ? writeFreeExponential(p, d) : writeFreePlain(p, d);
  }
  *p++ = ' ';
  return std::string(text, p);
}

// The format's text with its field holding the 16-bit integer.
std::string formatUsingNumber(std::string_view format, int16_t value) {
  return fillFormat(format, [value](char* out, const NumericField& f) {
    return writeIntegerField(out, f, value);
  });
}

// The format's text with its field holding the single-precision value.
std::string formatUsingNumber(std::string_view format, float value) {
  return fillFormat(format, [value](char* out, const NumericField& f) {
    return writeSingleField(out, f, value);
  });
}

// Keeps the format's text and its field, found once.
NumberFormat::NumberFormat(std::string_view format) : text_(format), field_(parseField(format)) {}

// Appends the format's text with its field holding the 16-bit integer.
void NumberFormat::append(std::string& out, int16_t value) const {
  appendFilled(out, text_, field_, [value](char* to, const NumericField& f) {
    return writeIntegerField(to, f, value);
  });
}

// Appends the format's text with its field holding the single.
void NumberFormat::append(std::string& out, float value) const {
  appendFilled(out, text_, field_,
               [value](char* to, const NumericField& f) { return writeSingleField(to, f, value); });
}

// Writes the format's text with its field holding the 16-bit integer.
char* NumberFormat::write(char* out, int16_t value) const {
  return writeFilled(out, text_, field_, [value](char* to, const NumericField& f) {
    return writeIntegerField(to, f, value);
  });
}

// Writes the format's text with its field holding the single.
char* NumberFormat::write(char* out, float value) const {
  return writeFilled(out, text_, field_, [value](char* to, const NumericField& f) {
    return writeSingleField(to, f, value);
  });
}

// The format's text and the room its field may need beyond its width.
size_t NumberFormat::maxLength() const { return text_.size() + FieldExtra; }

// Rounds to the nearest single-precision value. Every magnitude from halfway
// between FLT_MAX and the next power of two up rounds to infinity, so it is
// error 6; a NaN fails the same comparison and is refused too, since it can
// only come from a computation gone wrong and has no digits to show.
float toSingle(double value, const std::string& where) {
  constexpr double FirstOverflow = 0x1.ffffffp+127;
  if (!(std::fabs(value) < FirstOverflow)) raiseError(ErrorCode::Overflow, where);
  return static_cast<float>(value);
}

}  // namespace tovak
