/*
 * Turns the program's arguments, or the words of one batch request, into a CommandLine. Both entry
 * points share one loop over getopt_long, which stores options as they come and stops at the first
 * bad one; rules that join several options are checked after the loop, whatever order they were
 * typed in. An error comes back as a CommandLine with Action::UsageError and a reason, and nothing
 * is printed. The scan uses getopt's global variables, so two parses must not run at once.
 */
#include "script/command_line.h"

#include <getopt.h>

#include <string_view>

#include "text/printable.h"

namespace tovak {

namespace {

// Starting at 256 keeps these codes above any option letter, so one switch can take both kinds.
enum LongOnly : int {
  OptLine = 256,
  OptAmount,
  OptRates,
  OptFormat,
  OptEncoding,
  OptCheck,
  OptUnit,
  OptTo,
  OptFind,
  OptBatch,
  OptPrecision,
};

// The null third column makes getopt_long return the fourth, so --table and -t give the same code.
// The row of nulls ends both getopt_long's search and the loop in optionName.
const option LongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"catalogue", required_argument, nullptr, 'c'},
    {"list", no_argument, nullptr, 'l'},
    {"table", required_argument, nullptr, 't'},
    {"line", required_argument, nullptr, OptLine},
    {"amount", required_argument, nullptr, OptAmount},
    {"rates", no_argument, nullptr, OptRates},
    {"unit", required_argument, nullptr, OptUnit},
    {"to", required_argument, nullptr, OptTo},
    {"precision", required_argument, nullptr, OptPrecision},
    {"find", required_argument, nullptr, OptFind},
    {"batch", no_argument, nullptr, OptBatch},
    {"format", required_argument, nullptr, OptFormat},
    {"encoding", required_argument, nullptr, OptEncoding},
    {"check", required_argument, nullptr, OptCheck},
    {nullptr, 0, nullptr, 0},
};

// The leading colon makes getopt return ':' for a missing value instead of '?', so parse can word
// the two errors differently.
constexpr const char* ShortOptions = ":hVc:lt:";
constexpr const char* ExclusiveActions = "--list, --table, --find, --batch and --check exclude each other";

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
  // Without a long index the table is searched by code, so a -t that lacks its value is reported
  // as --table.
  if (longIndex >= 0) return std::string("--") + LongOptions[longIndex].name;
  for (int i = 0; LongOptions[i].name != nullptr; ++i) {
    if (LongOptions[i].val == code) return std::string("--") + LongOptions[i].name;
  }
  return std::string("-") + static_cast<char>(code);
}

// Letters A-Z as a-z: option values are read in any case.
std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Only ASCII letters change, whatever the locale, so the bytes of a UTF-8 letter pass through
    // whole.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Sets one of the actions that exclude each other; false when one is set.
bool setAction(CommandLine& line, Action action) {
  // Interactive, the default, stands for no action yet. Repeating an action is accepted, which
  // lets --table and --unit, both Action::Table, come together.
  if (line.action != Action::Interactive && line.action != action) return false;
  line.action = action;
  return true;
}

// The options given, for the checks after the parse.
struct Given {
  // Kept apart from the values because a default hides what was typed: --format text leaves the
  // same format as no --format at all.
  bool line = false, amount = false, rates = false, format = false, encoding = false, precision = false;
};

// The value of --format, or nothing when it is none of the formats.
std::optional<OutputFormat> formatNamed(const std::string& value) {
  const std::string name = lowerCase(value);
  if (name == "text") return OutputFormat::Text;
  if (name == "csv") return OutputFormat::Csv;
  if (name == "tsv") return OutputFormat::Tsv;
  if (name == "json") return OutputFormat::Json;
  if (name == "value") return OutputFormat::Value;
  return std::nullopt;
}

// Why the table options given do not go together, or "".
std::string checkTableOptions(const CommandLine& line) {
  if (line.unit && line.line) return "--unit and --line both name the line: give one";
  if (line.allTables && (line.unit || line.line || line.amount || !line.to.empty())) {
    return "--table all writes every table as first shown: it takes no --line, --unit, --amount or --to";
  }
  return "";
}

// Why the options given do not go together with the action, or "".
std::string checkCombination(const CommandLine& line, const Given& given) {
  const bool table = line.action == Action::Table;
  if (!table && (given.line || given.amount || given.rates || given.precision || line.unit || !line.to.empty())) {
    // The arms must cover the same options as the condition above, because the last one takes
    // whatever is left for --to. Only one option is named: --list --rates --amount 2 reports
    // --amount.
    const char* name = given.line        ? "--line"
                       : given.amount    ? "--amount"
                       : given.rates     ? "--rates"
                       : given.precision ? "--precision"
                       : line.unit       ? "--unit"
                                         : "--to";
    return std::string(name) + " needs --table or --unit";
  }
  if (table) {
    if (std::string why = checkTableOptions(line); !why.empty()) return why;
  }
  // A batch writes tables too, so it takes --format and --encoding, but not the table options
  // refused above.
  const bool tables = table || line.action == Action::Batch;
  if (given.format && !tables && line.action != Action::List && line.action != Action::Find) {
    return "--format needs --list, --table, --unit, --find or --batch";
  }
  if (given.encoding && !tables) return "--encoding needs --table, --unit or --batch";
  // --list and --find pass the --format test above, so this line is what stops them taking value.
  if (line.format == OutputFormat::Value && !tables) return "--format value is for tables only";
  if (line.encoding == OutputEncoding::Cp437 && line.format != OutputFormat::Text) {
    return "--encoding cp437 is for the text format only";
  }
  if (line.action == Action::Check && line.catalogue) return "--check takes its file itself, not --catalogue";
  // Catalogue and requests would share one stream. Without a catalogue the comparison is false, as
  // an empty optional equals no string.
  if (line.action == Action::Batch && line.catalogue == "-") {
    return "--batch reads its requests from standard input: give the catalogue as a file, not -c -";
  }
  return "";
}

// Options that belong to the whole command, not to one request of a batch.
bool commandOnly(int code) {
  // --precision is not in this list, so a request may choose its own, while its format and
  // encoding stay at their defaults here.
  switch (code) {
    case 'h': case 'V': case 'c': case 'l': case OptCheck: case OptBatch: case OptFormat: case OptEncoding:
      return true;
    default: return false;
  }
}

// Reads one option into `result`; a UsageError when it cannot be taken.
std::optional<CommandLine> takeOption(CommandLine& result, Given& given, int code, const char* value) {
  // The value is null for an option declared with no_argument, so only cases whose option requires
  // an argument may read it. Returning nothing means the option was stored.
  switch (code) {
    case 'c':
      if (result.catalogue) return usageError("--catalogue given twice");
      result.catalogue = value;
      break;
    case 'l':
      if (!setAction(result, Action::List)) return usageError(ExclusiveActions);
      break;
    case 't': {
      // Action::Table alone does not prove a second --table, since an earlier --unit sets it too;
      // the category tells them apart.
      if (result.action == Action::Table && !result.category.empty()) return usageError("--table given twice");
      if (!setAction(result, Action::Table)) return usageError(ExclusiveActions);
      result.category = value;
      // The category keeps the case typed; only this test ignores it, so ALL also asks for every
      // table.
      result.allTables = lowerCase(value) == "all";
      break;
    }
    case OptUnit:
      if (result.unit) return usageError("--unit given twice");
      // Without --table this makes it a table command with an empty category, so --unit is enough
      // by itself.
      if (result.action != Action::Table && !setAction(result, Action::Table)) return usageError(ExclusiveActions);
      result.unit = value;
      break;
    case OptTo: result.to.emplace_back(value); break;
    case OptFind:
      if (!setAction(result, Action::Find)) return usageError(ExclusiveActions);
      result.findText = value;
      break;
    case OptBatch:
      if (!setAction(result, Action::Batch)) return usageError(ExclusiveActions);
      break;
    case OptCheck:
      if (!setAction(result, Action::Check)) return usageError(ExclusiveActions);
      result.checkFile = value;
      break;
    case OptLine: result.line = value; given.line = true; break;
    case OptAmount: result.amount = value; given.amount = true; break;
    case OptRates: result.rates = true; given.rates = true; break;
    case OptPrecision: {
      const std::string name = lowerCase(value);
      given.precision = true;
      result.precisionGiven = true;
      if (name == "single") result.precision = Precision::Single;
      else if (name == "double") result.precision = Precision::Double;
      else return usageError(std::string("--precision takes single or double, not '") + echoed(value) + "'");
      break;
    }
    case OptFormat: {
      const std::optional<OutputFormat> format = formatNamed(value);
      if (!format) return usageError(std::string("--format takes text, csv, tsv, json or value, not '") + echoed(value) + "'");
      result.format = *format;
      given.format = true;
      break;
    }
    case OptEncoding: {
      const std::string name = lowerCase(value);
      given.encoding = true;
      if (name == "utf-8" || name == "utf8") result.encoding = OutputEncoding::Utf8;
      else if (name == "cp437") result.encoding = OutputEncoding::Cp437;
      else return usageError(std::string("--encoding takes utf-8 or cp437, not '") + echoed(value) + "'");
      break;
    }
    default: break;
  }
  return std::nullopt;
}

// The one parser: the command line of the program, or (`request`) the words
// of one request of a batch, which take only the options of a request.
CommandLine parse(int argc, char* const argv[], bool request) {
  CommandLine result;
  Given given;
  // getopt keeps its place in globals between calls, even inside a word of short options. Zero,
  // unlike 1, clears that inner state too, so an earlier parse that stopped halfway cannot affect
  // this one.
  optind = 0;  // a fresh scan every time (GNU getopt)
  opterr = 0;  // messages are ours
  for (;;) {
    // getopt_long sets this only for a long option, so it is reset each time; otherwise a short
    // option could be reported under the previous long one's name.
    int longIndex = -1;
    const int code = getopt_long(argc, argv, ShortOptions, LongOptions, &longIndex);
    if (code == -1) break;
    if (code == ':') return usageError(optionName(optopt, -1) + " needs a value");
    if (code == '?') {
      const std::string typed = optind > 0 && optind <= argc ? argv[optind - 1] : "";
      // A known long option given a value it does not take also sets optopt: --rates=1 leaves 258,
      // which is no letter. The test for "--" sends it to the whole-word message below.
      if (optopt != 0 && typed.rfind("--", 0) != 0) {
        return usageError(std::string("unknown option -") + static_cast<char>(optopt));
      }
      return usageError("unknown option " + echoed(typed));
    }
    if (request && commandOnly(code)) {
      return usageError(optionName(code, longIndex) + " is for the whole command, not one request");
    }
    // Help and version end the scan at once: --help --bogus shows the help, while --bogus --help
    // is an error.
    if (!request && code == 'h') return only(Action::Help);
    if (!request && code == 'V') return only(Action::Version);
    if (std::optional<CommandLine> bad = takeOption(result, given, code, optarg)) return *bad;
  }
  // GNU getopt by default moves plain arguments behind the options, so they are what remains from
  // optind on.
  std::vector<std::string> rest(argv + optind, argv + argc);
  if (!rest.empty()) {
    if (request || result.action != Action::Interactive) {
      return usageError("unexpected argument '" + echoed(rest.front()) + "'");
    }
    if (rest.size() > 1) return usageError("one catalogue file at most, not '" + echoed(rest[1]) + "' as well");
    if (result.catalogue) return usageError("a catalogue file given twice");
    result.catalogue = rest.front();
  }
  // Tested before the combinations, so that a request holding only --amount 3 is told what a
  // request needs. --unit passes because it sets Action::Table.
  if (request && result.action != Action::Table && result.action != Action::Find) {
    return usageError("a request needs --table, --unit or --find");
  }
  const std::string combination = checkCombination(result, given);
  if (!combination.empty()) return usageError(combination);
  // This waits for the end of the scan because --format may come last: csv gives Double, no
  // --format gives Single.
  if (!given.precision) result.precision = defaultPrecision(result.format);
  return result;
}

}  // namespace

CommandLine parseCommandLine(int argc, char* const argv[]) { return parse(argc, argv, false); }

// The pointers handed to getopt lead into these strings, so the words must stay unchanged until
// parse returns. The result holds its own copies and outlives them.
CommandLine parseRequest(std::vector<std::string> words) {
  // getopt may reorder the words: they are this call's own.
  char name[] = "tovak";
  std::vector<char*> argv;
  // Room for the program name, which getopt skips, and the closing null. Three words make five
  // pointers but an argc of four, as the null is not counted.
  argv.reserve(words.size() + 2);
  argv.push_back(name);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return parse(static_cast<int>(words.size() + 1), argv.data(), true);
}

Precision defaultPrecision(OutputFormat format) {
  return format == OutputFormat::Text ? Precision::Single : Precision::Double;
}

const std::string& usageText() {
  // Built on the first call and kept, so the returned reference stays valid. The text is written
  // by hand: a new row in LongOptions must be added here as well.
  static const std::string text =
      "Usage: tovak [FILE]\n"
      "       tovak [--catalogue FILE] --list [--format text|csv|tsv|json]\n"
      "       tovak [--catalogue FILE] --table CATEGORY|all [--line N | --unit U]\n"
      "             [--amount X] [--rates] [--to U]... [--precision single|double]\n"
      "             [--format text|csv|tsv|json|value] [--encoding utf-8|cp437]\n"
      "       tovak [--catalogue FILE] --unit U [--amount X] [--to U]... [...]\n"
      "       tovak [--catalogue FILE] --find TEXT [--format text|csv|tsv|json]\n"
      "       tovak [--catalogue FILE] --batch [--format F] [--encoding E]\n"
      "       tovak --check FILE\n"
      "\n"
      "Without options, shows the tables of equivalent measures on the terminal,\n"
      "starting with the catalogue FILE when one is given.\n"
      "\n"
      "  -c, --catalogue FILE  the catalogue to use (default: the standard ZARADUZ);\n"
      "                        -: read it from standard input (not with --batch)\n"
      "  -l, --list            write the categories in chooser order\n"
      "  -t, --table CATEGORY  write the table of CATEGORY (its number, name or\n"
      "                        example symbol); all: every table\n"
      "      --line N          the line that reads the amount (default: the example\n"
      "                        unit's; with no --line, --unit or --amount the table\n"
      "                        is as the screen first shows it)\n"
      "      --unit U          the line of unit U (its symbol or name); without\n"
      "                        --table, the first category that holds U and\n"
      "                        every --to unit\n"
      "      --amount X        the amount of that line (default 1)\n"
      "      --rates           a table of rates (\"per\" a unit) instead of measures\n"
      "      --to U            only the row of unit U (repeatable, in the order given)\n"
      "      --precision P     single (as on the screen) or double; the default is\n"
      "                        single for text, double for the other formats\n"
      "      --find TEXT       list the units whose name or symbol holds TEXT\n"
      "      --batch           answer requests from standard input, one a line\n"
      "      --format F        text (default), csv, tsv, json or value (amounts only)\n"
      "      --encoding E      utf-8 (default) or cp437 (a disk printout's bytes)\n"
      "      --check FILE      report the problems of a catalogue file\n"
      "  -h, --help            show this help and exit\n"
      "  -V, --version         show the version and exit\n";
  return text;
}

std::string versionText() { return std::string("tovak ") + TOVAK_VERSION; }

}  // namespace tovak
