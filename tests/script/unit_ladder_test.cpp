// Which unit a typed text takes in the standard catalogue, or which
// candidates it offers, and the line on standard error that says how: the
// ladder from the exact symbol to a name's beginning, the keyboard forms,
// the symbols that differ only in case, and --unit with --to choosing the
// category that holds them all.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/terminal_glyphs.h"
#include "script/command_line.h"
#include "script/commands.h"
#include "table/table_fixture.h"
#include "text/cp437.h"
#include "text/printable.h"

namespace tovak::test {
namespace {

const std::string Catalogue =
    (std::filesystem::path(TOVAK_SOURCE_DIR) / "data" / "ZARADUZ").string();

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += "'" + w + "' ";
  return text;
}

ScriptResult runOn(const std::string& catalogue, std::vector<std::string> words) {
  words.insert(words.begin(), {"--catalogue", catalogue});
  const CommandLine command = parseWords(std::move(words));
  EXPECT_EQ(command.error, "");
  return runTableCommand(command, {});
}

// The value of the first JSON member `name` ("category": "LENGTH !!").
std::string member(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\": ";
  const size_t at = json.find(key);
  if (at == std::string::npos) return "";
  const size_t from = at + key.size();
  if (json[from] == '"') return json.substr(from + 1, json.find('"', from + 1) - from - 1);
  return json.substr(from, json.find_first_of(",\n", from) - from);
}

// The name of the unit on line `line` of the category named `category`
// (UTF-8), "" when there is none.
std::string unitAt(const std::string& category, int line) {
  static UnitCatalogue& catalogue = *[] {
    const CommandLine command = parseWords({"--catalogue", Catalogue, "--list"});
    return loadScriptCatalogue(command, {}).catalogue.release();
  }();
  for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
    if (cp437StringToUtf8(catalogue.category(n).name) != category) continue;
    TableState table;
    locateCategory(catalogue, table, n);
    if (line < 1 || table.firstIndex + line >= table.endIndex) return "";
    return cp437StringToUtf8(catalogue.unit(table.firstIndex + line).name);
  }
  return "";
}

struct Case {
  std::vector<std::string> words;  // --unit and what goes with it
  std::string category;            // the category taken; "" for a refusal
  std::string unit;                // the unit taken, by its name
  std::string err;  // standard error whole; a refusal's ending in "..." only begins so
};

void check(const Case& c) {
  SCOPED_TRACE(joined(c.words));
  std::vector<std::string> words = c.words;
  words.insert(words.end(), {"--format", "json"});
  const ScriptResult result = runOn(Catalogue, words);
  if (c.category.empty()) {
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
  } else {
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(member(result.out, "category"), c.category);
    EXPECT_EQ(unitAt(c.category, std::stoi(member(result.out, "line"))), c.unit);
  }
  // Standard error as the locale lets it be written (µ as \xc2\xb5 outside UTF-8).
  if (c.err.ends_with("...")) {
    const std::string begins = printableText(c.err.substr(0, c.err.size() - 3), localeIsUtf8());
    EXPECT_TRUE(result.err.starts_with(begins)) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
  } else {
    EXPECT_EQ(result.err, printableLines(c.err, localeIsUtf8()));
  }
}

const std::string Length = "LENGTH !!";
const std::string Mass = "MASS !!";
const std::string Volume = "VOLUME (CAPACITY)";
const std::string Energy = "ENERGY, WORK AND HEAT";
const std::string Density = "MAGNETIC FLUX DENSITY";
const std::string Current = "ELECTRIC CURRENT, MAGNETOMOTIVE FORCE !!";

TEST(UnitLadder, WordsInParenthesesAndBeginningsNeverTakeTheWrongUnit) {
  const Case cases[] = {
      // What is inside a name's parentheses, before any beginning of a name:
      // LENGTH's micron, not FORCE's micronewton; the mil, not AREA's
      // thousand circular mils.
      // (The micron of mercury is a micron too: with the micrometre it is
      // refused, and a --to unit chooses between them.)
      {{"--unit", "micron"},
       "",
       "",
       "tovak: 'micron' names units of several categories: micrometre (micron) [\xC2\xB5m] in 1 "
       "LENGTH !!, "
       "micrometre of mercury (micron) [\xC2\xB5mHg] in 9 PRESSURE (STRESS); give the symbol, more "
       "of the name, "
       "or the category with --table\n"},
      {{"--unit", "micron", "--to", "mm"},
       Length,
       "micrometre (micron)",
       "tovak: 'micron' taken as micrometre (micron) [\xC2\xB5m]\n"},
      {{"--unit", "thou"}, Length, "mil (thou)", "tovak: 'thou' taken as mil (thou) [mil]\n"},
      {{"--unit", "micron", "--to", "\xC2\xB5N"},
       "",
       "",
       "tovak: no category holds 'micron' together with '\xC2\xB5N' (tovak --find shows where a "
       "unit is)\n"},
      // A beginning that several names share is refused, across categories.
      {{"--unit", "kilo"},
       "",
       "",
       "tovak: 'kilo' names units of several categories: kilometre [km] in 1 LENGTH !!, kilogram "
       "[kg] in 4 MASS "
       "!!, ..."},
      // A unique beginning is taken, and said.
      {{"--unit", "kilos"},
       "ELECTRIC CONDUCTANCE",
       "kilosiemens",
       "tovak: 'kilos' taken as kilosiemens [kS]\n"},
      {{"--unit", "nautical"},
       "",
       "",
       "tovak: 'nautical' names units of several categories: nautical mile ..."},
      {{"--unit", "angst"}, Length, "angstrom", "tovak: 'angst' taken as angstrom [\xC3\x85]\n"},
      // The name without its parenthesised parts: several units of one
      // category give the one listed first, and the others are named.
      {{"--unit", "foot"},
       Length,
       "foot (international)",
       "tovak: 'foot' taken as foot (international) [ft]; also: foot (US survey)\n"},
      {{"--unit", "pound"},
       Mass,
       "pound (avoirdupois)",
       "tovak: 'pound' taken as pound (avoirdupois) [lb]; also: pound (troy)\n"},
      {{"--unit", "gallon"},
       Volume,
       "gallon (US liquid)",
       "tovak: 'gallon' taken as gallon (US liquid) [gal (US)]; also: gallon (imperial), gallon "
       "(US dry)\n"},
      {{"--unit", "ton per cubic yard"},
       "DENSITY AND MASS CONCENTRATION",
       "ton (short) per cubic yard",
       "tovak: 'ton per cubic yard' taken as ton (short) per cubic yard [sh tn/yd3]; also: ton "
       "(long) per cubic "
       "yard\n"},
      // Names and symbols as they stand are taken without a word.
      {{"--unit", "foot (international)"}, Length, "foot (international)", ""},
      {{"--unit", "FOOT (INTERNATIONAL)"}, Length, "foot (international)", ""},
      {{"--unit", "ohm"}, "ELECTRIC RESISTANCE", "ohm", ""},
      {{"--unit", "pt"}, "TYPOGRAPHY", "point (DTP, PostScript, 1/72 in)", ""},
      // The same name and symbol in two categories count as the first's.
      {{"--unit", "mm"}, Length, "millimetre", ""},
      {{"--unit", "in"}, Length, "inch", ""},
      {{"--unit", "mL"}, Volume, "millilitre", ""},
      {{"--unit", "rpm"}, "FREQUENCY", "revolution per minute", ""},
  };
  for (const Case& c : cases) check(c);
}

TEST(UnitLadder, SymbolsThatDifferOnlyInCaseAreTwoUnits) {
  struct Pair {
    std::string symbol;
    std::string category;
    std::string unit;
  };
  // Each symbol as typed is its own unit, whatever another category holds
  // in another case.
  const Pair pairs[] = {
      {"kn", "SPEED (VELOCITY)", "knot (international)"},
      {"kN", "FORCE", "kilonewton"},
      {"Pa", "PRESSURE (STRESS)", "pascal"},
      {"pA", Current, "picoampere"},
      {"nt", "LUMINANCE", "nit"},
      {"nT", Density, "nanotesla"},
      {"cp", "LUMINOUS INTENSITY !!", "candlepower (new candle)"},
      {"cP", "DYNAMIC VISCOSITY", "centipoise"},
      {"t", Mass, "tonne (metric ton)"},
      {"T", Density, "tesla"},
      {"g", Mass, "gram"},
      {"G", Density, "gauss"},
      {"Mt", Mass, "megatonne"},
      {"mT", Density, "millitesla"},
      {"s", "TIME !!", "second"},
      {"S", "ELECTRIC CONDUCTANCE", "siemens"},
      {"h", "TIME !!", "hour"},
      {"H", "INDUCTANCE", "henry"},
      {"c", "SPEED (VELOCITY)", "speed of light in vacuum"},
      {"C", "ELECTRIC CHARGE", "coulomb"},
      {"PS", "POWER", "horsepower (metric)"},
      {"ps", "TIME !!", "picosecond"},
      {"kA", Current, "kiloampere"},
      {"ka", "TIME !!", "millennium (1000 Julian years)"},
      {"st", Mass, "stone"},
      {"St", "KINEMATIC VISCOSITY", "stokes"},
      {"q", Mass, "quintal (metric)"},
      {"Q", "TYPOGRAPHY", "Q (quarter millimetre)"},
      {"m", Length, "metre"},
      {"M", "MOLAR CONCENTRATION", "mole per litre (molar)"},
  };
  for (const Pair& p : pairs) check({{"--unit", p.symbol}, p.category, p.unit, ""});
  // In a case that no symbol has, none of them is taken: the candidates
  // are offered, capitals first.
  const Case refused[] = {
      {{"--unit", "KN"},
       "",
       "",
       "tovak: 'KN' is no symbol; did you mean kN (kilonewton) or kn (knot)?\n"},
      {{"--unit", "PA"},
       "",
       "",
       "tovak: 'PA' is no symbol; did you mean Pa (pascal) or pA (picoampere)?\n"},
      {{"--unit", "MT"},
       "",
       "",
       "tovak: 'MT' is no symbol; did you mean Mt (megatonne) or mT (millitesla)?\n"},
      {{"--unit", "ST"},
       "",
       "",
       "tovak: 'ST' is no symbol; did you mean St (stokes) or st (stone)?\n"},
      {{"--unit", "CP"},
       "",
       "",
       "tovak: 'CP' is no symbol; did you mean cP (centipoise) or cp (candlepower)?\n"},
      {{"--unit", "FT"}, "", "", "tovak: 'FT' is no symbol; did you mean ft (foot)?\n"},
      // A symbol without its qualifier in another case: offered, not taken.
      {{"--unit", "MPG"},
       "",
       "",
       "tovak: 'MPG' is no symbol; did you mean mpg (US) (mile per gallon) or mpg (imp) (mile per gallon)?\n"},
      // mb is neither the megabyte nor the megabit.
      {{"--unit", "mb"},
       "",
       "",
       "tovak: 'mb' is no symbol; did you mean MB (megabyte) or Mbit (megabit)?\n"},
      {{"--unit", "KN", "--to", "N"},
       "",
       "",
       "tovak: 'KN' is no symbol; did you mean kN (kilonewton) or kn (knot)?\n"},
      {{"--unit", "N", "--to", "KN"},
       "",
       "",
       "tovak: --to: 'KN' is no symbol; did you mean kN (kilonewton) or kn (knot)?\n"},
  };
  for (const Case& c : refused) check(c);
}

TEST(UnitLadder, KeyboardFormsSpellingsAndPlurals) {
  const std::string DataStorage = "DATA STORAGE (MEMORY, FILE SIZE)";
  const Case cases[] = {
      {{"--unit", "m2"}, "AREA", "square metre", "tovak: 'm2' taken as square metre [m\xC2\xB2]\n"},
      {{"--unit", "m^2"},
       "AREA",
       "square metre",
       "tovak: 'm^2' taken as square metre [m\xC2\xB2]\n"},
      {{"--unit", "m3"}, Volume, "cubic metre", ""},
      {{"--unit", "m\xC2\xB3"},
       Volume,
       "cubic metre",
       "tovak: 'm\xC2\xB3' taken as cubic metre [m3]\n"},
      {{"--unit", "um"},
       Length,
       "micrometre (micron)",
       "tovak: 'um' taken as micrometre (micron) [\xC2\xB5m]\n"},
      {{"--unit", "uN"}, "FORCE", "micronewton", "tovak: 'uN' taken as micronewton [\xC2\xB5N]\n"},
      {{"--unit", "deg"}, "ANGLE", "degree", "tovak: 'deg' taken as degree [\xC2\xB0]\n"},
      {{"--unit", "kWh"},
       Energy,
       "kilowatt hour",
       "tovak: 'kWh' taken as kilowatt hour [kW\xC2\xB7h]\n"},
      {{"--unit", "kW.h"},
       Energy,
       "kilowatt hour",
       "tovak: 'kW.h' taken as kilowatt hour [kW\xC2\xB7h]\n"},
      {{"--unit", "kW*h"},
       Energy,
       "kilowatt hour",
       "tovak: 'kW*h' taken as kilowatt hour [kW\xC2\xB7h]\n"},
      {{"--unit", "Nm"},
       "TORQUE (MOMENT OF FORCE)",
       "newton metre",
       "tovak: 'Nm' taken as newton metre [N\xC2\xB7m]\n"},
      {{"--unit", "kohm"},
       "ELECTRIC RESISTANCE",
       "kilohm",
       "tovak: 'kohm' taken as kilohm [k\xCE\xA9]\n"},
      // l for the litre's L.
      {{"--unit", "ml"}, Volume, "millilitre", "tovak: 'ml' taken as millilitre [mL]\n"},
      {{"--unit", "l/100km"}, "FUEL (CONSUMPTION, ECONOMY, MILEAGE)", "litre per 100 kilometres",
       "tovak: 'l/100km' taken as litre per 100 kilometres [L/100 km]\n"},
      // b for bit, as networking writes it.
      {{"--unit", "Mb"}, DataStorage, "megabit", "tovak: 'Mb' taken as megabit [Mbit]\n"},
      {{"--unit", "kb"}, DataStorage, "kilobit", "tovak: 'kb' taken as kilobit [kbit]\n"},
      {{"--unit", "Gb"}, DataStorage, "gigabit", "tovak: 'Gb' taken as gigabit [Gbit]\n"},
      {{"--unit", "kb/s"},
       "DATA RATE (BANDWIDTH, BIT RATE)",
       "kilobit per second",
       "tovak: 'kb/s' taken as kilobit per second [kbit/s]\n"},
      // US spellings and plurals.
      {{"--unit", "meter"}, Length, "metre", "tovak: 'meter' taken as metre [m]\n"},
      {{"--unit", "liter"}, Volume, "litre", "tovak: 'liter' taken as litre [L]\n"},
      {{"--unit", "kilometer"},
       Length,
       "kilometre",
       "tovak: 'kilometer' taken as kilometre [km]\n"},
      {{"--unit", "Kilometers"},
       Length,
       "kilometre",
       "tovak: 'Kilometers' taken as kilometre [km]\n"},
      {{"--unit", "inches"}, Length, "inch", "tovak: 'inches' taken as inch [in]\n"},
      {{"--unit", "feet"},
       Length,
       "foot (international)",
       "tovak: 'feet' taken as foot (international) [ft]; also: foot (US survey)\n"},
      {{"--unit", "pounds"},
       Mass,
       "pound (avoirdupois)",
       "tovak: 'pounds' taken as pound (avoirdupois) [lb]; also: pound (troy)\n"},
      {{"--unit", "miles"},
       Length,
       "mile (international, statute)",
       "tovak: 'miles' taken as mile (international, statute) [mi]; also: mile (US survey), mile "
       "(Scandinavian, "
       "10 km)\n"},
      {{"--unit", "feet per second"},
       "SPEED (VELOCITY)",
       "foot per second",
       "tovak: 'feet per second' taken as foot per second [ft/s]\n"},
      // A symbol without its qualifier: the first listed, or the candidates
      // of several categories.
      {{"--unit", "qt"},
       Volume,
       "quart (US liquid)",
       "tovak: 'qt' taken as quart (US liquid) [qt (US)]; also: quart (imperial), quart (US "
       "dry)\n"},
      {{"--unit", "fl oz"},
       Volume,
       "fluid ounce (US)",
       "tovak: 'fl oz' taken as fluid ounce (US) [fl oz (US)]; also: fluid ounce (imperial)\n"},
      {{"--unit", "kcal"},
       Energy,
       "kilocalorie (thermochemical)",
       "tovak: 'kcal' taken as kilocalorie ..."},
      {{"--unit", "cwt"},
       Mass,
       "hundredweight (short)",
       "tovak: 'cwt' taken as hundredweight (short) [cwt (short)]..."},
      {{"--unit", "mpg"},
       "FUEL (CONSUMPTION, ECONOMY, MILEAGE)",
       "mile per gallon (US)",
       "tovak: 'mpg' taken as mile per gallon (US) [mpg (US)]; also: mile per gallon (imperial)\n"},
      {{"--unit", "thm"},
       Energy,
       "therm (US, 59 \xC2\xB0"
       "F Btu)",
       "tovak: 'thm' taken as therm (US, ..."},
      {{"--unit", "tsi"},
       "PRESSURE (STRESS)",
       "ton-force (short) per square inch",
       "tovak: 'tsi' taken as ton-force (short) per square inch [tsi (short)]; also: ton-force "
       "(long) per square "
       "inch\n"},
      {{"--unit", "tbsp"},
       "",
       "",
       "tovak: 'tbsp' names units of several categories: tablespoon (US) [tbsp (US)] in 3 VOLUME "
       "(CAPACITY), ..."},
      {{"--unit", "pint"},
       Volume,
       "pint (US liquid)",
       "tovak: 'pint' taken as pint (US liquid) [pt (US)]; also: pint (imperial), pint (US dry)\n"},
  };
  for (const Case& c : cases) check(c);
}

TEST(UnitLadder, TheToUnitsChooseTheCategory) {
  const Case cases[] = {
      {{"--unit", "rpm", "--to", "rad/s"},
       "ROTATIONAL SPEED (ANGULAR VELOCITY)",
       "revolution per minute",
       ""},
      {{"--unit", "kgf\xC2\xB7m", "--to", "N\xC2\xB7m"},
       "TORQUE (MOMENT OF FORCE)",
       "kilogram-force metre",
       ""},
      {{"--unit", "mm", "--to", "pt"}, "TYPOGRAPHY", "millimetre", ""},
      {{"--unit", "gal (imp)", "--to", "tbsp (AU)"},
       "COOKING AND KITCHEN MEASURES",
       "gallon (imperial)",
       ""},
      // Each found by the rung that decides it across the catalogue, and
      // each loose match said, the unit's first.
      {{"--unit", "kWh", "--to", "MJ", "--to", "Btu"},
       Energy,
       "kilowatt hour",
       "tovak: 'kWh' taken as kilowatt hour [kW\xC2\xB7h]\n"
       "tovak: 'Btu' taken as Btu (International Table) [Btu (IT)]\n"},
      {{"--unit", "nautical mile"},
       Length,
       "nautical mile (international)",
       "tovak: 'nautical mile' taken as nautical mile (international) [nmi]\n"},
      {{"--unit", "feet", "--to", "meter"},
       Length,
       "foot (international)",
       "tovak: 'feet' taken as foot (international) [ft]; also: foot (US survey)\n"
       "tovak: 'meter' taken as metre [m]\n"},
      {{"--unit", "m", "--to", "kg"},
       "",
       "",
       "tovak: no category holds 'm' together with 'kg' (tovak --find shows where a unit is)\n"},
  };
  for (const Case& c : cases) check(c);
  // The megabit in kilobits, the number alone on standard output.
  const ScriptResult bits = runOn(Catalogue, {"--unit", "Mb", "--to", "kbit", "--format", "value"});
  EXPECT_EQ(bits.status, 0);
  EXPECT_EQ(bits.out, "1000\n");
  EXPECT_EQ(bits.err, "tovak: 'Mb' taken as megabit [Mbit]\n");
}

TEST(UnitLadder, TheOrderOfMatchingInASmallCatalogue) {
  TempDir dir;
  // A name before a symbol in another case; the end mark is no unit.
  const std::string path = dir.write("bars.cat",
                                     "PRESSURE,b\r\n"
                                     "bar,b,1\r\n"
                                     "barye,BAR,0.000001\r\n"
                                     "///\r\n")
                               .string();
  const auto taken = [&](const std::string& typed) {
    const ScriptResult result = runOn(path, {"--unit", typed, "--to", "b", "--format", "value"});
    EXPECT_EQ(result.err, "") << typed;
    return result.out;
  };
  EXPECT_EQ(taken("bar"), "1\n");
  EXPECT_EQ(taken("Bar"), "1\n");
  EXPECT_EQ(taken("BAR"), "1e-06\n");
  EXPECT_EQ(taken("b"), "1\n");
  for (const std::string typed : {"///", "//"}) {
    const ScriptResult result = runOn(path, {"--unit", typed});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "tovak: no unit is named '" + typed +
                  "' or has it as its symbol (tovak --find shows the units that hold a text)\n");
  }
  const ScriptResult inTable = runOn(path, {"--table", "1", "--unit", "///"});
  EXPECT_EQ(inTable.err,
            "tovak: no unit of PRESSURE is named '///' or has it as its symbol (tovak --find shows "
            "where a unit is)\n");
}

TEST(UnitLadder, FindAndExampleSymbolsTakeTheSameForms) {
  const auto found = [](const std::string& text) {
    const ScriptResult result = runOn(Catalogue, {"--find", text, "--format", "tsv"});
    EXPECT_EQ(result.status, 0) << text << ": " << result.err;
    return result.out;
  };
  EXPECT_NE(found("kWh").find("\tkilowatt hour\tkW\xC2\xB7h\n"), std::string::npos);
  EXPECT_NE(found("kilometers").find("\tkilometre\tkm\n"), std::string::npos);
  EXPECT_NE(found("inches").find("\tinch\tin\n"), std::string::npos);
  EXPECT_NE(found("Mb").find("\tmegabit\tMbit\n"), std::string::npos);
  EXPECT_NE(found("cfm").find("\tcfm\n"), std::string::npos);
  const auto category = [](const std::string& typed) {
    const ScriptResult result = runOn(Catalogue, {"--table", typed, "--format", "json"});
    EXPECT_EQ(result.status, 0) << typed << ": " << result.err;
    return member(result.out, "category");
  };
  EXPECT_EQ(category("m2"), "AREA");
  EXPECT_EQ(category("m^2"), "AREA");
  EXPECT_EQ(category("Nm"), "TORQUE (MOMENT OF FORCE)");
  EXPECT_EQ(category("kWh/100km"), "ELECTRIC CAR ENERGY PER DISTANCE");
}

TEST(UnitLadder, TheNoteOfABatchNamesItsLine) {
  const CommandLine command =
      parseWords({"--catalogue", Catalogue, "--batch", "--format", "value"});
  const ScriptResult result =
      runBatchCommand(command, {}, "--unit ft --to in\n--unit feet --to in\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "12\n12\n");
  EXPECT_EQ(
      result.err,
      "tovak: batch line 2: 'feet' taken as foot (international) [ft]; also: foot (US survey)\n");
}

// One batch keeps what its lookups work out of the catalogue from request
// to request: requests that take units by loose and by strict matches, over
// every category and in one named category, in turn, are each answered as
// the same request alone answers it, with the same notes and refusals.
TEST(UnitLadder, ABatchAnswersEachRequestAsItAloneIsAnswered) {
  const std::vector<std::vector<std::string>> requests = {
      {"--unit", "feet", "--to", "in"},                    // plurals, over every category
      {"--unit", "ft", "--to", "in"},                      // symbols as they stand
      {"--table", "MASS", "--unit", "pounds", "--to", "kg"},  // a plural in one category
      {"--unit", "feet", "--to", "inches"},
      {"--table", "LENGTH", "--unit", "foot", "--to", "m"},   // a name without its parts
      {"--unit", "Metre", "--to", "FOOT"},                 // names in another case
      {"--unit", "KN", "--to", "N"},                       // a symbol in another case: refused
      {"--table", "MASS", "--unit", "lb", "--to", "oz"},
      {"--unit", "kWh", "--to", "J"},                      // a keyboard form
      {"--unit", "micron", "--to", "mm"},                  // inside a name's parentheses
      {"--unit", "\xC2\xB5m", "--to", "m"},              // a symbol beyond ASCII
      {"--unit", "kilos", "--to", "S"},
      {"--unit", "gal", "--to", "L"},                      // units of several categories
      {"--unit", "nothing-at-all", "--to", "m"},
      {"--table", "LENGTH", "--unit", "feet", "--to", "yd"},
      {"--unit", "ft", "--to", "yd"},
  };
  std::string input, out, err;
  int status = 0;
  for (size_t k = 0; k < requests.size(); ++k) {
    std::vector<std::string> words = requests[k];
    for (const std::string& word : words) {
      input += (&word == &words.front() ? "" : " ") + ("'" + word + "'");
    }
    input += "\n";
    words.insert(words.end(), {"--format", "value"});
    const ScriptResult alone = runOn(Catalogue, words);
    out += alone.out;
    status = std::max(status, alone.status);
    // Each line of standard error, naming the request's line in the batch.
    const std::string prefix = "tovak: ";
    for (size_t at = 0; at < alone.err.size();) {
      const size_t end = alone.err.find('\n', at);
      const std::string line = alone.err.substr(at, end - at);
      EXPECT_TRUE(line.starts_with(prefix)) << line;
      err += prefix + "batch line " + std::to_string(k + 1) + ": " + line.substr(prefix.size()) + "\n";
      at = end + 1;
    }
  }
  // Notes and refusals are what the requests are about: there are some.
  EXPECT_NE(err.find("'feet' taken as foot (international) [ft]"), std::string::npos) << err;
  EXPECT_NE(err.find("'pounds' taken as pound"), std::string::npos) << err;
  EXPECT_NE(err.find("'KN' is no symbol"), std::string::npos) << err;
  const CommandLine command = parseWords({"--catalogue", Catalogue, "--batch", "--format", "value"});
  const ScriptResult batch = runBatchCommand(command, {}, input);
  EXPECT_EQ(batch.out, out);
  EXPECT_EQ(batch.err, err);
  EXPECT_EQ(batch.status, status);
}

// A category whose example symbol changed stays findable by the symbol of a
// unit it holds, said on standard error; a symbol in several categories, or
// in none, is still refused.
TEST(CategoryByUnitSymbol, AnOldExampleSymbolStillFindsItsCategory) {
  const std::string trade = (std::filesystem::path(TOVAK_SOURCE_DIR) / "data" / "TRADE").string();
  const ScriptResult joule = runOn(trade, {"--table", "J", "--unit", "MMBtu", "--to", "J", "--format", "json"});
  EXPECT_EQ(joule.status, 0) << joule.err;
  EXPECT_EQ(member(joule.out, "number"), "1");
  EXPECT_EQ(joule.err,
            "tovak: 'J' is no category's example symbol: taken as 1 ENERGY MARKETS (OIL, GAS, COAL, POWER), "
            "which holds joule [J]\n");
  const ScriptResult foot = runOn(Catalogue, {"--table", "ft", "--to", "m", "--format", "value"});
  EXPECT_EQ(foot.status, 0) << foot.err;
  EXPECT_EQ(foot.out, "1\n");
  // The example symbol itself is taken without a word.
  const ScriptResult metre = runOn(Catalogue, {"--table", "m", "--to", "ft", "--format", "value"});
  EXPECT_EQ(metre.err, "");
  // mL is COOKING's example symbol and a unit of VOLUME: the example wins.
  const ScriptResult millilitre = runOn(Catalogue, {"--table", "mL", "--format", "json"});
  EXPECT_EQ(member(millilitre.out, "category"), "COOKING AND KITCHEN MEASURES");
  // Two units of one symbol in two categories name neither; the same unit
  // in two categories counts as one, the first category's.
  const std::filesystem::path two = std::filesystem::temp_directory_path() / "tovak-two-x.cat";
  {
    std::FILE* file = std::fopen(two.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("ONE,a\r\na,a,1\r\nan x,x,2\r\na y,y,5\r\n///\r\nTWO,b\r\nb,b,1\r\nanother x,x,3\r\na y,y,5\r\n///\r\n",
               file);
    std::fclose(file);
  }
  const ScriptResult refused = runOn(two.string(), {"--table", "x", "--format", "value"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "tovak: no category name begins with 'x' (tovak --list shows them)\n");
  const ScriptResult same = runOn(two.string(), {"--table", "y", "--format", "json"});
  EXPECT_EQ(member(same.out, "category"), "ONE") << same.err;
  std::filesystem::remove(two);
}

}  // namespace
}  // namespace tovak::test
