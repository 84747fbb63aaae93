"""Started without a terminal, the program says so in one line on standard
error and exits with status 2, whichever of standard input and output is
not a terminal."""

import os
import pty
import subprocess
import sys

import tmux_driver as e2e


def run_without_terminal(binary, stdin, stdout):
    result = subprocess.run([binary], stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                            timeout=e2e.DEFAULT_TIMEOUT)
    lines = result.stderr.decode().splitlines()
    assert result.returncode == 2, result.returncode
    assert len(lines) == 1 and "needs a terminal" in lines[0], lines


def main():
    binary = e2e.program_from_args()
    run_without_terminal(binary, subprocess.DEVNULL, subprocess.PIPE)
    controller, terminal = pty.openpty()
    try:
        run_without_terminal(binary, terminal, subprocess.PIPE)  # only input a terminal
        run_without_terminal(binary, subprocess.DEVNULL, terminal)  # only output
    finally:
        os.close(controller)
        os.close(terminal)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
