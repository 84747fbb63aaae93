"""The whole cycle on a terminal: a wrong file name and the loading screen
again, the loading with its dots, a category list longer than a page, two
tables with a return to the list in between, and the exit; then a run that a
printout to a full disk ends with the fatal report left on the normal screen.
The full disk is a limit on the size of files (ulimit -f, with SIGXFSZ
ignored, so that a write past it fails with EFBIG)."""

import os
import shlex
import shutil
import sys
import tempfile
import traceback

import tmux_driver as e2e

BAR_LEFT, BAR, RULE = "\u255e", "\u2551", "\u2550"
BOTTOM = "\u255a" + RULE * 4 + "\u2569" + RULE * 49 + "\u2569" + RULE * 4 + "\u255d"


def catalogue():
    """LENGTH and MASS, then 18 small categories: 20 in all."""
    text = e2e.SMALL_CATALOGUE
    for k in range(3, 21):
        text += f"CATEGORY {k}, c{k}\r\nunit {k}, c{k}, 1\r\n///\r\n".encode()
    return text


def list_row(p, name, symbol):
    """A row of the category list as the screen shows it."""
    field = name + "." * (47 - len(name) - len(symbol)) + symbol
    row = " " * 9 + BAR + f" {p:2d} " + BAR + " " + field + " " + BAR + f" {p} "
    return row.ljust(69) + BAR


def choose(run, first, second=None):
    """The first digit once the list waits, then the second key, if any."""
    run.wait_for("Enter a Category Number")
    run.type(first)
    run.wait_for("Press ENTER or a second digit")
    if second is not None:
        run.type(second)


def wrong_file_then_loading(run):
    run.wait_for("Data file:")
    run.type("nosuchfile")
    run.keys("Enter")
    rows = run.wait_for("Wrong filename")
    assert rows[22] == " " * 14 + "ERROR!  Wrong filename, disk, drive, or file format.", rows[22]
    assert "Press a key" in rows[24], rows[24]
    run.keys("Space")
    run.wait_gone("Wrong filename")
    rows = run.wait_for("Data file:")
    assert rows[21] == " " * 28 + "Data file:", rows[21]


def loading_with_dots(run):
    rows = run.load()
    assert rows[19] == " Loading" + "." * 20, rows[19]
    assert rows[0][69:76] == "F1=Help", rows[0]
    assert run.reverse_map(1)[69:76] == "." * 7


def paging_the_list(run):
    run.keys("Enter")
    rows = run.wait_for("Enter a Category Number")
    assert "Here are THE 20 CATEGORIES OF MEASUREMENTS" in "\n".join(rows)
    assert rows[22] == list_row(17, "CATEGORY 17", "c17"), rows[22]
    assert list_row(1, "LENGTH", "m") in rows, rows
    run.keys("Space")
    run.wait_for(list_row(18, "CATEGORY 18", "c18"))
    run.keys("Space")
    run.wait_for(list_row(19, "CATEGORY 19", "c19"))
    run.keys("Space")
    rows = run.wait_for(BOTTOM)
    assert rows[21] == list_row(20, "CATEGORY 20", "c20"), rows[21]


def two_tables(run):
    run.type("1")
    rows = run.wait_for("Press ENTER or a second digit")
    assert rows[23] == " " * 28 + "Category Number: 1", rows[23]
    run.keys("Enter")
    run.wait_for("A table of units for: LENGTH  [e.g., m]...")
    run.wait_for("EQUIVALENT MEASURES")
    run.type("c")
    choose(run, "0", "2")
    rows = run.wait_for("A table of units for: MASS  [e.g., kg]...")
    assert not any("LENGTH  [e.g." in r for r in rows), rows


def test(run):
    wrong_file_then_loading(run)
    loading_with_dots(run)
    paging_the_list(run)
    two_tables(run)
    run.leave()


def limited_program(binary, directory):
    """A script that runs the program with files limited to one block."""
    path = os.path.join(directory, "tovak-limited")
    with open(path, "w") as f:
        f.write("#!/bin/sh\ntrap '' XFSZ\nulimit -f 1\nexec %s \"$@\"\n" % shlex.quote(binary))
    os.chmod(path, 0o755)
    return path


def test_fatal_report(binary):
    """A disk that is full: the ERROR row, then the end with the report."""
    directory = tempfile.mkdtemp(prefix="tovak-limit-")
    try:
        fatal_report_with_limit(limited_program(os.path.abspath(binary), directory))
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def fatal_report_with_limit(binary):
    with e2e.TovakRun(binary, catalogue=catalogue()) as run:
        run.load()
        run.keys("Enter")
        choose(run, "1")
        run.keys("Enter")
        run.wait_for("EQUIVALENT MEASURES")
        run.type("p")
        run.wait_for("(P/D/N)")
        run.type("d")
        run.wait_for("Name the disk file:")
        run.type("copy.txt")
        run.keys("Enter")
        assert run.wait_exit() == 1  # a failure, never success
        run.assert_terminal_restored()
        text = run.text()
        assert "ERROR 61 in 0 <--" in text, run.framed_screen()
        assert "Disk full (writing the table to the output channel)" in text, run.framed_screen()


def main():
    e2e.main(test, catalogue=catalogue())
    try:
        test_fatal_report(e2e.program_from_args())
    except Exception:
        traceback.print_exc()
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
