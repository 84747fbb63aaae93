// The command line: what the program is asked to do, read once by one parser,
// and the one usage text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tovak {

enum class Action {
  Interactive,  // the screens, optionally on a named catalogue
  Help,         // --help: the usage on standard output
  Version,      // --version
  List,         // --list: the categories, for scripts
  Table,        // --table CATEGORY or --unit U: tables, for scripts
  Find,         // --find TEXT: the units whose name or symbol holds TEXT
  Batch,        // --batch: requests read from standard input, one a line
  Check,        // --check FILE: the problems of a catalogue file
  UsageError,   // a bad command line: `error` says why
};

enum class OutputFormat { Text, Csv, Tsv, Json, Value };
enum class OutputEncoding { Utf8, Cp437 };
enum class Precision { Single, Double };

struct CommandLine {
  Action action = Action::Interactive;
  std::string error;                      // for UsageError, one line without "tovak: "
  std::optional<std::string> catalogue;  // --catalogue FILE, or the first argument
  std::string category;                  // --table CATEGORY; empty: found by --unit
  bool allTables = false;                // --table all
  std::optional<std::string> unit;       // --unit U: the line of that unit
  std::vector<std::string> to;           // --to U, each: only the rows of these units
  std::optional<std::string> line;       // --line N, as typed
  std::optional<std::string> amount;     // --amount X, as typed
  bool rates = false;                    // --rates
  // --precision; without it double for csv, tsv, json and value, single
  // (as on the screen) for text. A request of a batch takes the batch's
  // format: see precisionFor.
  Precision precision = Precision::Single;
  bool precisionGiven = false;
  std::string findText;                  // --find TEXT
  OutputFormat format = OutputFormat::Text;
  OutputEncoding encoding = OutputEncoding::Utf8;
  std::string checkFile;  // --check FILE
};

// Reads the arguments (argv[0] is the program's name). Never exits.
CommandLine parseCommandLine(int argc, char* const argv[]);

// Reads the words of one request of a batch: the options of a --table,
// --unit or --find request alone; anything else is a UsageError.
CommandLine parseRequest(std::vector<std::string> words);

// The precision of a table written in `format` when --precision does not
// name one.
Precision defaultPrecision(OutputFormat format);

// The usage text, ending in a new line.
const std::string& usageText();

// "tovak X.Y.Z".
std::string versionText();

}  // namespace tovak
