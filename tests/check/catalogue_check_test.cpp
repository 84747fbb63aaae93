// The check of a catalogue file: one small file per kind of problem, with
// the exact lines it reports, the report's form, and files without problems.
#include "catalogue/catalogue_open.h"
#include "check/catalogue_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "check/catalogue_check_parts.h"
#include "support/test_support.h"
#include "table/table_lines.h"

namespace tovak {
namespace {

using namespace std::string_literals;

// One small file and the complete list of its problems. The whole list is compared, so a problem
// that is extra, missing or out of order fails the case.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<std::string> problems;  // "LINE: message", in the order reported
};

// The file is checked under the name "F", which is why the conversion commands in the expected
// messages name F.
std::vector<std::string> problemLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (const CatalogueProblem& problem : checkCatalogue(bytes, "F").problems)
    lines.push_back(std::to_string(problem.line) + ": " + problem.message);
  return lines;
}

const std::string RefusedWords = ": the loading screen refuses the file";

// The refusal that the check keeps apart: the cause of the one problem that
// says the file is refused, and nothing when none does.
std::optional<std::string> refusalLine(const std::string& bytes) {
  const CatalogueCheck check = checkCatalogue(bytes, "F");
  if (!check.refusal) return std::nullopt;
  // The refusal holds the cause alone, so the closing words are added back to make it comparable
  // with the problem in the list that tells of the same refusal.
  return std::to_string(check.refusal->line) + ": " + check.refusal->message + RefusedWords;
}

// Compares two results for each case: the problem list, and the refusal, whose expected value is
// taken from that same list. A case states its refusal once, by ending a problem with
// RefusedWords.
void expectProblems(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(problemLines(c.bytes), c.problems);
    // When no problem ends with these words, the check must leave its refusal empty, so a refusal
    // that the list does not mention fails the case too.
    const auto refused = std::find_if(c.problems.begin(), c.problems.end(),
                                      [](const std::string& p) { return p.ends_with(RefusedWords); });
    EXPECT_EQ(refusalLine(c.bytes),
              refused == c.problems.end() ? std::nullopt : std::optional<std::string>(*refused));
  }
}

const std::string ZeroStop = "its table stops at this line with \"error... zero value in data.\"";

TEST(CatalogueCheck, FilesWithoutProblems) {
  // Line breaks alone are no problem as long as the items keep their places, so a heading may
  // spread over two lines. Also silent are an alias of an earlier category, a symbol such as &H10
  // that looks like a number, a final Ctrl-Z with nothing behind it, and an empty file.
  const std::vector<std::string> files = {
      "LENGTH,m\r\nmetre,m,1\r\nfoot,ft,0.3048\r\n///\r\nDISTANCE,m\r\n///\r\n"s,
      // one item per line, and everything on one line, read the same
      "LENGTH\r\nm\r\nmetre\r\nm\r\n1\r\n///\r\n"s,
      "LENGTH,m,metre,m,1,foot,ft,0.3048,///"s,
      // entries spread over lines without shifting the ones after them
      "LENGTH\r\nm\r\nmetre,m,1\r\nfoot,ft,0.3048\r\n///\r\nMASS,kg\r\nkilogram\r\nkg,1\r\n///\r\n"s,
      // quotes, blanks, a Ctrl-Z and other number forms
      "\"LENGTH, OR DISTANCE\", m\r\n  metre ,m, 1\r\n\"foot\",ft,3.048d-1\r\nx,&H10,16\r\n///\r\n\x1a"s,
      ""s,
  };
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(problemLines(bytes), std::vector<std::string>{});
  }
}

TEST(CatalogueCheck, LineEndsAndCodePage) {
  // With LF alone on most lines, the problems that follow from it are held back and one message
  // remains. Bytes C2 B5 are one character in UTF-8 and two in code page 437, and the message
  // shows both readings; the command comes with the first such line only. In the last file E6
  // stands before "m" or a comma, neither of which can continue a UTF-8 sequence, so nothing is
  // reported.
  expectProblems({
      {"LF alone: the line runs into the next",
       "LENGTH,m\r\nmetre,m,1\r\nfoot,ft,0.3048\n///\r\n",
       {"3: 1 line ends in LF alone, not CR LF: the loading screen runs such a line into the next; "
        "convert the file with: sed -i 's/\\r*$/\\r/' F",
        "3: the value \"0.3048^J///\" of unit \"foot\" reads only as 0.3048: \"///\" is ignored",
        "3: the file ends inside category \"LENGTH\", without its end mark \"///\""}},
      {"LF alone on most lines: the entries are noise",
       "LENGTH,m\nmetre,m,1\nfoot,ft,0.3048\n///\n",
       {"1: 4 lines end in LF alone, not CR LF: the loading screen runs such a line into the next "
        "(the "
        "entries are checked once the file is converted); convert the file with: sed -i "
        "'s/\\r*$/\\r/' F"}},
      {"CR alone",
       "LENGTH,m\r\nmetre,m,1\rfoot,ft,0.3048\r///\r\n",
       {"2: 2 lines end in CR alone, not CR LF: many editors show such lines as one; convert the "
        "file "
        "with: perl -pi -e 's/\\r?\\n|\\r/\\r\\n/g' F"}},
      {"UTF-8: each line, the advice once",
       "LENGTH,m\r\nmetre,m,1\r\nmicrometre,\xc2\xb5m,1E-6\r\n\xc3\x85ngstr\xc3\xb6m,\xc3\x85,1E-"
       "10\r\n///\r\n",
       {"3: \"\xc2\xb5\" looks like UTF-8 (bytes C2 B5), but the file is read as code page 437, "
        "where it is "
        "\"\u252c\u2561\"; convert the file with: iconv -f UTF-8 -t CP437 F > NEWFILE",
        "4: \"\xc3\x85\" looks like UTF-8 (bytes C3 85), but the file is read as code page 437, "
        "where it is "
        "\"\u251c\u00e0\""}},
      {"a byte order mark",
       "\xef\xbb\xbfLENGTH,m\r\nmetre,m,1\r\n///\r\n",
       {"1: a UTF-8 byte order mark (bytes EF BB BF), but the file is read as code page 437, where "
        "it is "
        "\"\u2229\u2557\u2510\"; convert the file with: iconv -f UTF-8 -t CP437 F > NEWFILE"}},
      {"code page 437 that is not UTF-8",
       "LENGTH,m\r\nmicrometre,\xe6m,1E-6\r\nx,\xe6,1\r\nmetre,m,1\r\n///\r\n",
       {}},
  });
}

TEST(CatalogueCheck, FilesTheLoadingScreenRefuses) {
  std::string manyUnits = "LENGTH,u0\r\n";
  for (int i = 0; i < 1200; ++i)
    manyUnits += "u" + std::to_string(i) + ",u" + std::to_string(i) + ",1\r\n";
  manyUnits += "///\r\n";
  expectProblems({
      {"more than 1199 units and end marks",
       manyUnits,
       {"1201: more than 1199 units and end marks, all that the unit table holds: the loading "
        "screen "
        "refuses the file"}},
      {"a value beyond a double",
       "LENGTH,m\r\nmetre,m,1\r\nbig,b,1E999\r\n///\r\n",
       {"3: the value \"1E999\" of unit \"big\" is beyond the range of a double: the loading "
        "screen refuses "
        "the file"}},
      {"the file ends without a value",
       "LENGTH,m\r\nmetre,m,1\r\nfoot,ft\r\n",
       {"3: the file ends where the value of unit \"foot\" should stand: the loading screen "
        "refuses the file"}},
      {"blanks at the end",
       "LENGTH,m\r\nmetre,m,1\r\n///\r\n   ",
       {"3: the file ends where the name of a category should stand (the blanks at its end are "
        "read as "
        "the start of one more item): the loading screen refuses the file"}},
  });
}

const std::string OverflowShown =
    ", and the screen shows \"OVERFLOW error.  Computer cannot process number.\"";

// A value whose line overflows single precision in the table as first shown
// (1 / value) or in the table of rates for one common unit (the value).
TEST(CatalogueCheck, ValuesThatOverflowTheirTable) {
  // 1E-40 gives 1 / 1E-40 = 1E40 as first shown, 1E39 is itself too large as a rate, and 1 /
  // 1E-320 leaves even the double range. The bound allows for rounding to single precision: 1 /
  // 2.938736E-39 is about 3.40282353E38 and still rounds to the largest single value, while 1 /
  // 2.9387358E-39 is about 3.40282376E38 and does not. In the second file kilometre gets no
  // overflow problem, since its category shows the units of LENGTH.
  expectProblems({
      {"too small and too large, at the bounds of single precision",
       "LENGTH,m\r\nmetre,m,1\r\nkilometre,km,1E-40\r\nbig,b,1E39\r\ntiny,t,1E-320\r\n"
       "fits,f,3.4028234E38\r\nover,o,3.4028236E38\r\nsmall,s,2.938736E-39\r\n"
       "smaller,sm,2.9387358E-39\r\n///\r\n",
       {"3: the value \"1E-40\" of unit \"kilometre\" is so small that the table of \"LENGTH\" as "
        "first shown (for one common unit) overflows at its line 2: the amount 1e+40 is beyond "
        "single precision" + OverflowShown,
        "4: the value \"1E39\" of unit \"big\" is so large that the table of rates of \"LENGTH\" "
        "for one common unit overflows at its line 3: the amount 1e+39 is beyond single "
        "precision" + OverflowShown,
        "5: the value \"1E-320\" of unit \"tiny\" is so small that the table of \"LENGTH\" as "
        "first shown (for one common unit) overflows at its line 4: the amount is beyond even "
        "the range of a double" + OverflowShown,
        "7: the value \"3.4028236E38\" of unit \"over\" is so large that the table of rates of "
        "\"LENGTH\" for one common unit overflows at its line 6: the amount 3.4028236e+38 is "
        "beyond single precision" + OverflowShown,
        "9: the value \"2.9387358E-39\" of unit \"smaller\" is so small that the table of "
        "\"LENGTH\" as first shown (for one common unit) overflows at its line 8: the amount "
        "3.40282375843381e+38 is beyond single precision" + OverflowShown}},
      {"a category whose units are never shown",
       "LENGTH,m\r\nmetre,m,1\r\n///\r\nOTHER,m\r\nkilometre,km,1E-40\r\n///\r\n",
       {"4: category \"OTHER\" has the example symbol of category \"LENGTH\" (line 1): choosing "
        "it shows the units of \"LENGTH\", never its own"}},
  });
}

// A value is read as far as it converts: empty or quoted gives 0, 12abc gives 12. In the file with
// one item missing, foot, 0.3048 and inch form a unit, and the twelve items left make four more,
// with both end marks taken as values. The items run out exactly at the end of a unit, so the file
// is not refused.
TEST(CatalogueCheck, ValuesAndShiftedItems) {
  expectProblems({
      {"zero",
       "LENGTH,m\r\nmetre,m,1\r\nfoot,ft,0\r\n///\r\n",
       {"3: the value of unit \"foot\" is 0, not greater than zero: " + ZeroStop}},
      {"negative",
       "LENGTH,m\r\nmetre,m,1\r\nfoot,ft,-0.3048\r\n///\r\n",
       {"3: the value of unit \"foot\" is -0.3048, not greater than zero: " + ZeroStop}},
      {"empty",
       "LENGTH,m\r\nmetre,m,1\r\nfoot,ft,\r\n///\r\n",
       {"3: unit \"foot\" has an empty value, which reads as 0: " + ZeroStop}},
      {"read partly",
       "LENGTH,m\r\nmetre,m,1\r\ninch,in,12abc\r\n///\r\n",
       {"3: the value \"12abc\" of unit \"inch\" reads only as 12: \"abc\" is ignored"}},
      {"in quotes",
       "LENGTH,m\r\nmetre,m,1\r\nyard,yd,\"3\"\r\n///\r\n",
       {"3: the value \"\"3\"\" of unit \"yard\" stands in double quotes, which make it read as "
        "0: " +
        ZeroStop}},
      {"a blank inside, one entry per line",
       "LENGTH,m\r\nmetre,m,1\r\nkilometre,km,1 000\r\ninch,in,0.0254\r\n///\r\n",
       {"3: the value \"1 000\" has a blank inside, which ends it: \"1\" is the value, and \"000\" "
        "became "
        "the name of the next unit, \"inch\" (line 4) its symbol and \"in\" (line 4) its value; "
        "the items "
        "after it shift up to the end of the file",
        "5: the file ends where the value of unit \"0.0254\" should stand: the loading screen "
        "refuses the "
        "file"}},
      {"a blank inside, all on one line",
       "LENGTH,m,metre,m,1,kilometre,km,1 000",
       {"1: the value \"1 000\" of unit \"kilometre\" has a blank inside, which ends it: \"1\" is "
        "the value, "
        "and the next item begins at \"000\"",
        "1: the file ends after the unit name \"000\", without the unit's symbol and value"}},
      {"an item missing: the items shift to the end",
       "LENGTH,m\r\nmetre,m,1\r\nfoot,0.3048\r\ninch,in,0.0254\r\nyard,yd,0.9144\r\n///\r\n"
       "MASS,kg\r\nkilogram,kg,1\r\n///\r\n",
       {"3: the unit line has 2 items, not 3: \"foot\" became a unit's name, \"0.3048\" its symbol "
        "and "
        "\"inch\" (line 4) its value; the items after it shift up to the end of the file"}},
      {"an item missing, then one too many: the items are in place again",
       "LENGTH,m\r\nmetre,m,1\r\nfoot,0.3048\r\ninch,in,0.0254,x\r\nyard,yd,0\r\n///\r\n",
       {"3: the unit line has 2 items, not 3: \"foot\" became a unit's name, \"0.3048\" its symbol "
        "and "
        "\"inch\" (line 4) its value; the items after it shift up to line 4",
        "5: the value of unit \"yard\" is 0, not greater than zero: " + ZeroStop}},
      {"an item too many, then one missing",
       "LENGTH,m\r\nmetre,m,1\r\nfoot,ft,0.3048,x\r\ninch,0.0254\r\nyard,yd,0.9144\r\n///\r\n",
       {"3: the unit line has 4 items, not 3: \"x\" became the name of the next unit, \"inch\" "
        "(line 4) its "
        "symbol and \"0.0254\" (line 4) its value; the items after it shift up to line 4"}},
      {"a decimal comma: the line's own unit is checked, the items after it are shifted",
       "LENGTH,m\r\nmetre,m,1\r\ninch,in,0,0254\r\nfoot,0.3048\r\nyard,yd,0.9144\r\n///\r\n",
       {"3: the unit line has 4 items, not 3: \"0254\" became the name of the next unit, \"foot\" "
        "(line 4) "
        "its symbol and \"0.3048\" (line 4) its value (is \"0,0254\" one number? a value has no "
        "comma, and a point before its decimals); the items after it shift up to line 4",
        "3: the value of unit \"inch\" is 0, not greater than zero: " + ZeroStop}},
      {"a heading without its example symbol",
       "LENGTH\r\nmetre,m,1\r\nfoot,ft,0.3048\r\n///\r\nMASS,kg\r\nkilogram,kg,1\r\n///\r\n",
       {"1: the heading line has 1 item, not 2: \"LENGTH\" became a category's name and \"metre\" "
        "(line 2) "
        "its example symbol; the items after it shift up to the end of the file"}},
      {"an empty line among the units",
       "LENGTH,m\r\nmetre,m,1\r\n\r\nfoot,ft,0.3048\r\ninch,in,0.0254\r\n///"
       "\r\nMASS,kg\r\nkilogram,kg,1\r\n///\r\n",
       {"3: an empty line: \"\" became a unit's name, \"foot\" (line 4) its symbol and \"ft\" "
        "(line 4) its "
        "value; the items after it shift up to the end of the file",
        "9: the file ends where the value of unit \"1\" should stand: the loading screen refuses "
        "the file"}},
  });
}

// An alias is a heading followed at once by the end mark; it shows the units of the first category
// with the same example symbol. Order matters: with the empty DISTANCE before LENGTH, both on m,
// DISTANCE is the first, so the units of LENGTH are never shown and both headings are reported.
TEST(CatalogueCheck, AliasesBasisLinesAndSymbols) {
  // The basis line is the last unit whose symbol equals the example symbol, case included, so KG
  // does not serve for kg. A repeated symbol is reported on the line of the later unit, and the
  // message speaks of the basis line when that symbol is the example symbol.
  expectProblems({
      {"an alias of nothing",
       "LENGTH,m\r\nmetre,m,1\r\n///\r\nDISTANCE,km\r\n///\r\n",
       {"4: the heading of category \"DISTANCE\" is followed by \"///\" (an alias), but no earlier "
        "category has its example symbol \"km\": its table is empty"}},
      {"an alias of a later category",
       "DISTANCE,m\r\n///\r\nLENGTH,m\r\nmetre,m,1\r\n///\r\n",
       {"1: the heading of category \"DISTANCE\" is followed by \"///\" (an alias), but no earlier "
        "category has its example symbol \"m\": its table is empty",
        "3: category \"LENGTH\" has the example symbol of category \"DISTANCE\" (line 1): choosing "
        "it shows "
        "the units of \"DISTANCE\", never its own"}},
      {"units that are never shown",
       "SPEED,m/s\r\nmetre per second,m/s,1\r\n///\r\nVELOCITY,m/s\r\nknot,kn,0.514444\r\n///\r\n",
       {"4: category \"VELOCITY\" has the example symbol of category \"SPEED\" (line 1): choosing "
        "it shows "
        "the units of \"SPEED\", never its own"}},
      {"no basis line",
       "MASS,kg\r\ngram,g,0.001\r\ntonne,t,1000\r\n///\r\n",
       {"1: no unit of category \"MASS\" has its example symbol \"kg\": its table has no basis "
        "line and no "
        "arrows"}},
      {"the basis differs in case only",
       "MASS,kg\r\nkilogram,KG,1\r\n///\r\n",
       {"1: no unit of category \"MASS\" has its example symbol \"kg\": its table has no basis "
        "line and no "
        "arrows"}},
      {"one symbol twice",
       "MASS,kg\r\nkilogram,kg,1\r\ngram,g,0.001\r\ngrain,g,0.0000648\r\n///\r\n",
       {"4: the units \"gram\" (line 3) and \"grain\" of category \"MASS\" have the same symbol "
        "\"g\""}},
      {"the example symbol twice",
       "MASS,kg\r\nkilogram,kg,1\r\nkilo,kg,1\r\n///\r\n",
       {"3: the units \"kilogram\" (line 2) and \"kilo\" of category \"MASS\" have the same symbol "
        "\"kg\": the "
        "later one is the basis line"}},
  });
}

// A category of units whose names are runs of 'n' and symbols runs of 'A',
// 'B' and so on, of the lengths given, from line 3 on.
std::string unitLines(const std::vector<std::pair<size_t, size_t>>& lengths) {
  std::string bytes = "LENGTH,m\r\nmetre,m,1\r\n";
  char symbolLetter = 'A';
  for (const auto& [name, symbol] : lengths)
    bytes += std::string(name, 'n') + "," + std::string(symbol, symbolLetter++) + ",1\r\n";
  return bytes + "///\r\n";
}

// A text as the check shows it: in quotes, cut after 64 characters.
std::string quoted(size_t length, char c) {
  return "\"" + std::string(std::min<size_t>(length, 64), c) + (length > 64 ? "...\"" : "\"");
}

// The problem that unitLines reports for one unit on `line`.
std::string unitProblem(int line, size_t name, size_t symbol, size_t total, const std::string& effect) {
  return std::to_string(line) + ": the unit name " + quoted(name, 'n') + " and its symbol " +
         quoted(symbol, static_cast<char>('A' + line - 3)) + " are " + std::to_string(total) +
         " characters together, more than 49: " + effect;
}

TEST(CatalogueCheck, WhatDoesNotFitTheScreens) {
  const std::string name43(43, 'N');
  const std::string name44(44, 'N');
  std::string categories;
  for (int i = 1; i <= 77; ++i) {
    const std::string n = std::to_string(i);
    categories += "C" + n + ",s" + n + "\r\nunit,s" + n + ",1\r\n///\r\n";
  }
  // A table of measures has room for 51 characters of name and symbol together, a table of rates
  // for 49, so 48 + 2 is cut in the second alone. The name gives way first: with 20 + 40 it keeps
  // 51 - 40 = 11 or 49 - 40 = 9 characters. With 4 + 60 it goes entirely and the symbol is cut as
  // well. With 3 + 80, or a two-letter symbol and a total from 72 or 74 on, it is the symbol that
  // is left out.
  expectProblems({
      {"a heading of 45 characters fits, 46 do not",
       name43 + ",mm\r\nmetre,mm,1\r\n///\r\n" + name44 + ",km\r\nkilometre,km,1\r\n///\r\n",
       {"4: the category name \"" + name44 +
        "\" and its example symbol \"km\" are 46 characters together, "
        "more than 45: the table's title runs past column 80"}},
      {"a unit line of 49 characters fits, 50 do not; the symbol goes from 72 (rates) and 74",
       unitLines({{47, 2}, {48, 2}, {50, 2}, {69, 2}, {70, 2}, {71, 2}, {72, 2}}),
       {unitProblem(4, 48, 2, 50,
                    "a table of rates cuts the name to its first 47 characters (a table of "
                    "measures shows both whole)"),
        unitProblem(5, 50, 2, 52,
                    "a table of measures cuts the name to its first 49 characters; a table of "
                    "rates cuts the name to its first 47 characters"),
        unitProblem(6, 69, 2, 71,
                    "a table of measures cuts the name to its first 49 characters; a table of "
                    "rates cuts the name to its first 47 characters"),
        unitProblem(7, 70, 2, 72,
                    "a table of measures cuts the name to its first 49 characters; a table of "
                    "rates cuts the name to its first 51 characters and leaves out the symbol"),
        unitProblem(8, 71, 2, 73,
                    "a table of measures cuts the name to its first 49 characters; a table of "
                    "rates cuts the name to its first 51 characters and leaves out the symbol"),
        unitProblem(9, 72, 2, 74,
                    "a table of measures cuts the name to its first 53 characters and leaves out "
                    "the symbol; a table of rates cuts the name to its first 51 characters and "
                    "leaves out the symbol")}},
      {"long symbols: the name gives way first, then the symbol",
       unitLines({{4, 60}, {3, 80}, {20, 40}}),
       {unitProblem(3, 4, 60, 64,
                    "every table leaves out the name and cuts the symbol to its first 53 "
                    "characters"),
        unitProblem(4, 3, 80, 83, "every table leaves out the symbol"),
        unitProblem(5, 20, 40, 60,
                    "a table of measures cuts the name to its first 11 characters; a table of "
                    "rates cuts the name to its first 9 characters")}},
      {"77 categories",
       categories,
       {"229: more than 76 categories: the loading screen reads the first 76, never the rest of "
        "the file "
        "from here"}},
  });
}

// What the check says a table shows of a name and a symbol is what the
// table's own name field shows, for every length up to past the field's limits.
TEST(CatalogueCheck, TheFitOfAUnitLineIsTheNameFieldsOwn) {
  // Neither prefix holds an 'n' or an 's', so counting these letters in the field tells how much
  // of the name and of the symbol it shows.
  for (const std::string prefix : {"x ", "per "}) {
    for (size_t name = 0; name <= 90; ++name) {
      for (size_t symbol = 0; symbol <= 90; ++symbol) {
        const std::string field =
            nameField(prefix, std::string(name, 'n'), std::string(symbol, 's'));
        // fieldShows is given lengths alone, nameField the texts themselves. A change in what one
        // of them shows that the other does not follow fails here.
        const check::FieldShows shows = check::fieldShows(prefix.size(), name, symbol);
        const auto count = [&field](char c) {
          return static_cast<size_t>(std::count(field.begin(), field.end(), c));
        };
        ASSERT_EQ(std::make_pair(shows.name, shows.symbol), std::make_pair(count('n'), count('s')))
            << "prefix '" << prefix << "', name " << name << ", symbol " << symbol << ": " << field;
      }
    }
  }
}

// A tab is reported inside a value but not at its end, as metre's value shows. The conversion
// skips it, so "1\t5" becomes 15. In the third file the control byte stands in both the example
// symbol and the unit's symbol; the two still match, so no missing basis line is reported.
TEST(CatalogueCheck, ControlBytesQuotesAndTheEndOfTheFile) {
  // A missing closing quote turns several items and their line ends into one text. In the first
  // such file a later quote closes it, and ft and 0.3048 follow as symbol and value, so nothing
  // shifts. A file that ends after a unit's or a category's name is not refused, unlike one that
  // ends where a value should stand. The 9 bytes behind the Ctrl-Z are MASS,kg with its CR LF.
  expectProblems({
      {"a tab in a name",
       "LENGTH,m\r\nme\ttre,m,1\r\n///\r\n",
       {"2: the unit name \"me^Itre\" holds the control byte 9 (shown as ^I)"}},
      {"a tab inside a value, which reads as 15",
       "LENGTH,m\r\nmetre,m,1\t\r\nfoot,ft,1\t5\r\n///\r\n",
       {"3: the value \"1^I5\" of unit \"foot\" holds the control byte 9 (shown as ^I), which the "
        "conversion "
        "skips"}},
      {"a control byte in a symbol",
       "LENGTH,m\x01\r\nmetre,m\x01,1\r\n///\r\n",
       {"1: the example symbol \"m^A\" holds the control byte 1 (shown as ^A)",
        "2: the unit symbol \"m^A\" holds the control byte 1 (shown as ^A)"}},
      {"a closing quote missing",
       "LENGTH,m\r\n\"metre,m,1\r\nfoot\",ft,0.3048\r\nmetre,m,1\r\n///\r\n",
       {"2: the quoted text \"metre,m,1^M^Jfoot\" runs over its line ends on to line 3: is a "
        "closing "
        "quote missing?"}},
      {"a closing quote missing to the end",
       "LENGTH,m\r\nmetre,m,1\r\n\"foot,ft,1\r\n///\r\n",
       {"3: the quoted text \"foot,ft,1^M^J///^M^J\" runs over its line ends on to the end of the "
        "file: "
        "is a closing quote missing?"}},
      {"a Ctrl-Z before the end",
       "LENGTH,m\r\nmetre,m,1\r\n///\r\n\x1aMASS,kg\r\n",
       {"4: a Ctrl-Z byte ends the file here: the loading screen never reads the 9 bytes after "
        "it"}},
      {"no end mark",
       "LENGTH,m\r\nmetre,m,1\r\n",
       {"2: the file ends inside category \"LENGTH\", without its end mark \"///\""}},
      {"the file ends after a unit's name",
       "LENGTH,m\r\nmetre,m,1\r\nfoot\r\n",
       {"3: the file ends after the unit name \"foot\", without the unit's symbol and value"}},
      {"the file ends after a category's name",
       "LENGTH,m\r\nmetre,m,1\r\n///\r\nMASS",
       {"4: the file ends after the category name \"MASS\": it is counted as a category without an "
        "example "
        "symbol"}},
      {"an empty line at the end",
       "LENGTH,m\r\nmetre,m,1\r\n///\r\n\r\n",
       {"4: an empty line at the end of the file is read as one more category, with an empty "
        "name"}},
      {"an end mark that ends the list",
       "LENGTH,m\r\nmetre,m,1\r\n///\r\n///\r\nMASS,kg\r\n",
       {"4: an end mark \"///\" stands where a category's name should: the list shows it as one "
        "more "
        "category, \"///\", and the rest of the file, from line 5, is never read"}},
  });
}

TEST(CatalogueCheck, CountsWhatTheLoadingReads) {
  // The alias DISTANCE counts as a category and the foot with the value 0 as a unit; end marks
  // count as neither.
  const CatalogueCheck check =
      checkCatalogue("LENGTH,m\r\nmetre,m,1\r\nfoot,ft,0\r\n///\r\nDISTANCE,m\r\n///\r\n", "F");
  EXPECT_EQ(check.categories, 2);
  EXPECT_EQ(check.units, 2);
  // The report names the file by its own argument: the bytes were checked as "F" and are reported
  // under dir/my file. The closing line uses the singular for a count of one.
  EXPECT_EQ(checkReport("dir/my file", check),
            "dir/my file:3: the value of unit \"foot\" is 0, not greater than zero: " + ZeroStop +
                "\n2 categories, 2 units, 1 problem\n");
  EXPECT_EQ(checkReport("F", checkCatalogue("A,m\r\nmetre,m,1\r\n///\r\n", "F")),
            "1 category, 1 unit, 0 problems\n");
}

// A shell word in single quotes cannot hold a single quote, so each one is written as '\'': close,
// an escaped quote, open again. The name my 'x' becomes 'my '\''x'\'''.
TEST(CatalogueCheck, TheAdviceNamesTheFileAsAShellWord) {
  const std::vector<CatalogueProblem> problems =
      checkCatalogue("A,m\nmetre,m,1\n///\n", "my 'x'").problems;
  // Guards the index below, since problems[0] of an empty list is undefined.
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].message.find("sed -i 's/\\r*$/\\r/' 'my '\\''x'\\'''"), std::string::npos)
      << problems[0].message;
}

// The catalogues that ship with the program have nothing to report.
TEST(CatalogueCheck, TheShippedCataloguesHaveNoProblems) {
  for (const char* name : {"ZARADUZ", "SCIENCE", "HISTORIC", "TRADE"}) {
    SCOPED_TRACE(name);
    const std::string bytes = test::readFile(test::sourceDir() / "data" / name);
    // An empty file has no problems either, so without this line a failed read could look like a
    // good catalogue in the check for problems.
    ASSERT_FALSE(bytes.empty());
    const CatalogueCheck check = checkCatalogue(bytes, name);
    EXPECT_GT(check.categories, 10);
    EXPECT_GT(check.units, 100);
    EXPECT_TRUE(check.problems.empty()) << checkReport(name, check);
  }
  // ZARADUZ must fill the category limit exactly, so taking a category out of it or raising
  // MaxCategories fails here.
  EXPECT_EQ(checkCatalogue(test::readFile(test::sourceDir() / "data" / "ZARADUZ"), "ZARADUZ").categories,
            MaxCategories);
}

}  // namespace
}  // namespace tovak

namespace tovak {
namespace {

// Scales, reciprocal units and fractions: a well-formed notation is no
// problem; a malformed one, a category of them without its common unit and
// a first showing that overflows are.
TEST(CatalogueCheck, ScalesAndReciprocalUnits) {
  // A malformed notation reads as its leading number: 5/9@1z gives 5, not 5/9, and -100/x gives
  // -100, which also stops the table. With an offset a negative factor is well formed, as in
  // -2/3@-559.725. The file without a common unit does have a basis line, C, but no plain value of
  // 1. In the last file the first showing takes a reading of 0 on the basis line, Celsius; that is
  // 273.15 kelvin, and 273.15 / 1E-39 = 2.7315E41 is beyond single precision.
  expectProblems({
      {"well formed", "T,K\r\nkelvin,K,1\r\nCelsius,C,1@273.15\r\nF,F,5/9@459.67\r\n"
                      "De,De,-2/3@-559.725\r\n///\r\nFUEL,L\r\nL,L,1\r\nkm/L,km/L,100/x\r\n"
                      "third,t,1/3\r\n///\r\n",
       {}},
      {"malformed",
       "T,K\r\nkelvin,K,1\r\nbad,b,1@\r\nworse,w,1/0\r\nneg,n,-100/x\r\nrest,r,5/9@1z\r\n///\r\n",
       {"3: the value \"1@\" of unit \"bad\" holds a malformed notation (an '@' not followed by an "
        "offset (digits, a sign allowed)): it reads only as the proportional value 1",
        "4: the value \"1/0\" of unit \"worse\" holds a malformed notation (a division by zero): "
        "it reads only as the proportional value 1",
        "5: the value \"-100/x\" of unit \"neg\" holds a malformed notation (a factor that is not "
        "greater than zero): it reads only as the proportional value -100, and " + ZeroStop,
        "6: the value \"5/9@1z\" of unit \"rest\" holds a malformed notation (\"z\" after the "
        "notation): it reads only as the proportional value 5"}},
      {"no common unit", "T,C\r\nCelsius,C,1@273.15\r\nF,F,5/9@459.67\r\n///\r\n",
       {"1: category \"T\" holds scales or reciprocal units but no common unit (a plain value of "
        "1), the basis that its tables are computed from"}},
      {"first showing beyond single precision",
       "FUEL,L\r\nL,L,1\r\nbig,b,1E39/x\r\n///\r\nT,C\r\nkelvin,K,1\r\nCelsius,C,1@273.15\r\n"
       "far,f,1E-39@0\r\n///\r\n",
       {"3: the value \"1E39/x\" of unit \"big\" is so far that the table of \"FUEL\" as first "
        "shown (for one common unit) overflows at its line 2: the amount 1e+39 is beyond single "
        "precision" + OverflowShown,
        "8: the value \"1E-39@0\" of unit \"far\" is so far that the table of \"T\" as first shown "
        "(for a reading of 0 on its basis line) overflows at its line 3: the amount "
        "2.7315e+41 is beyond single precision" + OverflowShown}},
  });
}

}  // namespace
}  // namespace tovak
