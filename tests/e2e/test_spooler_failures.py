"""Fatal ends through the print spooler, on a terminal with the real program.

LPT1: without a printer device hands the copy to the spooler `lp` when the
table ends. Here `lp` is a stand-in on PATH that takes the copy and fails:

- a printout that runs to its end: the close of the channel fails with code
  57, a report-and-end code, so the trap shows ERROR 57 in 0 <-- and ends the
  program with the fatal report;
- a printout that overflows at a line that the screen's first page did not
  show: while the trap handles the overflow it closes the channel, and that
  close fails as well. The second failure ends the program at once with its
  own report and no ERROR row.

Both times the terminal is left as it was found (normal screen, echo and
line mode back) and the report can be read on the normal screen."""

import os
import shutil
import sys
import tempfile
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import tmux_driver as e2e  # noqa: E402

REPORT = "Device I/O error (handing the printout to the print spooler)"


def catalogue(tiny_line=None):
    """One category of 20 units; the unit on `tiny_line` is so small that its
    amount lies beyond the range of a single."""
    text = b"LENGTH, m\r\n"
    for i in range(1, 21):
        value = b"1E-300" if i == tiny_line else str(i).encode()
        text += b"unit %d, u%d, %s\r\n" % (i, i, value)
    return text + b"///\r\n"


def failing_spooler(directory):
    """An `lp` that reads its input and fails."""
    e2e.write_spooler(directory, "cat >/dev/null\nexit 1\n")


def print_to_lpt1(run):
    """Loads, shows category 1 and sends the next showing to printer 1."""
    run.wait_for("Data file:")
    run.keys("Enter")
    run.wait_for("Press ENTER when ready")
    run.keys("Enter")
    run.wait_for("Enter a Category Number")
    run.type("1")
    run.wait_for("Press ENTER or a second digit")
    run.keys("Enter")
    run.wait_for("Scroll       Space Bar")
    run.print_to_printer_one()


def assert_ended_with(run, present, absent):
    assert run.wait_exit() == 1
    run.assert_terminal_restored()
    text = run.text()
    for line in present:
        assert line in text, f"{line!r} not on the normal screen\n" + run.framed_screen()
    for line in absent:
        assert line not in text, f"{line!r} on the normal screen\n" + run.framed_screen()


def spooler_fails_at_the_end(binary, path):
    with e2e.TovakRun(binary, catalogue=catalogue(), extra_env={"PATH": path}) as run:
        print_to_lpt1(run)
        assert_ended_with(run, ["ERROR 57 in 0 <--", REPORT], ["OVERFLOW"])


def spooler_fails_while_the_trap_closes(binary, path):
    with e2e.TovakRun(binary, catalogue=catalogue(tiny_line=14), extra_env={"PATH": path}) as run:
        print_to_lpt1(run)
        assert_ended_with(run, [REPORT], ["ERROR 57", "ERROR 6", "OVERFLOW"])


def main():
    binary = e2e.program_from_args()
    e2e.skip_where_a_printer_is()
    spooler_dir = tempfile.mkdtemp(prefix="tovak-lp-")
    try:
        failing_spooler(spooler_dir)
        path = spooler_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")
        for test in (spooler_fails_at_the_end, spooler_fails_while_the_trap_closes):
            print(test.__name__)
            test(binary, path)
    except Exception:
        traceback.print_exc()
        sys.exit(1)
    finally:
        shutil.rmtree(spooler_dir, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
