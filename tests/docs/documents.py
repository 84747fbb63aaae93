"""The documents say what the program and the tree hold:

  - the exit statuses of the README's table and of the manual page's EXIT
    STATUS are those the program ends with, measured here for each command
    for scripts: a catalogue that cannot be loaded, a file that --check
    cannot read or that the loading screen refuses, a data error;
  - fuzz/README.md lists every fuzz target (one per fuzz/fuzz_*.cpp), and
    no other, and each code span that names a path is one word.

    documents.py --tovak PATH
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, "..", ".."))

ZERO = b"LENGTH,m\r\nmetre,m,1\r\nnought,z,0\r\n///\r\n"
# One unit past what the unit table holds: --check reports it, the loading
# screen refuses it.
TOO_BIG = (b"LENGTH,m\r\n" + b"".join(b"u%d,u%d,1\r\n" % (i, i) for i in range(1300)) + b"///\r\n")

# (the command's words, its standard input, the status it ends with, the
# option that the document's entry for that status names, and how that
# entry goes on after the option: the condition).
CASES = [
    (["--check", "TOO_BIG"], "", 1, "--check", "found problems (a file that the loading screen refuses included)"),
    (["--check", "MISSING"], "", 3, "--check", "the file cannot be read at all"),
    (["-c", "MISSING", "--list"], "", 3, "--list", "the catalogue cannot be loaded"),
    (["-c", "MISSING", "--table", "1"], "", 3, "--table", "the catalogue cannot be loaded"),
    (["-c", "MISSING", "--unit", "m"], "", 3, "--unit", "the catalogue cannot be loaded"),
    (["-c", "MISSING", "--find", "metre"], "", 3, "--find", "the catalogue cannot be loaded"),
    (["-c", "MISSING", "--batch"], "--unit m\n", 3, "--batch", "the catalogue cannot be loaded"),
    (["-c", "ZERO", "--table", "1"], "", 4, "--table", "a data error"),
    (["-c", "ZERO", "--unit", "z"], "", 4, "--unit", "a data error"),
    (["-c", "ZERO", "--batch"], "--table 1\n", 4, "--batch", "a data error"),
    (["-c", "ZERO", "--find", "furlong"], "", 1, "--find", "found nothing"),
]


def readme_statuses():
    """The README's exit table: {status: text}, code spans unquoted."""
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as f:
        rows = re.findall(r"^\| (\d+) \| (.*) \|$", f.read(), re.M)
    assert rows, "no exit table in the README"
    return {int(status): text.replace("`", "") for status, text in rows}


def man_statuses():
    """The manual page's EXIT STATUS as groff renders it: {status: text}."""
    rendered = subprocess.run(
        ["groff", "-man", "-Tutf8", "-rLL=300n", "-rHY=0", "-P-cbou",
         os.path.join(SOURCE_DIR, "man", "tovak.1")],
        capture_output=True, text=True, check=True, env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
    section = re.search(r"^EXIT STATUS\n(.*?)^\S", rendered, re.M | re.S)
    assert section, "no EXIT STATUS in the manual page"
    entries = re.findall(r"^ {7}(\d+) +(.*?)(?=^ {7}\d|\Z)", section.group(1), re.M | re.S)
    assert entries, section.group(1)
    return {int(status): " ".join(text.split()) for status, text in entries}


def named_with(text, option, condition):
    """Whether TEXT has OPTION in a list of options followed by CONDITION
    ("--list, --table or --unit: the catalogue cannot be loaded"), or OPTION
    followed directly by it ("--check found problems")."""
    for options, rest in re.findall(r"((?:--[a-z]+(?:, | or |,? and )?)+)(?::? )((?:(?!, --|;).)*)", text):
        if option in re.findall(r"--[a-z]+", options) and rest.startswith(condition):
            return True
    return False


def check_exit_statuses(program):
    documents = {"README.md": readme_statuses(), "man/tovak.1": man_statuses()}
    with tempfile.TemporaryDirectory(prefix="tovak-documents-") as work:
        for name, data in (("ZERO", ZERO), ("TOO_BIG", TOO_BIG)):
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        failures = []
        for words, stdin, status, option, condition in CASES:
            result = subprocess.run([program, *words], input=stdin.encode(), cwd=work,
                                    capture_output=True, timeout=60)
            assert result.returncode == status, (words, result.returncode, result.stderr)
            for document, statuses in documents.items():
                text = statuses.get(status, "")
                if not named_with(text, option, condition):
                    failures.append(f"{document}: status {status} ({' '.join(words)}) does not say "
                                    f"'{option}' ... '{condition}': {text!r}")
                # No other status claims the same for the option.
                for other, other_text in statuses.items():
                    if other != status and named_with(other_text, option, condition):
                        failures.append(f"{document}: status {other} also says '{option}' ... "
                                        f"'{condition}', which ends with {status}")
    assert not failures, "\n".join(failures)


def check_fuzz_readme():
    # fuzz/CMakeLists.txt builds a target of each fuzz/fuzz_*.cpp.
    sources = {name[:-4] for name in os.listdir(os.path.join(SOURCE_DIR, "fuzz"))
               if name.startswith("fuzz_") and name.endswith(".cpp")}
    assert len(sources) >= 10, sources
    with open(os.path.join(SOURCE_DIR, "fuzz", "README.md"), encoding="utf-8") as f:
        text = f.read()
    listed = set(re.findall(r"^\| `(fuzz_[a-z_]+)` \|", text, re.M))
    assert listed == sources, (f"fuzz/README.md lacks {sorted(sources - listed)}, "
                               f"names {sorted(listed - sources)}, which no fuzz_*.cpp builds")
    prose = re.sub(r"^    .*$", "", text, flags=re.M)  # the indented command blocks
    assert prose.count("`") % 2 == 0, "fuzz/README.md has an unpaired backtick"
    for span in re.findall(r"`([^`]*)`", prose):
        if "/" in span and not span.startswith(("tovak", "-")):
            assert " " not in span, f"fuzz/README.md: a path's code span holds prose: `{span}`"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tovak", required=True)
    args = parser.parse_args()
    check_exit_statuses(os.path.abspath(args.tovak))
    check_fuzz_readme()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
