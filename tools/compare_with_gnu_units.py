#!/usr/bin/env python3
"""Compares every shipped catalogue with GNU units.

Each unit that GNU units knows under its symbol or name (paired as
bench/make_units_pairs.py pairs them: GNU units gives the catalogue's amount
to one part in a million) is converted again with 15 digits. A difference
beyond one part in 10^9 must be one of the conventions that data/README.md
lists in its table under "Against GNU units" (by catalogue and symbol); any
other is reported and the run fails.

    python3 tools/compare_with_gnu_units.py

Scales and reciprocal units (values written F@O or F/x) are left out of
that pairing; each of them that GNU units knows is instead converted over a
range of readings or amounts (GNU units' tempF(98.6) in K, 1/(30 mpg) in
liter/(100 km)) and compared with the catalogue's own arithmetic, worked out
here exactly with fractions. GNU units has no Romer, Newton or Delisle scale.

Needs GNU units (Debian package units); takes about a minute. Python 3
standard library only.
"""

import concurrent.futures
import re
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
README = ROOT / "data" / "README.md"


def listed_conventions():
    """(catalogue, symbol) of each row of the README's table of conventions."""
    text = README.read_text(encoding="utf-8")
    section = text.split("## Against GNU units", 1)[1].split("\n## ", 1)[0]
    rows = re.findall(r"^\| (\w+) \| `([^`]+)` \|", section, re.M)
    return set(rows)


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


def notation_units(name):
    """{(category's example symbol, symbol): (kind, factor, offset)} of the
    scales and reciprocal units of a catalogue file (one heading, unit or end
    mark a line, as the shipped ones are written)."""
    units = {}
    example, heading_next = None, True
    for line in (ROOT / "data" / name).read_bytes().decode("cp437").split("\r\n"):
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


def notation_differences():
    """(catalogue, symbol, GNU expression, amount, relative difference) beyond
    the agreement, and the count of conversions compared."""
    jobs = []
    tables = {name: notation_units(name) for name in CATALOGUES}
    for catalogue, example, symbol, gnu, common in SCALES:
        kind, factor, offset = tables[catalogue][(example, symbol)]
        for reading in READINGS:
            ours = factor * (Fraction(Decimal(reading)) + offset)
            if ours >= 0:
                jobs.append((catalogue, symbol, f"{gnu}({reading})", common, reading, ours))
    for catalogue, example, symbol, gnu, common in RECIPROCALS:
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


def differences(name, known):
    """(symbol, unit name, GNU units expression, relative difference) of each
    paired unit of the catalogue beyond the agreement, and the counts."""
    categories = [c for c in catalogue_lines.read_catalogue(str(ROOT / "data" / name)) if c.units]
    special = notation_units(name)
    jobs = []
    for category in categories:
        # A table of readings, and the scales and reciprocal units of any
        # table, are compared apart (notation_differences).
        if any(special.get((category.example, u.symbol), ("",))[0] == "scale" for u in category.units):
            continue
        category.units = [u for u in category.units if (category.example, u.symbol) not in special]
        common = pairs.common_expression(category)
        if common is not None:
            jobs += [(common, unit, known) for unit in category.units]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        found = list(pool.map(pairs.pair_unit, jobs))
        paired = [(job, gnu) for job, gnu in zip(jobs, found) if gnu is not None]
        amounts = list(pool.map(lambda p: pairs.convert("1 " + p[0][0], p[1]), paired))
    out = []
    for ((common, unit, _), gnu), amount in zip(paired, amounts):
        relative = abs(amount * unit.value - 1)
        if relative > AGREEMENT:
            out.append((unit.symbol, unit.name, gnu, relative))
    total = sum(len(c.units) for c in catalogue_lines.read_catalogue(str(ROOT / "data" / name)) if c.units)
    return out, len(paired), total


def main():
    known = pairs.gnu_names()
    listed = listed_conventions()
    unlisted = 0
    for name in CATALOGUES:
        found, paired, total = differences(name, known)
        print(f"{name}: {paired} of {total} units paired, {paired - len(found)} agree to {AGREEMENT:g}")
        for symbol, unit, gnu, relative in found:
            mark = "listed" if (name, symbol) in listed else "NOT LISTED"
            unlisted += mark != "listed"
            print(f"  {symbol} ({unit}) against {gnu}: {relative:.2g} ({mark})")
    found, compared = notation_differences()
    print(f"scales and reciprocal units: {compared} conversions, {compared - len(found)} agree to {AGREEMENT:g}")
    for catalogue, symbol, expression, common, relative in found:
        unlisted += 1
        print(f"  {catalogue} {symbol}: {expression} in {common}: {relative:.2g} (NOT LISTED)")
    return 1 if unlisted else 0


if __name__ == "__main__":
    sys.exit(main())
