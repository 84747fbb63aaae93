// libFuzzer entry point: any text through the number conversion. It gives
// a finite double (never a negative zero) or raises the overflow error; a
// plain decimal of at most 18 digits gives what strtod gives; a minus sign
// put in front of an unsigned decimal negates it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "errors/error_codes.h"
#include "text/convert_number.h"

namespace {

// True for digits with at most one point and an exponent of a few digits,
// 18 digits at most: a text strtod reads exactly as the conversion does.
bool isPlainDecimal(const std::string& text) {
  int digits = 0;
  int points = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      ++points;
    } else if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > 18 || points > 1) return false;
  if (i == text.size()) return true;
  const std::string exponent = text.substr(i + 1);
  if (exponent.empty() || exponent.size() > 3) return false;
  for (char c : exponent) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// True when the text, after its ignorable bytes, starts with a sign or "&".
bool startsSigned(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string::npos &&
         (text[first] == '+' || text[first] == '-' || text[first] == '&');
}

// The conversion of "-" and the text is the negated conversion of the text.
void checkNegated(const std::string& text, double value) {
  if (startsSigned(text)) return;
  const double negated = tovak::convertNumber("-" + text);
  if (negated != -value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  double value = 0.0;
  try {
    value = tovak::convertNumber(text);
  } catch (const tovak::TovakError& error) {
    if (error.code() != tovak::ErrorCode::Overflow) std::abort();
    return 0;
  }
  if (!std::isfinite(value) || (value == 0.0 && std::signbit(value))) std::abort();
  if (isPlainDecimal(text) && value != std::strtod(text.c_str(), nullptr)) std::abort();
  checkNegated(text, value);
  const double whole = tovak::roundHalfEven(value);
  if (!(std::fabs(whole - value) <= 0.5) || whole != std::floor(whole)) std::abort();
  return 0;
}
