"""The last words of the program reach every terminal. The last frame is
sent before the terminal is restored, so on a terminal without an
alternate screen (TERM=linux or vt100, or tmux told to use none) the
screen that ends the program stays as it was drawn: the trap's ERROR row
and its fatal report, the rows of the stop after a zero value, "*Break*",
and the blank screen after the closing page. The report is then not
printed a second time. On a terminal with an alternate screen the report's
lines come again on the normal screen; in tmux with the alternate screen
off both show, the second below the first.

Each way of ending is run in tmux (its alternate-screen option off) and
on a bare pseudo-terminal with an emulator of its own (pty_driver)."""

import os
import shutil
import stat
import sys
import tempfile

import pty_driver
import tmux_driver as e2e

ZERO_CATALOGUE = (
    b"LENGTH, m\r\n"
    b"metre, m, 1\r\n"
    b"nothing, nil, 0\r\n"
    b"///\r\n"
)
STOP_ROWS = ["error... zero value in data.", "STOP (in the table of LENGTH, line 2)"]
FATAL_ROWS = ["ERROR 57 in 0 <--", "Device I/O error (handing the printout to the print spooler)"]


def failing_spooler(directory):
    """A directory holding an `lp` that fails at once (code 57)."""
    path = os.path.join(directory, "bin")
    os.makedirs(path, exist_ok=True)
    lp = os.path.join(path, "lp")
    with open(lp, "w") as f:
        f.write("#!/bin/sh\ncat > /dev/null\nexit 1\n")
    os.chmod(lp, stat.S_IRWXU)
    return path


def open_first_table(run):
    """The first table of the run's catalogue, from the loading screen."""
    run.wait_for("Data file:")
    run.keys("Enter")
    run.wait_for("Press ENTER when ready")
    run.keys("Space")
    run.wait_for(e2e.LIST_CAPTION)
    run.type("1")
    run.keys("Enter")


def stop(run):
    open_first_table(run)
    assert run.wait_exit() == 1
    return STOP_ROWS


def break_off(run):
    run.wait_for("Data file:")
    run.type("a")
    run.wait_for("Data file: A")
    run.keys("C-c")
    assert run.wait_exit() == 130
    return ["*Break*"]


def fatal_report(run):
    open_first_table(run)
    run.wait_for("Scroll       Space Bar")
    e2e.print_to_printer_one(run)
    assert run.wait_exit() == 1
    return FATAL_ROWS


def closing_page(run):
    run.wait_for("Data file:")
    run.keys("Escape")
    run.wait_for("(y/n)?")
    run.type("y")
    run.wait_for("Goodbye")
    run.keys("Space")
    assert run.wait_exit() == 0
    return []


ENDINGS = [(stop, ZERO_CATALOGUE), (break_off, e2e.SMALL_CATALOGUE),
           (fatal_report, e2e.SMALL_CATALOGUE), (closing_page, e2e.SMALL_CATALOGUE)]


def check(run, ending, rows, times):
    """Each of `rows` shows `times` times, whole on a row of its own; nothing
    else of the program's screens stays but the rows around them."""
    screen = run.screen()
    for row in rows:
        found = [r for r in screen if r.strip() == row]
        assert len(found) == times, f"{ending.__name__}: {row!r} shows {len(found)} times\n" + run.framed_screen()
    if not rows:
        assert not any(r.strip() for r in screen), "the closing page stays\n" + run.framed_screen()
    assert "Goodbye" not in run.text(), run.framed_screen()


def in_tmux(binary, term, times, env):
    for ending, catalogue in ENDINGS:
        with e2e.TovakRun(binary, catalogue=catalogue, term=term, alternate_screen=False,
                          extra_env=env) as run:
            try:
                rows = ending(run)
                run.assert_terminal_restored()
                check(run, ending, rows, times)
            except Exception:
                print(f"in tmux, TERM={term}:\n" + run.framed_screen(), file=sys.stderr)
                raise


def on_pty(binary, term, env):
    for ending, catalogue in ENDINGS:
        with pty_driver.PtyRun(binary, term=term, catalogue=catalogue, extra_env=env) as run:
            try:
                rows = ending(run)
                check(run, ending, rows, 1)
            except Exception:
                print(f"on a pseudo-terminal, TERM={term}:\n" + run.framed_screen(), file=sys.stderr)
                raise


def main():
    binary = e2e.program_from_args()
    spooler_dir = tempfile.mkdtemp(prefix="tovak-lp-")
    try:
        env = {"PATH": failing_spooler(spooler_dir) + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")}
        for term in ("linux", "vt100"):
            on_pty(binary, term, env)
        for term, times in (("linux", 1), ("vt100", 1), ("xterm-256color", 2)):
            in_tmux(binary, term, times, env)
    finally:
        shutil.rmtree(spooler_dir, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
