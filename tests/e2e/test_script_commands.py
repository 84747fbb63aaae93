"""The commands for scripts as a script sees them, without a terminal: CSV
that a CSV reader takes (RFC 4180), TSV, bare amounts and JSON that a JSON
reader takes, agreeing with each other (the same text for every amount) and
with the text; a batch read from standard input with JSON Lines and one
header; each error status with one line on standard error and nothing on
standard output; a closed pipe on standard output ends the program quietly
by SIGPIPE; and a full disk is status 1 with a message."""

import csv
import io
import json
import os
import signal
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


def tovak(binary, cwd, *options, stdout=subprocess.PIPE, stdin=None):
    return subprocess.run([binary, *options], cwd=cwd, stdout=stdout, stderr=subprocess.PIPE,
                          input=stdin, stdin=None if stdin is not None else subprocess.DEVNULL,
                          timeout=e2e.DEFAULT_TIMEOUT)


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def formats_agree(binary, cwd):
    """CSV, JSON and text of one table say the same, over the standard catalogue."""
    catalogue = x.read_catalogue(x.standard_catalogue_bytes())
    units = catalogue.categories[0].units
    inch = 1 + [u[0] for u in units].index(b"inch")
    options = ["--unit", "in", "--amount", "12"]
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
    # JSON, TSV and the bare amounts write each amount with CSV's text.
    raw = json.loads(tovak(binary, cwd, *options, "--format", "json").stdout, parse_float=str, parse_int=str)
    tsv = tovak(binary, cwd, *options, "--format", "TSV").stdout.decode().split("\n")
    values = tovak(binary, cwd, *options, "--format", "value").stdout.decode().split("\n")
    assert tsv[-1] == "" and values[-1] == "", (tsv[-1:], values[-1:])
    assert [r[1] for r in rows[1:]] == [line["amount"] for line in raw["lines"]] == \
        [t.split("\t")[1] for t in tsv[1:-1]] == values[:-1]
    assert all(t.count("\t") == 5 for t in tsv[:-1]), tsv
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
        # An overlong form of L is no L: the name is not LENGTH.
        (["--catalogue", "small.cat", "--table", b"\xc1\x8cENGTH"], 2,
         "no category name begins with '\\xc1\\x8cENGTH'"),
        (["--catalogue", "small.cat", "--table", "1", "--line", "4"], 2, "line 4 is outside"),
        (["--catalogue", "small.cat", "--table", "1", "--amount", "x"], 2, "--amount takes a number"),
        (["--catalogue", "missing.cat", "--list"], 3, "cannot load the catalogue 'missing.cat'"),
        (["--catalogue", "small.cat", "--table", "BROKEN"], 4, "zero value in data"),
        (["--catalogue", "small.cat", "--table", "1", "--amount", "1E300"], 4, "Overflow (error 6)"),
        (["--catalogue", "small.cat", "--find", "nothing like it"], 1, "no unit's name or symbol holds"),
        (["--catalogue", "small.cat", "--unit", "nothing"], 2, "no unit is named 'nothing'"),
        (["--catalogue", "missing.cat", "--batch"], 3, "cannot load the catalogue 'missing.cat'"),
        (["--find", "x", "--format", "value"], 2, "--format value is for tables only"),
        (["-c", "a", "-c", "b", "--list"], 2, "--catalogue given twice"),
    ]
    for options, status, message in cases:
        result = tovak(binary, cwd, *options)
        assert result.returncode == status, (options, result.returncode, result.stderr)
        if message is None:
            assert result.stderr == b"" and result.stdout, (options, result.stderr)
            continue
        lines = result.stderr.decode().splitlines()
        assert message in lines[0] and lines[0].startswith("tovak: "), (options, lines)
        # A bad command line also gets the pointer to --help; every other refusal is one line.
        usage = status == 2 and lines[1:] == ["Try 'tovak --help' for more information."]
        assert len(lines) == 1 or usage, (options, lines)
        assert result.stdout == b"", (options, result.stdout)


def batches(binary, cwd):
    """Requests from standard input: one answer each in order, a message naming
    the line of each that cannot be answered, the worst status."""
    requests = ("--unit in --amount 12 --to ft\n"
                "--table 'LENGTH !!' --rates --to mi --precision double\n"
                "--find xyzzy\n"
                "--table all\n"
                "--unit in --amount 1e-400\n"
                "--unit in --amount -1 --to ft\n")
    result = tovak(binary, cwd, "--batch", "--format", "json", stdin=requests.encode())
    assert result.returncode == 4, (result.returncode, result.stderr)
    answers = [json.loads(line) for line in result.stdout.decode().splitlines()]
    assert [a["request"] for a in answers[:2]] == [1, 2] and answers[0]["lines"][0]["amount"] == 1, answers[:2]
    assert answers[1]["precision"] == "double" and answers[1]["lines"][0]["amount"] == 1609.344, answers[1]
    listed = json.loads(tovak(binary, cwd, "--list", "--format", "json").stdout)
    assert [a["number"] for a in answers[2:-1]] == [c["number"] for c in listed], len(answers)
    assert all(a["request"] == 4 for a in answers[2:-1])
    # Any finite amount is a table; one below the range of a double is refused.
    assert (answers[-1]["request"], answers[-1]["amount"], answers[-1]["lines"][0]["amount"]) == \
        (6, -1, -1 / 12), answers[-1]
    assert result.stderr.decode().splitlines() == [
        "tovak: batch line 3: no unit's name or symbol holds 'xyzzy'",
        "tovak: batch line 5: the amount 1e-400 is below the range of a double (an underflow)"], result.stderr
    result = tovak(binary, cwd, "--batch", "--format", "csv", "--catalogue", "small.cat",
                   stdin=b"--table MASS\r\n--table BROKEN\n--table LENGTH --to in --rates\n")
    assert result.returncode == 4, (result.returncode, result.stderr)
    rows = list(csv.reader(io.StringIO(result.stdout.decode(), newline="")))
    assert rows[0] == ["request", "category", "line", "amount", "name", "symbol", "basis", "per"], rows
    assert [(r[0], r[1], r[4]) for r in rows[1:]] == [("1", "2", "kilogram"), ("1", "2", "gram"),
                                                      ("3", "1", "inch")], rows
    assert result.stderr.decode() == ("tovak: batch line 2: zero value in data: line 2 of the table of "
                                      "BROKEN cannot be computed\n"), result.stderr
    empty = tovak(binary, cwd, "--batch", "--format", "tsv", stdin=b"")
    assert (empty.returncode, empty.stdout, empty.stderr) == (
        0, b"request\tcategory\tline\tamount\tname\tsymbol\tbasis\tper\n", b""), empty


def control_characters(binary, cwd):
    """Words typed with control characters come back as \\xNN: one line."""
    result = tovak(binary, cwd, "--table", "a\tb\n\x1b[2J")
    assert result.returncode == 2, result.returncode
    assert result.stderr == (b"tovak: no category name begins with 'a\\x09b\\x0a\\x1b[2J' "
                             b"(tovak --list shows them)\n"), result.stderr
    result = tovak(binary, cwd, "--batch", stdin=b"--find '\x07\x9b'\n")
    assert result.returncode == 1 and result.stderr.count(b"\n") == 1, result
    assert b"\x07" not in result.stderr and b"\\x07" in result.stderr, result.stderr


def failed_writes(binary, cwd):
    """A reader that is gone ends the program quietly by SIGPIPE, as a filter
    ends (status 141 in a shell); a full disk is status 1 and why."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        result = tovak(binary, cwd, "--table", "1", stdout=write_end)
    finally:
        os.close(write_end)
    assert result.returncode == -signal.SIGPIPE, result.returncode
    assert result.stderr == b"", result.stderr
    # What a shell sees: the head of a pipe ends at once with 141 and no word.
    for command in ("--table all", "--batch"):
        shell = subprocess.run(["bash", "-c", f"yes -- '--unit mi --to km' | '{binary}' {command} | head -1; "
                                "echo \"${PIPESTATUS[1]}\" >&2"], cwd=cwd, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=e2e.DEFAULT_TIMEOUT)
        assert shell.stderr == b"141\n" and shell.stdout.count(b"\n") == 1, (command, shell)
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
        batches(binary, cwd)
        control_characters(binary, cwd)
        failed_writes(binary, cwd)
    print("ok")


if __name__ == "__main__":
    main()
