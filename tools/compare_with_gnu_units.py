#!/usr/bin/env python3
"""Compares every shipped catalogue with GNU units.

Each unit is paired with a GNU units unit by its symbol and its name, never by
its value: the kept table NAMES below gives the GNU units expression wherever
the two programs name a unit differently (or marks a unit that GNU units does
not have under any name); any other unit is paired with the first candidate
made of its symbol and name (qualifiers such as "(US survey)" or "(imp)"
turned into GNU units' prefixes) that GNU units can convert from the
category's common unit. Each pair is then converted with 15 digits. A
difference beyond one part in 10^9 must be one of the conventions that
data/README.md lists in its table under "Against GNU units" (by catalogue and
symbol); any other fails the run, as does a listed convention whose unit no
longer differs. The units left unpaired are counted and named.

Scales and reciprocal units (values written F@O or F/x) are left out of
that pairing; each of them that GNU units knows is instead converted over a
range of readings or amounts (GNU units' tempF(98.6) in K, 1/(30 mpg) in
liter/(100 km)) and compared with the catalogue's own arithmetic, worked out
here exactly with fractions. GNU units has no Romer, Newton or Delisle scale.

    python3 tools/compare_with_gnu_units.py [--quiet] [--data-dir DIR] [--readme FILE] [CATALOGUE...]

Needs GNU units (Debian package units). Python 3 standard library only.
"""

import argparse
import concurrent.futures
import re
import shutil
import sys
from decimal import Decimal
from fractions import Fraction
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "bench"))
import catalogue_lines  # noqa: E402
import make_units_pairs as pairs  # noqa: E402

CATALOGUES = ["ZARADUZ", "SCIENCE", "HISTORIC", "TRADE"]
AGREEMENT = 1e-9
DATA = ROOT / "data"
README = DATA / "README.md"

# Where GNU units names a unit otherwise than the catalogue's symbol and name
# lead to, by the catalogue's symbol (a symbol names one unit in all the
# catalogues). None: GNU units has no such unit, although a candidate of the
# symbol or name would find another one under that word.
NAMES = {
    # Lengths and areas
    "ft (US survey)": "surveyfoot",
    "yd (US survey)": "surveyyard",
    "mi (US survey)": "surveymile",
    "ch": "chain",
    "ch (US survey)": "surveychain",
    "lnk (US survey)": "surveylink",
    "rd (US survey)": "surveyrod",
    "ac (US survey)": "surveyacre",
    "li": "link",
    "lea": "league",
    "mil (Scandinavian)": None,
    "section": "surveysection",
    "twp": "surveytownship",
    "square": None,
    "cord ft": "cordfoot",
    "nlea": None,
    "nmi (Admiralty)": "brnauticalmile",
    "kn (Admiralty)": "brknot",
    "cb (imp)": "brcable",
    "cb (US)": None,
    "pace": "pace",
    "pes": "pes",
    "passus": "romanpace",
    "mp (Roman)": "romanmile",
    "li (China)": None,
    "pie": None,
    "legua": None,
    "lieue": None,
    "pied": "frenchfoot",
    "pouce": "frenchinch",
    "ligne": "frenchline",
    "ch (eng)": "engineerschain",
    "li (eng)": "engineerslink",
    "R(Earth)": "earthradius_equatorial",
    "R(Earth, polar)": "earthradius_polar",
    # Volumes
    "bu (US heaped)": "heapedbushel",
    "gal (US dry)": "drygallon",
    "qt (US dry)": "dryquart",
    "pt (US dry)": "drypint",
    "fl dr (US)": "fluiddram",
    "minim (US)": "minim",
    "tsp (metric)": None,
    "tbsp (metric)": None,
    "cup (legal)": "legalcup",
    "tbsp (AU)": "australiatablespoon",
    "cup (CA)": None,
    "cup (JP)": "japancup",
    "fl bbl (US)": "liquidbarrel",
    "bbl (US beer)": "usbeerbarrel",
    "bbl (imp beer)": None,
    "hhd (imp beer)": None,
    "firkin": "brfirkin",
    "hhd (US)": "hogshead",
    "RT": "registerton",
    "MMcf": None,
    "MMcf/d": None,
    # Masses
    "AT": "assayton",
    "qr": "brquarterweight",
    "Pfund": None,
    "tael (HK)": "tael",
    "catty (HK)": "oldcatty",
    "picul": "oldpicul",
    "libra": "libra",
    "libra (Castile)": None,
    "once": None,
    "livre": "frenchpound",
    # Times
    "a": "julianyear",
    "a (Gregorian)": "gregorianyear",
    "a (tropical)": "tropicalyear",
    "a (sidereal)": "siderealyear",
    "a (365 d)": "commonyear",
    "a (366 d)": "leapyear",
    "mo (30 d)": None,
    "mo (synodic)": "synodicmonth",
    "mo (sidereal)": "siderealmonth",
    "d (sidereal)": "siderealday",
    # Energies and others
    "MMBtu": None,
    "thm (EC)": None,
    "cal (15 °C)": "calorie_15",
    "cal (mean)": "cal_mean",
    "Btu (th)": "btu_th",
    "h (Planck)": "h",
    "entity": "mol/avogadro",
    "HK": "hefnerunit",
    "candle (international)": "intcandle",
    "octant": None,
    "brad": None,
    "perm (metric)": None,
    "pt (TeX)": "texpoint",
    "pt (printer's)": "printerspoint",
    "pc (DTP)": "12 postscriptpoint",
    "sp (TeX)": "texscaledpoint",
    "dd (Berthold)": "bertholdpoint",
    "cc (Berthold)": None,
    "cc (TeX)": "cicero",
    "agate": None,
    # The revolution of GNU units is 2 pi (its angles have no dimension), so
    # a count of turns per minute as a frequency is named as one per minute.
    ("FREQUENCY", "rpm"): "1/min",
    # Units that GNU units has only as a product of its own
    "MMBtu": "1e6 btu_IT",
    "MMcf": "1e6 ft^3",
    "MMcf/d": "1e6 ft^3/day",
    "COP": "W/W",
    "EER": "btu_IT/(W hour)",
    "SEER": "btu_IT/(W hour)",
    "HSPF": "btu_IT/(W hour)",
    "cm-1 (hc)": "h c / cm",
    "Hz (h)": "h Hz",
    "GHz (h)": "h GHz",
    "THz (h)": "h THz",
    "K (k)": "k K",
    "eV/k": "eV/k",
    "r(e)": "electronradius",
    "R (gas)": "gasconstant",
    "µ(proton)": "mu_p",
    "erg/G": "erg/gauss",
    "fl dr (imp)": "brdram",
    "AT (long)": None,
    # Counts: GNU units counts in plain numbers
    "ea": "1",
    "long hundred": "longhundred",
    "jin": "catty",
    "drachma": "atticdrachmae",
    "mina": "atticmina",
    "talent": "attictalent",
    "mR": "milliroentgen",
    "µR": "microroentgen",
}

# Qualified parts of compound symbols, as GNU units names them.
PARTS = [("gal (US)", "usgallon"), ("gal (imp)", "brgallon"), ("fl oz (US)", "usfloz"),
         ("fl oz (imp)", "brfloz"), ("kcal (IT)", "kcal_IT"), ("kcal (th)", "kcal_th"),
         ("cal (IT)", "cal_IT"), ("cal (th)", "cal_th"), ("Btu (IT)", "btu_IT"),
         ("Btu (th)", "btu_th"), ("sh tn", "shortton"), ("long tn", "longton"),
         ("oz t", "troyounce"), ("MMBtu", "(1e6 btu_IT)"), ("lb-mol", "(lb mol/g)"),
         ("pt (US)", "uspint"), ("qt (US)", "usquart")]


def listed_conventions(readme=README):
    """(catalogue, symbol) of each row of the README's table of conventions."""
    text = readme.read_text(encoding="utf-8")
    section = text.split("## Against GNU units", 1)[1].split("\n## ", 1)[0]
    rows = re.findall(r"^\| (\w+) \| `([^`]+)` \|", section, re.M)
    return set(rows)


def qualified_names(name, symbol, known):
    """GNU units names made of the unit's name with its qualifiers as
    prefixes or suffixes, most specific first."""
    words = re.findall(r"[A-Za-z']+", pairs.bare(name))
    bases = ["".join(words).lower(), "".join(words), "_".join(words).lower()]
    if words:
        bases += [words[-1].lower(), words[0].lower()]
    bases = list(dict.fromkeys(b.replace("'", "") for b in bases if b))
    prefixes = []
    for q in pairs.qualifiers(name) + pairs.qualifiers(symbol):
        prefixes += [p for p in pairs.QUALIFIERS.get(q, []) if p]
    out = []
    for p in dict.fromkeys(prefixes):
        for base in bases:
            for cand in (p + base, base + p, p + "_" + base if not p.startswith("_") else ""):
                if cand and (cand in known or cand.lower() in known):
                    out.append(cand)
    return out


def compound(symbol):
    """A compound symbol in GNU units' syntax (its qualified parts and its
    single words in GNU units' names), or None for a symbol that is not a
    product or quotient or that keeps a qualifier GNU units cannot read."""
    if not re.search(r"[/·]", symbol):
        return None
    for part, gnu in PARTS:
        symbol = symbol.replace(part, gnu)
    if re.search(r"\(\w+\)", symbol):
        return None
    words = {**pairs.SYMBOLS, "ac": "acre", "ha": "hectare", "mi": "mile", "yd": "yard",
             "dwt": "pennyweight", "lb": "lb", "Btu": "btu_IT"}
    symbol = re.sub(r"[A-Za-z][A-Za-z0-9_]*", lambda m: words.get(m.group(0), m.group(0)), symbol)
    return pairs.glyphs_to_gnu(symbol.replace("·", "*"))


def common_expression(category, known):
    """The GNU units expression of the category's common unit, or None."""
    unit = next(u for u in category.units if u.symbol == category.example)
    for cand in candidates(category.name, unit, known):
        if pairs.convert("1 " + cand, cand) == 1.0:
            return cand
    return None


def candidates(category, unit, known):
    """The GNU units expressions that may name the unit, in the order tried:
    the kept table alone where it has the unit; else for a qualified unit
    its qualified names first, then its symbol's forms, then its bare name."""
    for key in ((category, unit.symbol), unit.symbol):
        if key in NAMES:
            return [NAMES[key]] if NAMES[key] else []
    joined = compound(unit.symbol)
    if joined is not None:
        return [joined]
    qualified = qualified_names(unit.name, unit.symbol, known)
    plain = pairs.name_candidates(unit.name, "", known)
    symbol = pairs.symbol_candidates(unit.symbol)
    if "(" in unit.symbol:
        # "ft (US survey)" must not fall back to the international "ft".
        symbol = [s for s in symbol if s != pairs.glyphs_to_gnu(pairs.bare(unit.symbol))]
        ordered = qualified + symbol + ([] if qualified else plain)
    else:
        ordered = symbol + qualified + plain
    return list(dict.fromkeys(c for c in ordered if c))


# The scales and reciprocal units checked against GNU units: catalogue,
# the category's example symbol, the unit's symbol, and GNU units' expression (a function of the reading for a scale,
# the unit whose reciprocal is taken for a reciprocal unit), with the GNU
# units expression of the category's common unit.
SCALES = [
    ("ZARADUZ", "°C", "°C", "tempC", "K"), ("ZARADUZ", "°C", "°F", "tempF", "K"),
    ("ZARADUZ", "°C", "°R", "tempR", "K"), ("HISTORIC", "°C", "°C", "tempC", "K"),
    ("HISTORIC", "°C", "°Re", "tempreaumur", "K"),
]
RECIPROCALS = [
    ("ZARADUZ", "L/100 km", "km/L", "km/liter", "liter/(100 km)"),
    ("ZARADUZ", "L/100 km", "mpg (US)", "mi/usgallon", "liter/(100 km)"),
    ("ZARADUZ", "L/100 km", "mpg (imp)", "mi/brgallon", "liter/(100 km)"),
    ("ZARADUZ", "L/100 km", "mi/L", "mi/liter", "liter/(100 km)"),
    ("ZARADUZ", "L/100 km", "km/gal (US)", "km/usgallon", "liter/(100 km)"),
    ("ZARADUZ", "L/100 km", "m/m3", "m/m^3", "liter/(100 km)"),
    ("ZARADUZ", "kW·h/100 km", "km/kW·h", "km/kWh", "kWh/(100 km)"),
    ("ZARADUZ", "kW·h/100 km", "mi/kW·h", "mi/kWh", "kWh/(100 km)"),
    ("ZARADUZ", "kW·h/100 km", "MPGe", "mi/(33.705 kWh)", "kWh/(100 km)"),
    ("ZARADUZ", "W/(m²·K)", "m²·K/W", "m^2 K/W", "W/(m^2 K)"),
    ("ZARADUZ", "W/(m²·K)", "ft²·h·°F/Btu", "ft^2 hr degF/btu", "W/(m^2 K)"),
    ("ZARADUZ", "W/(m²·K)", "clo", "clo", "W/(m^2 K)"),
    ("ZARADUZ", "W/(m²·K)", "tog", "tog", "W/(m^2 K)"),
    ("ZARADUZ", "min/km", "km/h", "km/hr", "min/km"),
    ("ZARADUZ", "min/km", "mph", "mph", "min/km"),
    ("ZARADUZ", "min/km", "m/s", "m/s", "min/km"),
]
READINGS = ["-40", "0", "37", "98.6", "100", "1000"]
AMOUNTS = ["0.01", "1", "12.5", "30", "10000"]
NOTATION = re.compile(r"(-?[0-9.]+(?:E[-+]?[0-9]+)?)((?:/[0-9.]+(?:E[-+]?[0-9]+)?)*)(@-?[0-9.]+(?:E[-+]?[0-9]+)?|/x)")


def notation_units(path):
    """{(category's example symbol, symbol): (kind, factor, offset)} of the
    scales and reciprocal units of a catalogue file (one heading, unit or end
    mark a line, as the shipped ones are written)."""
    units = {}
    example, heading_next = None, True
    for line in path.read_bytes().decode("cp437").split("\r\n"):
        if heading_next:
            example, heading_next = line.rpartition(",")[2], False
            continue
        if line == "///":
            heading_next = True
            continue
        head, _, value = line.rpartition(",")
        match = NOTATION.fullmatch(value)
        if match is None:
            continue
        symbol = head.rpartition(",")[2]
        factor = Fraction(Decimal(match.group(1)))
        for divisor in match.group(2).split("/")[1:]:
            factor /= Fraction(Decimal(divisor))
        tail = match.group(3)
        offset = Fraction(Decimal(tail[1:])) if tail.startswith("@") else Fraction(0)
        units[(example, symbol)] = ("scale" if tail.startswith("@") else "reciprocal", factor, offset)
    return units


def notation_differences(data_dir, catalogues):
    """(catalogue, symbol, GNU expression, amount, relative difference) beyond
    the agreement, and the count of conversions compared."""
    jobs = []
    tables = {name: notation_units(data_dir / name) for name in catalogues}
    for catalogue, example, symbol, gnu, common in SCALES:
        if catalogue not in tables:
            continue
        kind, factor, offset = tables[catalogue][(example, symbol)]
        for reading in READINGS:
            ours = factor * (Fraction(Decimal(reading)) + offset)
            if ours >= 0:
                jobs.append((catalogue, symbol, f"{gnu}({reading})", common, reading, ours))
    for catalogue, example, symbol, gnu, common in RECIPROCALS:
        if catalogue not in tables:
            continue
        kind, factor, _ = tables[catalogue][(example, symbol)]
        assert kind == "reciprocal", symbol
        for amount in AMOUNTS:
            ours = factor / Fraction(Decimal(amount))
            jobs.append((catalogue, symbol, f"1/({amount} {gnu})", common, amount, ours))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        got = list(pool.map(lambda job: pairs.convert(job[2], job[3]), jobs))
    out = []
    for (catalogue, symbol, expression, common, amount, ours), gnu in zip(jobs, got):
        relative = float("inf") if gnu is None else abs(gnu - float(ours)) / max(abs(float(ours)), 1e-300)
        if relative > AGREEMENT and not (ours == 0 and gnu is not None and abs(gnu) < 1e-12):
            out.append((catalogue, symbol, expression, common, relative))
    return out, len(jobs)


def pair(job):
    """(GNU units expression, amount of it in one common unit) of the first
    candidate that GNU units converts from the common unit, or None."""
    common, category, unit, known = job
    for cand in candidates(category, unit, known):
        amount = pairs.convert("1 " + common, cand)
        if amount is not None and amount > 0:
            return cand, amount
    return None


def compare(path, known):
    """(differences, unpaired symbols, number of units) of one catalogue file;
    a difference is (symbol, unit name, GNU units expression, relative size)."""
    categories = [c for c in catalogue_lines.read_catalogue(str(path)) if c.units]
    special = notation_units(path)
    total = 0  # the units paired here: all but the scales, reciprocal units and readings
    jobs, unpaired = [], []
    for category in categories:
        # A table of readings, and the scales and reciprocal units of any
        # table, are compared apart (notation_differences).
        if any(special.get((category.example, u.symbol), ("",))[0] == "scale" for u in category.units):
            continue
        category.units = [u for u in category.units if (category.example, u.symbol) not in special]
        total += len(category.units)
        common = common_expression(category, known)
        if common is None:
            unpaired += [u.symbol for u in category.units]
        else:
            jobs += [(common, category.name, unit, known) for unit in category.units]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        found = list(pool.map(pair, jobs))
    out = []
    for (_, _, unit, _), result in zip(jobs, found):
        if result is None:
            unpaired.append(unit.symbol)
            continue
        gnu, amount = result
        relative = abs(amount * unit.value - 1)
        if relative > AGREEMENT:
            out.append((unit.symbol, unit.name, gnu, relative))
    return out, unpaired, total


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quiet", action="store_true", help="do not name the unpaired units")
    parser.add_argument("--data-dir", type=Path, default=DATA, help="where the catalogues are")
    parser.add_argument("--readme", type=Path, default=README,
                        help="the file whose table lists the conventions")
    parser.add_argument("catalogues", nargs="*", default=CATALOGUES, metavar="CATALOGUE")
    options = parser.parse_args(argv)
    if shutil.which("units") is None or not pairs.DEFINITIONS.exists():
        print("GNU units is not installed (Debian package units)", file=sys.stderr)
        return 2
    known = pairs.gnu_names()
    listed = listed_conventions(options.readme)
    faults = 0
    differing = set()
    for name in options.catalogues:
        found, unpaired, total = compare(options.data_dir / name, known)
        paired = total - len(unpaired)
        print(f"{name}: {paired} of {total} units paired, {paired - len(found)} agree to"
              f" {AGREEMENT:g}, {len(unpaired)} unpaired")
        for symbol, unit, gnu, relative in found:
            mark = "listed" if (name, symbol) in listed else "NOT LISTED"
            faults += mark != "listed"
            differing.add((name, symbol))
            print(f"  {symbol} ({unit}) against {gnu}: {relative:.2g} ({mark})")
        if unpaired and not options.quiet:
            print(f"  unpaired: {', '.join(unpaired)}")
    found, compared = notation_differences(options.data_dir, options.catalogues)
    print(f"scales and reciprocal units: {compared} conversions, {compared - len(found)} agree to"
          f" {AGREEMENT:g}")
    for catalogue, symbol, expression, common, relative in found:
        faults += 1
        print(f"  {catalogue} {symbol}: {expression} in {common}: {relative:.2g} (NOT LISTED)")
    for name, symbol in sorted(c for c in listed - differing if c[0] in options.catalogues):
        print(f"listed in {options.readme.name} but not a difference: {name} {symbol}")
        faults += 1
    print(f"{faults} difference(s) not as {options.readme.name} lists them" if faults
          else "all as listed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
