"""Started without a terminal, the program says so in one line on standard
error and exits with status 2, whichever of standard input and output is
not a terminal; so it does on a terminal that cannot place the cursor."""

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


def run_on_dumb_terminal(binary):
    controller, terminal = pty.openpty()
    try:
        env = dict(os.environ, TERM="dumb")
        result = subprocess.run([binary], stdin=terminal, stdout=terminal, stderr=subprocess.PIPE,
                                env=env, timeout=e2e.DEFAULT_TIMEOUT)
    finally:
        os.close(controller)
        os.close(terminal)
    lines = result.stderr.decode().splitlines()
    assert result.returncode == 2, result.returncode
    assert len(lines) == 1 and "cannot place the cursor" in lines[0], lines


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
    run_on_dumb_terminal(binary)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
