// The command line: actions, values, and the refusals that are usage errors.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace tovak {
namespace {

using test::parseWords;

TEST(CommandLine, ActionsAndValues) {
  // No words at all is a valid command line: the interactive program, with the catalogue left
  // unset rather than set to an empty name.
  EXPECT_EQ(parseWords({}).action, Action::Interactive);
  EXPECT_FALSE(parseWords({}).catalogue);
  EXPECT_EQ(parseWords({"--help"}).action, Action::Help);
  // Help wins over an unknown option after it; --bogus on its own is a usage error, as the table
  // in UsageErrors expects.
  EXPECT_EQ(parseWords({"-h", "--bogus"}).action, Action::Help);
  EXPECT_EQ(parseWords({"-V"}).action, Action::Version);

  const CommandLine file = parseWords({"my.cat"});
  EXPECT_EQ(file.action, Action::Interactive);
  EXPECT_EQ(file.catalogue.value_or(""), "my.cat");
  // After "--" a leading dash no longer marks an option, so such a file name can still be given.
  EXPECT_EQ(parseWords({"--", "-odd-name"}).catalogue.value_or(""), "-odd-name");

  // Line and amount are expected back as the text typed, "17" and "12", not as numbers. An absent
  // value would read as "" through value_or and fail its comparison.
  const CommandLine table = parseWords({"--catalogue", "c.txt", "--table", "LENGTH", "--line", "17",
                                   "--amount", "12", "--rates", "--format", "csv"});
  EXPECT_EQ(table.action, Action::Table);
  EXPECT_EQ(table.catalogue.value_or(""), "c.txt");
  EXPECT_EQ(table.category, "LENGTH");
  EXPECT_EQ(table.line.value_or(""), "17");
  EXPECT_EQ(table.amount.value_or(""), "12");
  EXPECT_TRUE(table.rates);
  EXPECT_EQ(table.format, OutputFormat::Csv);

  const CommandLine text = parseWords({"-t", "3", "--encoding", "cp437"});
  EXPECT_EQ(text.encoding, OutputEncoding::Cp437);
  EXPECT_EQ(parseWords({"--list", "--format", "json"}).format, OutputFormat::Json);
  // The file to check arrives in checkFile, not in catalogue.
  EXPECT_EQ(parseWords({"--check", "x.cat"}).checkFile, "x.cat");
}

TEST(CommandLine, UsageErrors) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  // Messages are compared whole, so rewording one means changing its row here. Rows about a bad
  // value also carry --list or --table, so that the refusal for a missing action does not come
  // first. A second file gets a different message depending on whether the first was a bare word
  // or came with --catalogue.
  const Case cases[] = {
      {{"-x"}, "unknown option -x"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--table"}, "--table needs a value"},
      {{"--line", "3"}, "--line needs --table"},
      {{"--format", "csv"}, "--format needs --list or --table"},
      {{"--list", "--format", "xml"}, "--format takes text, csv or json, not 'xml'"},
      {{"--table", "1", "--encoding", "latin1"}, "--encoding takes utf-8 or cp437, not 'latin1'"},
      {{"--table", "1", "--format", "csv", "--encoding", "cp437"}, "--encoding cp437 is for the text format only"},
      {{"--list", "--table", "1"}, "--list, --table and --check exclude each other"},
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

TEST(CommandLine, ParsesAfreshEachTime) {
  // A refused line comes first and the same good line runs twice, so state kept from one parse to
  // the next would show up here.
  EXPECT_EQ(parseWords({"--bogus"}).action, Action::UsageError);
  EXPECT_EQ(parseWords({"--list"}).action, Action::List);
  EXPECT_EQ(parseWords({"--list"}).action, Action::List);
}

}  // namespace
}  // namespace tovak
