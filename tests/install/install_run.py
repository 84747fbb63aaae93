"""The installed program: `cmake --install BUILD --prefix P` into a fresh
prefix (with a blank in its path) puts the program in P/bin, the standard
catalogue in P/share/tovak, the compressed manual page in P/share/man/man1,
the copyright file, the changelog and the standard catalogue's notes in
P/share/doc/tovak, the bash completion in P/share/bash-completion/completions
and the zsh one in P/share/zsh/site-functions; the manual page renders
without a warning; and the installed program, started
from a directory without a catalogue (once directly, once through a
symbolic link elsewhere), loads the catalogue of its own prefix on Enter
alone.

    install_run.py --build BUILD_DIR [--cmake CMAKE]
"""

import argparse
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import expected_table as x  # noqa: E402
import tmux_driver as e2e  # noqa: E402

# Put in place of the installed catalogue to show which file was read.
MARKER_CATALOGUE = (
    b"MARKER FROM THE PREFIX, mk\r\nmarker unit, mk, 1\r\n///\r\n"
    b"SECOND, s\r\nsecond, s, 1\r\n///\r\n"
)


def install(cmake, build, prefix):
    result = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                            capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stdout + result.stderr


def check_files(prefix):
    program = os.path.join(prefix, "bin", "tovak")
    assert os.access(program, os.X_OK), f"no program at {program}"
    for name in x.SHIPPED_CATALOGUES:
        with open(os.path.join(prefix, "share", "tovak", name), "rb") as f:
            assert f.read() == x.shipped_catalogue_bytes(name), f"the installed {name} differs"
    page = os.path.join(prefix, "share", "man", "man1", "tovak.1.gz")
    assert os.path.isfile(page), f"no manual page at {page}"
    for name in ("copyright", "changelog.gz", "README.md.gz"):
        path = os.path.join(prefix, "share", "doc", "tovak", name)
        assert os.path.isfile(path), f"no {name} at {path}"
    # The completions: bash's where bash-completion looks, zsh's in zsh's
    # site folder (a prefix other than /usr).
    for place, name in ((("bash-completion", "completions"), "tovak"), (("zsh", "site-functions"), "_tovak")):
        completion = os.path.join(prefix, "share", *place, name)
        with open(completion, "rb") as installed, open(os.path.join(SOURCE_DIR, "completions", name), "rb") as source:
            assert installed.read() == source.read(), f"the completion at {completion} differs"
    return program, page


def check_manual_page(page):
    """man -l renders the installed page (compressed), and groff finds nothing
    to warn of."""
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    if shutil.which("man"):
        result = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                                env=env, timeout=60)
        assert result.returncode == 0 and not result.stderr, result.stderr
        assert "tables of equivalent measures and rates" in result.stdout, result.stdout[:400]
    if shutil.which("groff"):
        with gzip.open(page, "rt") as f:
            source = f.read()
        result = subprocess.run(["groff", "-ww", "-z", "-man", "-Tutf8"], input=source,
                                capture_output=True, text=True, env=env, timeout=60)
        assert result.returncode == 0 and not result.stderr, result.stderr


def load_on_enter(program, categories):
    """Starts the program in an empty directory, presses Enter alone and
    checks the loading dots and the category list; then leaves."""
    with e2e.TovakRun(program) as run:
        try:
            assert not os.path.exists(os.path.join(run.dir, "ZARADUZ"))
            rows = run.load()
            count = len(categories)
            assert rows[19] == " Loading" + "." * min(count, 72), rows[19]
            run.keys("Space")
            rows = run.wait_for(x.LIST_CAPTION)
            assert any(f"Here are THE{x.free_form(count)}CATEGORIES" in r for r in rows), rows
            assert x.list_row(1, categories[0]) in rows, rows
            run.leave()
        except Exception:
            print(run.framed_screen(), file=sys.stderr)
            raise


def list_companions(program, elsewhere):
    """Each companion catalogue, named in any case, is found in the data
    directory from a directory that does not hold it."""
    for name in x.SHIPPED_CATALOGUES[1:]:
        result = subprocess.run([program, "--catalogue", name.lower(), "--list", "--format", "csv"],
                                capture_output=True, text=True, cwd=elsewhere, timeout=60)
        assert result.returncode == 0, f"{name}: {result.stderr}"
        categories = x.read_catalogue(x.shipped_catalogue_bytes(name)).categories
        rows = result.stdout.strip().splitlines()[1:]
        assert len(rows) == len(categories), f"{name}: {result.stdout}"
        assert categories[0].name.decode("cp437") in rows[0], f"{name}: {rows[0]}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--cmake", default="cmake")
    args = parser.parse_args()
    if shutil.which("tmux") is None:
        print("tmux is not installed", file=sys.stderr)
        return 2
    top = tempfile.mkdtemp(prefix="tovak-install-")
    try:
        prefix = os.path.join(top, "a prefix")
        install(args.cmake, args.build, prefix)
        program, page = check_files(prefix)
        check_manual_page(page)

        standard = x.read_catalogue(x.standard_catalogue_bytes())
        load_on_enter(program, standard.categories)
        list_companions(program, top)

        # Which catalogue was that? Swap the prefix's own for a marker and
        # start the program through a link from somewhere else.
        with open(os.path.join(prefix, "share", "tovak", "ZARADUZ"), "wb") as f:
            f.write(MARKER_CATALOGUE)
        link = os.path.join(top, "elsewhere", "tovak")
        os.makedirs(os.path.dirname(link))
        os.symlink(program, link)
        load_on_enter(link, x.read_catalogue(MARKER_CATALOGUE).categories)
    finally:
        shutil.rmtree(top, ignore_errors=True)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
