// The keyboard forms of symbols and names: what people type and what the
// catalogue writes come to the same form, and texts that mean different
// units do not.
#include "text/unit_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tovak::test {
namespace {

TEST(UnitForms, SymbolsTypedOnAKeyboardMeetTheCataloguesSymbols) {
  struct Case {
    std::vector<std::string> typed;  // each of these
    std::string catalogue;           // has the form of this symbol
  };
  const Case cases[] = {
      {{"m2", "m^2", "m\xC2\xB2"}, "m\xC2\xB2"},
      {{"m3", "m^3", "m\xC2\xB3"}, "m3"},
      {{"um", "\xCE\xBCm", "\xC2\xB5m"}, "\xC2\xB5m"},
      {{"deg", "\xC2\xB0"}, "\xC2\xB0"},
      {{"degC"},
       "\xC2\xB0"
       "C"},
      {{"degF/s"},
       "\xC2\xB0"
       "F/s"},
      {{"kWh", "kW.h", "kW*h", "kW\xE2\x8B\x85h"}, "kW\xC2\xB7h"},
      {{"Nm", "N.m"}, "N\xC2\xB7m"},
      {{"ohm", "\xE2\x84\xA6"}, "\xCE\xA9"},
      {{"kohm"}, "k\xCE\xA9"},
      {{"Mb", "Mbit"}, "Mbit"},
      {{"kb/s"}, "kbit/s"},
      {{"kWh/100km", "kWh/100 km"}, "kW\xC2\xB7h/100 km"},
      {{"l/100km", "L/100km"}, "L/100 km"},
      {{"ml", "mL"}, "mL"},
      {{"kg/l"}, "kg/L"},
      {{"ft2.h.degF/Btu"},
       "ft\xC2\xB2\xC2\xB7h\xC2\xB7\xC2\xB0"
       "F/Btu"},
  };
  for (const Case& c : cases) {
    for (const std::string& typed : c.typed) {
      EXPECT_EQ(symbolForm(typed), symbolForm(c.catalogue)) << typed << " for " << c.catalogue;
    }
  }
  // The case of a letter stays: it carries the meaning.
  EXPECT_NE(symbolForm("MB"), symbolForm("Mbit"));
  EXPECT_NE(symbolForm("nm"), symbolForm("N\xC2\xB7m"));
  EXPECT_NE(symbolForm("mb"), symbolForm("Mbit"));
  EXPECT_NE(symbolForm("Ml"), symbolForm("mL"));
  // The blanks of a symbol made of words stay.
  EXPECT_EQ(symbolForm("fl oz"), "fl oz");
}

TEST(UnitForms, QualifiersAndParenthesesOfNames) {
  EXPECT_EQ(withoutQualifier("kcal (IT)"), "kcal");
  EXPECT_EQ(withoutQualifier("kcal (IT)/h"), "kcal/h");
  EXPECT_EQ(withoutQualifier("gal (US)/100 mi"), "gal/100 mi");
  EXPECT_EQ(withoutQualifier("J/(kg\xC2\xB7K)"), "");
  EXPECT_EQ(withoutQualifier("g(n)"), "");
  EXPECT_EQ(withoutQualifier("ft"), "");
  EXPECT_EQ(nameWithoutParts("foot (international)"), "foot");
  EXPECT_EQ(nameWithoutParts("ton (short) per cubic yard"), "ton per cubic yard");
  EXPECT_EQ(nameWithoutParts("inch"), "");
  EXPECT_EQ(partsInParentheses("micrometre (micron)"), std::vector<std::string>{"micron"});
  EXPECT_EQ(partsInParentheses("mile (international, statute)"),
            std::vector<std::string>{"international, statute"});
  EXPECT_EQ(partsInParentheses("hp (E)"), std::vector<std::string>{"E"});
}

TEST(UnitForms, SpellingsAndPluralsOfNames) {
  EXPECT_EQ(nameForm("Kilometer"), nameForm("kilometre"));
  EXPECT_EQ(nameForm("liter"), "litre");
  EXPECT_EQ(nameForm("dekameter"), "decametre");
  EXPECT_EQ(nameForm("pound-force  per square inch"), nameForm("pound force per square inch"));
  struct Case {
    std::string typed;
    std::string singular;  // among its singulars
  };
  const Case cases[] = {{"inches", "inch"},
                        {"feet", "foot"},
                        {"pounds", "pound"},
                        {"miles", "mile"},
                        {"henries", "henry"},
                        {"boxes", "box"},
                        {"feet per second", "foot per second"},
                        {"cubic inches", "cubic inch"},
                        {"Miles per hour", "mile per hour"}};
  for (const Case& c : cases) {
    const std::vector<std::string> forms = singularForms(c.typed);
    EXPECT_NE(std::find(forms.begin(), forms.end(), c.singular), forms.end()) << c.typed;
  }
  // Not every s is a plural, and "miles" is no mil.
  EXPECT_TRUE(singularForms("gauss").empty());
  EXPECT_TRUE(singularForms("celsius").empty());
  const std::vector<std::string> miles = singularForms("miles");
  EXPECT_EQ(std::find(miles.begin(), miles.end(), "mil"), miles.end());
}

}  // namespace
}  // namespace tovak::test
