"""Double precision as a script gets it: every amount of every table of the
standard catalogue whose values are plain decimals, in both modes and for amounts of several sizes and
signs, is the exact ratio of the catalogue's decimals rounded once (checked
with Python's exact fractions), the default of CSV; no amount is printed as
a subnormal, an infinity or a NaN."""

import csv
import io
import math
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


if __name__ == "__main__":
    main()
