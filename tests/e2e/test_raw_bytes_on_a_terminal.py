"""`--encoding cp437` writes the printout's bytes exactly, control codes of
the catalogue's names included. On a terminal those codes would act (here a
name would set the window's title), so with standard output on a terminal
the command is refused with one line and status 2, and nothing of the table
reaches the terminal; redirected, the same command writes the bytes."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import tmux_driver as e2e  # noqa: E402

CATALOGUE = (b"\x1b]2;TITLE-SET\x07LENGTH, m\r\n"
             b"metre, m, 1\r\nkilometre, km, 1000\r\n///\r\n")
ARGS = ("--table", "1", "--encoding", "cp437")


def test(run):
    assert run.wait_exit() == 2
    rows = [row for row in run.screen() if row]
    assert len(rows) == 1, run.framed_screen()
    assert rows[0].startswith("tovak: --encoding cp437 writes raw bytes"), run.framed_screen()
    assert "TITLE-SET" not in run.pane("pane_title"), run.pane("pane_title")
    assert "kilometre" not in run.text(), run.framed_screen()
    # Redirected, the same command writes the bytes, escape and all.
    out = subprocess.run([run.binary, *ARGS], cwd=run.dir, capture_output=True, check=True).stdout
    assert b"\x1b]2;TITLE-SET\x07LENGTH" in out and b"kilometre" in out


if __name__ == "__main__":
    e2e.main(test, catalogue=CATALOGUE, args=ARGS)
