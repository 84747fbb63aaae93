"""Double precision as a script gets it: every amount of every table of the
standard catalogue whose values are plain decimals, in both modes and for amounts of several sizes and
signs, is the exact ratio of the catalogue's decimals rounded once (checked
with Python's exact fractions), the default of CSV; no amount is printed as
a subnormal, an infinity or a NaN. The tables that hold scales and
reciprocal units are checked likewise: every line of a table fitted to an
amount on any of its lines is the exact conversion rounded once."""

import csv
import io
import math
import random
import subprocess
import sys
from fractions import Fraction

import expected_table as x
import tmux_driver as e2e

AMOUNTS = ("1", "12", "-5", "0", "1e-30", "7.3e12", "2.5e-200")


def expected(amount, basis, value, rates):
    """The amount of a line: the fraction of the decimals, rounded once."""
    given = Fraction(amount)
    exact = given * Fraction(repr(value)) / Fraction(repr(basis)) if rates else \
        given * Fraction(repr(basis)) / Fraction(repr(value))
    try:
        result = float(exact)
    except OverflowError:
        return None
    if result != 0 and abs(result) < sys.float_info.min:
        return None  # below the normal range: no amount
    return result


def main():
    binary = e2e.program_from_args()
    catalogue = x.read_catalogue(x.standard_catalogue_bytes())
    requests, keys = [], []
    for n, category in enumerate(catalogue.categories, 1):
        # Tables of plain decimal values: scales, reciprocal units and values
        # written as fractions have arithmetic of their own.
        if not category.units or not all(isinstance(unit[2], float) for unit in category.units):
            continue
        for rates in (False, True):
            for amount in AMOUNTS:
                requests.append(f"--table {n} --line 1 --amount {amount}" + (" --rates" if rates else ""))
                keys.append((n, rates, amount))
    result = subprocess.run([binary, "--batch", "--format", "csv", "-c",
                             f"{x.SOURCE_DIR}/data/ZARADUZ"], input="\n".join(requests).encode(),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    assert result.returncode == 0 and result.stderr == b"", (result.returncode, result.stderr[:500])
    rows = list(csv.reader(io.StringIO(result.stdout.decode(), newline="")))
    checked = wrong = 0
    for row in rows[1:]:
        request, number, line, amount = int(row[0]), int(row[1]), int(row[2]), row[3]
        n, rates, given = keys[request - 1]
        units = catalogue.categories[n - 1].units
        want = expected(given, units[0][2], units[line - 1][2], rates)
        if line == 1:
            want = float(given)  # the basis line reads the amount given
        got = float(amount) if amount else None
        checked += 1
        if got != want or (got is not None and not math.isfinite(got)):
            wrong += 1
            if wrong <= 10:
                print("wrong:", keys[request - 1], units[line - 1][:2], amount, want)
    assert checked == sum(len(catalogue.categories[k[0] - 1].units) for k in keys), checked
    assert wrong == 0, f"{wrong} of {checked} amounts not rounded once from the exact ratio"
    print(f"ok: {checked} amounts")



def exact_amount(unit_value, amount=None, common=None):
    """The common quantity of `amount` of a unit, or the amount of a unit
    that `common` is, with exact fractions."""
    if isinstance(unit_value, x.Unit):
        return unit_value.common(amount) if common is None else unit_value.amount(common)
    value = Fraction(repr(unit_value))
    return value * Fraction(amount) if common is None else common / value


def check_special_tables(binary, name):
    """Each table of catalogue `name` that holds a scale or a reciprocal unit,
    fitted on each of its lines to amounts that are readings on every scale
    there: each line is the exact conversion, rounded once."""
    catalogue = x.read_catalogue(x.shipped_catalogue_bytes(name))
    rng = random.Random(7)
    amounts = ["0.5", "12", "98.6", "300.15"] + [f"{rng.uniform(0.01, 550):.2f}" for _ in range(24)]
    requests, keys = [], []
    for n, category in enumerate(catalogue.categories, 1):
        if not any(isinstance(unit[2], x.Unit) for unit in category.units):
            continue
        for line in range(1, len(category.units) + 1):
            for amount in amounts:
                requests.append(f"--table {n} --line {line} --amount {amount}")
                keys.append((n, line, amount))
    result = subprocess.run([binary, "--batch", "--format", "csv", "-c", f"{x.SOURCE_DIR}/data/{name}"],
                            input="\n".join(requests).encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=60)
    assert result.returncode == 0 and result.stderr == b"", (result.returncode, result.stderr[:500])
    rows = list(csv.reader(io.StringIO(result.stdout.decode(), newline="")))
    checked = wrong = 0
    for row in rows[1:]:
        request, line, amount = int(row[0]), int(row[2]), row[3]
        n, basis, given = keys[request - 1]
        units = catalogue.categories[n - 1].units
        common = exact_amount(units[basis - 1][2], amount=given)
        want = float(given) if line == basis else float(exact_amount(units[line - 1][2], common=common))
        got = float(amount) if amount else None
        checked += 1
        if got != want:
            wrong += 1
            if wrong <= 10:
                print("wrong:", name, keys[request - 1], units[line - 1][:2], amount, want)
    assert checked > 0 and wrong == 0, f"{name}: {wrong} of {checked} amounts not the exact conversion rounded once"
    print(f"ok: {checked} amounts of scales and reciprocal units in {name}")


if __name__ == "__main__":
    main()
    for catalogue_name in ("ZARADUZ", "HISTORIC"):
        check_special_tables(e2e.program_from_args(), catalogue_name)
