#include "script/unit_lookup.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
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

// What was typed, in the forms it is compared in: as it stands and in code
// page 437 at once, the keyboard forms when a loose rung first needs them.
struct Typed {
  std::string_view text;  // UTF-8 as typed
  std::optional<std::string>
      cp437;  // the same in code page 437, when every character has a code there
  bool formed = false;  // the forms below are made
  std::string lower;   // a-z in lower case
  std::string symbol;  // keyboard form of a symbol
  std::vector<std::string> names;  // keyboard forms of a name: the text's and its singulars'
  std::string upper;               // a-z in capitals, as typed and in the form of a symbol
  std::string upperSymbol;
};

Typed typedText(std::string_view text) {
  Typed typed;
  typed.text = text;
  // Printable ASCII is the same in code page 437.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    typed.cp437 = std::string(text);
    return typed;
  }
  std::string cp437 = typedAsCp437(text);
  if (cp437StringToUtf8(cp437) == text) typed.cp437 = std::move(cp437);
  return typed;
}

void makeForms(Typed& typed) {
  if (typed.formed) return;
  typed.lower = lowerAscii(typed.text);
  typed.symbol = symbolForm(typed.text);
  typed.names = {nameForm(typed.text)};
  typed.upper = upperCase(typed.text);
  typed.upperSymbol = upperCase(typed.symbol);
  for (const std::string& singular : singularForms(typed.text)) typed.names.push_back(nameForm(singular));
  typed.formed = true;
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

// The tables a text is looked up in, in chooser order.
using Tables = std::span<const TableState>;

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

// The texts of the units of one table for the loose rungs, made when a
// loose rung is first tried on the table and then kept: texts[k] is the
// unit at firstIndex + 1 + k.
struct TableTexts {
  bool made = false;
  bool names = false;  // the forms of whole names too
  std::vector<UnitTexts> texts;
};

// Unit indices by a text: the texts sorted with their units (in the order
// of the unit table for each text), and an open hash table of the distinct
// texts, each slot the run of its text.
class TextIndex {
 public:
  using Entry = std::pair<std::string, int>;

  // Takes the texts with the index of their unit.
  void build(std::vector<std::pair<std::string, int>> entries) {
    entries_ = std::move(entries);
    std::sort(entries_.begin(), entries_.end());
    size_t buckets = 16;
    while (buckets < 2 * entries_.size()) buckets *= 2;
    slots_.assign(buckets, Slot{});
    for (size_t k = 0; k < entries_.size();) {
      size_t end = k + 1;
      while (end < entries_.size() && entries_[end].first == entries_[k].first) ++end;
      size_t at = textHash(entries_[k].first) & (slots_.size() - 1);
      while (slots_[at].count > 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = Slot{static_cast<uint32_t>(k), static_cast<uint32_t>(end - k)};
      k = end;
    }
  }

  // The run of `entries` keyed `key` (first, past the last).
  std::pair<const Entry*, const Entry*> find(std::string_view key) const {
    if (slots_.empty()) return {nullptr, nullptr};
    for (size_t at = textHash(key) & (slots_.size() - 1); slots_[at].count > 0; at = (at + 1) & (slots_.size() - 1)) {
      const Entry* first = entries_.data() + slots_[at].first;
      if (first->first == key) return {first, first + slots_[at].count};
    }
    return {nullptr, nullptr};
  }

 private:
  struct Slot {
    uint32_t first = 0;
    uint32_t count = 0;  // 0: an empty slot
  };
  std::vector<Entry> entries_;
  std::vector<Slot> slots_;
};

// The units of every symbol and of every name in capitals (a-z made A-Z):
// what the strict rungs find without comparing every unit.
struct StrictIndex {
  TextIndex symbols;
  TextIndex names;
};

}  // namespace

struct CatalogueLookups::Kept {
  std::vector<int16_t> resolved;    // by chosen number; empty until made
  int16_t oneChosen = 0;            // a chosen number resolved alone (0: none)
  int16_t oneResolved = 0;
  std::vector<TableState> located;  // by category; empty until one is made
  std::vector<bool> isLocated;      // by category: its element of `located` is made
  bool everyLocated = false;
  bool tablesMade = false;
  std::vector<TableState> tables;  // the first showing of every category but the aliases
  std::vector<TableTexts> texts;   // by category, for its located table
  bool indexed = false;
  StrictIndex index;
};

namespace {

// The tables looked in, with what is kept of them. The texts of a table's
// units are found when a loose rung is first tried on it: a table as its
// category is located shares the category's kept texts, any other stretch
// of the unit table has its own.
class Scope {
 public:
  Scope(CatalogueLookups& lookups, Tables tables, const StrictIndex* index)
      : catalogue(lookups.catalogue()), tables(tables), index(index), lookups_(lookups) {}

  TableTexts& texts(size_t t) {
    if (found_.empty()) found_.resize(tables.size(), nullptr);
    if (found_[t]) return *found_[t];
    CatalogueLookups::Kept& kept = lookups_.kept();
    const TableState& table = tables[t];
    if (table.category >= 1 && table.category <= catalogue.categoryCount) {
      const TableState& located = lookups_.located(table.category);
      if (located.firstIndex == table.firstIndex && located.endIndex == table.endIndex) {
        if (kept.texts.empty()) kept.texts.resize(static_cast<size_t>(catalogue.categoryCount) + 1);
        return *(found_[t] = &kept.texts[static_cast<size_t>(table.category)]);
      }
    }
    own_.push_back(std::make_unique<TableTexts>());
    return *(found_[t] = own_.back().get());
  }

  const UnitCatalogue& catalogue;
  Tables tables;
  const StrictIndex* index;  // none: the units are compared one by one

 private:
  CatalogueLookups& lookups_;
  std::vector<TableTexts*> found_;  // by table, once found
  std::vector<std::unique_ptr<TableTexts>> own_;
};

void makeTexts(const UnitCatalogue& catalogue, const TableState& table, TableTexts& texts, bool names) {
  if (!texts.made) {
    texts.texts.reserve(static_cast<size_t>(std::max(table.endIndex - table.firstIndex - 1, 0)));
    for (int index = table.firstIndex + 1; index < table.endIndex; ++index)
      texts.texts.push_back(textsOf(catalogue.unit(index)));
    texts.made = true;
  }
  if (names && !texts.names) {
    for (size_t k = 0; k < texts.texts.size(); ++k)
      addNameForm(texts.texts[k], catalogue.unit(table.firstIndex + 1 + static_cast<int>(k)));
    texts.names = true;
  }
}

// The index of the strict rungs, made once for a batch; none for a single
// lookup, which compares the units one by one.
const StrictIndex* strictIndex(CatalogueLookups& lookups) {
  if (lookups.use() != CatalogueLookups::Use::Many) return nullptr;
  CatalogueLookups::Kept& kept = lookups.kept();
  if (!kept.indexed) {
    const UnitCatalogue& catalogue = lookups.catalogue();
    const int last = std::clamp<int>(catalogue.lastFilledUnit, 1, UnitTableSize);
    std::vector<std::pair<std::string, int>> symbols, names;
    symbols.reserve(static_cast<size_t>(last));
    names.reserve(static_cast<size_t>(last));
    for (int index = 1; index <= last; ++index) {
      const UnitEntry& unit = catalogue.unit(index);
      symbols.emplace_back(unit.symbol, index);
      names.emplace_back(upperCase(unit.name), index);
    }
    kept.index.symbols.build(std::move(symbols));
    kept.index.names.build(std::move(names));
    kept.indexed = true;
  }
  return &kept.index;
}

// The table of `tables` that holds the unit at `index`, or tables.size().
size_t tableHolding(Tables tables, int index) {
  for (size_t t = 0; t < tables.size(); ++t) {
    if (index > tables[t].firstIndex && index < tables[t].endIndex) return t;
  }
  return tables.size();
}

Climb climb(Scope& scope, Typed& typed) {
  const UnitCatalogue& catalogue = scope.catalogue;
  Tables tables = scope.tables;
  Climb found;
  // Symbols and names as they stand are compared in the catalogue's bytes;
  // a text that code page 437 cannot write is neither.
  if (typed.cp437) {
    for (const Rung rung : {Rung::Symbol, Rung::Name}) {
      if (scope.index) {
        // The units run in the order of the unit table, which is the order
        // of the tables (each a stretch of it, none over another) and of
        // their lines.
        const auto units = rung == Rung::Symbol ? scope.index->symbols.find(*typed.cp437)
                                                : scope.index->names.find(upperCase(*typed.cp437));
        for (auto at = units.first; at != units.second; ++at) {
          const size_t t = tableHolding(tables, at->second);
          if (t < tables.size()) found.places.push_back({t, at->second});
        }
        const auto byTable = [](const Place& a, const Place& b) { return a.table < b.table; };
        if (!std::is_sorted(found.places.begin(), found.places.end(), byTable))
          std::stable_sort(found.places.begin(), found.places.end(), byTable);
      } else {
        std::optional<std::string> upper;
        if (rung == Rung::Name) upper = upperCase(*typed.cp437);
        for (size_t t = 0; t < tables.size(); ++t) {
          for (int index = tables[t].firstIndex + 1; index < tables[t].endIndex; ++index) {
            const UnitEntry& unit = catalogue.unit(index);
            const bool match =
                rung == Rung::Symbol ? unit.symbol == *typed.cp437 : sameInAnyCase(unit.name, *upper);
            if (match) found.places.push_back({t, index});
          }
        }
      }
      if (!found.places.empty()) {
        found.rung = rung;
        return found;
      }
    }
  }
  makeForms(typed);
  for (const Rung rung : Rungs) {
    if (isStrict(rung)) continue;
    const bool names = rung == Rung::NameForm || rung == Rung::NameBeginning;
    for (size_t t = 0; t < tables.size(); ++t) {
      TableTexts& texts = scope.texts(t);
      makeTexts(catalogue, tables[t], texts, names);
      for (size_t k = 0; k < texts.texts.size(); ++k) {
        if (loose(typed, texts.texts[k], rung))
          found.places.push_back({t, tables[t].firstIndex + 1 + static_cast<int>(k)});
      }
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

int16_t lineOf(Tables tables, const Place& place) {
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
                                   Tables tables,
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
std::string severalUnitsError(const UnitCatalogue& catalogue, Tables tables,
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
UnitLookup takeIn(const UnitCatalogue& catalogue, Tables tables,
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
UnitLookup decide(const UnitCatalogue& catalogue, Tables tables,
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

Resolved resolve(Scope& scope, std::string_view typed) {
  if (typed.empty()) return {{}, "an empty unit name"};
  Typed forms = typedText(typed);
  Resolved resolved{climb(scope, forms), ""};
  const UnitCatalogue& catalogue = scope.catalogue;
  if (resolved.found.rung == Rung::None) resolved.error = noUnitAnywhere(typed);
  if (otherCase(resolved.found.rung))
    resolved.error = otherCaseError(catalogue, distinct(catalogue, resolved.found.places), typed);
  // A beginning is taken only when it is one unit's; a unit of the --to
  // units does not choose among several.
  if (resolved.found.rung == Rung::NameBeginning && distinct(catalogue, resolved.found.places).size() > 1) {
    resolved.error = decide(catalogue, scope.tables, resolved.found, typed).error;
  }
  return resolved;
}

bool holds(const Climb& found, size_t table) {
  for (const Place& place : found.places) {
    if (place.table == table) return true;
  }
  return false;
}

// Every table in chooser order, with what is kept of them.
Scope everyTableScope(CatalogueLookups& lookups) {
  return Scope(lookups, everyTable(lookups), strictIndex(lookups));
}

}  // namespace

CatalogueLookups::CatalogueLookups(UnitCatalogue& catalogue, Use use)
    : catalogue_(catalogue), use_(use), kept_(std::make_unique<Kept>()) {}

CatalogueLookups::~CatalogueLookups() = default;

CatalogueLookups::Kept& CatalogueLookups::kept() { return *kept_; }

int16_t CatalogueLookups::resolved(int16_t chosen) {
  if (chosen < 1 || chosen > catalogue_.categoryCount) return resolveCategory(catalogue_, chosen);
  // A single command resolves the one category it names; a batch, or a
  // command that asks for another, resolves every one at once.
  if (use_ == Use::Once && kept_->resolved.empty()) {
    if (kept_->oneChosen == 0) {
      kept_->oneChosen = chosen;
      kept_->oneResolved = resolveCategory(catalogue_, chosen);
    }
    if (kept_->oneChosen == chosen) return kept_->oneResolved;
  }
  resolveEvery();
  return kept_->resolved[static_cast<size_t>(chosen)];
}

void CatalogueLookups::resolveEvery() {
  if (kept_->resolved.empty()) kept_->resolved = resolveEveryCategory(catalogue_);
}

const TableState& CatalogueLookups::located(int16_t category) {
  Kept& kept = *kept_;
  const auto at = static_cast<size_t>(category);
  if (!kept.everyLocated && (kept.isLocated.empty() || !kept.isLocated.at(at))) {
    // A single command that names one category locates only it; a batch,
    // or a command that needs a second category, locates every one at once.
    if (use_ == Use::Once && kept.located.empty()) {
      kept.located.resize(static_cast<size_t>(std::max<int>(catalogue_.categoryCount, 0)) + 1);
      kept.isLocated.resize(kept.located.size());
      locateCategory(catalogue_, kept.located.at(at), category);
      kept.isLocated[at] = true;
    } else {
      locateEvery();
    }
  }
  return kept.located.at(at);
}

void CatalogueLookups::locateEvery() {
  if (kept_->everyLocated) return;
  kept_->located = locateEveryCategory(catalogue_);
  kept_->everyLocated = true;
}

const std::vector<TableState>& everyTable(CatalogueLookups& lookups) {
  CatalogueLookups::Kept& kept = lookups.kept();
  if (!kept.tablesMade) {
    lookups.resolveEvery();
    lookups.locateEvery();
    const UnitCatalogue& catalogue = lookups.catalogue();
    for (int16_t n = 1; n <= catalogue.categoryCount; ++n) {
      if (lookups.resolved(n) != n) continue;
      kept.tables.push_back(firstShowingOf(catalogue, n, n, lookups.located(n)));
    }
    kept.tablesMade = true;
  }
  return kept.tables;
}

TableState locatedTable(CatalogueLookups& lookups, int16_t chosen) {
  const int16_t category = lookups.resolved(chosen);
  return firstShowingOf(lookups.catalogue(), chosen, category, lookups.located(category));
}

UnitLookup findUnit(CatalogueLookups& lookups, const TableState& table, std::string_view typed) {
  if (typed.empty()) return {table.chosenNumber, 0, "an empty unit name", ""};
  const UnitCatalogue& catalogue = lookups.catalogue();
  const Tables tables(&table, 1);
  Scope scope(lookups, tables, strictIndex(lookups));
  Typed forms = typedText(typed);
  const Climb found = climb(scope, forms);
  if (found.rung == Rung::None) {
    return {table.chosenNumber, 0,
            "no unit of " + categoryOf(catalogue, table) + " is named " + quoted(typed) +
                " or has it as its symbol (tovak --find shows where a unit is)",
            ""};
  }
  return takeIn(catalogue, tables, found, 0, typed);
}

UnitLookup findUnitAnywhere(CatalogueLookups& lookups, std::string_view typed) {
  Scope scope = everyTableScope(lookups);
  const Resolved resolved = resolve(scope, typed);
  if (!resolved.error.empty()) return {0, 0, resolved.error, ""};
  return decide(scope.catalogue, scope.tables, resolved.found, typed);
}

UnitLookup findUnitWith(CatalogueLookups& lookups, std::string_view unit, const std::vector<std::string>& to) {
  Scope scope = everyTableScope(lookups);
  const UnitCatalogue& catalogue = scope.catalogue;
  Tables tables = scope.tables;
  const Resolved first = resolve(scope, unit);
  if (!first.error.empty()) return {0, 0, first.error, ""};
  std::vector<Climb> others;
  others.reserve(to.size());
  for (const std::string& typed : to) {
    Resolved other = resolve(scope, typed);
    if (!other.error.empty()) return {0, 0, "--to: " + other.error, ""};
    others.push_back(std::move(other.found));
  }
  for (size_t t = 0; t < tables.size(); ++t) {
    bool all = holds(first.found, t);
    for (const Climb& other : others) all = all && holds(other, t);
    if (all) return takeIn(catalogue, tables, first.found, t, unit);
  }
  std::string named;
  for (const std::string& typed : to) named += (named.empty() ? "" : ", ") + quoted(typed);
  return {0, 0,
          "no category holds " + quoted(unit) + " together with " + named +
              " (tovak --find shows where a unit is)",
          ""};
}

}  // namespace tovak
