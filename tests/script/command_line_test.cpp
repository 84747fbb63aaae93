// The command line: actions, values, the requests of a batch, and the
// refusals that are usage errors.
#include "script/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace tovak {
namespace {

using test::parseWords;

TEST(CommandLine, ActionsAndValues) {
  EXPECT_EQ(parseWords({}).action, Action::Interactive);
  // The catalogue is an optional: with no file named it stays unset, which differs from a name
  // that was given.
  EXPECT_FALSE(parseWords({}).catalogue);
  EXPECT_EQ(parseWords({"--help"}).action, Action::Help);
  // Help wins over the unknown option after it; "--bogus" without -h is a usage error.
  EXPECT_EQ(parseWords({"-h", "--bogus"}).action, Action::Help);
  EXPECT_EQ(parseWords({"-V"}).action, Action::Version);

  // A bare word names the catalogue and leaves the action alone, so the result is still
  // Interactive.
  const CommandLine file = parseWords({"my.cat"});
  EXPECT_EQ(file.action, Action::Interactive);
  EXPECT_EQ(file.catalogue.value_or(""), "my.cat");
  // After "--" a leading dash no longer marks an option. Without it, a word such as "-x" is
  // refused as an unknown option.
  EXPECT_EQ(parseWords({"--", "-odd-name"}).catalogue.value_or(""), "-odd-name");

  // The line and the amount stay text here, "17" and "12", exactly as typed; parsing does not turn
  // them into numbers. The catalogue may come before the option that picks the action.
  const CommandLine table = parseWords({"--catalogue", "c.txt", "--table", "LENGTH", "--line", "17",
                                   "--amount", "12", "--rates", "--format", "csv"});
  EXPECT_EQ(table.action, Action::Table);
  EXPECT_EQ(table.catalogue.value_or(""), "c.txt");
  EXPECT_EQ(table.category, "LENGTH");
  EXPECT_EQ(table.line.value_or(""), "17");
  EXPECT_EQ(table.amount.value_or(""), "12");
  EXPECT_TRUE(table.rates);
  EXPECT_EQ(table.format, OutputFormat::Csv);

  // cp437 is accepted because no format is given and the default is text; together with csv it is
  // refused.
  const CommandLine text = parseWords({"-t", "3", "--encoding", "cp437"});
  EXPECT_EQ(text.encoding, OutputEncoding::Cp437);
  EXPECT_EQ(parseWords({"--list", "--format", "json"}).format, OutputFormat::Json);
  // The file of --check goes into checkFile, not catalogue, and giving --catalogue beside it is a
  // usage error.
  EXPECT_EQ(parseWords({"--check", "x.cat"}).checkFile, "x.cat");
}

TEST(CommandLine, OptionsOfTheTablesForScripts) {
  // --unit is enough to ask for a table, and the category then stays empty. --to may be repeated
  // and its values keep their order, while --table, --unit and --catalogue are refused when given
  // twice.
  const CommandLine unit = parseWords({"--unit", "in", "--amount", "12", "--to", "ft", "--to", "mm",
                                       "--format", "Value", "--precision", "Double"});
  EXPECT_EQ(unit.action, Action::Table);
  EXPECT_EQ(unit.category, "");
  EXPECT_EQ(unit.unit.value_or(""), "in");
  EXPECT_EQ(unit.to, (std::vector<std::string>{"ft", "mm"}));
  EXPECT_EQ(unit.format, OutputFormat::Value);
  EXPECT_EQ(unit.precision, Precision::Double);
  EXPECT_FALSE(unit.allTables);
  // Option values in any case; "all" is every table.
  struct Case {
    std::vector<std::string> words;
    OutputFormat format;
    OutputEncoding encoding;
    bool all;
  };
  // "alloy" guards against matching "all" as a prefix: it must stay an ordinary category name.
  // Rows without --format or --encoding expect the defaults, Text and Utf8.
  const Case cases[] = {
      {{"--table", "ALL", "--format", "CSV"}, OutputFormat::Csv, OutputEncoding::Utf8, true},
      {{"--table", "All", "--format", "Tsv"}, OutputFormat::Tsv, OutputEncoding::Utf8, true},
      {{"--table", "alloy", "--format", "JSON"}, OutputFormat::Json, OutputEncoding::Utf8, false},
      {{"-t", "1", "--encoding", "UTF-8"}, OutputFormat::Text, OutputEncoding::Utf8, false},
      {{"-t", "1", "--encoding", "Utf8"}, OutputFormat::Text, OutputEncoding::Utf8, false},
      {{"-t", "1", "--encoding", "CP437", "--format", "TEXT"}, OutputFormat::Text, OutputEncoding::Cp437, false},
  };
  for (const Case& c : cases) {
    // The label reads words[3], so every row needs at least four words.
    SCOPED_TRACE(c.words.front() + " " + c.words[1] + " " + c.words[3]);
    const CommandLine line = parseWords(c.words);
    EXPECT_EQ(line.action, Action::Table) << line.error;
    EXPECT_EQ(line.format, c.format);
    EXPECT_EQ(line.encoding, c.encoding);
    EXPECT_EQ(line.allTables, c.all);
  }
  // The text searched for has its own field, findText, apart from the category that --table fills.
  const CommandLine find = parseWords({"--find", "inch", "--format", "tsv"});
  EXPECT_EQ(find.action, Action::Find);
  EXPECT_EQ(find.findText, "inch");
  // The catalogue and format are set here once for the whole batch; parseRequest refuses both
  // inside a single request.
  const CommandLine batch = parseWords({"--batch", "-c", "my.cat", "--format", "json"});
  EXPECT_EQ(batch.action, Action::Batch);
  EXPECT_EQ(batch.catalogue.value_or(""), "my.cat");
}

// parseRequest takes the words of one request and accepts fewer options than parseWords: those
// that choose a table or a search and shape its result.
TEST(CommandLine, RequestsOfABatch) {
  const CommandLine table = parseRequest({"--table", "1", "--rates", "--to", "ft", "--precision", "double"});
  EXPECT_EQ(table.action, Action::Table);
  EXPECT_TRUE(table.rates);
  EXPECT_EQ(parseRequest({"--find", "x"}).action, Action::Find);
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  // An empty request and one with only --rates get the same message, since neither says what to
  // look up. --help is refused here instead of giving Action::Help, and -c is reported by its long
  // name.
  const Case cases[] = {
      {{}, "a request needs --table, --unit or --find"},
      {{"--rates"}, "a request needs --table, --unit or --find"},
      {{"--table", "1", "--format", "csv"}, "--format is for the whole command, not one request"},
      {{"--table", "1", "--encoding", "cp437"}, "--encoding is for the whole command, not one request"},
      {{"-c", "x", "--table", "1"}, "--catalogue is for the whole command, not one request"},
      {{"--list"}, "--list is for the whole command, not one request"},
      {{"--batch"}, "--batch is for the whole command, not one request"},
      {{"--help"}, "--help is for the whole command, not one request"},
      {{"--table", "1", "extra"}, "unexpected argument 'extra'"},
      {{"--table", "1", "--bogus"}, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const CommandLine line = parseRequest(c.words);
    EXPECT_EQ(line.action, Action::UsageError);
    EXPECT_EQ(line.error, c.error);
  }
}

// The messages are compared in full, so a change of wording in the parser has to be made here too.
TEST(CommandLine, UsageErrors) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  // Most rows break one rule each. --batch with --to is refused because --to belongs to the single
  // requests, where parseRequest takes it. Values are quoted as typed, and two catalogue files get
  // different messages depending on whether the first was a bare word or came with --catalogue.
  const Case cases[] = {
      {{"-x"}, "unknown option -x"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--table"}, "--table needs a value"},
      {{"--line", "3"}, "--line needs --table or --unit"},
      {{"--to", "ft"}, "--to needs --table or --unit"},
      {{"--precision", "double"}, "--precision needs --table or --unit"},
      {{"--find", "x", "--rates"}, "--rates needs --table or --unit"},
      {{"--format", "csv"}, "--format needs --list, --table, --unit, --find or --batch"},
      {{"--list", "--format", "xml"}, "--format takes text, csv, tsv, json or value, not 'xml'"},
      {{"--list", "--format", "value"}, "--format value is for tables only"},
      {{"--find", "x", "--format", "value"}, "--format value is for tables only"},
      {{"--find", "x", "--encoding", "cp437"}, "--encoding needs --table, --unit or --batch"},
      {{"--table", "1", "--precision", "half"}, "--precision takes single or double, not 'half'"},
      {{"--table", "1", "--unit", "m", "--line", "2"}, "--unit and --line both name the line: give one"},
      {{"--table", "all", "--line", "2"},
       "--table all writes every table as first shown: it takes no --line, --unit, --amount or --to"},
      {{"--table", "ALL", "--to", "m"},
       "--table all writes every table as first shown: it takes no --line, --unit, --amount or --to"},
      {{"--table", "1", "--table", "2"}, "--table given twice"},
      {{"--unit", "a", "--unit", "b"}, "--unit given twice"},
      {{"-c", "a", "-c", "b", "--list"}, "--catalogue given twice"},
      {{"--unit", "m", "--find", "x"}, "--list, --table, --find, --batch and --check exclude each other"},
      {{"--batch", "--table", "1"}, "--list, --table, --find, --batch and --check exclude each other"},
      {{"--batch", "--to", "m"}, "--to needs --table or --unit"},
      {{"--table", "1", "--encoding", "latin1"}, "--encoding takes utf-8 or cp437, not 'latin1'"},
      {{"--table", "1", "--format", "csv", "--encoding", "cp437"}, "--encoding cp437 is for the text format only"},
      {{"--list", "--table", "1"}, "--list, --table, --find, --batch and --check exclude each other"},
      {{"--list", "extra"}, "unexpected argument 'extra'"},
      {{"a", "b"}, "one catalogue file at most, not 'b' as well"},
      {{"--catalogue", "a", "b"}, "a catalogue file given twice"},
      {{"--check", "a", "--catalogue", "b"}, "--check takes its file itself, not --catalogue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const CommandLine line = parseWords(c.words);
    EXPECT_EQ(line.action, Action::UsageError);
    EXPECT_EQ(line.error, c.error);
  }
}

// A refused line comes first, then the same good line twice. A parser that kept its position, an
// error or an "already given" mark between calls would fail on the second or third.
TEST(CommandLine, ParsesAfreshEachTime) {
  EXPECT_EQ(parseWords({"--bogus"}).action, Action::UsageError);
  EXPECT_EQ(parseWords({"--list"}).action, Action::List);
  EXPECT_EQ(parseWords({"--list"}).action, Action::List);
}

}  // namespace
}  // namespace tovak
