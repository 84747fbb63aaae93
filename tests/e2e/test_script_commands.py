"""--list and --table as a script sees them, without a terminal: CSV that a
CSV reader takes (RFC 4180) and JSON that a JSON reader takes, agreeing
with each other and with the text; each error status with one line on
standard error and nothing on standard output; and a write that fails on
standard output (a closed pipe, a full disk) is status 1 with a message."""

import csv
import io
import json
import os
import struct
import subprocess
import tempfile

import expected_table as x
import tmux_driver as e2e

SMALL = e2e.SMALL_CATALOGUE + (
    b"BROKEN, b\r\n"
    b"one, o, 1\r\n"
    b"zero, z, 0\r\n"
    b"///\r\n"
)


def tovak(binary, cwd, *options, stdout=subprocess.PIPE):
    return subprocess.run([binary, *options], cwd=cwd, stdout=stdout, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, timeout=e2e.DEFAULT_TIMEOUT)


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def formats_agree(binary, cwd):
    """CSV, JSON and text of one table say the same, over the standard catalogue."""
    catalogue = x.read_catalogue(x.standard_catalogue_bytes())
    units = catalogue.categories[0].units
    inch = 1 + [u[0] for u in units].index(b"inch")
    options = ["--table", "LENGTH", "--line", str(inch), "--amount", "12"]
    rows = list(csv.reader(io.StringIO(tovak(binary, cwd, *options, "--format", "csv").stdout.decode(),
                                       newline="")))
    assert rows[0] == ["line", "amount", "name", "symbol", "basis", "per"], rows[0]
    table = json.loads(tovak(binary, cwd, *options, "--format", "json").stdout)
    assert (table["number"], table["category"], table["symbol"], table["mode"], table["line"],
            table["amount"]) == (1, "LENGTH !!", "m", "measures", inch, 12), table
    text = tovak(binary, cwd, *options).stdout.decode().split("\n")
    assert text[-1] == "" and len(text) == 8 + len(rows) - 1 + 2, len(text)
    assert len(table["lines"]) == len(rows) - 1 > 2 * x.LINES_PER_PAGE
    for k, (row, line) in enumerate(zip(rows[1:], table["lines"]), 1):
        name, symbol = x.glyphs(units[k - 1][0]), x.glyphs(units[k - 1][1])
        assert row == [str(k), row[1], name, symbol, "1" if k == inch else "0", "0"], row
        assert (line["line"], line["name"], line["symbol"], line["basis"], line["per"]) == \
            (k, name, symbol, k == inch, False), line
        # Both read back as the single-precision value of the amount.
        exact = 0.0254 * 12 / units[k - 1][2]  # the basis total over the unit's value
        assert single(float(row[1])) == single(line["amount"]) == single(exact), (row, line, exact)
        shown = text[7 + k][6:21]  # the 15 characters of the amount field
        assert shown == x.amount_form(exact), (shown, exact)
    listed = json.loads(tovak(binary, cwd, "--list", "--format", "json").stdout)
    assert len(listed) == len(catalogue.categories) and listed[0] == {
        "number": 1, "name": "LENGTH !!", "symbol": "m"}, listed[:2]


def statuses(binary, cwd):
    """Each status, its one line on standard error, nothing on standard output."""
    cases = [
        (["--catalogue", "small.cat", "--list"], 0, None),
        (["--catalogue", "small.cat", "--table", "MASS", "--format", "csv"], 0, None),
        (["--catalogue", "small.cat", "--table", "1", "--bogus"], 2, "unknown option --bogus"),
        (["--catalogue", "small.cat", "--table", "Q"], 2, "no category name begins with 'Q'"),
        (["--catalogue", "small.cat", "--table", "1", "--line", "4"], 2, "line 4 is outside"),
        (["--catalogue", "small.cat", "--table", "1", "--amount", "x"], 2, "--amount takes a number"),
        (["--catalogue", "missing.cat", "--list"], 3, "cannot load the catalogue 'missing.cat'"),
        (["--catalogue", "small.cat", "--table", "BROKEN"], 4, "zero value in data"),
        (["--catalogue", "small.cat", "--table", "1", "--amount", "1E300"], 4, "Overflow (error 6)"),
    ]
    for options, status, message in cases:
        result = tovak(binary, cwd, *options)
        assert result.returncode == status, (options, result.returncode, result.stderr)
        if message is None:
            assert result.stderr == b"" and result.stdout, (options, result.stderr)
            continue
        lines = result.stderr.decode().splitlines()
        assert message in lines[0] and lines[0].startswith("tovak: "), (options, lines)
        if status != 2 or "unknown option" not in message:
            assert len(lines) == 1, (options, lines)  # a bad option also gets the usage text
        assert result.stdout == b"", (options, result.stdout)


def failed_writes(binary, cwd):
    """A reader that is gone, and a full disk: status 1 and why."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        result = tovak(binary, cwd, "--table", "1", stdout=write_end)
    finally:
        os.close(write_end)
    assert result.returncode == 1, result.returncode
    assert result.stderr.decode() == "tovak: cannot write to standard output: Broken pipe\n", result.stderr
    with open("/dev/full", "wb") as full:
        result = tovak(binary, cwd, "--list", "--format", "json", stdout=full)
    assert result.returncode == 1, result.returncode
    assert result.stderr.decode() == ("tovak: cannot write to standard output: "
                                      "No space left on device\n"), result.stderr


def main():
    binary = e2e.program_from_args()
    with tempfile.TemporaryDirectory(prefix="tovak-script-") as cwd:
        for name, data in {"ZARADUZ": x.standard_catalogue_bytes(), "small.cat": SMALL}.items():
            with open(os.path.join(cwd, name), "wb") as f:
                f.write(data)
        formats_agree(binary, cwd)
        statuses(binary, cwd)
        failed_writes(binary, cwd)
    print("ok")


if __name__ == "__main__":
    main()
