// --list and --table: every format and mode over a small catalogue and the
// standard one, the category found by number and by name, every error
// status, and the code page 437 text against the disk copy that the table
// screen writes after the new-table dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/script_commands.h"
#include "app/table_formats.h"
#include "catalogue/catalogue_reader.h"
#include "errors/error_codes.h"
#include "table/new_table_dialog.h"
#include "table/table_fixture.h"
#include "table/table_lines.h"
#include "text/cp437.h"

namespace tovak::test {
namespace {

// Drives the two script commands from their words through the parser to a ScriptResult, and
// compares its status, output and error text with literal texts. The fixture keeps a small
// catalogue in a temporary directory and puts its path in front of a case's words; other tests
// name a file of their own. For the standard catalogue the same table is made twice, once by the
// command from the file's path and once by the session, dialog and channel of the table screen,
// and the bytes must agree. TOVAK_SOURCE_DIR has to come from the build and name the tree that
// holds data/ZARADUZ.
const std::filesystem::path StandardCatalogue = std::filesystem::path(TOVAK_SOURCE_DIR) / "data" / "ZARADUZ";

// A small catalogue: a comma and a double quote inside names, a code page 437
// symbol, a category whose name begins another's, an alias, a category
// without its example unit, a zero value and a category without units.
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
    "///\r\n";

using test::parseWords;

// As wide as a unit row: 6 columns for mark, number and colon, 14 for the amount, a space, 55 for
// the word, name, dots and symbol together, and 2 for the closing mark, 78 in all. The dot counts
// in the expected rows follow from the 55: "x metre" and "m" take 8 and leave 47, "per metre" and
// "m" take 10 and leave 45.
const std::string Dashes(78, '-');
const std::string Heading = " line       amount      unit name                                  symbol";

// The header rows of a disk printout, LF line ends.
std::string textHead(const std::string& title, bool rates) {
  // The blank rows hold one space each and are not empty, so an editor that strips trailing blanks
  // from the expected text would break the comparison. The head ends with its own row of dashes; a
  // table without units therefore shows two such rows, one straight after the other.
  return " \n \nA table of units for: " + title + "\n \n" +
         (rates ? "These are equivalent as  RATES  (each has  'per' )! :" : "These are EQUIVALENT MEASURES:") +
         "\n \n" + Heading + "\n" + Dashes + "\n";
}

class TableCommand : public ::testing::Test {
 protected:
  TempDir dir;
  // Initialised from `dir`, so it has to stay declared after it: members are built in the order of
  // their declaration.
  std::string small = dir.write("small.cat", SmallCatalogue).string();

  ScriptResult run(std::vector<std::string> words, std::vector<std::filesystem::path> dirs = {}) {
    const CommandLine command = parseWords(std::move(words));
    EXPECT_EQ(command.error, "");
    return runTableCommand(command, dirs);
  }
  ScriptResult runSmall(std::vector<std::string> words) {
    // The words are a copy, so the table of cases keeps its own list unchanged and the trace shows
    // only what the case adds.
    words.insert(words.begin(), {"--catalogue", small});
    return run(std::move(words));
  }
};

TEST_F(TableCommand, OutputsOfTheSmallCatalogue) {
  struct Case {
    std::vector<std::string> words;
    std::string out;
  };
  // Measures are amount * basis value / line value: 12 inches are 12 * 0.0254 = 0.3048 metre,
  // 0.3048 / 0.3048 = 1 foot and 0.3048 / 1E-6 = 304800 micrometres. Rates turn the fraction
  // round, amount * line value / basis value: 2.5 per mile is 2.5 * 1 / 1609.344 = 0.001553428 per
  // metre. In the CSV rows the last two columns are flags, the first for the basis line and the
  // second for rates.
  const Case cases[] = {
      {{"--list"},
       " 1 LENGTH !! [m]\n 2 MASS !! [kg]\n 3 MASS FLOW [kg/s]\n 4 WEIGHT [kg]\n"
       " 5 NO EXAMPLE [zz]\n 6 BROKEN [b]\n 7 EMPTY [e]\n"},
      {{"--list", "--format", "csv"},
       "number,name,symbol\r\n1,LENGTH !!,m\r\n2,MASS !!,kg\r\n3,MASS FLOW,kg/s\r\n4,WEIGHT,kg\r\n"
       "5,NO EXAMPLE,zz\r\n6,BROKEN,b\r\n7,EMPTY,e\r\n"},
      // Line 3 reads 12 inches; the CSV amounts are the shortest decimals
      // of the single-precision values, the names carry no "x".
      {{"--table", "length", "--line", "3", "--amount", "12", "--format", "csv"},
       "line,amount,name,symbol,basis,per\r\n"
       "1,0.3048,metre,m,0,0\r\n"
       "2,1,foot,ft,0,0\r\n"
       "3,12,inch,in,1,0\r\n"
       "4,0.00018939393,\"mile (international, statute)\",mi,0,0\r\n"
       "5,304800,micrometre,\xC2\xB5m,0,0\r\n"},
      {{"--table", "1", "--rates", "--line", "4", "--amount", "2.5", "--format", "csv"},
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
      {{"--table", "4", "--format", "json"},
       "{\n  \"number\": 4,\n  \"category\": \"WEIGHT\",\n  \"symbol\": \"kg\",\n  \"mode\": \"measures\",\n"
       "  \"line\": 2,\n  \"amount\": 1.0,\n  \"lines\": [\n"
       "    {\n      \"line\": 1,\n      \"amount\": 1000.0,\n      \"name\": \"gram\",\n      \"symbol\": \"g\",\n"
       "      \"basis\": false,\n      \"per\": false\n    },\n"
       "    {\n      \"line\": 2,\n      \"amount\": 1.0,\n      \"name\": \"kilogram\",\n      \"symbol\": \"kg\",\n"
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
    // The cases share the same expectations below, so the words in the trace are what tells which
    // one failed.
    SCOPED_TRACE(words);
    const ScriptResult result = runSmall(c.words);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // Compared whole, line ends included: the list and text forms end their rows with LF, the CSV
    // form with CRLF.
    EXPECT_EQ(result.out, c.out);
  }
}

// Category 5 has no unit with the symbol zz, so there is no basis line to report and the basis
// total stays 1. The rate of "two" is then 1 * 2 = 2.0, where measures would give 1 / 2 = 0.5; the
// last search thus also shows that the rates were computed.
TEST_F(TableCommand, JsonWithoutABasisLineAndWithEscapes) {
  const ScriptResult result = runSmall({"--table", "5", "--format", "json", "--rates"});
  // Stops here on a failure, as the searches below would only add noise when there is no JSON to
  // look at.
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\"mode\": \"rates\",\n  \"line\": null,\n  \"amount\": null,"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\"name\": \"the \\\"one\\\"\""), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\"amount\": 2.0,"), std::string::npos) << result.out;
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
      {{"--table", "8"}, 2, "tovak: no category 8: the categories are numbered 1 to 7\n"},
      {{"--table", "0"}, 2, "tovak: no category 0: the categories are numbered 1 to 7\n"},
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
      {{"--table", "1", "--amount", "0"}, 2, "tovak: --amount must be above zero, not 0\n"},
      {{"--table", "1", "--amount", "-2"}, 2, "tovak: --amount must be above zero, not -2\n"},
      {{"--table", "NO EXAMPLE", "--amount", "2"}, 2,
       "tovak: the table of NO EXAMPLE has no line of its example unit: name the line with --line\n"},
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
      {{"--table", "1", "--amount", "1E33", "--format", "json"}, 4,
       "tovak: the table of LENGTH !! cannot be computed: Overflow (error 6) while showing line 5 of the table\n"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += w + " ";
    SCOPED_TRACE(words);
    const ScriptResult result = runSmall(c.words);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    // No rows may come out before the failure, not even for 1E33, whose overflow shows up only at
    // the fifth line.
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
  // Grows a readable catalogue to 16777217 bytes, one more than the limit in the message, so the
  // file's size has to be what is refused.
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
    // Both actions have to load the catalogue first and must fail alike. The "1" added for --table
    // only gives that option its argument; no category is reached.
    for (const char* action : {"--list", "--table"}) {
      SCOPED_TRACE(c.name + " " + action);
      std::vector<std::string> words = {"--catalogue", c.name, action};
      if (std::string(action) == "--table") words.push_back("1");
      // Goes through run and not runSmall, since these words already carry a --catalogue of their
      // own.
      const ScriptResult result = run(words);
      EXPECT_EQ(result.status, 3);
      EXPECT_EQ(result.err, "tovak: cannot load the catalogue '" + c.name + "': " + c.message + "\n");
      EXPECT_EQ(result.out, "");
    }
  }
}

TEST_F(TableCommand, StandardCatalogueIsFoundAsTheLoadingScreenFindsIt) {
  WorkDir empty;  // no ZARADUZ in the current directory
  // No --catalogue here: the file is found through the directory handed in as second argument. The
  // run further down passes no directory, and with the current one empty the search ends in error
  // 53 under the bare name ZARADUZ.
  const ScriptResult found = run({"--list", "--format", "csv"}, {StandardCatalogue.parent_path()});
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_TRUE(found.out.starts_with("number,name,symbol\r\n1,LENGTH !!,m\r\n")) << found.out;
  const ScriptResult missing = run({"--list"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err, "tovak: cannot load the catalogue 'ZARADUZ': File not found (error 53)\n");
}

// The standard catalogue, loaded once.
UnitCatalogue& standardCatalogue() {
  // The lambda runs on the first call, and later calls return the same object, which lives until
  // the program ends. Tests share it and get a reference they could write through, so they must
  // leave it unchanged. If loading throws, nothing is kept and the next call tries again.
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
  // resolveCategory comes first because an alias has no units of its own; its lines are those of
  // the category it leads to.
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
  // Lines are numbered from 1, so 0 can only mean that the name was not found.
  ASSERT_GT(inch, 0);
  ASSERT_GT(foot, 0);
  const std::string line = std::to_string(inch);
  const ScriptResult text = run({"--catalogue", path, "--table", "LENGTH", "--line", line, "--amount", "12"});
  ASSERT_EQ(text.status, 0) << text.err;
  // Pads to the two columns the printout gives a line number, as " 3" or "12".
  auto number = [](int n) { return (n < 10 ? " " : "") + std::to_string(n); };
  // The line break in front ties the match to the start of a row, and "> " with the closing " <"
  // shows that this row is marked as the basis line.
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
  // Works on a copy, so nothing the screen's session does can reach the shared catalogue.
  run.session.catalogue = catalogue;
  run.locate(chosen);
  run.console.setPrintWindow(2, 24);
  run.console.moveCursor(24, 1);
  // Without keys the dialog is left out and the table is shown just as `locate` set it up.
  if (!keys.empty()) runNewTableDialog(run.session);
  run.session.channel.channelName = file.string();
  // Opened only after the dialog has finished, so the file begins with the head of the table.
  run.session.channel.open();
  // The showing starts at the table's first index; the loop below then continues it page by page
  // until a call returns something other than PageFull.
  run.session.table.lineIndex = run.session.table.firstIndex;
  showTableHead(run.session);
  try {
    while (showTableLines(run.session) == ShowResult::PageFull) {
    }
  } catch (const TovakError& error) {
    // Only the overflow is an expected outcome, reported as no printout. Any other error goes on
    // to the test and fails it.
    if (error.code() == ErrorCode::Overflow) return std::nullopt;
    throw;
  }
  // Read while `run` still exists and without a close in this function, so the rows must have
  // reached the file by now.
  return readFile(file);
}

TEST_F(TableCommand, Cp437TextIsTheDiskCopyOfTheTableScreen) {
  UnitCatalogue& catalogue = standardCatalogue();
  const std::filesystem::path copy = dir.path() / "copy.txt";
  // Every category as the dialog leaves it for its example line, amount 1,
  // in both modes.
  for (int16_t p = 1; p <= catalogue.categoryCount; ++p) {
    TableState located;
    located.chosenNumber = p;
    locateCategory(catalogue, located, resolveCategory(catalogue, p));
    for (const bool rates : {false, true}) {
      SCOPED_TRACE(catalogue.category(p).name + (rates ? " rates" : ""));
      const std::string keys = std::to_string(located.basisLine) + "{ENTER}{ENTER}" + (rates ? "2" : "1");
      std::vector<std::string> words = {"--catalogue", StandardCatalogue.string(), "--table", std::to_string(p)};
      if (rates) words.push_back("--rates");
      // A copy, because `words` is needed again below without the encoding.
      std::vector<std::string> cp437Words = words;
      cp437Words.insert(cp437Words.end(), {"--encoding", "cp437"});
      const ScriptResult result = run(cp437Words);
      ASSERT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(result.out, screenPrintout(catalogue, p, keys, copy).value_or("(overflow)"));
      // The default encoding is the same rows in UTF-8 with LF.
      std::string utf8;
      // Takes one row at a time and steps over its CRLF: with "ab\r\ncd\r\n" the ends are found at
      // 2 and 6, and `at` goes from 0 to 4 to 8, the size, where the loop stops. It relies on the
      // last row ending in CRLF too.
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
  // Kept in a named string because the first case holds a pointer into it, which must stay valid
  // until the loop is done.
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
    // The screen decides what is expected: a printout asks for status 0 and the same bytes, an
    // overflow for status 4 and no output at all.
    EXPECT_EQ(result.status, printout ? 0 : 4) << result.err;
    EXPECT_EQ(result.out, printout.value_or(""));
    overflows += printout ? 0 : 1;
  }
  // Guards against the comparison losing its point: if the 1E30 case stopped overflowing, the rest
  // would still pass without having tested status 4.
  EXPECT_GE(overflows, 1) << "no case compared the overflow";
}

// The values include one third, which has no finite decimal, and the largest and the smallest
// normal single. 304.799988f is the same single as 304.8f, which the shorter text "304.8" already
// brings back.
TEST(TableFormats, ShortestDecimalReadsBackAsTheSameSingle) {
  for (const float value : {0.3048f, 1.0f / 3.0f, 1e-6f, 3.4028235e38f, 1.17549435e-38f, 12.0f,
                            304.799988f, 0.000189393939f}) {
    const std::string text = shortestDecimal(value);
    EXPECT_EQ(std::stof(text), value) << text;
    // Nine significant digits are enough to tell singles apart, so with the point and an exponent
    // such as e-38 the text needs at most 14 characters.
    EXPECT_LE(text.size(), 15u) << text;  // never the 17 digits of a double
  }
  EXPECT_EQ(shortestDecimal(0.1f), "0.1");
  EXPECT_EQ(shortestDecimal(304.8f), "304.8");
}

// A comma, a double quote or a line break makes the quotes necessary, and a quote inside the field
// is doubled. In the mile's name it is the comma that counts, since spaces and brackets alone need
// none. An empty field stays empty, without quotes.
TEST(TableFormats, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
  EXPECT_EQ(csvField("metre"), "metre");
  EXPECT_EQ(csvField("mile (international, statute)"), "\"mile (international, statute)\"");
  EXPECT_EQ(csvField("the \"one\""), "\"the \"\"one\"\"\"");
  EXPECT_EQ(csvField("two\nrows"), "\"two\nrows\"");
  EXPECT_EQ(csvField(""), "");
}

}  // namespace
}  // namespace tovak::test
