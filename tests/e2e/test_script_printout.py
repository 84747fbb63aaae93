"""The table for scripts in code page 437 is the printout's disk file, byte
for byte: on a terminal, the table of category 1 refitted with N (the inch's
line, amount 12, rates) and the table of category 7 as first shown are each
printed to a disk file with P and D; then `tovak --table ... --encoding
cp437`, run in the same directory on the same catalogue, must write exactly
those bytes, and its default text must be the same rows in UTF-8."""

import subprocess

import expected_table as x
import tmux_driver as e2e


def printout(run, file_name):
    """P, D and a file name at a pause: the whole table goes to the file."""
    run.type("p")
    run.wait_for("(P/D/N) ?")
    run.type("d")
    run.wait_for("Name the disk file:")
    run.type(file_name)
    run.keys("Enter")
    run.wait_for(x.TABLE_BOTTOM)
    run.wait_for("Scroll       Space Bar")
    return run.read_file(file_name)


def refit(run, line, amount, mode):
    """N, the line, the amount and 1 or 2: the table shown again."""
    run.type("n")
    run.wait_for("basis for the new table:")
    run.type(line)
    run.keys("Enter")
    run.wait_for("(or just press ENTER alone for 1.) : ?")
    run.type(amount)
    run.keys("Enter")
    run.wait_for("2-to display RATES")
    run.type(mode)
    run.wait_for("Scroll       Space Bar")


def script_table(run, *options):
    result = subprocess.run([run.binary, *options], cwd=run.dir, capture_output=True,
                            timeout=e2e.DEFAULT_TIMEOUT)
    assert result.returncode == 0 and result.stderr == b"", (result.returncode, result.stderr)
    return result.stdout


def same_bytes(want, got, what):
    if want == got:
        return
    want_rows, got_rows = want.split(b"\r\n"), got.split(b"\r\n")
    for k, (w, g) in enumerate(zip(want_rows, got_rows), 1):
        assert w == g, f"{what}, row {k}:\n  printout {w!r}\n  script   {g!r}"
    raise AssertionError(f"{what}: {len(want_rows)} rows in the printout, {len(got_rows)} from the script")


# The line of the inch in category 1.
INCH = str(1 + [u[0] for u in x.read_catalogue(x.standard_catalogue_bytes()).categories[0].units]
           .index(b"inch"))


def test(run):
    run.open_table("1")
    refit(run, INCH, "12", "2")
    disk = printout(run, "inches.txt")
    assert b">%3s :     12.000000 per inch" % INCH.encode() in disk, disk[:800]
    cp437 = script_table(run, "--table", "1", "--line", INCH, "--amount", "12", "--rates",
                         "--encoding", "cp437")
    same_bytes(disk, cp437, f"category 1, line {INCH} at 12, rates")
    utf8 = script_table(run, "--table", "LENGTH", "--line", INCH, "--amount", "12", "--rates")
    assert utf8 == "\n".join(x.glyphs(row) for row in disk.split(b"\r\n")).encode(), utf8[:400]

    run.type("c")
    run.wait_for(x.LIST_CAPTION)
    run.choose("7")
    run.wait_for("Scroll       Space Bar")
    disk = printout(run, "seven.txt")
    same_bytes(disk, script_table(run, "--table", "7", "--encoding", "cp437"), "category 7 as first shown")
    run.leave()


if __name__ == "__main__":
    e2e.main(test, catalogue=x.standard_catalogue_bytes())
