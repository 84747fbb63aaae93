"""A printout to a disk file sends the terminal a few frames, not one for
each row of the table: on a bare pseudo-terminal under xterm-256color, a
table of 300 lines printed to a file costs the terminal no more than ten
times what a whole repaint of the screen it leaves costs (Ctrl+L), and the
file holds every line. (A frame before each row's write sent some 200
bytes a row, a scroll of the table each time.)"""

import os
import sys

import pty_driver
import tmux_driver as e2e

UNITS = 300


def catalogue():
    text = b"LENGTH, m\r\n"
    for i in range(1, UNITS + 1):
        text += b"unit %d, u%d, %d\r\n" % (i, i, i)
    return text + b"///\r\n"


def drain(run):
    while run._read(0.3):
        pass


def printout_bytes(binary):
    with pty_driver.PtyRun(binary, term="xterm-256color", catalogue=catalogue()) as run:
        run.choose_category(1)
        run.keys("Enter")
        run.wait_for("Scroll       Space Bar")
        run.type("p")
        run.wait_for("(P/D/N) ?")
        run.type("d")
        run.wait_for("Name the disk file:")
        run.type("copy.txt")
        run.wait_for("copy.txt")
        drain(run)
        mark = len(run.output)
        run.keys("Enter")
        copy = os.path.join(run.dir, "copy.txt")
        last = b"unit %d" % UNITS
        run.wait_until(lambda: os.path.exists(copy) and last in open(copy, "rb").read(),
                       "the whole table in the file")
        run.wait_for("Scroll       Space Bar")
        drain(run)
        printed = len(run.output) - mark
        mark = len(run.output)
        os.write(run.master, b"\x0c")  # Ctrl+L: the whole screen again
        run.wait_until(lambda: len(run.output) > mark, "the repaint")
        drain(run)
        whole = len(run.output) - mark
        return printed, whole


def main():
    binary = e2e.program_from_args()
    printed, whole = printout_bytes(binary)
    assert printed <= 10 * whole, f"the printout sent {printed} bytes, a whole screen takes {whole}"
    print(f"ok ({printed} bytes for the printout, {whole} for a whole screen)")


if __name__ == "__main__":
    sys.exit(main())
