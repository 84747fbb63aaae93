#include "script/unit_lookup.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "compute/table_amounts.h"
#include "script/category_lookup.h"
#include "text/cp437.h"
#include "text/printable.h"
#include "text/strings.h"
#include "text/unit_forms.h"

namespace tovak {
namespace {

// The rungs of the ladder, from the strictest; 4 is tried as three steps
// (symbols, names, name parts and symbols without qualifiers).
enum class Rung {
  None,
  Symbol,
  Name,
  NamePart,
  SymbolForm,
  NameForm,
  NamePartForm,
  OtherCase,
  OtherCaseUnqualified,
  NameBeginning
};
constexpr Rung Rungs[] = {
    Rung::Symbol,       Rung::Name,         Rung::NamePart,  Rung::SymbolForm,
    Rung::NameForm,     Rung::NamePartForm, Rung::OtherCase, Rung::OtherCaseUnqualified,
    Rung::NameBeginning};

// A symbol in another case (whole, or else without its qualifier: `MPG` for
// `mpg (US)`) is never taken: its units are offered.
bool otherCase(Rung rung) { return rung == Rung::OtherCase || rung == Rung::OtherCaseUnqualified; }

// Taken without a word: the unit is the one the text names as it stands.
bool isStrict(Rung rung) { return rung == Rung::Symbol || rung == Rung::Name; }

// What was typed, in the forms it is compared in.
struct Typed {
  std::string text;  // UTF-8 as typed
  std::optional<std::string>
      cp437;           // the same in code page 437, when every character has a code there
  std::string lower;   // a-z in lower case
  std::string symbol;  // keyboard form of a symbol
  std::vector<std::string> names;  // keyboard forms of a name: the text's and its singulars'
  std::string upper;               // a-z in capitals, as typed and in the form of a symbol
  std::string upperSymbol;
};

Typed typedForms(std::string_view text) {
  Typed typed{std::string(text),
              std::nullopt,
              lowerAscii(text),
              symbolForm(text),
              {nameForm(text)},
              "",
              ""};
  typed.upper = upperCase(text);
  typed.upperSymbol = upperCase(typed.symbol);
  const std::string cp437 = typedAsCp437(text);
  if (cp437StringToUtf8(cp437) == text) typed.cp437 = cp437;
  for (const std::string& singular : singularForms(text)) typed.names.push_back(nameForm(singular));
  return typed;
}

// A unit's texts in UTF-8 and the forms made of them, each made once for
// every rung that needs it.
struct UnitTexts {
  std::string name;  // when parts or the form of the name were needed
  std::string symbol;
  std::string unqualified;  // the symbol without its qualifier ("" if none)
  std::vector<std::string>
      lowerParts;          // in lower case: the name without its parenthesised parts, and each part
  std::string symbolForm;  // keyboard forms
  std::string unqualifiedForm;
  std::string nameForm;
  std::vector<std::string> partForms;  // of the name without its parts, and of each part
};

// The texts that every loose rung but the names' needs; the parts only for
// a unit that has parentheses.
UnitTexts textsOf(const UnitEntry& unit) {
  UnitTexts texts;
  texts.symbol = cp437StringToUtf8(unit.symbol);
  texts.symbolForm = symbolForm(texts.symbol);
  if (unit.symbol.find(" (") != Bytes::npos) {
    texts.unqualified = withoutQualifier(texts.symbol);
    if (!texts.unqualified.empty()) texts.unqualifiedForm = symbolForm(texts.unqualified);
  }
  if (unit.name.find('(') != Bytes::npos) {
    texts.name = cp437StringToUtf8(unit.name);
    std::vector<std::string> parts = partsInParentheses(texts.name);
    if (!parts.empty()) parts.push_back(nameWithoutParts(texts.name));
    for (const std::string& part : parts) {
      if (part.empty()) continue;
      texts.lowerParts.push_back(lowerAscii(part));
      texts.partForms.push_back(nameForm(part));
    }
  }
  return texts;
}

// The form of the name, for the rungs of whole names.
void addNameForm(UnitTexts& texts, const UnitEntry& unit) {
  if (texts.name.empty()) texts.name = cp437StringToUtf8(unit.name);
  texts.nameForm = nameForm(texts.name);
}

// Whether `text` is one of `forms`.
bool isOneOf(const std::string& text, const std::vector<std::string>& forms) {
  if (text.empty()) return false;
  for (const std::string& form : forms) {
    if (form == text) return true;
  }
  return false;
}

// Whether one of `forms` is one of `texts`.
bool meet(const std::vector<std::string>& forms, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    if (isOneOf(text, forms)) return true;
  }
  return false;
}

// Whether `text` is `upper` (in capitals) in any case of a-z.
bool sameInAnyCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[k]) return false;
  }
  return true;
}

bool loose(const Typed& typed, const UnitTexts& unit, Rung rung) {
  switch (rung) {
    case Rung::NamePart:
      return isOneOf(typed.lower, unit.lowerParts) ||
             (!unit.unqualified.empty() && unit.unqualified == typed.text);
    case Rung::SymbolForm: return unit.symbolForm == typed.symbol;
    case Rung::NameForm: return isOneOf(unit.nameForm, typed.names);
    case Rung::NamePartForm:
      return meet(typed.names, unit.partForms) ||
             (!unit.unqualifiedForm.empty() && unit.unqualifiedForm == typed.symbol);
    case Rung::OtherCase:
      return sameInAnyCase(unit.symbol, typed.upper) ||
             sameInAnyCase(unit.symbolForm, typed.upperSymbol);
    case Rung::OtherCaseUnqualified:
      return !unit.unqualified.empty() && sameInAnyCase(unit.unqualified, typed.upper);
    case Rung::NameBeginning:
      return !typed.names.front().empty() && unit.nameForm.starts_with(typed.names.front());
    default: return false;
  }
}

// A unit of one of the tables looked in.
struct Place {
  size_t table;  // in the tables looked in
  int index;     // in the catalogue
};

// The strictest rung that any unit of the tables meets, and every unit that
// meets it, in the order of the tables and of their lines.
struct Climb {
  Rung rung = Rung::None;
  std::vector<Place> places;
};

// The units of the tables looked in with their texts, made when a loose
// rung is first tried and then kept for every text looked up in them.
struct LooseTexts {
  bool made = false;
  bool names = false;  // the forms of whole names too
  std::vector<Place> all;
  std::vector<UnitTexts> texts;
};

Climb climb(const UnitCatalogue& catalogue, const std::vector<TableState>& tables,
            LooseTexts& loosely, const Typed& typed) {
  Climb found;
  // Symbols and names as they stand are compared in the catalogue's bytes;
  // a text that code page 437 cannot write is neither.
  if (typed.cp437) {
    const std::string upper = upperCase(*typed.cp437);
    for (const Rung rung : {Rung::Symbol, Rung::Name}) {
      for (size_t t = 0; t < tables.size(); ++t) {
        for (int index = tables[t].firstIndex + 1; index < tables[t].endIndex; ++index) {
          const UnitEntry& unit = catalogue.unit(index);
          const bool match =
              rung == Rung::Symbol ? unit.symbol == *typed.cp437 : sameInAnyCase(unit.name, upper);
          if (match) found.places.push_back({t, index});
        }
      }
      if (!found.places.empty()) {
        found.rung = rung;
        return found;
      }
    }
  }
  if (!loosely.made) {
    size_t count = 0;
    for (const TableState& table : tables)
      count += static_cast<size_t>(table.endIndex - table.firstIndex - 1);
    loosely.all.reserve(count);
    loosely.texts.reserve(count);
    for (size_t t = 0; t < tables.size(); ++t) {
      for (int index = tables[t].firstIndex + 1; index < tables[t].endIndex; ++index) {
        loosely.all.push_back({t, index});
        loosely.texts.push_back(textsOf(catalogue.unit(index)));
      }
    }
    loosely.made = true;
  }
  for (const Rung rung : Rungs) {
    if (isStrict(rung)) continue;
    if ((rung == Rung::NameForm || rung == Rung::NameBeginning) && !loosely.names) {
      for (size_t k = 0; k < loosely.all.size(); ++k)
        addNameForm(loosely.texts[k], catalogue.unit(loosely.all[k].index));
      loosely.names = true;
    }
    for (size_t k = 0; k < loosely.all.size(); ++k) {
      if (loose(typed, loosely.texts[k], rung)) found.places.push_back(loosely.all[k]);
    }
    if (!found.places.empty()) {
      found.rung = rung;
      return found;
    }
  }
  return found;
}

// The places without the repeats: a unit of the same name and symbol as one
// of an earlier table counts as that one.
std::vector<Place> distinct(const UnitCatalogue& catalogue, const std::vector<Place>& places) {
  std::vector<Place> kept;
  for (const Place& place : places) {
    const UnitEntry& unit = catalogue.unit(place.index);
    bool repeat = false;
    for (const Place& earlier : kept) {
      const UnitEntry& other = catalogue.unit(earlier.index);
      if (earlier.table != place.table && other.name == unit.name && other.symbol == unit.symbol)
        repeat = true;
    }
    if (!repeat) kept.push_back(place);
  }
  return kept;
}

std::string quoted(std::string_view typed) { return "'" + echoed(typed) + "'"; }

std::string nameOf(const UnitCatalogue& catalogue, const Place& place) {
  return cp437StringToUtf8(catalogue.unit(place.index).name);
}

// "foot (international) [ft]".
std::string nameAndSymbol(const UnitCatalogue& catalogue, const Place& place) {
  return nameOf(catalogue, place) + " [" + cp437StringToUtf8(catalogue.unit(place.index).symbol) +
         "]";
}

int16_t lineOf(const std::vector<TableState>& tables, const Place& place) {
  return static_cast<int16_t>(place.index - tables[place.table].firstIndex);
}

std::string categoryOf(const UnitCatalogue& catalogue, const TableState& table) {
  return cp437StringToUtf8(catalogue.category(table.chosenNumber).name);
}

// "'KN' is no symbol; did you mean kN (kilonewton) or kn (knot)?", the
// symbols in the order of their bytes (capitals first).
std::string otherCaseError(const UnitCatalogue& catalogue, std::vector<Place> places,
                           std::string_view typed) {
  std::stable_sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
    return catalogue.unit(a.index).symbol < catalogue.unit(b.index).symbol;
  });
  std::string list;
  const size_t shown = std::min(places.size(), MostCandidates);
  for (size_t k = 0; k < shown; ++k) {
    const UnitEntry& unit = catalogue.unit(places[k].index);
    const std::string name = cp437StringToUtf8(unit.name);
    const std::string bare = nameWithoutParts(name);
    if (k > 0) list += k + 1 == shown && shown == places.size() ? " or " : ", ";
    list += cp437StringToUtf8(unit.symbol) + " (" + (bare.empty() ? name : bare) + ")";
  }
  if (places.size() > shown) {
    const size_t rest = places.size() - shown;
    list += " or " + std::to_string(rest) + (rest == 1 ? " other" : " others");
  }
  return quoted(typed) + " is no symbol; did you mean " + list + "?";
}

// The units of several categories that a text matches.
std::string severalCategoriesError(const UnitCatalogue& catalogue,
                                   const std::vector<TableState>& tables,
                                   const std::vector<Place>& places, std::string_view typed) {
  std::vector<std::string> items;
  for (const Place& place : places) {
    items.push_back(nameAndSymbol(catalogue, place) + " in " +
                    std::to_string(tables[place.table].chosenNumber) + " " +
                    categoryOf(catalogue, tables[place.table]));
  }
  return quoted(typed) + " names units of several categories: " + candidateList(items) +
         "; give the symbol, more of the name, or the category with --table";
}

// The units of one category that a name's beginning matches.
std::string severalUnitsError(const UnitCatalogue& catalogue, const std::vector<TableState>& tables,
                              const std::vector<Place>& places, std::string_view typed) {
  std::vector<std::string> items;
  for (const Place& place : places) {
    items.push_back(std::to_string(lineOf(tables, place)) + " " + nameAndSymbol(catalogue, place));
  }
  return quoted(typed) + " names several units of " +
         categoryOf(catalogue, tables[places.front().table]) + ": " + candidateList(items) +
         "; give the symbol, more of the name, or --line";
}

// "'foot' taken as foot (international) [ft]; also: foot (US survey)".
std::string takenNote(const UnitCatalogue& catalogue, const std::vector<Place>& places,
                      std::string_view typed) {
  std::string note = quoted(typed) + " taken as " + nameAndSymbol(catalogue, places.front());
  std::vector<std::string> others;
  for (size_t k = 1; k < places.size(); ++k) others.push_back(nameOf(catalogue, places[k]));
  if (!others.empty()) note += "; also: " + candidateList(others);
  return note;
}

// The unit that `found` decides within the one table `table` of `tables`,
// or the error that it cannot.
UnitLookup takeIn(const UnitCatalogue& catalogue, const std::vector<TableState>& tables,
                  const Climb& found, size_t table, std::string_view typed) {
  std::vector<Place> places;
  for (const Place& place : found.places) {
    if (place.table == table) places.push_back(place);
  }
  const int16_t chosen = tables[table].chosenNumber;
  if (otherCase(found.rung))
    return {chosen, 0, otherCaseError(catalogue, places, typed), ""};
  if (found.rung == Rung::NameBeginning && places.size() > 1) {
    return {chosen, 0, severalUnitsError(catalogue, tables, places, typed), ""};
  }
  return {chosen, lineOf(tables, places.front()), "",
          isStrict(found.rung) ? "" : takenNote(catalogue, places, typed)};
}

// The decision of `found` over all of `tables`.
UnitLookup decide(const UnitCatalogue& catalogue, const std::vector<TableState>& tables,
                  const Climb& found, std::string_view typed) {
  const std::vector<Place> places = distinct(catalogue, found.places);
  if (otherCase(found.rung)) return {0, 0, otherCaseError(catalogue, places, typed), ""};
  for (const Place& place : places) {
    if (place.table != places.front().table) {
      return {0, 0, severalCategoriesError(catalogue, tables, places, typed), ""};
    }
  }
  return takeIn(catalogue, tables, Climb{found.rung, places}, places.front().table, typed);
}

// The first showing of category `chosen`, whose tables are those of
// `category` (`located` in the unit table).
TableState firstShowingOf(const UnitCatalogue& catalogue, int16_t chosen, int16_t category,
                          const TableState& located) {
  TableState table;
  table.chosenNumber = chosen;
  table.category = category;
  table.mode = static_cast<int16_t>(TableMode::Measures);
  startFirstShowing(table);
  table.enteredAmount = 1.0;
  table.firstIndex = located.firstIndex;
  table.endIndex = located.endIndex;
  table.basisLine = located.basisLine;
  table.readings = located.readings;
  settleFirstShowing(catalogue, table);
  return table;
}

// Every category but the aliases, located in one pass.
std::vector<TableState> everyTable(UnitCatalogue& catalogue) {
  const std::vector<TableState> located = locateEveryCategory(catalogue);
  std::vector<TableState> tables;
  for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
    if (resolveCategory(catalogue, n) != n) continue;
    tables.push_back(firstShowingOf(catalogue, n, n, located[static_cast<size_t>(n)]));
  }
  return tables;
}

std::string noUnitAnywhere(std::string_view typed) {
  return "no unit is named " + quoted(typed) +
         " or has it as its symbol (tovak --find shows the units that hold a text)";
}

// The climb of `typed` over every table, or the error of a text that no
// category can give.
struct Resolved {
  Climb found;
  std::string error;
};

Resolved resolve(const UnitCatalogue& catalogue, const std::vector<TableState>& tables,
                 LooseTexts& loosely, std::string_view typed) {
  if (typed.empty()) return {{}, "an empty unit name"};
  Resolved resolved{climb(catalogue, tables, loosely, typedForms(typed)), ""};
  if (resolved.found.rung == Rung::None) resolved.error = noUnitAnywhere(typed);
  const std::vector<Place> places = distinct(catalogue, resolved.found.places);
  if (otherCase(resolved.found.rung))
    resolved.error = otherCaseError(catalogue, places, typed);
  // A beginning is taken only when it is one unit's; a unit of the --to
  // units does not choose among several.
  if (resolved.found.rung == Rung::NameBeginning && places.size() > 1) {
    resolved.error = decide(catalogue, tables, resolved.found, typed).error;
  }
  return resolved;
}

bool holds(const Climb& found, size_t table) {
  for (const Place& place : found.places) {
    if (place.table == table) return true;
  }
  return false;
}

}  // namespace

TableState locatedTable(UnitCatalogue& catalogue, int16_t chosen) {
  TableState located;
  const int16_t category = resolveCategory(catalogue, chosen);
  locateCategory(catalogue, located, category);
  return firstShowingOf(catalogue, chosen, category, located);
}

UnitLookup findUnit(const UnitCatalogue& catalogue, const TableState& table,
                    std::string_view typed) {
  if (typed.empty()) return {table.chosenNumber, 0, "an empty unit name", ""};
  const std::vector<TableState> tables{table};
  LooseTexts loosely;
  const Climb found = climb(catalogue, tables, loosely, typedForms(typed));
  if (found.rung == Rung::None) {
    return {table.chosenNumber, 0,
            "no unit of " + categoryOf(catalogue, table) + " is named " + quoted(typed) +
                " or has it as its symbol (tovak --find shows where a unit is)",
            ""};
  }
  return takeIn(catalogue, tables, found, 0, typed);
}

UnitLookup findUnitAnywhere(UnitCatalogue& catalogue, std::string_view typed) {
  const std::vector<TableState> tables = everyTable(catalogue);
  LooseTexts loosely;
  const Resolved resolved = resolve(catalogue, tables, loosely, typed);
  if (!resolved.error.empty()) return {0, 0, resolved.error, ""};
  return decide(catalogue, tables, resolved.found, typed);
}

UnitLookup findUnitWith(UnitCatalogue& catalogue, std::string_view unit,
                        const std::vector<std::string>& to) {
  const std::vector<TableState> tables = everyTable(catalogue);
  LooseTexts loosely;
  const Resolved first = resolve(catalogue, tables, loosely, unit);
  if (!first.error.empty()) return {0, 0, first.error, ""};
  std::vector<Climb> others;
  std::string named;
  for (const std::string& typed : to) {
    const Resolved other = resolve(catalogue, tables, loosely, typed);
    if (!other.error.empty()) return {0, 0, "--to: " + other.error, ""};
    others.push_back(other.found);
    named += (named.empty() ? "" : ", ") + quoted(typed);
  }
  for (size_t t = 0; t < tables.size(); ++t) {
    bool all = holds(first.found, t);
    for (const Climb& other : others) all = all && holds(other, t);
    if (all) return takeIn(catalogue, tables, first.found, t, unit);
  }
  return {0, 0,
          "no category holds " + quoted(unit) + " together with " + named +
              " (tovak --find shows where a unit is)",
          ""};
}

}  // namespace tovak
