"""The command line without a terminal: --help/-h and --version/-V answer on
standard output with status 0; a bad command line gives one line and the
pointer to --help on standard error with status 2 (not the whole usage); a failed write of the answer is
status 1. Nothing written on standard error carries a control byte raw:
not a typed option, not a TERM value the terminal database does not know."""

import os
import pty
import subprocess
import sys

import tmux_driver as e2e


def run(binary, *args, env=None, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE):
    return subprocess.run([binary, *args], stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                          env=env, timeout=e2e.DEFAULT_TIMEOUT)


def assert_no_raw_controls(data):
    """Only the new lines that end the lines are below 32 (or 127)."""
    for line in data.split(b"\n"):
        assert all(32 <= b < 127 or b >= 128 for b in line), data


def help_and_version(binary):
    usage = run(binary, "--help")
    assert usage.returncode == 0 and usage.stderr == b"", usage
    assert usage.stdout.startswith(b"Usage: tovak [FILE]\n"), usage.stdout
    wide = [line for line in usage.stdout.decode().splitlines() if len(line) > 79]
    assert not wide, f"lines wider than 79 columns: {wide}"
    for flag in ("-h", "--catalogue=x --help"):
        other = run(binary, *flag.split())
        assert (other.returncode, other.stdout) == (0, usage.stdout), (flag, other)
    for flag in ("--version", "-V"):
        version = run(binary, flag)
        assert version.returncode == 0 and version.stderr == b"", version
        assert version.stdout.startswith(b"tovak ") and version.stdout.count(b"\n") == 1, version
        parts = version.stdout.split()[1].split(b".")
        assert len(parts) == 3 and all(p.isdigit() for p in parts), version.stdout
    with open("/dev/full", "wb") as full:
        failed = run(binary, "--help", stdout=full)
    assert failed.returncode == 1, failed
    assert b"cannot write to standard output" in failed.stderr, failed.stderr
    return usage.stdout


def bad_command_lines(binary, usage):
    for args, words in ((["-x"], b"unknown option -x"),
                        (["--bogus"], b"unknown option --bogus"),
                        (["one", "two"], b"one catalogue file at most"),
                        (["--catalogue"], b"--catalogue needs a value"),
                        (["--\x1b]0;title\x07\x1b[2J"], b"unknown option --\\x1b]0;title\\x07\\x1b[2J")):
        result = run(binary, *args)
        assert result.returncode == 2, (args, result)
        assert result.stdout == b"", (args, result)
        first, rest = result.stderr.split(b"\n", 1)
        assert first.startswith(b"tovak: ") and words in first, (args, result.stderr)
        assert rest == b"Try 'tovak --help' for more information.\n", (args, rest)
        assert not rest.startswith(usage[:20]), (args, rest)
        assert_no_raw_controls(result.stderr)


def unknown_terminal_type(binary):
    """A TERM with escape sequences in it is shown escaped."""
    controller, terminal = pty.openpty()
    try:
        env = dict(os.environ, TERM="no-such\x1b[31m\x1b]0;x\x07term")
        # the terminfo library keeps a small block when it refuses a terminal type; a leak
        # check of a sanitizer build would count it against the program.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        result = run(binary, env=env, stdin=terminal, stdout=terminal)
    finally:
        os.close(controller)
        os.close(terminal)
    assert result.returncode == 2, result
    lines = result.stderr.split(b"\n")
    assert len(lines) == 2 and lines[1] == b"", result.stderr
    assert b"cannot use the terminal type" in lines[0], result.stderr
    assert b"no-such\\x1b[31m\\x1b]0;x\\x07term" in lines[0], result.stderr
    assert_no_raw_controls(result.stderr)


def main():
    binary = e2e.program_from_args()
    usage = help_and_version(binary)
    bad_command_lines(binary, usage)
    unknown_terminal_type(binary)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
