// The script commands over scales and reciprocal units of the standard
// catalogue: the answers people ask for in every format, and the refusals
// (rates of readings, readings below absolute zero, zero of a reciprocal
// unit) with their status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "script/command_line.h"
#include "script/commands.h"
#include "support/test_support.h"

namespace tovak::test {
namespace {

// Checks the table command from end to end: a list of words is parsed, run against the catalogue
// file in the source tree, and judged by its status, standard output and standard error. Two tests
// walk a table of cases through one shared helper, comparing all three results; the third runs a
// single command over every category. No state passes from one run to the next, so cases can be
// added or reordered freely.
const std::string Catalogue = (std::filesystem::path(TOVAK_SOURCE_DIR) / "data" / "ZARADUZ").string();

// Takes the words by value: the insertion below changes a copy, and the const case tables stay as
// written.
ScriptResult run(std::vector<std::string> words) {
  words.insert(words.begin(), {"--catalogue", Catalogue});
  const CommandLine command = parseWords(std::move(words));
  // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void. After
  // a parse error the command therefore still runs, and its result is compared too.
  EXPECT_EQ(command.error, "");
  // The directory list can stay empty because the catalogue is named by its full path in the
  // words.
  return runTableCommand(command, {});
}

struct Case {
  std::vector<std::string> words;
  int status;
  std::string out;  // exactly, or the text that the output must hold (`within`)
  std::string err;
  // Loosens one stream only: `out` in the test of answers, `err` in the test of refusals. The
  // other stream and the status are still compared exactly.
  bool within = false;
};

TEST(ScalesAndReciprocalsScript, AnswersInEveryFormat) {
  const Case cases[] = {
      {{"--unit", "°F", "--amount", "98.6", "--to", "°C", "--format", "value"}, 0, "37\n", ""},
      {{"--unit", "°F", "--amount", "98.6", "--to", "°C", "--format", "value", "--precision", "double"},
       0, "37\n", ""},
      {{"--unit", "°C", "--amount", "-40", "--to", "°F", "--format", "value"}, 0, "-40\n", ""},
      {{"--unit", "K", "--amount", "0", "--table", "°C", "--to", "°C", "--format", "value"}, 0,
       "-273.15\n", ""},
      {{"--unit", "mpg (US)", "--amount", "30", "--to", "L/100 km", "--format", "value", "--precision",
        "single"},
       0, "7.840486\n", ""},
      {{"--unit", "mpg (US)", "--amount", "30", "--to", "L/100 km", "--format", "value"}, 0,
       "7.840486111111111\n", ""},
      {{"--unit", "mpg (US)", "--amount", "30", "--to", "L/100 km", "--format", "value", "--precision",
        "double"},
       0, "7.840486111111111\n", ""},
      {{"--unit", "km/L", "--amount", "12.5", "--to", "L/100 km", "--to", "mpg (US)", "--format", "csv",
        "--precision", "single"},
       0,
       "line,amount,name,symbol,basis,per\r\n1,8,litre per 100 kilometres,L/100 km,0,0\r\n"
       "3,29.401823,mile per gallon (US),mpg (US),0,0\r\n",
       ""},
      {{"--unit", "km/L", "--amount", "12.5", "--to", "L/100 km", "--to", "mpg (US)", "--format", "csv"}, 0,
       "line,amount,name,symbol,basis,per\r\n1,8,litre per 100 kilometres,L/100 km,0,0\r\n"
       "3,29.401822916666667,mile per gallon (US),mpg (US),0,0\r\n",
       ""},
      {{"--unit", "°F", "--amount", "-40", "--to", "°C", "--to", "K", "--format", "tsv"}, 0,
       "line\tamount\tname\tsymbol\tbasis\tper\n2\t-40\tdegree Celsius\t°C\t0\t0\n1\t233.15\tkelvin\tK\t0\t0\n",
       ""},
      {{"--unit", "°F", "--amount", "-40", "--to", "°C", "--format", "json"}, 0,
       "\"amount\": -40,\n      \"name\": \"degree Celsius\",\n      \"symbol\": \"°C\",\n      \"basis\": "
       "false,\n      \"per\": false,\n      \"kind\": \"scale\"\n",
       "", true},
      {{"--unit", "°F", "--amount", "-40", "--to", "°C"}, 0,
       "|  2 :    -40.000000 x degree Celsius.....................................°C :\n", "", true},
      // The first showing of readings: 0 on the example unit's line.
      {{"--table", "°C", "--format", "csv", "--to", "K", "--to", "°C", "--to", "°F"}, 0,
       "line,amount,name,symbol,basis,per\r\n1,273.15,kelvin,K,0,0\r\n2,0,degree Celsius,°C,1,0\r\n"
       "3,32,degree Fahrenheit,°F,0,0\r\n",
       ""},
      // Rates of fuel use: a reciprocal line has none (an empty field, null).
      {{"--table", "L/100 km", "--rates", "--amount", "8", "--to", "L/100 km", "--to", "km/L", "--format",
        "csv"},
       0, "line,amount,name,symbol,basis,per\r\n1,8,litre per 100 kilometres,L/100 km,1,1\r\n"
          "2,,kilometre per litre,km/L,0,1\r\n",
       ""},
      {{"--table", "L/100 km", "--rates", "--to", "km/L"}, 0,
       "|  2 :       no rate per kilometre per litre", "", true},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& word : c.words) words += word + " ";
    // Names the command in any failure of this pass; without it a failed comparison would not tell
    // which case it came from.
    SCOPED_TRACE(words);
    const ScriptResult result = run(c.words);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    if (c.within) {
      // Prints the whole output on failure, since the comparison itself shows only positions.
      EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    } else {
      EXPECT_EQ(result.out, c.out);
    }
  }
}

// Status 2 goes with --rates where no rate exists, status 4 with an amount that has no conversion,
// such as -300 °C, which lies under -273.15.
TEST(ScalesAndReciprocalsScript, RefusesWhatTheDialogAsksAgain) {
  const Case cases[] = {
      {{"--table", "°C", "--rates"}, 2, "",
       "tovak: --rates: the table of TEMPERATURE READING (THERMOMETER) holds readings on a scale, which "
       "have no rates\n"},
      // (The degree sign is written as \xNN outside a UTF-8 locale.)
      {{"--unit", "°C", "--amount", "-300", "--to", "K", "--format", "value"}, 4, "",
       "C is below absolute zero, which is -273.15 ", true},
      {{"--unit", "K", "--table", "°C", "--amount", "-1", "--format", "value"}, 4, "",
       "tovak: -1 K is below absolute zero, which is 0 K\n"},
      {{"--unit", "km/L", "--amount", "0", "--format", "value"}, 4, "",
       "tovak: 0 km/L cannot be converted: km/L is read the other way round, and no amount is 0 of it\n"},
      {{"--unit", "km/L", "--rates", "--format", "value"}, 2, "",
       "tovak: --rates: km/L is read the other way round and has no rate; base the table on another line\n"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& word : c.words) words += word + " ";
    SCOPED_TRACE(words);
    const ScriptResult result = run(c.words);
    EXPECT_EQ(result.status, c.status);
    // Every case here expects an empty string, so a refusal that also writes part of a table
    // fails.
    EXPECT_EQ(result.out, c.out);
    // The fragment starts after one degree sign and stops before the next, so it matches however
    // the locale writes that sign.
    if (c.within) {
      EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.err, c.err);
    }
  }
}

// Asked for alone, the °C table with --rates is refused with status 2; within "all" it is skipped
// and the run still succeeds.
TEST(ScalesAndReciprocalsScript, EveryTableOfRatesLeavesOutTheReadings) {
  const ScriptResult all = run({"--table", "all", "--rates", "--format", "csv"});
  EXPECT_EQ(all.status, 0) << all.err;
  // The closing comma matters: without it the text would also match "degree Celsius (difference)",
  // which must be present.
  EXPECT_EQ(all.out.find(",degree Celsius,"), std::string::npos);
  // Guards the check above, which an empty output would pass as well.
  EXPECT_NE(all.out.find(",degree Celsius (difference),"), std::string::npos);
}

}  // namespace
}  // namespace tovak::test
