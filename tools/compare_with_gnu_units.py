#!/usr/bin/env python3
"""Compares every shipped catalogue with GNU units.

Each unit that GNU units knows under its symbol or name (paired as
bench/make_units_pairs.py pairs them: GNU units gives the catalogue's amount
to one part in a million) is converted again with 15 digits. A difference
beyond one part in 10^9 must be one of the conventions that data/README.md
lists in its table under "Against GNU units" (by catalogue and symbol); any
other is reported and the run fails.

    python3 tools/compare_with_gnu_units.py

Needs GNU units (Debian package units); takes about a minute. Python 3
standard library only.
"""

import concurrent.futures
import re
import sys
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


def differences(name, known):
    """(symbol, unit name, GNU units expression, relative difference) of each
    paired unit of the catalogue beyond the agreement, and the counts."""
    categories = [c for c in catalogue_lines.read_catalogue(str(ROOT / "data" / name)) if c.units]
    jobs = []
    for category in categories:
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
    total = sum(len(c.units) for c in categories)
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
    return 1 if unlisted else 0


if __name__ == "__main__":
    sys.exit(main())
