// Loading a catalogue: the order of items, the entries counted, the dots,
// the limits of 76 categories and 1200 unit entries, and refused files.
#include "catalogue/catalogue_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/io_fixtures.h"
#include "errors/error_codes.h"
#include "support/test_support.h"

namespace tovak {
namespace {

using filetest::raisedCode;
using namespace std::string_literals;

// A catalogue loaded from bytes, with the number of dots printed.
struct Loaded {
  // Value-initialised on creation, so a new Loaded has empty names and zero values. Tests rely on
  // this when they read an empty name as proof that nothing was stored.
  std::unique_ptr<UnitCatalogue> catalogue = std::make_unique<UnitCatalogue>();
  // Runs on over successive loads, since load() does not set it back. The tests that check it load
  // once per object.
  int dots = 0;
  CatalogueFile file;

  // Loads `bytes` over whatever the catalogue holds; returns the error code.
  int load(const std::string& bytes) {
    // Opened anew for each load, because a successful load leaves the file closed.
    file.openBytes(bytes);
    return raisedCode([&] { loadCatalogue(file, *catalogue, [this] { ++dots; }); });
  }
  // Gives a read-only view; a test that must plant a value first goes through the catalogue
  // pointer.
  const UnitCatalogue& operator*() const { return *catalogue; }
};

// The unit table from entry 2 on, as "name|symbol|value" up to entry `last`.
std::vector<std::string> unitRows(const UnitCatalogue& catalogue, int last) {
  // Values go through std::to_string, which prints six decimals, so .001 becomes "0.001000" and a
  // difference beyond the sixth decimal does not show. Tests that need the exact double compare
  // unit(i).value itself.
  std::vector<std::string> rows;
  for (int i = 2; i <= last; ++i) {
    const UnitEntry& unit = catalogue.unit(i);
    rows.push_back(unit.name + "|" + unit.symbol + "|" + std::to_string(unit.value));
  }
  return rows;
}

// Fills unit entries 2 to 6: metre 2, foot 3, end mark 4, gram 5, end mark 6. It ends in CR LF, so
// tests can append further lines directly or cut two bytes to lose the final line end.
const std::string TwoCategories =
    "LENGTH, m\r\n"
    "metre, m, 1\r\n"
    "foot, ft, 0.3048\r\n"
    "///\r\n"
    "MASS!!, kg\r\n"
    "gram, g, .001\r\n"
    "///\r\n";

// An end mark takes up a unit entry of its own, with an empty symbol and the value 0.
const std::vector<std::string> TwoCategoriesUnits = {
    "metre|m|1.000000", "foot|ft|0.304800", "///||0.000000", "gram|g|0.001000", "///||0.000000",
};

TEST(LoadCatalogue, ReadsCategoriesAndUnitsFromEntryTwoOn) {
  Loaded loaded;
  ASSERT_EQ(loaded.load(TwoCategories), 0);
  EXPECT_EQ((*loaded).categoryCount, 2);
  EXPECT_EQ(loaded.dots, 2);
  EXPECT_EQ((*loaded).category(1).name, "LENGTH");
  EXPECT_EQ((*loaded).category(1).exampleSymbol, "m");
  EXPECT_EQ((*loaded).category(2).name, "MASS!!");
  EXPECT_EQ((*loaded).category(2).exampleSymbol, "kg");
  EXPECT_EQ(unitRows(*loaded, 6), TwoCategoriesUnits);
  EXPECT_EQ((*loaded).unit(1).name, "");  // entry 1 is never written by the reader
  // Compared exactly, because the rows above show only six decimals.
  EXPECT_EQ((*loaded).unit(3).value, 0.3048);
  EXPECT_FALSE(loaded.file.isOpen());
}

TEST(LoadCatalogue, LayoutsOfTheSameItemsReadTheSame) {
  // Items are told apart by their order, not by lines: two make a heading, three make a unit, and
  // "///" in place of a unit name closes the category. That is why the version on one line reads
  // the same. The exponent letter may be d, so 3.048d-1 is 0.3048. The NUL case needs the s
  // suffix, or the literal would be cut at its first NUL.
  const std::vector<std::pair<const char*, std::string>> variants = {
      {"no final line end", TwoCategories.substr(0, TwoCategories.size() - 2)},
      {"CR alone",
       "LENGTH, m\rmetre, m, 1\rfoot, ft, 0.3048\r///\rMASS!!, kg\rgram, g, .001\r///\r"},
      {"all on one line", "LENGTH,m,metre,m,1,foot,ft,0.3048,///,MASS!!,kg,gram,g,.001,///"},
      {"quotes and other forms of the values",
       "\"LENGTH\" , \"m\"\r\nmetre,m,1\r\n\"foot\",ft, 3.048d-1\r\n  ///  \r\n"
       "MASS!!,  kg  \r\n\tgram,g,1E-3\r\n\"///\"\r\n"},
      {"Ctrl-Z and what follows", TwoCategories + "\x1a" + "more, junk\r\n"},
      {"NUL bytes",
       "LEN\0GTH, m\r\nmetre, m, 1\0\r\nfoot, ft, 0.3048\r\n///\r\n"
       "MASS!!, kg\r\ngram, g, .001\r\n\0///\r\n"s},
  };
  for (const auto& [what, bytes] : variants) {
    SCOPED_TRACE(what);
    Loaded loaded;
    ASSERT_EQ(loaded.load(bytes), 0);
    EXPECT_EQ((*loaded).categoryCount, 2);
    EXPECT_EQ(loaded.dots, 2);
    EXPECT_EQ((*loaded).category(1).name, "LENGTH");
    EXPECT_EQ((*loaded).category(2).exampleSymbol, "kg");
    EXPECT_EQ(unitRows(*loaded, 6), TwoCategoriesUnits);
  }
}

TEST(LoadCatalogue, EntriesCountedWithoutADot) {
  struct Case {
    const char* what;
    std::string bytes;
    int count;
    int dots;
    std::string lastName;
  };
  // A category is counted once its name is read, but its dot needs the example symbol too. After
  // two whole categories, "VOLUME" makes the count 3 and leaves the dots at 2. An end mark or an
  // empty line where a heading is due is taken as a name in the same way. A missing end mark costs
  // no dot.
  const std::vector<Case> cases = {
      {"empty file", "", 0, 0, ""},
      {"only a Ctrl-Z", "\x1a", 0, 0, ""},
      {"one more end mark", TwoCategories + "///\r\n", 3, 2, "///"},
      {"a blank last line", TwoCategories + "\r\n", 3, 2, ""},
      {"a name as the last item", TwoCategories + "VOLUME", 3, 2, "VOLUME"},
      {"a category without units", "A, a\r\n///\r\nB, b\r\n///\r\n", 2, 2, "B"},
      {"a category without its end mark", "A, a\r\nunit, a, 2\r\n", 1, 1, "A"},
      {"a file ending after a unit name", "A, a\r\nunit", 1, 1, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded loaded;
    ASSERT_EQ(loaded.load(c.bytes), 0);
    EXPECT_EQ((*loaded).categoryCount, c.count);
    EXPECT_EQ(loaded.dots, c.dots);
    // With a count of 0 there is no last category to look at.
    if (c.count > 0) {
      EXPECT_EQ((*loaded).category(c.count).name, c.lastName);
    }
  }
}

TEST(LoadCatalogue, AValueWithABlankInsideIsTwoItems) {
  Loaded loaded;
  // The blank ends the number, so the first unit gets 1 and "000" becomes the name of the next
  // one, with symbol b and value 2. The load still succeeds. Blanks inside names do not split
  // them.
  ASSERT_EQ(loaded.load("A, a\r\nu, a, 1 000, b, 2\r\n///\r\n"), 0);
  EXPECT_EQ(unitRows(*loaded, 4),
            (std::vector<std::string>{"u|a|1.000000", "000|b|2.000000", "///||0.000000"}));
}

TEST(LoadCatalogue, QuotedNamesKeepCommasAndBlanks) {
  Loaded loaded;
  // Without quotes the comma would end the name and the outer blanks would be dropped.
  ASSERT_EQ(loaded.load("\"LENGTH, linear \", \" m\"\r\n\"metre, SI\", \" m\", 1\r\n///\r\n"), 0);
  EXPECT_EQ((*loaded).category(1).name, "LENGTH, linear ");
  EXPECT_EQ((*loaded).category(1).exampleSymbol, " m");
  EXPECT_EQ((*loaded).unit(2).name, "metre, SI");
  EXPECT_EQ((*loaded).unit(2).symbol, " m");
}

TEST(LoadCatalogue, ATypeMarkAfterAValueIsIgnored) {
  Loaded loaded;
  // &H10 is hexadecimal, hence 16. The marks are dropped from values only: the name "MASS!!" keeps
  // its own.
  ASSERT_EQ(loaded.load("A, a\r\nu, a, 12#\r\nv, b, 2.5!\r\nw, c, &H10%\r\n///\r\n"), 0);
  EXPECT_EQ((*loaded).unit(2).value, 12.0);
  EXPECT_EQ((*loaded).unit(3).value, 2.5);
  EXPECT_EQ((*loaded).unit(4).value, 16.0);
}

// n categories of one unit each, named C1.. and u1..
std::string numberedCategories(int n) {
  std::string bytes;
  for (int k = 1; k <= n; ++k) {
    const std::string s = std::to_string(k);
    bytes += "C" + s + ", u" + s + "\r\nunit " + s + ", u" + s + ", " + s + "\r\n///\r\n";
  }
  return bytes;
}

TEST(LoadCatalogue, ReadsAtMostSeventySixCategories) {
  Loaded loaded;
  // A full count left from before must not use up the room for the new load.
  loaded.catalogue->categoryCount = 76;
  // Categories past the limit are left unread without an error, whereas too many unit entries
  // refuse the file.
  ASSERT_EQ(loaded.load(numberedCategories(80)), 0);
  EXPECT_EQ((*loaded).categoryCount, 76);
  EXPECT_EQ(loaded.dots, 76);
  EXPECT_EQ((*loaded).category(76).name, "C76");
  // Category 76's end mark is entry 153; nothing of the 77th is read.
  EXPECT_EQ((*loaded).unit(153).name, "///");
  EXPECT_EQ((*loaded).unit(154).name, "");
}

TEST(LoadCatalogue, RefusedFilesGoThroughError62AndChangeNothing) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A file may end after a unit's name but not after its symbol, where the value is due. A line
  // feed alone does not separate items, so the third case splits at its commas only and runs out
  // before a value. Numbers out of range give the same code.
  const std::vector<Case> cases = {
      {"ends after a unit's symbol", "A, a\r\nmetre, m"},
      {"ends after a unit's symbol and a comma", "A, a\r\nmetre, m,  "},
      {"lines ended by a line feed alone", "A, a\nmetre, m, 1\n///\n"},
      {"a value beyond the double range", "A, a\r\nu, a, 1E999\r\n///\r\n"},
      {"a huge exponent", "A, a\r\nu, a, 1E999999999999\r\n///\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded loaded;
    // A good catalogue goes in first, so that anything stored before the failure would show.
    ASSERT_EQ(loaded.load(TwoCategories), 0);
    EXPECT_EQ(loaded.load(c.bytes), ErrorCode::InputPastEnd);
    EXPECT_EQ((*loaded).categoryCount, 2);
    EXPECT_EQ((*loaded).category(1).name, "LENGTH");
    EXPECT_EQ(unitRows(*loaded, 6), TwoCategoriesUnits);
  }
}

// One category holding `units` units and its end mark.
std::string oneCategoryOf(int units) {
  std::string bytes = "MANY, u1\r\n";
  for (int k = 1; k <= units; ++k) bytes += "u, u" + std::to_string(k) + ", 1\r\n";
  return bytes + "///\r\n";
}

TEST(LoadCatalogue, UnitTableHoldsAtMost1199EntriesAfterEntryOne) {
  Loaded full;
  ASSERT_EQ(full.load(oneCategoryOf(1198)), 0);  // entries 2 to 1200
  EXPECT_EQ((*full).unit(1200).name, "///");
  EXPECT_EQ((*full).unit(1199).symbol, "u1198");

  // One entry more is refused whole, and nothing of it is stored.
  for (const std::string& bytes :
       {oneCategoryOf(1199), oneCategoryOf(1198) + "NEXT, n\r\nx, n, 1\r\n///\r\n"}) {
    Loaded over;
    // A count that neither file could give, so a refused load that touched it would be noticed.
    over.catalogue->categoryCount = 76;
    EXPECT_EQ(over.load(bytes), ErrorCode::InputPastEnd);
    EXPECT_EQ((*over).categoryCount, 76);
    EXPECT_EQ((*over).unit(2).name, "");
    EXPECT_EQ((*over).category(1).name, "");
  }

  // A category heading after entry 1200 reads without units.
  Loaded heading;
  // The heading needs no unit entry, so a full unit table does not refuse it.
  ASSERT_EQ(heading.load(oneCategoryOf(1198) + "LAST, l\r\n"), 0);
  EXPECT_EQ((*heading).categoryCount, 2);
  EXPECT_EQ((*heading).category(2).exampleSymbol, "l");
}

TEST(LoadCatalogue, EntriesBeyondThoseReadAreEmptied) {
  Loaded loaded;
  // Fills unit entries 2 to 7; the next load fills only 2 and 3. Entry 4 held "unit 2" with the
  // value 2 and must come back empty.
  ASSERT_EQ(loaded.load(numberedCategories(3)), 0);
  ASSERT_EQ(loaded.load("NEW, n\r\nnew unit, n, 5\r\n///\r\n///\r\n"), 0);
  EXPECT_EQ((*loaded).categoryCount, 2);
  EXPECT_EQ((*loaded).category(1).name, "NEW");
  // Entry 2 is the extra end mark: nothing of the earlier load shows
  // through, not even in the example symbol that this file did not give.
  EXPECT_EQ((*loaded).category(2).name, "///");
  EXPECT_EQ((*loaded).category(2).exampleSymbol, "");
  EXPECT_EQ((*loaded).category(3).name, "");
  EXPECT_EQ((*loaded).unit(2).name, "new unit");
  EXPECT_EQ((*loaded).unit(3).name, "///");
  EXPECT_EQ((*loaded).unit(4).name, "");
  EXPECT_EQ((*loaded).unit(4).value, 0.0);
  EXPECT_EQ((*loaded).lastFilledUnit, 3);
}

// The last unit-table entry that a file fills: whole units and end marks
// count, a name that the file ends after does not.
TEST(LoadCatalogue, TheLastFilledEntryIsTheLastWholeUnitOrEndMark) {
  struct Case {
    const char* what;
    std::string bytes;
    int16_t lastFilled;
    int16_t count;
  };
  // The lowest result is 1, meaning that no entry was filled, since units start at entry 2. A
  // second end mark or an empty line after a closed category is a category name, so it raises the
  // count to 2 and leaves the last entry at 3. In the "lonely" case the name would have gone to
  // entry 3, but the last whole unit is entry 2.
  const std::vector<Case> cases = {
      {"an empty file", "", 1, 0},
      {"one closed category", "A, a\r\nu, a, 1\r\n///\r\n", 3, 1},
      {"then an empty line", "A, a\r\nu, a, 1\r\n///\r\n\r\n", 3, 2},
      {"then one more end mark", "A, a\r\nu, a, 1\r\n///\r\n///\r\n", 3, 2},
      {"no closing end mark", "A, a\r\nu, a, 1\r\nv, a, 2\r\n", 3, 1},
      {"ends after a unit's name", "A, a\r\nu, a, 1\r\nlonely\r\n", 2, 1},
      {"a heading without units", "A, a\r\n", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded loaded;
    ASSERT_EQ(loaded.load(c.bytes), 0);
    EXPECT_EQ((*loaded).lastFilledUnit, c.lastFilled);
    EXPECT_EQ((*loaded).categoryCount, c.count);
  }
}

// A catalogue that no load has filled takes the entries as they are read;
// one that holds a load takes them through the journal. Both end alike:
// every entry, the counts and the source.
void expectSameCatalogue(const UnitCatalogue& a, const UnitCatalogue& b) {
  EXPECT_EQ(a.categoryCount, b.categoryCount);
  EXPECT_EQ(a.lastFilledUnit, b.lastFilledUnit);
  for (int i = 1; i <= MaxCategories; ++i) {
    SCOPED_TRACE("category " + std::to_string(i));
    EXPECT_EQ(a.category(i).name, b.category(i).name);
    EXPECT_EQ(a.category(i).exampleSymbol, b.category(i).exampleSymbol);
  }
  for (int j = 2; j <= UnitTableSize; ++j) {
    SCOPED_TRACE("unit " + std::to_string(j));
    const UnitEntry& u = a.unit(j);
    const UnitEntry& v = b.unit(j);
    ASSERT_EQ(u.name, v.name);
    ASSERT_EQ(u.symbol, v.symbol);
    ASSERT_EQ(u.kind, v.kind);
    // Bit for bit, so that a value read differently shows.
    ASSERT_TRUE(u.value == v.value && u.numerator == v.numerator && u.denominator == v.denominator &&
                u.offset == v.offset);
  }
}

TEST(LoadCatalogue, AFreshCatalogueAndAFilledOneReadAlike) {
  std::vector<std::string> files = {
      TwoCategories,
      numberedCategories(3),
      oneCategoryOf(1198),
      oneCategoryOf(1198) + "LAST, l\r\n",
      "",
      "A, a\r\nu, a, 1\r\n///\r\n\r\n",
      "A, a\r\nu, a, 1\r\nlonely\r\n",
      "A, a\r\n",
      "A, \"a, b\" \r\n  \t x  , \"y\", 5/9\r\nc, C, 1@273.15\r\nr, R, 100/x\r\nw, W, 1 \r\nj, J, 1.5\n2\r\n///",
  };
  for (const char* name : {"ZARADUZ", "SCIENCE", "TRADE"}) {
    files.push_back(test::readFile(std::string(TOVAK_SOURCE_DIR) + "/data/" + name));
  }
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes.substr(0, 40));
    Loaded fresh;
    ASSERT_EQ(fresh.load(bytes), 0);
    Loaded filled;
    ASSERT_EQ(filled.load(oneCategoryOf(1198)), 0);
    ASSERT_EQ(filled.load(bytes), 0);
    expectSameCatalogue(*fresh, *filled);
  }
}

// A refused file leaves a catalogue that no load has filled as empty as it
// was, and the next file is read into it as into a new one.
TEST(LoadCatalogue, ARefusedFileLeavesAFreshCatalogueEmpty) {
  const UnitCatalogue empty;
  for (const std::string& bytes : {"A, a\r\nmetre, m"s, "A, a\r\nu, a, 1E999\r\n///\r\n"s,
                                   oneCategoryOf(1199), "A, a\nmetre, m, 1\n///\n"s}) {
    SCOPED_TRACE(bytes.substr(0, 40));
    Loaded loaded;
    EXPECT_EQ(loaded.load(bytes), ErrorCode::InputPastEnd);
    expectSameCatalogue(*loaded, empty);
    EXPECT_TRUE(loaded.file.isOpen());
    ASSERT_EQ(loaded.load(TwoCategories), 0);
    EXPECT_EQ(unitRows(*loaded, 6), TwoCategoriesUnits);
    EXPECT_EQ((*loaded).lastFilledUnit, 6);
  }
}

TEST(LoadCatalogue, AClosedFileIsBadFileNumber) {
  Loaded loaded;
  // Calls loadCatalogue directly, because Loaded::load would open the file first.
  EXPECT_EQ(raisedCode([&] { loadCatalogue(loaded.file, *loaded.catalogue, {}); }),
            ErrorCode::BadFileNameOrNumber);
}

}  // namespace
}  // namespace tovak
