// Units as people type them: the normal forms under which a typed text and
// a catalogue's symbol or name are compared when they do not match as they
// stand. Every text here is UTF-8. The forms are the same for looking a unit
// up, for a category's example symbol and for a search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovak {

// A symbol in its keyboard form, letters in their case but for L, the
// litre's, which is l: ² and ³ (and ^2, ^3) as 2 and 3, µ as u, ° as deg,
// Ω as ohm, bit as b, the middle dot and the . or * written for it left
// out, and a blank after a digit or next to a slash left out. So m², m^2 and m2 are all m2; kW·h, kW.h, kW*h and kWh
// are kWh; µm and um are um; °C and degC are degC; kΩ and kohm are kohm;
// Mbit and Mb are Mb; L/100 km, l/100km and L/100km are l/100km.
std::string symbolForm(std::string_view symbol);

// The symbol without its qualifiers, the parenthesised parts that follow a
// blank: "kcal (IT)" and "kcal (IT)/h" give "kcal" and "kcal/h". "" when the
// symbol has none ("J/(kg·K)" keeps its parentheses: they follow no blank).
std::string withoutQualifier(std::string_view symbol);

// ASCII letters in lower case; every other byte as it stands.
std::string lowerAscii(std::string_view text);

// A name in its keyboard form: in lower case, a hyphen as a blank, runs of
// blanks as one, and the US spellings meter, liter and deka as the
// catalogue's metre, litre and deca. "Kilometer" and "kilo-metre" are both
// "kilometre".
std::string nameForm(std::string_view name);

// The name without its parenthesised parts, blanks closed up:
// "foot (international)" gives "foot", "ton (short) per cubic yard" gives
// "ton per cubic yard". "" when the name has no parentheses.
std::string nameWithoutParts(std::string_view name);

// The texts inside a name's parentheses, each whole: "micrometre (micron)"
// gives "micron", "mile (international, statute)" gives
// "international, statute".
std::vector<std::string> partsInParentheses(std::string_view name);

// The singulars that a typed plural may stand for, each word of it taken
// in turn as a plural: "inches" gives "inche" and "inch", "feet per second"
// gives "foot per second", "miles" gives "mile". Only texts that differ
// from the typed one, in lower case; none for a text longer than any name.
std::vector<std::string> singularForms(std::string_view typed);

}  // namespace tovak
