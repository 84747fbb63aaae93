"""File names past ASCII and from the shell. A catalogue named on the
command line is the path the shell passed, whatever its bytes (caté, a,b,
bad:name), matched in another case where the exact name does not exist. A
name typed at "Data file:" goes to the file system in the locale's encoding
(é as the two bytes of U+00E9). When the program may open no more files,
the load ends with code 67 (Too many files) instead of the wrong-file
message."""

import os
import stat
import sys
import tempfile

import expected_table as x
import tmux_driver as e2e

MINE = b"FIRST OF MINE, a\r\nunit a, a, 1\r\n///\r\nSECOND OF MINE, b\r\nunit b, b, 1\r\n///\r\n"
FILES = {"caté": MINE, "a,b": MINE, "bad:name": MINE, "éX": MINE}


def assert_mine_loaded(run):
    rows = run.wait_for("Press ENTER when ready")
    assert rows[19] == " Loading..", run.framed_screen()
    run.keys("Enter")
    rows = run.wait_for(x.LIST_CAPTION)
    assert "FIRST OF MINE" in "\n".join(rows), run.framed_screen()
    run.leave()


def test_typed_name(run):
    run.wait_for("Data file:")
    run.type("é")
    run.type("X")
    run.wait_until(lambda: run.row(22) == " " * 28 + "Data file: éX", "the name typed")
    run.keys("Enter")
    assert_mine_loaded(run)


def test_too_many_files(run):
    run.wait_for("Data file:")
    run.type("caté")
    run.keys("Enter")
    assert run.wait_exit() == 1
    run.assert_terminal_restored()
    text = run.text()
    assert "ERROR 67" in text and "Too many files" in text, run.framed_screen()
    assert "Wrong filename" not in text, run.framed_screen()


def sanitized(binary):
    """Whether the program is built with AddressSanitizer, whose checks need
    descriptors of their own and fail where the program may open none."""
    with open(binary, "rb") as f:
        return b"__asan_init" in f.read()


def limited(binary, directory):
    """A wrapper that starts the program with at most 5 open files."""
    path = os.path.join(directory, "tovak-ulimit")
    with open(path, "w") as f:
        f.write(f'#!/bin/sh\nulimit -n 5\nexec {binary} "$@"\n')
    os.chmod(path, stat.S_IRWXU)
    return path


if __name__ == "__main__":
    binary = e2e.program_from_args()
    for name in ("caté", "CATé", "a,b", "A,B", "bad:name"):
        print("tovak", name)
        e2e.main(assert_mine_loaded, catalogue=e2e.SMALL_CATALOGUE, files=FILES, args=[name])
    e2e.main(test_typed_name, catalogue=e2e.SMALL_CATALOGUE, files=FILES)
    if sanitized(binary):
        print("the limit of open files is left out: the sanitizers need descriptors of their own")
        sys.exit(0)
    with tempfile.TemporaryDirectory() as wrappers:
        wrapper = limited(os.path.abspath(binary), wrappers)
        with e2e.TovakRun(wrapper, catalogue=e2e.SMALL_CATALOGUE, files=FILES) as run:
            try:
                test_too_many_files(run)
            except AssertionError:
                print(run.framed_screen(), file=sys.stderr)
                raise
    print("ok")
    sys.exit(0)
