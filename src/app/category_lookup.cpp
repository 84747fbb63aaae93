/*
 * Turns the text a user typed into a category number, or into 0 with a one-line reason. Digits
 * alone are read as a number; other text is compared with each catalogue name in a single pass
 * that sorts the hits into exact, beginning and inside lists. The lists are then judged in that
 * order. The catalogue is only read, and nothing is kept between calls.
 */
#include "app/category_lookup.h"

#include <charconv>
#include <vector>

#include "text/cp437.h"
#include "text/strings.h"

namespace tovak {
namespace {

constexpr std::string_view FundamentalMark = " !!";
// Candidates named in one error line, at most.
constexpr size_t MostCandidates = 12;

// The name as names are compared: capitals, without a trailing " !!".
std::string comparable(std::string_view name) {
  if (name.ends_with(FundamentalMark)) name.remove_suffix(FundamentalMark.size());
  return upperCase(name);
}

bool onlyDigits(std::string_view text) {
  // Empty text is not a number, so findCategory goes on to its own message for it.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "N NAME, N NAME, ..." for the error line.
std::string candidateList(const UnitCatalogue& catalogue, const std::vector<int16_t>& numbers) {
  std::string list;
  for (size_t k = 0; k < numbers.size() && k < MostCandidates; ++k) {
    if (k > 0) list += ", ";
    // Catalogue names are code page 437 bytes, so they are converted for the UTF-8 error line.
    list += std::to_string(numbers[k]) + " " + cp437StringToUtf8(catalogue.category(numbers[k]).name);
  }
  if (numbers.size() > MostCandidates) {
    list += " and " + std::to_string(numbers.size() - MostCandidates) + " others";
  }
  return list;
}

// A category by its number, as the chooser accepts it: 1 to categoryCount.
CategoryLookup byNumber(const UnitCatalogue& catalogue, std::string_view typed) {
  int value = 0;
  const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
  // The whole text must be consumed and the range is tested before the narrowing to int16_t. "007"
  // gives 7; a number too large for int sets ec and gets the same message as any other outside the
  // range.
  const bool inRange = ec == std::errc{} && end == typed.data() + typed.size() && value >= 1 &&
                       value <= catalogue.categoryCount;
  if (inRange) return {static_cast<int16_t>(value), ""};
  if (catalogue.categoryCount <= 0) return {0, "no category " + std::string(typed) + ": the catalogue has none"};
  return {0, "no category " + std::string(typed) + ": the categories are numbered 1 to " +
                 std::to_string(catalogue.categoryCount)};
}

// The typed text in code page 437; ASCII is the same in both.
std::string asCp437(std::string_view typed) {
  for (char c : typed) {
    if (static_cast<unsigned char>(c) >= 0x80) return utf8ToCp437(typed);
  }
  return std::string(typed);
}

}  // namespace

CategoryLookup findCategory(const UnitCatalogue& catalogue, std::string_view typed) {
  if (onlyDigits(typed)) return byNumber(catalogue, typed);
  const std::string quoted = "'" + std::string(typed) + "'";
  if (typed.empty()) return {0, "an empty category name"};
  const std::string cp437 = asCp437(typed);
  const std::string wanted = comparable(cp437);
  // Keeps a trailing mark that comparable() drops. Typed "MASS !" does not begin "MASS", but it
  // does begin the full name "MASS !!".
  const std::string wantedAsTyped = upperCase(cp437);
  std::vector<int16_t> exact, beginning, inside;
  for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
    const Bytes& name = catalogue.category(n).name;
    const std::string compared = comparable(name);
    if (compared == wanted) {
      exact.push_back(n);
    } else if (compared.starts_with(wanted) || upperCase(name).starts_with(wantedAsTyped)) {
      beginning.push_back(n);
    } else if (compared.find(wanted) != std::string::npos) {
      inside.push_back(n);
    }
  }
  // A single exact match wins even when longer names begin with the same text.
  if (exact.size() == 1) return {exact.front(), ""};
  if (exact.size() > 1) {
    return {0, quoted + " names several categories: " + candidateList(catalogue, exact) +
                   "; choose one by its number"};
  }
  if (beginning.size() == 1) return {beginning.front(), ""};
  if (beginning.size() > 1) {
    return {0, quoted + " begins several category names: " + candidateList(catalogue, beginning) +
                   "; give more of the name or the number"};
  }
  // A name that merely holds the text is listed but not chosen, even when it is the only one.
  if (!inside.empty()) {
    return {0, "no category name begins with " + quoted + "; names that hold it: " +
                   candidateList(catalogue, inside)};
  }
  return {0, "no category name begins with " + quoted + " (tovak --list shows them)"};
}

}  // namespace tovak
