"""A printout to a disk file that runs into the file-size limit (ulimit -f):
the program does not die of SIGXFSZ; the write fails with EFBIG, which is a
full disk (code 61): the ERROR row, the fatal report on the normal screen,
status 1, the terminal restored, and the rows that fitted are in the file."""

import os
import shlex
import stat
import shutil
import sys
import tempfile

import tmux_driver as e2e

LIMIT_BLOCKS = 1  # of 512 bytes, as dash counts them


def limited_program(directory, binary):
    """A script that starts the program under the file-size limit."""
    path = os.path.join(directory, "tovak-limited")
    with open(path, "w") as f:
        f.write(f"#!/bin/sh\nulimit -f {LIMIT_BLOCKS} || exit 99\nexec {shlex.quote(binary)} \"$@\"\n")
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def test(run):
    run.open_table("1")
    run.type("p")
    run.wait_for("(P/D/N)")
    run.type("d")
    run.wait_for("Name the disk file:")
    run.type("copy.txt")
    run.keys("Enter")
    status = run.wait_exit()
    assert status == 1, f"status {status}\n" + run.framed_screen()
    run.assert_terminal_restored()
    text = run.text()
    assert "ERROR 61 in 0 <--" in text, run.framed_screen()
    assert "Disk full" in text, run.framed_screen()
    copy = run.read_file("copy.txt")
    assert len(copy) == 512 * LIMIT_BLOCKS, len(copy)
    assert b"A table of units for: LENGTH" in copy, copy[:80]  # the rows that fitted


def main():
    binary = os.path.abspath(e2e.program_from_args())
    scripts = tempfile.mkdtemp(prefix="tovak-fsize-")
    try:
        with e2e.TovakRun(limited_program(scripts, binary), catalogue=e2e.SMALL_CATALOGUE) as run:
            try:
                test(run)
            except Exception:
                print(run.framed_screen(), file=sys.stderr)
                raise
    finally:
        shutil.rmtree(scripts, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
