// The check of a catalogue file: what is wrong with it, and on which line,
// found by reading it with the loading's own reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "errors/error_codes.h"

namespace tovak {

// Names and example symbols longer than this together make the table's
// title ("A table of units for: NAME  [e.g., SYMBOL]...") wrap past column 80.
inline constexpr size_t HeadingFitLength = 45;
// Unit names and symbols longer than this together lose part of the name in
// a table of rates (in one of measures from 52 on).
inline constexpr size_t UnitFitLength = 49;

// One problem: the line of the file where it is seen (lines end in CR LF, in
// LF alone or in CR alone, as a text editor counts them), and what is wrong,
// as UTF-8 text.
struct CatalogueProblem {
  int line = 1;
  std::string message;
};

// The problems of a file, in the order of their lines, and what the loading
// read of it.
struct CatalogueCheck {
  int categories = 0;  // the categories counted, as categoryCount
  int units = 0;       // the units read, end marks not counted
  std::vector<CatalogueProblem> problems;
  // Why the loading screen refuses the file, when it does: the problem that
  // says so, its message without the words that it is refused.
  std::optional<CatalogueProblem> refusal;
};

// Checks the bytes of a catalogue file as the loading screen reads them.
// `fileName` is named in the advice of some messages (how to convert it).
CatalogueCheck checkCatalogue(std::string_view bytes, std::string_view fileName);

// Why the loading refuses a file larger than MaxCatalogueFileBytes.
std::string oversizeCause();

// Why the loading refused the catalogue `fileName`, which failed with
// `error` and left `file` as it was then, in the words of the check: "line
// 1201: more than 1199 units and end marks, ...", the oversize cause, or
// else the error's message and code ("File not found (error 53)").
std::string refusalCause(const TovakError& error, const CatalogueFile& file,
                         std::string_view fileName);

// One line "FILE:LINE: message" for each problem, then the summary line
// "N categories, M units, K problems".
std::string checkReport(std::string_view fileName, const CatalogueCheck& check);

}  // namespace tovak
