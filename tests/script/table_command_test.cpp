// --list, --table, --unit and --find: every format, mode and precision over a
// small catalogue and the standard one, the category found by number, name
// and example symbol, units found by symbol and name, every error status,
// and the code page 437 text against the disk copy that the table screen
// writes for its first showing and after the new-table dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_open.h"
#include "errors/error_codes.h"
#include "script/batch_reader.h"
#include "script/command_line.h"
#include "script/commands.h"
#include "script/table_formats.h"
#include "table/new_table_dialog.h"
#include "table/table_fixture.h"
#include "table/table_lines.h"
#include "text/cp437.h"

namespace tovak::test {
namespace {

const std::filesystem::path StandardCatalogue = std::filesystem::path(TOVAK_SOURCE_DIR) / "data" / "ZARADUZ";

// A small catalogue: a comma and a double quote inside names, a code page 437
// symbol, a category whose name begins another's, an alias, a category
// without its example unit, a zero value, a category without units, and one
// whose example unit is not its common unit, with symbols that differ only
// in case and a value whose rates overflow single precision.
const std::string SmallCatalogue =
    "LENGTH !!,m\r\n"
    "metre,m,1\r\n"
    "foot,ft,0.3048\r\n"
    "inch,in,0.0254\r\n"
    "\"mile (international, statute)\",mi,1609.344\r\n"
    "micrometre,\xE6m,1E-6\r\n"
    "///\r\n"
    "MASS !!,kg\r\n"
    "gram,g,0.001\r\n"
    "kilogram,kg,1\r\n"
    "///\r\n"
    "MASS FLOW,kg/s\r\n"
    "kilogram per second,kg/s,1\r\n"
    "///\r\n"
    "WEIGHT,kg\r\n"
    "///\r\n"
    "NO EXAMPLE,zz\r\n"
    "the \"one\",o,1\r\n"
    "two,t,2\r\n"
    "///\r\n"
    "BROKEN,b\r\n"
    "b,b,1\r\n"
    "zero,z,0\r\n"
    "///\r\n"
    "EMPTY,e\r\n"
    "///\r\n"
    "TIME,min\r\n"
    "second,s,1\r\n"
    "minute,min,60\r\n"
    "Minute of arc,MIN,1E40\r\n"
    "milli,ms,1E-3\r\n"
    "mega second,Ms,1E6\r\n"
    "///\r\n";

using test::parseWords;

const std::string Dashes(78, '-');
const std::string Heading = " line       amount      unit name                                  symbol";

// The header rows of a disk printout, LF line ends.
std::string textHead(const std::string& title, bool rates) {
  return " \n \nA table of units for: " + title + "\n \n" +
         (rates ? "These are equivalent as  RATES  (each has  'per' )! :" : "These are EQUIVALENT MEASURES:") +
         "\n \n" + Heading + "\n" + Dashes + "\n";
}

class TableCommand : public ::testing::Test {
 protected:
  TempDir dir;
  std::string small = dir.write("small.cat", SmallCatalogue).string();

  ScriptResult run(std::vector<std::string> words, std::vector<std::filesystem::path> dirs = {}) {
    const CommandLine command = parseWords(std::move(words));
    EXPECT_EQ(command.error, "");
    return runTableCommand(command, dirs);
  }
  ScriptResult runSmall(std::vector<std::string> words) {
    words.insert(words.begin(), {"--catalogue", small});
    return run(std::move(words));
  }
};

TEST_F(TableCommand, OutputsOfTheSmallCatalogue) {
  struct Case {
    std::vector<std::string> words;
    std::string out;
  };
  const Case cases[] = {
      {{"--list"},
       " 1 LENGTH !! [m]\n 2 MASS !! [kg]\n 3 MASS FLOW [kg/s]\n 4 WEIGHT [kg]\n"
       " 5 NO EXAMPLE [zz]\n 6 BROKEN [b]\n 7 EMPTY [e]\n 8 TIME [min]\n"},
      {{"--list", "--format", "csv"},
       "number,name,symbol\r\n1,LENGTH !!,m\r\n2,MASS !!,kg\r\n3,MASS FLOW,kg/s\r\n4,WEIGHT,kg\r\n"
       "5,NO EXAMPLE,zz\r\n6,BROKEN,b\r\n7,EMPTY,e\r\n8,TIME,min\r\n"},
      {{"--list", "--format", "TSV"},
       "number\tname\tsymbol\n1\tLENGTH !!\tm\n2\tMASS !!\tkg\n3\tMASS FLOW\tkg/s\n4\tWEIGHT\tkg\n"
       "5\tNO EXAMPLE\tzz\n6\tBROKEN\tb\n7\tEMPTY\te\n8\tTIME\tmin\n"},
      // Line 3 reads 12 inches; the CSV amounts are the shortest decimals
      // of the single-precision values, the names carry no "x".
      {{"--table", "length", "--line", "3", "--amount", "12", "--format", "csv", "--precision", "single"},
       "line,amount,name,symbol,basis,per\r\n"
       "1,0.3048,metre,m,0,0\r\n"
       "2,1,foot,ft,0,0\r\n"
       "3,12,inch,in,1,0\r\n"
       "4,0.00018939393,\"mile (international, statute)\",mi,0,0\r\n"
       "5,304800,micrometre,\xC2\xB5m,0,0\r\n"},
      {{"--table", "1", "--rates", "--line", "4", "--amount", "2.5", "--format", "csv", "--precision", "single"},
       "line,amount,name,symbol,basis,per\r\n"
       "1,0.001553428,metre,m,0,1\r\n"
       "2,0.00047348486,foot,ft,0,1\r\n"
       "3,3.945707e-05,inch,in,0,1\r\n"
       "4,2.5,\"mile (international, statute)\",mi,1,1\r\n"
       "5,1.5534279e-09,micrometre,\xC2\xB5m,0,1\r\n"},
      // The default line is the example unit's; the text is the printout's
      // rows in UTF-8 with its name field and marks.
      {{"--table", "LENGTH !!"},
       textHead("LENGTH !!  [e.g., m]...", false) +
           ">  1 :      1.000000 x metre" + std::string(47, '.') + "m <\n"
           "|  2 :      3.280840 x foot" + std::string(47, '.') + "ft :\n"
           "|  3 :     39.370079 x inch" + std::string(47, '.') + "in :\n"
           "|  4 :      0.000621 x mile (international, statute)" + std::string(22, '.') + "mi :\n"
           "|  5 : 1.000000E+006 x micrometre" + std::string(41, '.') + "\xC2\xB5m :\n" + Dashes + "\n"},
      {{"--table", "length", "--rates", "--amount", "3"},
       textHead("LENGTH !!  [e.g., m]...", true) +
           ">  1 :      3.000000 per metre" + std::string(45, '.') + "m <\n"
           "|  2 :      0.914400 per foot" + std::string(45, '.') + "ft :\n"
           "|  3 :      0.076200 per inch" + std::string(45, '.') + "in :\n"
           "|  4 :   4828.032227 per mile (international, statute)" + std::string(20, '.') + "mi :\n"
           "|  5 : 3.000000E-006 per micrometre" + std::string(39, '.') + "\xC2\xB5m :\n" + Dashes + "\n"},
      // An alias: its own name and symbol in the title, MASS's units; by
      // number and by name alike. Its default line is kilogram, line 2.
      {{"--table", "4", "--format", "json", "--precision", "single"},
       "{\n  \"number\": 4,\n  \"category\": \"WEIGHT\",\n  \"symbol\": \"kg\",\n  \"mode\": \"measures\",\n"
       "  \"precision\": \"single\",\n  \"line\": 2,\n  \"amount\": 1,\n  \"lines\": [\n"
       "    {\n      \"line\": 1,\n      \"amount\": 1000,\n      \"name\": \"gram\",\n      \"symbol\": \"g\",\n"
       "      \"basis\": false,\n      \"per\": false\n    },\n"
       "    {\n      \"line\": 2,\n      \"amount\": 1,\n      \"name\": \"kilogram\",\n      \"symbol\": \"kg\",\n"
       "      \"basis\": true,\n      \"per\": false\n    }\n  ]\n}\n"},
      {{"--table", "Wei", "--format", "csv"},
       "line,amount,name,symbol,basis,per\r\n1,1000,gram,g,0,0\r\n2,1,kilogram,kg,1,0\r\n"},
      // "MASS" is MASS !! exactly, though it also begins MASS FLOW.
      {{"--table", "mass", "--format", "csv", "--line", "1", "--amount", "250"},
       "line,amount,name,symbol,basis,per\r\n1,250,gram,g,1,0\r\n2,0.25,kilogram,kg,0,0\r\n"},
      // Without its example unit the table is as first shown: basis total 1,
      // no line marked, and JSON says so with nulls.
      {{"--table", "no ex", "--format", "csv"},
       "line,amount,name,symbol,basis,per\r\n1,1,\"the \"\"one\"\"\",o,0,0\r\n2,0.5,two,t,0,0\r\n"},
      {{"--table", "NO EXAMPLE", "--line", "2", "--amount", "3", "--format", "csv"},
       "line,amount,name,symbol,basis,per\r\n1,6,\"the \"\"one\"\"\",o,0,0\r\n2,3,two,t,1,0\r\n"},
      {{"--table", "7"}, textHead("EMPTY  [e.g., e]...", false) + Dashes + "\n"},
      {{"--table", "7", "--format", "csv"}, "line,amount,name,symbol,basis,per\r\n"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += w + " ";
    SCOPED_TRACE(words);
    const ScriptResult result = runSmall(c.words);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.out);
  }
}

TEST_F(TableCommand, JsonWithoutABasisLineAndWithEscapes) {
  const ScriptResult result = runSmall({"--table", "5", "--format", "json", "--rates", "--precision", "single"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\"mode\": \"rates\",\n  \"precision\": \"single\",\n  \"line\": null,\n  \"amount\": null,"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\"name\": \"the \\\"one\\\"\""), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\"amount\": 2,"), std::string::npos) << result.out;
}

TEST_F(TableCommand, EveryErrorHasItsStatusOneLineAndNoOutput) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string err;  // the whole line on standard error
  };
  const Case cases[] = {
      {{"--table", "M"}, 2,
       "tovak: 'M' begins several category names: 2 MASS !!, 3 MASS FLOW; give more of the name or the number\n"},
      {{"--table", "LENGHT"}, 2, "tovak: no category name begins with 'LENGHT' (tovak --list shows them)\n"},
      {{"--table", "flow"}, 2, "tovak: no category name begins with 'flow'; names that hold it: 3 MASS FLOW\n"},
      {{"--table", "9"}, 2, "tovak: no category 9: the categories are numbered 1 to 8\n"},
      {{"--table", "0"}, 2, "tovak: no category 0: the categories are numbered 1 to 8\n"},
      {{"--table", ""}, 2, "tovak: an empty category name\n"},
      // Control characters typed come back as \xNN: the message stays one line.
      {{"--table", "a\tb\n\x1b[2J"}, 2,
       "tovak: no category name begins with 'a\\x09b\\x0a\\x1b[2J' (tovak --list shows them)\n"},
      {{"--table", "1", "--line", "6"}, 2,
       "tovak: line 6 is outside the table of LENGTH !!: its lines are 1 to 5\n"},
      {{"--table", "1", "--line", "0"}, 2,
       "tovak: line 0 is outside the table of LENGTH !!: its lines are 1 to 5\n"},
      {{"--table", "1", "--line", "99999999999"}, 2,
       "tovak: line 99999999999 is outside the table of LENGTH !!: its lines are 1 to 5\n"},
      {{"--table", "EMPTY", "--line", "1"}, 2, "tovak: line 1 is outside the table of EMPTY: it has no lines\n"},
      {{"--table", "1", "--line", "2.5"}, 2, "tovak: --line takes a whole number, not '2.5'\n"},
      {{"--table", "1", "--line", "-1"}, 2, "tovak: --line takes a whole number, not '-1'\n"},
      {{"--table", "1", "--amount", "12abc"}, 2, "tovak: --amount takes a number, not '12abc'\n"},
      {{"--table", "1", "--amount", "nan"}, 2, "tovak: --amount takes a number, not 'nan'\n"},
      // Zero and negative amounts are tables too (see AnyFiniteAmountOfProportionalUnits); an
      // amount below the range of the precision is an underflow.
      {{"--table", "1", "--amount", "1e-39", "--format", "csv", "--precision", "single"}, 4,
       "tovak: the amount 1e-39 is below the range of single precision (an underflow)\n"},
      {{"--table", "1", "--amount", "-1e-39"}, 4,
       "tovak: the amount -1e-39 is below the range of single precision (an underflow)\n"},
      {{"--table", "1", "--amount", "1e-308", "--format", "json"}, 4,
       "tovak: the amount 1e-308 is below the range of a double (an underflow)\n"},
      {{"--table", "1", "--amount", "1D-400", "--format", "value"}, 4,
       "tovak: the amount 1D-400 is below the range of a double (an underflow)\n"},
      {{"--table", "NO EXAMPLE", "--amount", "2"}, 2,
       "tovak: the table of NO EXAMPLE has no line of its example unit: name the line with --line or --unit\n"},
      {{"--table", "BROKEN"}, 4,
       "tovak: zero value in data: line 2 of the table of BROKEN cannot be computed\n"},
      {{"--table", "BROKEN", "--line", "2", "--format", "csv"}, 4,
       "tovak: zero value in data: line 1 of the table of BROKEN cannot be computed\n"},
      {{"--table", "BROKEN", "--line", "2", "--rates"}, 4,
       "tovak: the table of BROKEN cannot be computed: Division by zero (error 11) computing the new table of rates\n"},
      {{"--table", "1", "--amount", "1E39"}, 4,
       "tovak: the table of LENGTH !! cannot be computed: Overflow (error 6) for the amount 1E39\n"},
      {{"--table", "1", "--amount", "1D400"}, 4,
       "tovak: the table of LENGTH !! cannot be computed: Overflow (error 6) for the amount 1D400\n"},
      // The text format is the printout, which an amount beyond single
      // precision stops as it stops the screen.
      {{"--table", "1", "--amount", "1E33"}, 4,
       "tovak: the table of LENGTH !! cannot be computed: Overflow (error 6) while showing line 5 of the table\n"},
      {{"--table", "1", "--amount", "1E39", "--format", "csv", "--precision", "single"}, 4,
       "tovak: the table of LENGTH !! cannot be computed: Overflow (error 6) for the amount 1E39\n"},
      {{"--table", "1", "--amount", "1E309", "--precision", "double", "--format", "csv"}, 4,
       "tovak: the table of LENGTH !! cannot be computed: Overflow (error 6) for the amount 1E309\n"},
      {{"--table", "1", "--line", " 2x"}, 2, "tovak: --line takes a whole number, not ' 2x'\n"},
      {{"--table", "time", "--unit", "m"}, 2,
       "tovak: 'm' names several units of TIME: 2 minute [min], 3 Minute of arc [MIN], 4 milli [ms], "
       "5 mega second [Ms]; give the symbol, more of the name, or --line\n"},
      // A symbol in another case is never taken: the case carries its meaning.
      {{"--unit", "FT", "--to", "m", "--format", "value"}, 2, "tovak: 'FT' is no symbol; did you mean ft (foot)?\n"},
      {{"--table", "time", "--unit", "hour"}, 2,
       "tovak: no unit of TIME is named 'hour' or has it as its symbol (tovak --find shows where a unit is)\n"},
      {{"--unit", "furlong"}, 2,
       "tovak: no unit is named 'furlong' or has it as its symbol (tovak --find shows the units that hold a text)\n"},
      {{"--table", "time", "--to", "s", "--to", "hour"}, 2,
       "tovak: --to: no unit of TIME is named 'hour' or has it as its symbol (tovak --find shows where a unit is)\n"},
      {{"--unit", "the", "--table", "EMPTY"}, 2,
       "tovak: no unit of EMPTY is named 'the' or has it as its symbol (tovak --find shows where a unit is)\n"},
      {{"--find", "xyz"}, 1, "tovak: no unit's name or symbol holds 'xyz'\n"},
      {{"--find", ""}, 2, "tovak: --find needs a text to look for\n"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += w + " ";
    SCOPED_TRACE(words);
    const ScriptResult result = runSmall(c.words);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(TableCommand, CatalogueThatCannotBeLoadedIsStatusThree) {
  struct Case {
    std::string name;
    std::string message;
  };
  const std::string cut = dir.write("cut.cat", "LENGTH,m\r\nmetre,m").string();
  const std::string huge = dir.write("huge.cat", "LENGTH,m\r\nbig,b,1E400\r\n///\r\n").string();
  std::string units = "LENGTH,u\r\n";
  for (int i = 0; i < 1200; ++i) units += "unit,u,1\r\n";
  const std::string many = dir.write("many.cat", units + "///\r\n").string();
  const std::filesystem::path large = dir.write("large.cat", "LENGTH,m\r\nmetre,m,1\r\n///\r\n");
  std::filesystem::resize_file(large, MaxCatalogueFileBytes + 1);
  // The reader's refusals give the cause that --check gives, with its line.
  const Case cases[] = {
      {(dir.path() / "missing.cat").string(), "File not found (error 53)"},
      {cut, "line 2: the file ends where the value of unit \"metre\" should stand"},
      {huge, "line 2: the value \"1E400\" of unit \"big\" is beyond the range of a double"},
      {many, "line 1201: more than 1199 units and end marks, all that the unit table holds"},
      {large.string(), "the file is larger than the 16777216 bytes (16 MiB) that a catalogue may have"},
      {dir.path().string(), "Path/File access error (error 75)"},
      // A name from the shell is a path as given: no typed-name rules.
      {"bad:name", "File not found (error 53)"},
  };
  for (const Case& c : cases) {
    for (const char* action : {"--list", "--table"}) {
      SCOPED_TRACE(c.name + " " + action);
      std::vector<std::string> words = {"--catalogue", c.name, action};
      if (std::string(action) == "--table") words.push_back("1");
      const ScriptResult result = run(words);
      EXPECT_EQ(result.status, 3);
      EXPECT_EQ(result.err, "tovak: cannot load the catalogue '" + c.name + "': " + c.message + "\n");
      EXPECT_EQ(result.out, "");
    }
  }
}

TEST_F(TableCommand, StandardCatalogueIsFoundAsTheLoadingScreenFindsIt) {
  WorkDir empty;  // no ZARADUZ in the current directory
  const ScriptResult found = run({"--list", "--format", "csv"}, {StandardCatalogue.parent_path()});
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_TRUE(found.out.starts_with("number,name,symbol\r\n1,LENGTH !!,m\r\n")) << found.out;
  const ScriptResult missing = run({"--list"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err, "tovak: cannot load the catalogue 'ZARADUZ': File not found (error 53)\n");
}

// The standard catalogue, loaded once.
UnitCatalogue& standardCatalogue() {
  static const auto catalogue = [] {
    auto loaded = std::make_unique<UnitCatalogue>();
    CatalogueFile file;
    openCatalogue(file, StandardCatalogue.string(), {});
    loadCatalogue(file, *loaded, [] {});
    return loaded;
  }();
  return *catalogue;
}

// The line of the unit named `name` in category `chosen`, 0 when none is.
int lineOf(UnitCatalogue& catalogue, int16_t chosen, const std::string& name) {
  TableState table;
  locateCategory(catalogue, table, resolveCategory(catalogue, chosen));
  for (int index = table.firstIndex + 1; index < table.endIndex; ++index) {
    if (catalogue.unit(index).name == name) return index - table.firstIndex;
  }
  return 0;
}

TEST_F(TableCommand, TwelveInchesInTheStandardCatalogue) {
  const std::string path = StandardCatalogue.string();
  const int inch = lineOf(standardCatalogue(), 1, "inch");
  const int foot = lineOf(standardCatalogue(), 1, "foot (international)");
  ASSERT_GT(inch, 0);
  ASSERT_GT(foot, 0);
  const std::string line = std::to_string(inch);
  const ScriptResult text = run({"--catalogue", path, "--table", "LENGTH", "--line", line, "--amount", "12"});
  ASSERT_EQ(text.status, 0) << text.err;
  auto number = [](int n) { return (n < 10 ? " " : "") + std::to_string(n); };
  EXPECT_NE(text.out.find("\n> " + number(inch) + " :     12.000000 x inch" + std::string(47, '.') + "in <\n"),
            std::string::npos);
  EXPECT_NE(text.out.find("\n| " + number(foot) + " :      1.000000 x foot (international)"), std::string::npos);
  EXPECT_NE(text.out.find("\n|  1 :      0.304800 x metre"), std::string::npos);
  const ScriptResult csv =
      run({"--catalogue", path, "--table", "1", "--line", line, "--amount", "12", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find("\r\n1,0.3048,metre,m,0,0\r\n"), std::string::npos);
  EXPECT_NE(csv.out.find("\r\n" + line + ",12,inch,in,1,0\r\n"), std::string::npos);
  EXPECT_NE(csv.out.find("\r\n" + std::to_string(foot) + ",1,foot (international),ft,0,0\r\n"),
            std::string::npos);
}

// The table screen after the new-table dialog typed `keys`, with the channel
// on a disk file: the bytes of that file, or nothing when the showing ends in
// the overflow of an amount (error 6).
std::optional<std::string> screenPrintout(const UnitCatalogue& catalogue, int16_t chosen,
                                          const std::string& keys, const std::filesystem::path& file) {
  TableRun run(keys);
  run.session.catalogue = catalogue;
  run.locate(chosen);
  run.console.setPrintWindow(2, 24);
  run.console.moveCursor(24, 1);
  if (!keys.empty()) runNewTableDialog(run.session);
  run.session.channel.channelName = file.string();
  run.session.channel.open();
  run.session.table.lineIndex = run.session.table.firstIndex;
  showTableHead(run.session);
  try {
    while (showTableLines(run.session) == ShowResult::PageFull) {
    }
  } catch (const TovakError& error) {
    if (error.code() == ErrorCode::Overflow) return std::nullopt;
    throw;
  }
  return readFile(file);
}

TEST_F(TableCommand, Cp437TextIsTheDiskCopyOfTheTableScreen) {
  UnitCatalogue& catalogue = standardCatalogue();
  const std::filesystem::path copy = dir.path() / "copy.txt";
  // Every category as the screen first shows it, and in rates as the dialog
  // leaves it for its example line (whose value is 1 in every category),
  // amount 1.
  for (int16_t p = 1; p <= catalogue.categoryCount; ++p) {
    TableState located;
    located.chosenNumber = p;
    locateCategory(catalogue, located, resolveCategory(catalogue, p));
    for (const bool rates : {false, true}) {
      SCOPED_TRACE(catalogue.category(p).name + (rates ? " rates" : ""));
      // Readings on a scale have no rates: both faces refuse them (below).
      if (rates && located.readings) continue;
      const std::string keys = rates ? std::to_string(located.basisLine) + "{ENTER}{ENTER}2" : "";
      std::vector<std::string> words = {"--catalogue", StandardCatalogue.string(), "--table", std::to_string(p)};
      if (rates) words.push_back("--rates");
      std::vector<std::string> cp437Words = words;
      cp437Words.insert(cp437Words.end(), {"--encoding", "cp437"});
      const ScriptResult result = run(cp437Words);
      ASSERT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(result.out, screenPrintout(catalogue, p, keys, copy).value_or("(overflow)"));
      // The default encoding is the same rows in UTF-8 with LF.
      std::string utf8;
      for (size_t at = 0; at < result.out.size();) {
        const size_t end = result.out.find("\r\n", at);
        utf8 += cp437StringToUtf8(result.out.substr(at, end - at)) + "\n";
        at = end + 2;
      }
      EXPECT_EQ(run(words).out, utf8);
    }
  }
  // Chosen lines and amounts, measures and rates; where the screen's showing
  // overflows, the command fails with status 4 and writes nothing.
  struct Case {
    int16_t category;
    const char* line;
    const char* amount;
    bool rates;
  };
  const std::string inch = std::to_string(lineOf(catalogue, 1, "inch"));
  const Case cases[] = {{1, inch.c_str(), "12", false}, {1, "20", "0.25", true}, {7, "3", "12", false},
                        {5, "2", "1E-7", true}, {4, "9", "12345.678", false},
                        {1, "1", "1E30", false}};  // a nanometre's line then overflows
  int overflows = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + " line " + c.line + " amount " + c.amount);
    std::vector<std::string> words = {"--catalogue", StandardCatalogue.string(), "--table",
                                      std::to_string(c.category), "--line", c.line, "--amount",
                                      c.amount, "--encoding", "cp437"};
    if (c.rates) words.push_back("--rates");
    const ScriptResult result = run(words);
    const std::string keys = std::string(c.line) + "{ENTER}" + c.amount + "{ENTER}" + (c.rates ? "2" : "1");
    const std::optional<std::string> printout = screenPrintout(catalogue, c.category, keys, copy);
    EXPECT_EQ(result.status, printout ? 0 : 4) << result.err;
    EXPECT_EQ(result.out, printout.value_or(""));
    overflows += printout ? 0 : 1;
  }
  EXPECT_GE(overflows, 1) << "no case compared the overflow";
}

// The catalogue of a file, loaded as the commands load it.
std::unique_ptr<UnitCatalogue> loadedFile(const std::string& path) {
  auto loaded = std::make_unique<UnitCatalogue>();
  CatalogueFile file;
  openCatalogue(file, path, {});
  loadCatalogue(file, *loaded, [] {});
  return loaded;
}

// The words of a case, for its trace.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += "'" + w + "' ";
  return text;
}

TEST_F(TableCommand, TheDefaultIsTheScreensFirstShowing) {
  // TIME's example unit is the minute, 60 of its common unit: the first
  // showing has the basis total 1, so the minute's line reads 1/60.
  const auto catalogue = loadedFile(small);
  const std::filesystem::path copy = dir.path() / "copy.txt";
  const ScriptResult text = runSmall({"--table", "TIME", "--encoding", "cp437"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, screenPrintout(*catalogue, 8, "", copy).value_or("(overflow)"));
  EXPECT_NE(text.out.find(">  2 :      0.016667 x minute"), std::string::npos) << text.out;
  const ScriptResult csv = runSmall({"--table", "TIME", "--format", "csv", "--precision", "single"});
  EXPECT_EQ(csv.out, "line,amount,name,symbol,basis,per\r\n1,1,second,s,0,0\r\n2,0.016666668,minute,min,1,0\r\n"
                     "3,,Minute of arc,MIN,0,0\r\n4,1000,milli,ms,0,0\r\n5,1e-06,mega second,Ms,0,0\r\n");
  // 1e-40 is below the normal range of single precision, where digits are
  // lost: no amount, as for an overflow; double holds it.
  EXPECT_NE(runSmall({"--table", "TIME", "--format", "csv"}).out.find("\r\n3,1e-40,Minute of arc,"), std::string::npos);
  // An amount alone fits the example unit's line, as the dialog does.
  const ScriptResult fitted = runSmall({"--table", "TIME", "--amount", "2", "--to", "s", "--format", "value"});
  EXPECT_EQ(fitted.out, "120\n");
}

TEST_F(TableCommand, UnitsAndRowsByName) {
  struct Case {
    std::vector<std::string> words;
    std::string out;
    std::string err = "";  // a unit taken by the beginning of its name is said so
  };
  const Case cases[] = {
      // A symbol as it stands; LENGTH is the first category that holds it.
      // In another case it is refused (see the errors): FT is no symbol.
      {{"--unit", "ft", "--amount", "12", "--to", "in", "--format", "value"}, "144\n"},
      {{"--unit", "\xC2\xB5m", "--to", "m", "--format", "value"}, "1e-06\n"},
      // min and MIN are two units; MIN in any case would be both.
      {{"--table", "time", "--unit", "min", "--to", "s", "--format", "value"}, "60\n"},
      {{"--table", "8", "--unit", "Ms", "--to", "ms", "--format", "value"}, "1e+09\n"},
      // A name as it stands in any case before a name's beginning: kilogram
      // is MASS's, though "kilogram per second" begins with it.
      {{"--unit", "KILOGRAM", "--to", "g", "--format", "value"}, "1000\n"},
      {{"--unit", "kilogram p", "--amount", "2", "--to", "kg/s", "--format", "value"}, "2\n",
       "tovak: 'kilogram p' taken as kilogram per second [kg/s]\n"},
      {{"--table", "time", "--unit", "minute of", "--to", "minute", "--format", "value", "--precision", "single"},
       "1.6666666e+38\n", "tovak: 'minute of' taken as Minute of arc [MIN]\n"},
      // The first category in chooser order: MASS, not its alias WEIGHT.
      {{"--unit", "kg", "--to", "kg", "--format", "csv"}, "line,amount,name,symbol,basis,per\r\n2,1,kilogram,kg,1,0\r\n"},
      {{"--table", "weight", "--unit", "g", "--to", "kg", "--format", "csv"},
       "line,amount,name,symbol,basis,per\r\n2,0.001,kilogram,kg,0,0\r\n"},
      // --to keeps the rows asked for, in their order, repeats too.
      {{"--table", "length", "--to", "in", "--to", "m", "--to", "in", "--format", "csv", "--precision", "single"},
       "line,amount,name,symbol,basis,per\r\n3,39.37008,inch,in,0,0\r\n1,1,metre,m,1,0\r\n3,39.37008,inch,in,0,0\r\n"},
      // Blanks around the line and the amount, as the dialog trims them.
      {{"--table", "1", "--line", " 3 ", "--amount", "\t12 ", "--to", "ft", "--format", "value"}, "1\n"},
      // The text keeps the printout's rows of the units asked for.
      {{"--unit", "in", "--amount", "12", "--to", "ft"},
       textHead("LENGTH !!  [e.g., m]...", false) + "|  2 :      1.000000 x foot" + std::string(47, '.') + "ft :\n" +
           Dashes + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    const ScriptResult result = runSmall(c.words);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, c.out);
  }
}

TEST_F(TableCommand, CategoryByNumberNameOrExampleSymbol) {
  struct Case {
    std::string typed;
    int number;
  };
  // An exact name before an example symbol before a name's beginning: "m"
  // is LENGTH's example symbol though MASS begins with it; "min" is TIME's.
  const Case cases[] = {{"kg", 2}, {"kg/s", 3}, {"m", 1}, {"zz", 5}, {"min", 8}, {"e", 7},
                        {"Mass", 2}, {"mass f", 3}, {"4", 4}, {"Ti", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const ScriptResult result = runSmall({"--table", c.typed, "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("{\n  \"number\": " + std::to_string(c.number) + ",\n")) << result.out;
  }
  // Symbols are compared byte for byte: KG is no example symbol.
  EXPECT_EQ(runSmall({"--table", "KG"}).status, 2);
}

TEST_F(TableCommand, AnAmountBeyondThePrecisionLeavesOnlyItsLineEmpty) {
  // In rates, TIME's Minute of arc reads 1E40, beyond single precision.
  struct Case {
    std::vector<std::string> words;
    std::string out;
  };
  const Case cases[] = {
      {{"--format", "csv", "--precision", "single"},
       "line,amount,name,symbol,basis,per\r\n1,1,second,s,0,1\r\n2,60,minute,min,1,1\r\n3,,Minute of arc,MIN,0,1\r\n"
       "4,0.001,milli,ms,0,1\r\n5,1e+06,mega second,Ms,0,1\r\n"},
      {{"--format", "tsv", "--to", "MIN", "--to", "s", "--precision", "single"},
       "line\tamount\tname\tsymbol\tbasis\tper\n3\t\tMinute of arc\tMIN\t0\t1\n1\t1\tsecond\ts\t0\t1\n"},
      {{"--format", "value", "--precision", "single"}, "1\n60\n\n0.001\n1e+06\n"},
      {{"--format", "value"}, "1\n60\n1e+40\n0.001\n1e+06\n"},
      {{"--format", "value", "--precision", "DOUBLE"}, "1\n60\n1e+40\n0.001\n1e+06\n"},
      {{"--format", "json", "--to", "MIN", "--precision", "single"},
       "{\n  \"number\": 8,\n  \"category\": \"TIME\",\n  \"symbol\": \"min\",\n  \"mode\": \"rates\",\n"
       "  \"precision\": \"single\",\n  \"line\": 2,\n  \"amount\": 60,\n  \"lines\": [\n"
       "    {\n      \"line\": 3,\n      \"amount\": null,\n      \"name\": \"Minute of arc\",\n"
       "      \"symbol\": \"MIN\",\n      \"basis\": false,\n      \"per\": true\n    }\n  ]\n}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    std::vector<std::string> words = {"--table", "time", "--rates"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const ScriptResult result = runSmall(words);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.out);
  }
  // The printout stops at that line, as the screen does.
  const ScriptResult text = runSmall({"--table", "time", "--rates"});
  EXPECT_EQ(text.status, 4);
  EXPECT_EQ(text.err, "tovak: the table of TIME cannot be computed: Overflow (error 6) while showing line 3 of the table\n");
  EXPECT_EQ(text.out, "");
}

TEST_F(TableCommand, DoublePrecisionFromTheCataloguesValues) {
  const std::string path = StandardCatalogue.string();
  struct Case {
    std::vector<std::string> words;
    std::string single, twice;  // the value output in single and in double precision
  };
  const Case cases[] = {
      {{"--unit", "in", "--amount", "12", "--to", "ft", "--to", "mm", "--to", "in"}, "1\n304.8\n12\n",
       "1\n304.8\n12\n"},
      {{"--unit", "au", "--to", "m"}, "149597860000\n", "149597870700\n"},
      {{"--unit", "foot (US survey)", "--to", "m"}, "0.3048006\n", "0.3048006096012192\n"},
      {{"--unit", "m", "--amount", "1E39", "--to", "km"}, "", "1e+36\n"},
      {{"--unit", "in", "--to", "ft"}, "0.083333336\n", "0.08333333333333333\n"},
      {{"--unit", "lb", "--amount", "2", "--to", "kg"}, "0.9071847\n", "0.90718474\n"},
      // The exact ratio rounded once: 10^15 / 2^80, where two roundings of
      // long double give 8.271806125530276e-10.
      {{"--unit", "PB", "--to", "YiB"}, "8.271806e-10\n", "8.271806125530277e-10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    std::vector<std::string> words = {"--catalogue", path, "--format", "value"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    // Double is the default of the formats other than text.
    const ScriptResult byDefault = run(words);
    EXPECT_EQ(byDefault.status, 0) << byDefault.err;
    EXPECT_EQ(byDefault.out, c.twice);
    words.insert(words.end(), {"--precision", "single"});
    const ScriptResult single = run(words);
    EXPECT_EQ(single.status, c.single.empty() ? 4 : 0) << single.err;
    EXPECT_EQ(single.out, c.single);
    words.back() = "double";
    const ScriptResult twice = run(words);
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_EQ(twice.out, c.twice);
  }
  // The text is the printout, single as on the screen, whatever is asked.
  EXPECT_EQ(run({"--catalogue", path, "--table", "1", "--precision", "double"}).out,
            run({"--catalogue", path, "--table", "1"}).out);
}

// The units are proportional: the table of -2 m is -2 m in every unit, the
// table of 0 is all zeros, in both precisions and in the printout.
TEST_F(TableCommand, AnyFiniteAmountOfProportionalUnits) {
  struct Case {
    std::vector<std::string> words;
    std::string out;
  };
  const Case cases[] = {
      {{"--table", "1", "--amount", "-2", "--to", "ft", "--to", "m", "--format", "value"},
       "-6.561679790026247\n-2\n"},
      {{"--table", "1", "--amount", "-2", "--to", "ft", "--format", "value", "--precision", "single"}, "-6.56168\n"},
      {{"--table", "1", "--amount", "0", "--to", "ft", "--to", "m", "--format", "csv"},
       "line,amount,name,symbol,basis,per\r\n2,0,foot,ft,0,0\r\n1,0,metre,m,1,0\r\n"},
      {{"--table", "1", "--amount", "-0.5", "--rates", "--to", "in", "--format", "value"}, "-0.0127\n"},
      {{"--table", "1", "--amount", "0", "--rates", "--to", "in", "--format", "value", "--precision", "single"},
       "0\n"},
      {{"--unit", "in", "--amount", "-12", "--to", "ft"},
       textHead("LENGTH !!  [e.g., m]...", false) + "|  2 :     -1.000000 x foot" + std::string(47, '.') + "ft :\n" +
           Dashes + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    const ScriptResult result = runSmall(c.words);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.out);
  }
  // In double precision a tiny amount is no zero value in data: the
  // amounts come from the decimals, not from a basis total that underflows.
  const ScriptResult tiny = runSmall({"--table", "1", "--amount", "1e-300", "--to", "ft", "--format", "value"});
  EXPECT_EQ(tiny.status, 0) << tiny.err;
  EXPECT_EQ(tiny.out, "3.2808398950131235e-300\n");
  // 1e-300 of a unit of 1E-300 m: a basis total of 1e-600, zero in a double.
  const std::string small300 = dir.write("small300.cat", "LENGTH,m\r\nmetre,m,1\r\nsmall,s,1E-300\r\n///\r\n").string();
  const ScriptResult under = run({"--catalogue", small300, "--unit", "s", "--amount", "1e-300", "--to", "s", "--to", "m",
                                  "--format", "value"});
  EXPECT_EQ(under.status, 0) << under.err;
  EXPECT_EQ(under.out, "1e-300\n\n");
  // A reciprocal line of a proportional basis: -8 L/100 km is -12.5 km/L, and
  // 0 L/100 km no amount of km/L at all; a reciprocal basis keeps its rule.
  const std::string path = StandardCatalogue.string();
  for (const char* precision : {"single", "double"}) {
    SCOPED_TRACE(precision);
    for (const auto& [amount, out] : {std::pair{"-8", "-12.5\n-8\n"}, std::pair{"0", "\n0\n"}}) {
      const ScriptResult fuel = run({"--catalogue", path, "--unit", "L/100 km", "--amount", amount, "--to", "km/L",
                                     "--to", "L/100 km", "--format", "value", "--precision", precision});
      EXPECT_EQ(fuel.status, 0) << fuel.err;
      EXPECT_EQ(fuel.out, out) << amount;
    }
  }
  const ScriptResult reciprocal =
      run({"--catalogue", path, "--unit", "km/L", "--amount", "-5", "--to", "L/100 km", "--format", "value"});
  EXPECT_EQ(reciprocal.status, 2);
  EXPECT_EQ(reciprocal.err, "tovak: --amount must be above zero, not -5\n");
}

// JSON gives a reader the very doubles: a whole number of 2^53 or more with
// an exponent, none beyond or below the range as null (never inf or nan);
// and --table all is an array even of one table.
TEST_F(TableCommand, JsonNumbersReadBackAsTheSameDoubles) {
  const std::string path = StandardCatalogue.string();
  const ScriptResult ev = run({"--catalogue", path, "--unit", "J", "--to", "eV", "--format", "json"});
  EXPECT_NE(ev.out.find("\"amount\": 6.241509074460762e18,"), std::string::npos) << ev.out;
  const ScriptResult csv = run({"--catalogue", path, "--unit", "J", "--to", "eV", "--format", "csv"});
  EXPECT_NE(csv.out.find(",6241509074460762000,"), std::string::npos) << csv.out;
  const std::string tiny = dir.write("tiny.cat", "LENGTH,m\r\nmetre,m,1\r\ntiny,t,1E-310\r\n///\r\n").string();
  for (const char* mode : {"--line", "--rates"}) {
    std::vector<std::string> words = {"--catalogue", tiny, "--table", "1", "--format", "json", "--precision", "double"};
    if (std::string(mode) == "--rates") words.push_back(mode);
    const ScriptResult json = run(words);
    SCOPED_TRACE(json.out);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.find("inf"), std::string::npos);
    EXPECT_EQ(json.out.find("nan"), std::string::npos);
    EXPECT_NE(json.out.find("\"line\": 2,\n      \"amount\": null,"), std::string::npos);
  }
  const ScriptResult one = run({"--catalogue", tiny, "--table", "all", "--format", "json"});
  EXPECT_TRUE(one.out.starts_with("[\n  {\n    \"number\": 1,")) << one.out;
  EXPECT_TRUE(one.out.ends_with("}\n]\n")) << one.out;
}

TEST_F(TableCommand, EveryTableInOneRun) {
  // Over the small catalogue: BROKEN cannot be computed and is reported;
  // the others are written, each with its category first.
  const ScriptResult csv = runSmall({"--table", "all", "--format", "csv"});
  EXPECT_EQ(csv.status, 4);
  EXPECT_EQ(csv.err, "tovak: zero value in data: line 2 of the table of BROKEN cannot be computed\n");
  EXPECT_TRUE(csv.out.starts_with("category,line,amount,name,symbol,basis,per\r\n1,1,1,metre,m,1,0\r\n")) << csv.out;
  EXPECT_NE(csv.out.find("\r\n2,2,1,kilogram,kg,1,0\r\n3,1,1,kilogram per second,kg/s,1,0\r\n"), std::string::npos)
      << csv.out;
  EXPECT_NE(csv.out.find("\r\n5,2,0.5,two,t,0,0\r\n8,1,1,second,s,0,0\r\n"), std::string::npos) << csv.out;
  const ScriptResult json = runSmall({"--table", "ALL", "--format", "json"});
  EXPECT_TRUE(json.out.starts_with("[\n  {\n    \"number\": 1,\n")) << json.out;
  EXPECT_NE(json.out.find("\n  {\n    \"number\": 7,\n    \"category\": \"EMPTY\",\n"), std::string::npos);
  EXPECT_NE(json.out.find("\"lines\": []"), std::string::npos);

  // Over the standard catalogue, in both modes: each category's rows are
  // those of its own --table, behind its number.
  const std::string path = StandardCatalogue.string();
  UnitCatalogue& catalogue = standardCatalogue();
  for (const bool rates : {false, true}) {
    std::vector<std::string> words = {"--catalogue", path, "--table", "all", "--format", "tsv"};
    if (rates) words.push_back("--rates");
    const ScriptResult all = run(words);
    ASSERT_EQ(all.status, 0) << all.err;
    std::string expected = "category\tline\tamount\tname\tsymbol\tbasis\tper\n";
    for (int n = 1; n <= catalogue.categoryCount; ++n) {
      words[3] = std::to_string(n);
      const std::string one = run(words).out;
      for (size_t at = one.find('\n') + 1; at < one.size(); at = one.find('\n', at) + 1) {
        expected += std::to_string(n) + "\t" + one.substr(at, one.find('\n', at) + 1 - at);
      }
    }
    EXPECT_EQ(all.out, expected);
    long lines = 1;  // the header
    for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
      TableState table;
      locateCategory(catalogue, table, resolveCategory(catalogue, n));
      // Every table of rates leaves out the categories of readings.
      if (rates && table.readings) continue;
      lines += table.endIndex - table.firstIndex - 1;
    }
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), lines);
    EXPECT_GT(lines, catalogue.categoryCount);
  }
}

TEST_F(TableCommand, FindListsEveryUnitThatHoldsTheText) {
  struct Case {
    std::vector<std::string> words;
    std::string out;
  };
  const Case cases[] = {
      // Names and symbols in any case; the alias WEIGHT adds no units.
      {{"--find", "KILOGRAM"}, " 2 MASS !!, line 2: kilogram [kg]\n 3 MASS FLOW, line 1: kilogram per second [kg/s]\n"},
      {{"--find", "min"}, " 8 TIME, line 2: minute [min]\n 8 TIME, line 3: Minute of arc [MIN]\n"},
      {{"--find", "\xC2\xB5", "--format", "csv"},
       "category,category_name,line,name,symbol\r\n1,LENGTH !!,5,micrometre,\xC2\xB5m\r\n"},
      {{"--find", "mile", "--format", "tsv"},
       "category\tcategory_name\tline\tname\tsymbol\n1\tLENGTH !!\t4\tmile (international, statute)\tmi\n"},
      {{"--find", "\"", "--format", "json"},
       "[\n  {\n    \"number\": 5,\n    \"category\": \"NO EXAMPLE\",\n    \"line\": 1,\n"
       "    \"name\": \"the \\\"one\\\"\",\n    \"symbol\": \"o\"\n  }\n]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    const ScriptResult result = runSmall(c.words);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.out);
  }
  // The standard catalogue: the inch is found where LENGTH has it.
  const ScriptResult inch = run({"--catalogue", StandardCatalogue.string(), "--find", "inch", "--format", "csv"});
  ASSERT_EQ(inch.status, 0) << inch.err;
  EXPECT_NE(inch.out.find("\r\n1,LENGTH !!," + std::to_string(lineOf(standardCatalogue(), 1, "inch")) + ",inch,in\r\n"),
            std::string::npos)
      << inch.out;
}

TEST_F(TableCommand, AmbiguousNamesListTwelveCandidatesAtMost) {
  // Categories AB1 to ABn: the candidates are listed up to twelve, the rest
  // counted, "1 other" in the singular.
  struct Case {
    int count;
    std::string tail;
  };
  const Case cases[] = {{12, ""}, {13, " and 1 other"}, {14, " and 2 others"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::string bytes;
    for (int n = 1; n <= c.count; ++n) bytes += "AB" + std::to_string(n) + ",s" + std::to_string(n) + "\r\n///\r\n";
    const std::string path = dir.write("many.cat", bytes).string();
    const ScriptResult result = run({"--catalogue", path, "--table", "ab"});
    EXPECT_EQ(result.status, 2);
    std::string listed;
    for (int n = 1; n <= 12; ++n) listed += (n > 1 ? ", " : "") + std::to_string(n) + " AB" + std::to_string(n);
    EXPECT_EQ(result.err, "tovak: 'ab' begins several category names: " + listed + c.tail +
                              "; give more of the name or the number\n");
  }
}

// The batch over the small catalogue, with `format`.
ScriptResult smallBatch(const std::string& small, const std::string& input, const std::string& format) {
  return runBatchCommand(parseWords({"--catalogue", small, "--batch", "--format", format}), {}, input);
}

TEST_F(TableCommand, BatchAnswersEveryLineInOrder) {
  const std::string input =
      "--unit in --amount 12 --to ft --to in\n"
      "\n"
      "# a comment\n"
      "--table 'NO EXAMPLE' --to two\r\n"
      "--table BROKEN\n"
      "--table nothing\n"
      "--find xyz\n"
      "--unit \"a b\n"
      "--format csv --table 1\n"
      "--table time --rates --to MIN\n";
  const ScriptResult csv = smallBatch(small, input, "csv");
  EXPECT_EQ(csv.status, 4);
  EXPECT_EQ(csv.out,
            "request,category,line,amount,name,symbol,basis,per\r\n"
            "1,1,2,1,foot,ft,0,0\r\n"
            "1,1,3,12,inch,in,1,0\r\n"
            "4,5,2,0.5,two,t,0,0\r\n"
            "10,8,3,1e+40,Minute of arc,MIN,0,1\r\n");
  EXPECT_EQ(csv.err,
            "tovak: batch line 5: zero value in data: line 2 of the table of BROKEN cannot be computed\n"
            "tovak: batch line 6: no category name begins with 'nothing' (tovak --list shows them)\n"
            "tovak: batch line 7: a batch in CSV or TSV answers tables or --find, not both: its header is for tables\n"
            "tovak: batch line 8: a double quote left open\n"
            "tovak: batch line 9: --format is for the whole command, not one request\n");
  const ScriptResult value = smallBatch(small, input, "value");
  EXPECT_EQ(value.out, "1\n12\n0.5\n1e+40\n");
  // In double precision by default, unless a request asks for single.
  EXPECT_EQ(smallBatch(small, "--table time --rates --to MIN --precision single\n", "value").out, "\n");
  const ScriptResult json = smallBatch(small, "--find kilogram\n--table 7\n--find xyz\n", "json");
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out,
            "{\"request\":1,\"find\":\"kilogram\",\"units\":[{\"number\":2,\"category\":\"MASS !!\",\"line\":2,"
            "\"name\":\"kilogram\",\"symbol\":\"kg\"},{\"number\":3,\"category\":\"MASS FLOW\",\"line\":1,"
            "\"name\":\"kilogram per second\",\"symbol\":\"kg/s\"}]}\n"
            "{\"request\":2,\"number\":7,\"category\":\"EMPTY\",\"symbol\":\"e\",\"mode\":\"measures\","
            "\"precision\":\"double\",\"line\":null,\"amount\":null,\"lines\":[]}\n");
  EXPECT_EQ(json.err, "tovak: batch line 3: no unit's name or symbol holds 'xyz'\n");
  const ScriptResult text = smallBatch(small, "--table 7\n--find MIN\n", "text");
  EXPECT_EQ(text.out, textHead("EMPTY  [e.g., e]...", false) + Dashes + "\n" +
                          " 8 TIME, line 2: minute [min]\n 8 TIME, line 3: Minute of arc [MIN]\n");
  const ScriptResult bytes = runBatchCommand(
      parseWords({"--catalogue", small, "--batch", "--encoding", "cp437"}), {}, "--table 7\n--find micro\n");
  EXPECT_EQ(bytes.out, " \r\n \r\nA table of units for: EMPTY  [e.g., e]...\r\n \r\nThese are EQUIVALENT MEASURES:\r\n \r\n" +
                           Heading + "\r\n" + Dashes + "\r\n" + Dashes + "\r\n 1 LENGTH !!, line 5: micrometre [\xE6m]\r\n");
  const ScriptResult finds = smallBatch(small, "--find MIN\n--table 1\n", "tsv");
  EXPECT_EQ(finds.out, "request\tcategory\tcategory_name\tline\tname\tsymbol\n1\t8\tTIME\t2\tminute\tmin\n"
                       "1\t8\tTIME\t3\tMinute of arc\tMIN\n");
  EXPECT_EQ(finds.status, 2);
}

TEST_F(TableCommand, BatchOfEveryTableInBothModesMatchesTheSingleTables) {
  const std::string path = StandardCatalogue.string();
  UnitCatalogue& catalogue = standardCatalogue();
  std::string input, expected = "request,category,line,amount,name,symbol,basis,per\r\n";
  int request = 0;
  for (int n = 1; n <= catalogue.categoryCount; ++n) {
    for (const bool rates : {false, true}) {
      // Readings on a scale have no rates: that request is refused (tested apart).
      TableState located;
      locateCategory(catalogue, located, resolveCategory(catalogue, static_cast<int16_t>(n)));
      if (rates && located.readings) continue;
      input += "--table " + std::to_string(n) + (rates ? " --rates" : "") + "\n";
      std::vector<std::string> words = {"--catalogue", path, "--table", std::to_string(n), "--format", "csv"};
      if (rates) words.push_back("--rates");
      const std::string one = run(words).out;
      ++request;
      for (size_t at = one.find("\r\n") + 2; at < one.size(); at = one.find("\r\n", at) + 2) {
        expected += std::to_string(request) + "," + std::to_string(n) + "," +
                    one.substr(at, one.find("\r\n", at) + 2 - at);
      }
    }
  }
  const ScriptResult batch = runBatchCommand(parseWords({"--catalogue", path, "--batch", "--format", "csv"}), {}, input);
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(batch.out, expected);
}

TEST(BatchReader, LinesAndWords) {
  struct Case {
    std::string input;
    std::vector<BatchLine> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"--table 1\n", {{1, {"--table", "1"}, ""}}},
      {"  --table\t'MASS FLOW'  \r\n", {{1, {"--table", "MASS FLOW"}, ""}}},
      {"\n\n# note\n  #x\n--find a", {{5, {"--find", "a"}, ""}}},
      {"--unit \"a \\\"b\\\" \\\\c\" x\\ y", {{1, {"--unit", "a \"b\" \\c", "x y"}, ""}}},
      {"'it''s' a\"b\"c ''", {{1, {"its", "abc", ""}, ""}}},
      {"--to 'open\n--find x\n", {{1, {}, "a single quote left open"}, {2, {"--find", "x"}, ""}}},
      {"--to \"a\\\"\n", {{1, {}, "a double quote left open"}}},
      {std::string("--find a\0b\n", 11), {{1, {}, "a NUL byte in the request"}}},
      // 64 KiB is the longest line; a longer one is refused, the lines after it read.
      {"--find " + std::string(MaxBatchLineBytes - 7, 'a') + "\r\n",
       {{1, {"--find", std::string(MaxBatchLineBytes - 7, 'a')}, ""}}},
      {"--find " + std::string(MaxBatchLineBytes - 6, 'a') + "\n--find b",
       {{1, {}, "the request is longer than 65536 bytes (64 KiB)"}, {2, {"--find", "b"}, ""}}},
      {"#\n" + std::string(5 * MaxBatchLineBytes, 'a'), {{2, {}, "the request is longer than 65536 bytes (64 KiB)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::vector<BatchLine> lines = readBatch(c.input);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
      EXPECT_EQ(lines[k].number, c.lines[k].number);
      EXPECT_EQ(lines[k].words, c.lines[k].words);
      EXPECT_EQ(lines[k].error, c.lines[k].error);
    }
  }
}

// Each request is answered before more input is asked for: a coprocess that
// waits for an answer before it writes the next request is never stuck.
TEST_F(TableCommand, BatchAnswersEachRequestBeforeReadingOn) {
  class Seen : public BatchOutput {
   public:
    void out(std::string_view bytes) override { out_ += bytes; }
    void err(std::string_view lines) override { err_ += lines; }
    bool good() const override { return true; }
    std::string out_, err_;
  } seen;
  const std::vector<std::string> requests = {"--unit in --amount 12 --to ft\n", "--unit nothing\n",
                                             "--unit kg --to g\n"};
  const std::vector<std::string> before = {"", "1\n", "1\n"};  // what is out when each is read
  size_t reads = 0;
  const int status = runBatch(parseWords({"--catalogue", small, "--batch", "--format", "value"}), {},
                              [&](char* buffer, size_t size) -> size_t {
                                if (reads == requests.size()) return 0;
                                EXPECT_EQ(seen.out_, before[reads]) << "read " << reads;
                                EXPECT_EQ(seen.err_.empty(), reads < 2) << "read " << reads;
                                const std::string& next = requests[reads++];
                                EXPECT_LE(next.size(), size);
                                next.copy(buffer, next.size());
                                return next.size();
                              },
                              seen);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(seen.out_, "1\n1000\n");
}

// Memory running out in a batch is the program's one message and status,
// as at its start, and the answers made so far are kept.
TEST_F(TableCommand, BatchOutOfMemoryIsTheOneMessageAndStatus) {
  ScriptResult held;
  class Held : public BatchOutput {
   public:
    explicit Held(ScriptResult& result) : result_(result) {}
    void out(std::string_view bytes) override { result_.out += bytes; }
    void err(std::string_view lines) override { result_.err += lines; }
    bool good() const override { return true; }

   private:
    ScriptResult& result_;
  } output(held);
  bool first = true;
  const int status = runBatch(parseWords({"--catalogue", small, "--batch", "--format", "value"}), {},
                              [&first](char* buffer, size_t size) -> size_t {
                                if (!first) throw std::bad_alloc();
                                first = false;
                                const std::string request = "--unit kg --to g\n";
                                EXPECT_LE(request.size(), size);
                                return request.copy(buffer, request.size());
                              },
                              output);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(held.out, "1000\n");
  EXPECT_EQ(held.err, "tovak: not enough memory\n");
}

TEST(TableFormats, ShortestDecimalReadsBackAsTheSameSingle) {
  for (const float value : {0.3048f, 1.0f / 3.0f, 1e-6f, 3.4028235e38f, 1.17549435e-38f, 12.0f,
                            304.799988f, 0.000189393939f}) {
    const std::string text = shortestDecimal(value);
    EXPECT_EQ(std::stof(text), value) << text;
    EXPECT_LE(text.size(), 15u) << text;  // never the 17 digits of a double
  }
  EXPECT_EQ(shortestDecimal(0.1f), "0.1");
  EXPECT_EQ(shortestDecimal(304.8f), "304.8");
}

TEST(TableFormats, ShortestDecimalHasTheFewestDigitsWrittenTheShorterWay) {
  struct Case {
    double value;
    bool single;
    std::string text;
  };
  const Case cases[] = {
      // Whole singles from 2^24 on: the digits that matter, then zeros.
      {299792458.0, true, "299792450"}, {384399000.0, true, "384399000"}, {16777217.0, true, "16777216"},
      {9e9, true, "9e+09"}, {1e-6, true, "1e-06"}, {0.3048, true, "0.3048"}, {3.945707e-05, true, "3.945707e-05"},
      {0.000189393939, true, "0.00018939393"}, {12.0, true, "12"}, {0.0, true, "0"},
      {0.1, false, "0.1"}, {299792458.0, false, "299792458"}, {1e21, false, "1e+21"},
      {123456789012.0, false, "123456789012"}, {1.0 / 3.0, false, "0.3333333333333333"},
      {5e-324, false, "5e-324"}, {1.7976931348623157e308, false, "1.7976931348623157e+308"},
  };
  for (const Case& c : cases) {
    const std::string text = c.single ? shortestDecimal(static_cast<float>(c.value)) : shortestDecimal(c.value);
    EXPECT_EQ(text, c.text) << c.value;
    if (c.single) EXPECT_EQ(std::strtof(text.c_str(), nullptr), static_cast<float>(c.value)) << text;
    else EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
  }
}

TEST(TableFormats, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
  EXPECT_EQ(csvField("metre"), "metre");
  EXPECT_EQ(csvField("mile (international, statute)"), "\"mile (international, statute)\"");
  EXPECT_EQ(csvField("the \"one\""), "\"the \"\"one\"\"\"");
  EXPECT_EQ(csvField("two\nrows"), "\"two\nrows\"");
  EXPECT_EQ(csvField(""), "");
  EXPECT_EQ(tsvField("a\tb\r\nc, \"d\""), "a b  c, \"d\"");
}

}  // namespace
}  // namespace tovak::test
