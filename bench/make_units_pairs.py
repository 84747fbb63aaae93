#!/usr/bin/env python3
"""Writes bench/units_pairs.txt: for each unit of the standard catalogue that
GNU units knows, the GNU units expressions of its category's common unit and
of the unit itself.

A unit is paired only when GNU units, asked to convert one common unit into
the candidate, gives the amount of the catalogue's table (1 / value) to
within one part in a million; so a name that GNU units defines differently
(a US survey foot for a foot, a mean calorie for a thermochemical one) is not
paired. Candidates come from the unit's symbol written in GNU units' syntax
and from its name, with the qualifiers in parentheses turned into the
prefixes GNU units uses (us, br, survey, dry, ...).

    python3 bench/make_units_pairs.py [--catalogue data/ZARADUZ] [--output bench/units_pairs.txt]

Needs GNU units (Debian package units). Python 3 standard library only.
"""

import argparse
import concurrent.futures
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import catalogue_lines  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
DEFINITIONS = Path("/usr/share/units/definitions.units")
TOLERANCE = 1e-6

# Characters of the catalogue's symbols in GNU units' syntax.
GLYPHS = [("²", "^2"), ("³", "^3"), ("·", "*"), ("µ", "u"), ("Ω", "ohm"), ("Å", "angstrom"),
          ("°", "deg")]
# Symbols that GNU units spells otherwise (checked like every other candidate).
SYMBOLS = {"B": "byte", "kB": "kilobyte", "MB": "megabyte", "GB": "gigabyte", "TB": "terabyte",
           "PB": "petabyte", "EB": "exabyte", "ZB": "zettabyte", "YB": "yottabyte",
           "KiB": "kibibyte", "MiB": "mebibyte", "GiB": "gibibyte", "TiB": "tebibyte",
           "PiB": "pebibyte", "EiB": "exbibyte", "ZiB": "zebibyte", "YiB": "yobibyte",
           "L": "liter", "a": "julianyear", "d": "day", "h": "hour", "min": "minute",
           "t": "tonne", "ct": "carat", "st": "stone", "c": "c", "mi": "mile", "nmi": "nmile",
           "Cal": "kcal", "cc": "cc", "lx": "lux", "sr": "sr", "hp": "hp", "PS": "metrichp",
           "rad": "radian", "cal th": "cal_th", "cal IT": "cal_IT", "kcal IT": "kcal_IT",
           "cal (th)": "cal_th", "kcal (th)": "kcal_th", "kcal (IT)": "kcal_IT",
           "cal (IT)": "cal_IT", "Btu": "btu", "lb-mol": "(lb mol/g)", "particle": "(1/avogadro)",
           "m-1": "m^-1", "cm-1": "cm^-1", "mm-1": "mm^-1", "nm-1": "nm^-1", "in-1": "in^-1"}
# Qualifiers in parentheses and the prefixes or suffixes GNU units gives them.
QUALIFIERS = {"us": ["us", "US", "survey"], "us survey": ["survey", "us"], "survey": ["survey"],
              "us liquid": ["us", ""], "us dry": ["dry", "usdry"], "dry": ["dry"],
              "imp": ["br", "imperial", "uk"], "imperial": ["br", "imperial", "uk"],
              "uk": ["br", "uk", "UK"], "international": ["", "int"], "troy": ["troy"],
              "t": ["troy"], "ap": ["ap", "apothecary"], "apothecaries'": ["ap", "apothecary"],
              "avoirdupois": ["", "av"], "th": ["_th", "thermo", "th"],
              "thermochemical": ["_th", "thermo", "th"], "it": ["_IT", "IT", ""],
              "international table": ["_IT", "IT", ""], "mean": ["_mean", "mean"],
              "metric": ["metric", ""], "long": ["long", "br"], "short": ["short", "us"],
              "mechanical": [""], "electric": ["electric"], "boiler": ["boiler"],
              "water": ["water"], "nominal": ["nominal", ""]}


def gnu_names():
    """The names that GNU units defines (units and prefixes), for a first cut."""
    names = set()
    for line in DEFINITIONS.read_text(encoding="utf-8", errors="replace").splitlines():
        match = re.match(r"([^\s#!+\-][^\s]*?)-?\s", line)
        if match:
            names.add(match.group(1))
    return names


def convert(have, want):
    """What GNU units gives for `have` in `want`, or None when it cannot."""
    try:
        out = subprocess.run(["units", "-t", "-d", "15", have, want], capture_output=True,
                             text=True, timeout=20)
    except subprocess.TimeoutExpired:
        return None
    try:
        return float(out.stdout.strip().split()[0]) if out.returncode == 0 else None
    except (ValueError, IndexError):
        return None


def glyphs_to_gnu(text):
    for glyph, gnu in GLYPHS:
        text = text.replace(glyph, gnu)
    return text


def qualifiers(text):
    """The qualifier words of a name or symbol: its parenthesised parts."""
    found = []
    for part in re.findall(r"\(([^)]*)\)", text):
        found += [q.strip().lower() for q in part.split(",")]
    return found


def bare(text):
    """A name or symbol without its parenthesised parts."""
    return re.sub(r"\s*\([^)]*\)", "", text).strip()


def symbol_candidates(symbol):
    """The symbol as a GNU units expression: whole, and built from its parts."""
    out = []
    plain = bare(symbol)
    if symbol in SYMBOLS:
        out.append(SYMBOLS[symbol])
    if plain in SYMBOLS:
        out.append(SYMBOLS[plain])
    # Products and quotients of known symbols, each part translated.
    parts = re.split(r"([/·])", symbol)
    if len(parts) > 1:
        words = []
        for part in parts:
            if part in "/·":
                words.append("/" if part == "/" else "*")
            else:
                words.append(SYMBOLS.get(part.strip(), glyphs_to_gnu(part.strip())))
        out.append(" ".join(words).replace(" / ", "/").replace(" * ", "*"))
    out.append(glyphs_to_gnu(symbol if "(" not in symbol else plain))
    return out


def name_candidates(name, symbol, known):
    """GNU units names made of the unit's name and its qualifiers."""
    words = re.findall(r"[A-Za-z']+", bare(name))
    bases = {"".join(words).lower(), "".join(words), "_".join(words).lower()}
    if words:
        bases |= {words[-1].lower(), words[0].lower()}
    bases = {b.replace("'", "") for b in bases if b}
    prefixes = [""]
    for q in qualifiers(name) + qualifiers(symbol):
        prefixes += QUALIFIERS.get(q, [])
    out = []
    for base in sorted(bases):
        for p in prefixes:
            for cand in (p + base, base + p, p + "_" + base if p and not p.startswith("_") else ""):
                if cand and (cand in known or cand.lower() in known):
                    out.append(cand)
    return out


def pair_unit(job):
    """The first candidate that converts as the catalogue's value says, or None."""
    common, unit, known = job
    expected = 1.0 / unit.value
    seen = set()
    for cand in symbol_candidates(unit.symbol) + name_candidates(unit.name, unit.symbol, known):
        if cand in seen:
            continue
        seen.add(cand)
        got = convert("1 " + common, cand)
        if got is not None and abs(got - expected) <= TOLERANCE * abs(expected):
            return cand
    return None


def common_expression(category):
    """The GNU units expression of the category's common unit (value 1)."""
    unit = next(u for u in category.units if u.symbol == category.example)
    for cand in symbol_candidates(unit.symbol):
        if convert("1 " + cand, cand) == 1.0:
            return cand
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--catalogue", default=str(ROOT / "data" / "ZARADUZ"))
    parser.add_argument("--output", default=str(ROOT / "bench" / "units_pairs.txt"))
    args = parser.parse_args()
    known = gnu_names()
    categories = [c for c in catalogue_lines.read_catalogue(args.catalogue) if c.units]
    jobs, commons = [], {}
    for category in categories:
        commons[category.number] = common_expression(category)
        if commons[category.number] is None:
            print(f"no common unit for {category.name}", file=sys.stderr)
            continue
        jobs += [(category, unit) for unit in category.units]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        found = list(pool.map(pair_unit, [(commons[c.number], u, known) for c, u in jobs]))
    lines = ["# GNU units expressions for the lines of the standard catalogue, written by",
             "# bench/make_units_pairs.py: category, unit name, unit symbol (as in the",
             "# catalogue), GNU units expression of one common unit of the category, and",
             "# of the unit. Tab-separated, UTF-8. Units that GNU units does not know, or",
             "# defines otherwise, are not listed."]
    for (category, unit), gnu in zip(jobs, found):
        if gnu is not None:
            lines.append("\t".join([category.name, unit.name, unit.symbol,
                                    commons[category.number], gnu]))
    Path(args.output).write_text("\n".join(lines) + "\n", encoding="utf-8")
    print(f"{sum(g is not None for g in found)} of {len(jobs)} units paired", file=sys.stderr)


if __name__ == "__main__":
    main()
