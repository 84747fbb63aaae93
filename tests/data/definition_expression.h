// A small evaluator for the definitions of data/definitions.tsv: numbers,
// names of other units, + - * / ^ (whole powers) and parentheses, computed in
// long double so that chains of definitions keep well below 1E-15 of error.
#pragma once

#include <cctype>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tovak::test {

// Thrown for a definition that cannot be evaluated.
struct ExpressionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Evaluates one expression; names are resolved through `lookup`.
class ExpressionEvaluator {
 public:
  using Lookup = std::function<long double(const std::string&)>;

  explicit ExpressionEvaluator(Lookup lookup) : lookup_(std::move(lookup)) {}

  // The value of the whole text; throws ExpressionError on any fault.
  long double evaluate(std::string_view text) {
    text_ = text;
    pos_ = 0;
    const long double result = sum();
    skipBlanks();
    if (pos_ != text_.size()) fail("unexpected text");
    return result;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw ExpressionError(what + " at column " + std::to_string(pos_ + 1) + " of '" +
                          std::string(text_) + "'");
  }

  void skipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  // Takes the operator `c` when it comes next.
  bool take(char c) {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // sum := product { (+|-) product }
  long double sum() {
    long double result = product();
    for (;;) {
      if (take('+')) {
        result += product();
      } else if (take('-')) {
        result -= product();
      } else {
        return result;
      }
    }
  }

  // product := signed { (*|/) signed }
  long double product() {
    long double result = signedPower();
    for (;;) {
      if (take('*')) {
        result *= signedPower();
      } else if (take('/')) {
        const long double divisor = signedPower();
        if (divisor == 0) fail("division by zero");
        result /= divisor;
      } else {
        return result;
      }
    }
  }

  // signed := (-|+) signed | power; so -2^2 is -(2^2)
  long double signedPower() {
    if (take('-')) return -signedPower();
    if (take('+')) return signedPower();
    return power();
  }

  // power := primary [ ^ [-] digits ]
  long double power() {
    const long double base = primary();
    if (!take('^')) return base;
    const bool negative = take('-');
    skipBlanks();
    const size_t start = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (start == pos_) fail("a power needs a whole-number exponent");
    const int exponent = std::stoi(std::string(text_.substr(start, pos_ - start)));
    long double result = 1;
    for (int i = 0; i < exponent; ++i) result *= base;
    return negative ? 1 / result : result;
  }

  // primary := number | name | ( sum )
  long double primary() {
    skipBlanks();
    if (pos_ >= text_.size()) fail("unexpected end");
    const char c = text_[pos_];
    if (std::isdigit(static_cast<unsigned char>(c))) return number();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return name();
    if (take('(')) {
      const long double inner = sum();
      if (!take(')')) fail("missing ')'");
      return inner;
    }
    fail("unexpected character");
  }

  // digits [. digits] [E [sign] digits]
  long double number() {
    const size_t start = pos_;
    auto digits = [&] {
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    };
    digits();
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      digits();
    }
    if (pos_ < text_.size() && (text_[pos_] == 'E' || text_[pos_] == 'e')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      const size_t exponentStart = pos_;
      digits();
      if (exponentStart == pos_) fail("an exponent needs digits");
    }
    const std::string literal(text_.substr(start, pos_ - start));
    return std::strtold(literal.c_str(), nullptr);
  }

  long double name() {
    const size_t start = pos_;
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
      ++pos_;
    }
    // The lookup may evaluate another definition with another evaluator.
    return lookup_(std::string(text_.substr(start, pos_ - start)));
  }

  Lookup lookup_;
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace tovak::test
