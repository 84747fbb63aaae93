// The command line: what the program is asked to do, read once by one parser,
// and the one usage text.
#pragma once

#include <optional>
#include <string>

namespace tovak {

enum class Action {
  Interactive,  // the screens, optionally on a named catalogue
  Help,         // --help: the usage on standard output
  Version,      // --version
  List,         // --list: the categories, for scripts
  Table,        // --table CATEGORY: one table, for scripts
  Check,        // --check FILE: the problems of a catalogue file
  UsageError,   // a bad command line: `error` says why
};

enum class OutputFormat { Text, Csv, Json };
enum class OutputEncoding { Utf8, Cp437 };

struct CommandLine {
  Action action = Action::Interactive;
  std::string error;                      // for UsageError, one line without "tovak: "
  std::optional<std::string> catalogue;  // --catalogue FILE, or the first argument
  std::string category;                  // --table CATEGORY
  std::optional<std::string> line;       // --line N, as typed
  std::optional<std::string> amount;     // --amount X, as typed
  bool rates = false;                    // --rates
  OutputFormat format = OutputFormat::Text;
  OutputEncoding encoding = OutputEncoding::Utf8;
  std::string checkFile;  // --check FILE
};

// Reads the arguments (argv[0] is the program's name). Never exits.
CommandLine parseCommandLine(int argc, char* const argv[]);

// The usage text, ending in a new line.
const std::string& usageText();

// "tovak X.Y.Z".
std::string versionText();

}  // namespace tovak
