/*
 * Turns the program's arguments into one CommandLine value by way of getopt_long, and supplies the
 * usage and version texts. A loop over the options fills the result and notes in a Given which
 * ones were typed; the arguments left over are then read as a catalogue file, and the combination
 * is checked last. An error at any step returns a fresh UsageError value in place of the partly
 * filled result. Parsing works through getopt's global variables, so two calls must not run at the
 * same time.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <vector>

namespace tovak {

namespace {

// Starting at 256 keeps these codes clear of the option letters and of the ':' and '?' that
// getopt_long returns.
enum LongOnly : int {
  OptLine = 256,
  OptAmount,
  OptRates,
  OptFormat,
  OptEncoding,
  OptCheck,
};

// The entry of nulls ends the table both for getopt_long and for the search under case ':'. GNU
// getopt_long also accepts an unambiguous beginning such as --cat, so a new name can make an
// abbreviation that worked before ambiguous.
const option LongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"catalogue", required_argument, nullptr, 'c'},
    {"list", no_argument, nullptr, 'l'},
    {"table", required_argument, nullptr, 't'},
    {"line", required_argument, nullptr, OptLine},
    {"amount", required_argument, nullptr, OptAmount},
    {"rates", no_argument, nullptr, OptRates},
    {"format", required_argument, nullptr, OptFormat},
    {"encoding", required_argument, nullptr, OptEncoding},
    {"check", required_argument, nullptr, OptCheck},
    {nullptr, 0, nullptr, 0},
};

// The leading colon makes a missing value come back as ':' instead of '?', which gives it a
// message of its own. A colon after a letter means that the letter takes a value.
constexpr const char* ShortOptions = ":hVc:lt:";

// A command line that asks for `action` alone.
CommandLine only(Action action) {
  CommandLine line;
  line.action = action;
  return line;
}

// A bad command line with its reason.
CommandLine usageError(std::string reason) {
  CommandLine bad = only(Action::UsageError);
  bad.error = std::move(reason);
  return bad;
}

// The option as the user typed it, for messages.
std::string optionName(int code, int longIndex) {
  // Codes from 256 up have no letter, so such an option must be passed with its table index.
  if (longIndex >= 0) return std::string("--") + LongOptions[longIndex].name;
  return std::string("-") + static_cast<char>(code);
}

// Sets one of the actions that exclude each other; false when one is set.
bool setAction(CommandLine& line, Action action) {
  // Interactive counts as nothing chosen yet. Repeating the same action passes, so a second
  // --table simply replaces the category, while --list followed by --table fails.
  if (line.action != Action::Interactive && line.action != action) return false;
  line.action = action;
  return true;
}

// The options that only make sense with one action, checked after the parse.
struct Given {
  // The result alone cannot show this: after "--format text" the format equals its default, just
  // as if the option had not been typed.
  bool line = false, amount = false, rates = false, format = false, encoding = false;
};

// Returns the first rule broken, or an empty string when the options fit together.
std::string checkCombination(const CommandLine& line, const Given& given) {
  const bool table = line.action == Action::Table;
  if (!table && (given.line || given.amount || given.rates || given.encoding)) {
    const char* name = given.line     ? "--line"
                       : given.amount ? "--amount"
                       : given.rates  ? "--rates"
                                      : "--encoding";
    return std::string(name) + " needs --table";
  }
  if (given.format && !table && line.action != Action::List) return "--format needs --list or --table";
  if (line.encoding == OutputEncoding::Cp437 && line.format != OutputFormat::Text) {
    return "--encoding cp437 is for the text format only";
  }
  // A bare file name beside --check is refused before this check, so a catalogue here came from
  // --catalogue.
  if (line.action == Action::Check && line.catalogue) return "--check takes its file itself, not --catalogue";
  return "";
}

}  // namespace

CommandLine parseCommandLine(int argc, char* const argv[]) {
  CommandLine result;
  Given given;
  // With GNU getopt, 0 rather than 1 also resets the hidden position inside a group of short
  // options.
  optind = 0;  // a fresh scan every time (GNU getopt)
  opterr = 0;  // messages are ours
  for (;;) {
    int longIndex = -1;
    const int code = getopt_long(argc, argv, ShortOptions, LongOptions, &longIndex);
    if (code == -1) break;
    switch (code) {
      // Help and version return at once: valid options before them are dropped and whatever
      // follows is not examined.
      case 'h': return only(Action::Help);
      case 'V': return only(Action::Version);
      case 'c':
        // A second --catalogue is an error, unlike --line or --amount, where the last value wins.
        if (result.catalogue) return usageError("--catalogue given twice");
        result.catalogue = optarg;
        break;
      case 'l':
        if (!setAction(result, Action::List)) return usageError("--list, --table and --check exclude each other");
        break;
      case 't':
        if (!setAction(result, Action::Table)) return usageError("--list, --table and --check exclude each other");
        result.category = optarg;
        break;
      case OptCheck:
        if (!setAction(result, Action::Check)) return usageError("--list, --table and --check exclude each other");
        result.checkFile = optarg;
        break;
      // The value stays as typed text here; whether it is a usable number is not tested during the
      // parse.
      case OptLine: result.line = optarg; given.line = true; break;
      case OptAmount: result.amount = optarg; given.amount = true; break;
      case OptRates: result.rates = true; given.rates = true; break;
      case OptFormat: {
        const std::string value = optarg;
        given.format = true;
        // The comparison is exact, so "JSON" in capitals is refused.
        if (value == "text") result.format = OutputFormat::Text;
        else if (value == "csv") result.format = OutputFormat::Csv;
        else if (value == "json") result.format = OutputFormat::Json;
        else return usageError("--format takes text, csv or json, not '" + value + "'");
        break;
      }
      case OptEncoding: {
        const std::string value = optarg;
        given.encoding = true;
        if (value == "utf-8" || value == "utf8") result.encoding = OutputEncoding::Utf8;
        else if (value == "cp437") result.encoding = OutputEncoding::Cp437;
        else return usageError("--encoding takes utf-8 or cp437, not '" + value + "'");
        break;
      }
      case ':': {
        // optopt holds the code of the option that lacks its value. Short options share their code
        // with a long name, so a lone "-c" is reported as "--catalogue needs a value".
        const int which = optopt;
        for (int i = 0; LongOptions[i].name != nullptr; ++i) {
          if (LongOptions[i].val == which) return usageError(optionName(which, i) + " needs a value");
        }
        return usageError(std::string("-") + static_cast<char>(which) + " needs a value");
      }
      default: {
        const std::string typed = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        // For an unknown letter optopt is that letter; for an unknown long name it is 0. A value
        // given to a long option that takes none, as in "--list=x", sets optopt to 'l', and the
        // test for "--" makes the message show the text as typed.
        if (optopt != 0 && typed.rfind("--", 0) != 0) {
          return usageError(std::string("unknown option -") + static_cast<char>(optopt));
        }
        return usageError("unknown option " + typed);
      }
    }
  }
  // GNU getopt by default moves arguments that are not options to the end, so they start at optind
  // wherever they were typed.
  std::vector<std::string> rest(argv + optind, argv + argc);
  if (!rest.empty()) {
    // A bare argument is accepted only without an action: "tovak FILE --list" is refused, and the
    // file must come through --catalogue.
    if (result.action != Action::Interactive) return usageError("unexpected argument '" + rest.front() + "'");
    if (rest.size() > 1) return usageError("one catalogue file at most, not '" + rest[1] + "' as well");
    if (result.catalogue) return usageError("a catalogue file given twice");
    result.catalogue = rest.front();
  }
  const std::string combination = checkCombination(result, given);
  if (!combination.empty()) return usageError(combination);
  return result;
}

const std::string& usageText() {
  // Built on the first call and shared afterwards, so the returned reference stays valid. The
  // defaults named for --format and --encoding must match the initial values in CommandLine.
  static const std::string text =
      "Usage: tovak [FILE]\n"
      "       tovak [--catalogue FILE] --list [--format text|csv|json]\n"
      "       tovak [--catalogue FILE] --table CATEGORY [--line N] [--amount X]\n"
      "             [--rates] [--format text|csv|json] [--encoding utf-8|cp437]\n"
      "       tovak --check FILE\n"
      "\n"
      "Without options, shows the tables of equivalent measures on the terminal,\n"
      "starting with the catalogue FILE when one is given.\n"
      "\n"
      "  -c, --catalogue FILE  the catalogue to use (default: the standard ZARADUZ)\n"
      "  -l, --list            write the categories in chooser order\n"
      "  -t, --table CATEGORY  write the table of CATEGORY (its number or its name)\n"
      "      --line N          the line of the amount (default: the example unit)\n"
      "      --amount X        the amount of that line (default 1)\n"
      "      --rates           a table of rates (\"per\" a unit) instead of measures\n"
      "      --format F        text (default), csv or json\n"
      "      --encoding E      utf-8 (default) or cp437 (a disk printout's bytes)\n"
      "      --check FILE      report the problems of a catalogue file\n"
      "  -h, --help            show this help and exit\n"
      "  -V, --version         show the version and exit\n";
  return text;
}

std::string versionText() { return std::string("tovak ") + TOVAK_VERSION; }

}  // namespace tovak
