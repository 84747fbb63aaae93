// libFuzzer entry: arbitrary singles, 16-bit integers and doubles through
// both number forms and the conversion to single precision; every text must
// keep its shape and read back as the value within its rounding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "errors/error_codes.h"
#include "text/number_format.h"
#include "fuzz_support.h"

namespace {

using namespace tovak;

constexpr std::string_view LineNumber = " ## ";
constexpr std::string_view Plain = " ######.###### ";
constexpr std::string_view Exponent = "##.######^^^^^ ";

using tovak::fuzz::require;

// The number a text holds (a "%" skipped), read as a double.
double readBack(const std::string& text) {
  std::string number;
  for (char c : text)
    if (c != ' ' && c != '%') number += c;
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  require(end == number.c_str() + number.size());
  return value;
}

// True when the read-back value lies within `slack` of the value.
bool near(double readValue, float value, double slack) {
  return std::fabs(readValue - double{value}) <= slack;
}

// The free form: sign, at most seven digits, one blank; close to the value.
void checkFree(float value) {
  const std::string text = formatFreeNumber(value);
  require(text.size() >= 3 && text.size() <= 14);
  require((text[0] == ' ' || text[0] == '-') && text.back() == ' ');
  if (!std::isfinite(value)) return;
  require(text[1] != '0' || text == " 0 ");
  require(near(readBack(text), value, std::fabs(value) * 5.0001e-7));
}

// " ######.###### ": 15 characters unless marked "%", six decimals.
void checkPlain(float value) {
  const std::string text = formatUsingNumber(Plain, value);
  if (!std::isfinite(value)) {
    require(text.size() == 15);
    return;
  }
  const bool overflow = text[1] == '%';
  require(overflow ? std::fabs(value) >= 99999.5f : text.size() == 15);
  require(text.size() >= 15 && text[text.size() - 8] == '.' && text.front() == ' ' &&
          text.back() == ' ');
  require(near(readBack(text), value, 5.0001e-7 + std::fabs(value) * 2e-15));
}

// "##.######^^^^^ ": always 15 characters; close to the value.
void checkExponent(float value) {
  const std::string text = formatUsingNumber(Exponent, value);
  require(text.size() == 15 && text.back() == ' ');
  if (!std::isfinite(value)) return;
  require((text[0] == ' ' || text[0] == '-') && text[2] == '.' && text[9] == 'E');
  require(near(readBack(text), value, std::fabs(value) * 5.0001e-7));
}

// " ## " with an integer: four characters, or "%" and all the digits.
void checkLineNumber(int16_t value) {
  const std::string text = formatUsingNumber(LineNumber, value);
  const bool fits = value >= -9 && value <= 99;
  require(fits ? text.size() == 4 && text[1] != '%' : text[1] == '%' && text.size() >= 5);
  require(static_cast<int16_t>(readBack(text)) == value);
  const std::string free = formatFreeNumber(value);
  require(static_cast<int16_t>(readBack(free)) == value && free.back() == ' ');
}

// toSingle either refuses with error 6 or gives the nearest single.
void checkToSingle(double value) {
  try {
    const float single = toSingle(value, "fuzz");
    require(std::isfinite(single));
    require(std::fabs(double{single} - value) <= std::fabs(value) * 6e-8 + 1e-45);
    checkFree(single);
  } catch (const TovakError& e) {
    require(e.code() == ErrorCode::Overflow);
    require(!(std::fabs(value) < 3.4028235e38));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + sizeof(float) <= size; at += sizeof(float)) {
    float value;
    std::memcpy(&value, data + at, sizeof value);
    checkFree(value);
    checkPlain(value);
    checkExponent(value);
    (void)formatUsingNumber(LineNumber, value);
  }
  for (size_t at = 0; at + sizeof(int16_t) <= size; at += sizeof(int16_t)) {
    int16_t value;
    std::memcpy(&value, data + at, sizeof value);
    checkLineNumber(value);
  }
  for (size_t at = 0; at + sizeof(double) <= size; at += sizeof(double)) {
    double value;
    std::memcpy(&value, data + at, sizeof value);
    checkToSingle(value);
  }
  return 0;
}
