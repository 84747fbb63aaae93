"""Started without a terminal, the program says so in one line on standard
error and exits with status 2, whichever of standard input and output is
not a terminal; so it does on a terminal that cannot place the cursor, and
without TERM (unset or empty). Not a byte reaches such a terminal."""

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


def run_on_unusable_terminal(binary, term, message):
    """TERM=term (None: unset) on a pseudo-terminal: status 2, the message
    on standard error, and nothing written to the terminal."""
    controller, terminal = pty.openpty()
    try:
        env = {k: v for k, v in os.environ.items() if k != "TERM"}
        if term is not None:
            env["TERM"] = term
        result = subprocess.run([binary], stdin=terminal, stdout=terminal, stderr=subprocess.PIPE,
                                env=env, timeout=e2e.DEFAULT_TIMEOUT)
        os.set_blocking(controller, False)
        try:
            written = os.read(controller, 4096)
        except BlockingIOError:
            written = b""
    finally:
        os.close(controller)
        os.close(terminal)
    lines = result.stderr.decode().splitlines()
    assert result.returncode == 2, (term, result.returncode)
    assert len(lines) == 1 and message in lines[0], (term, lines)
    assert written == b"", (term, written)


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
    run_on_unusable_terminal(binary, "dumb", "cannot place the cursor")
    run_on_unusable_terminal(binary, None, "tovak: TERM is not set")
    run_on_unusable_terminal(binary, "", "tovak: TERM is not set")
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
