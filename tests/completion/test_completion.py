"""The bash completion of tovak, run through bash's programmable completion:
the file is sourced by a bash without start-up files, the function that
`complete -p tovak` names is called with COMP_WORDS and COMP_CWORD set as
bash sets them, and COMPREPLY is compared. The options offered are those of
`tovak --help`, and so are the fixed values the usage text lists; category
names come from the catalogue named on the line, or the one in the current
directory.

    test_completion.py --tovak PATH [--completion FILE]
"""

import argparse
import csv
import io
import os
import re
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
COMPLETION = os.path.normpath(os.path.join(HERE, "..", "..", "completions", "tovak"))

CATALOGUE = (
    b"LENGTH !!,m\r\nmetre,m,1\r\nfoot (US survey),ft (US),0.3048006\r\nmillimetre,mm,0.001\r\n///\r\n"
    b"MASS !!,kg\r\nkilogram,kg,1\r\n///\r\n"
    b"MASS FLOW RATE,kg/s\r\nkilogram per second,kg/s,1\r\n///\r\n"
    b"\"VOLUME (CAPACITY), LIQUID\",l\r\nlitre,l,1\r\n///\r\n"
    b"Speed * fast,km/h\r\nkilometre per hour,km/h,1\r\n///\r\n"
)
STANDARD_NAMES = ["LENGTH", "MASS", "MASS FLOW RATE", "VOLUME (CAPACITY), LIQUID", "Speed * fast"]


def complete(words, cwd, completion, env_extra=None):
    """COMPREPLY for the command line `words`, completing its last word."""
    script = f"""
source {shlex.quote(completion)} || exit 9
spec=$(complete -p tovak) || exit 8
[[ $spec =~ -F\\ ([^ ]+) ]] || exit 7
function=${{BASH_REMATCH[1]}}
COMP_WORDS=({' '.join(shlex.quote(w) for w in words)})
COMP_CWORD={len(words) - 1}
COMP_LINE="${{COMP_WORDS[*]}}"
COMP_POINT=${{#COMP_LINE}}
"$function" "${{COMP_WORDS[0]}}" "${{COMP_WORDS[COMP_CWORD]}}" "${{COMP_WORDS[COMP_CWORD-1]}}"
printf '%s\\n' "${{COMPREPLY[@]}}"
"""
    env = dict(os.environ, LC_ALL="C.UTF-8", **(env_extra or {}))
    result = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], cwd=cwd, env=env,
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, f"{words}: status {result.returncode}\n{result.stderr}"
    assert result.stderr == "", f"{words}: {result.stderr}"
    return [line for line in result.stdout.split("\n") if line]


def help_text(tovak):
    return subprocess.run([tovak, "--help"], capture_output=True, text=True, timeout=30,
                          check=True).stdout


def help_options(text):
    """Every option the usage text names: --long and -s."""
    return set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*|-[A-Za-z])\b", text))


def help_values(text):
    """The fixed values the usage text gives an option (--format text|csv|json),
    and whether it takes other words too (--table CATEGORY|all)."""
    values = {}
    for option, choice in re.findall(r"(--[a-z-]+) ([A-Za-z0-9-]+(?:\|[A-Za-z0-9-]+)+)", text):
        fixed, other = values.setdefault(option, (set(), set()))
        for word in choice.split("|"):
            (other if word.isupper() else fixed).add(word)
    return {option: (fixed, bool(other)) for option, (fixed, other) in values.items()}


def shell_words(reply):
    """What bash reads back from the candidates written as shell words."""
    out = subprocess.run(["bash", "--norc", "--noprofile", "-c",
                          "eval \"words=($1)\"; printf '%s\\n' \"${words[@]}\"", "-",
                          " ".join(reply)], capture_output=True, text=True, check=True)
    return out.stdout.rstrip("\n").split("\n")


def check_units(run, catalogue):
    """After --unit and --to: the symbols of the category on the line (that of
    --table, or for --to that of --unit), otherwise of every category; as
    typed, else in any case; as shell words."""
    every = ["m", "ft\\ \\(US\\)", "mm", "kg", "kg/s", "l", "km/h"]
    for option in ("--unit", "--to"):
        assert run("-c", catalogue, option, "") == every, (option, run("-c", catalogue, option, ""))
        assert run("-c", catalogue, "-t", "length", option, "") == ["m", "ft\\ \\(US\\)", "mm"], option
        assert run("-c", catalogue, "--table=mass", option, "k") == ["kg"], option
        assert run("-c", catalogue, "-t", "all", option, "kg") == ["kg", "kg/s"], option
    assert run("-c", catalogue, "--unit", "kilogram\\ per", "--to", "") == ["kg/s"]
    assert run("-c", catalogue, "--unit", "mm", "--to", "f") == ["ft\\ \\(US\\)"]
    # As typed first (m is not mm's beginning in any case alone), then in any
    # case; after an opening quote, and the escaped blank of bash.
    assert run("-c", catalogue, "--unit", "m") == ["m", "mm"], run("-c", catalogue, "--unit", "m")
    assert run("-c", catalogue, "--unit", "KM") == ["km/h"], run("-c", catalogue, "--unit", "KM")
    assert run("-c", catalogue, "--to", "ft\\ ") == ["ft\\ \\(US\\)"], run("-c", catalogue, "--to", "ft\\ ")
    assert run("-c", catalogue, "--to", "'ft") == ["ft (US)"], run("-c", catalogue, "--to", "'ft")
    assert run("-c", catalogue, "--to=kg") == ["--to=kg", "--to=kg/s"], run("-c", catalogue, "--to=kg")
    # A category or unit that is not there, or a catalogue that is not: nothing.
    assert run("-c", catalogue, "-t", "nothing", "--to", "") == []
    assert run("-c", catalogue + ".missing", "--unit", "") == []


def check_standard_catalogue(run, directory):
    """The standard catalogue, step by step as bash completes: it inserts the
    candidates' common beginning, the user types on after it."""
    first = run("--table", "elec", cwd=directory)
    assert len(first) > 1, first
    inserted = os.path.commonprefix(first)
    assert inserted == "ELECTRIC\\ ", (inserted, first)
    assert run("--table", inserted + "RESISTA", cwd=directory) == ["ELECTRIC\\ RESISTANCE"]
    assert run("--table", "mass\\ f", cwd=directory) == ["MASS\\ FLOW\\ RATE"]
    assert "fur" in run("--unit", "fu", cwd=directory), run("--unit", "fu", cwd=directory)
    to = run("--unit", "in", "--to", "ft", cwd=directory)
    assert "ft" in to and "kg" not in run("--unit", "in", "--to", "k", cwd=directory), to


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tovak", required=True)
    parser.add_argument("--completion", default=COMPLETION)
    args = parser.parse_args()
    tovak = os.path.abspath(args.tovak)
    completion = os.path.abspath(args.completion)
    usage = help_text(tovak)

    with tempfile.TemporaryDirectory(prefix="tovak-completion-") as work:
        catalogue = os.path.join(work, "my units.cat")
        with open(catalogue, "wb") as f:
            f.write(CATALOGUE)
        with open(os.path.join(work, "ZARADUZ"), "wb") as f:
            f.write(CATALOGUE)
        os.mkdir(os.path.join(work, "empty"))

        def run(*words, cwd=work):
            return complete([tovak, *words], cwd, completion)

        # "-" offers the options of the usage text, no more and no fewer.
        offered = set(run("-"))
        named = help_options(usage)
        assert offered == named, (f"not completed: {sorted(named - offered)}; "
                                  f"not in --help: {sorted(offered - named)}")
        assert set(run("--ra")) == {"--rates"}, run("--ra")
        assert set(run("--c")) == {"--catalogue", "--check"}, run("--c")

        # The fixed values of each option, after a blank or an "=" (split off
        # by COMP_WORDBREAKS or not).
        values = help_values(usage)
        assert "--format" in values and "--encoding" in values, values
        for option, (choices, other) in values.items():
            got = set(run("-c", catalogue, option, ""))
            if other:
                assert choices <= got, f"{option}: {sorted(got)} lacks {sorted(choices - got)}"
            else:
                assert choices == got, f"{option}: {sorted(got)}, the usage text gives {sorted(choices)}"
            for choice in choices:
                assert choice in run(option, "=", choice[:1]), (option, choice)
                assert f"{option}={choice}" in run(f"{option}={choice[:1]}"), (option, choice)
        assert run("--format", "cs") == ["csv"], run("--format", "cs")
        assert run("--encoding", "=", "") == run("--encoding", ""), run("--encoding", "=", "")

        # Category names of the catalogue named with -c or --catalogue (in
        # either form, quoted or with an escaped blank), as shell words that
        # read back as the names, any case, without the trailing " !!".
        for named in (["--catalogue", catalogue], ["-c", catalogue],
                      ["--catalogue", "=", catalogue], [f"--catalogue={catalogue}"],
                      ["-c", shlex.quote(catalogue)], ["-c", catalogue.replace(" ", "\\ ")]):
            reply = run(*named, "--table", "")
            assert shell_words(reply) == STANDARD_NAMES + ["all"], (named, reply)
        assert shell_words(run("-c", catalogue, "-t", "ma")) == ["MASS", "MASS FLOW RATE"]
        # The word as bash leaves it after inserting a common beginning with
        # a blank: the backslash stands for the blank.
        assert run("-c", catalogue, "-t", "MASS\\ F") == ["MASS\\ FLOW\\ RATE"], run("-c", catalogue, "-t", "MASS\\ F")
        assert run("-c", catalogue, "-t", "mass\\ f") == ["MASS\\ FLOW\\ RATE"]
        assert run("-c", catalogue, "-t", "Speed\\ \\*") == ["Speed\\ \\*\\ fast"]
        assert run("-c", catalogue, "-t", "spe") == ["Speed\\ \\*\\ fast"], run("-c", catalogue, "-t", "spe")
        # After an opening quote the names go as they are.
        assert run("-c", catalogue, "--table", '"vol') == ["VOLUME (CAPACITY), LIQUID"]
        assert run("-c", catalogue, "--table", "'mass f") == ["MASS FLOW RATE"]
        # The catalogue of the current directory without --catalogue; none
        # at all: nothing offered, nothing said.
        assert shell_words(run("--table", "l")) == ["LENGTH"], run("--table", "l")
        # Elsewhere the program finds the standard catalogue beside itself.
        empty = os.path.join(work, "empty")
        listed = subprocess.run([tovak, "--list", "--format", "csv"], cwd=empty, capture_output=True,
                                timeout=30, check=True).stdout.decode()
        standard = [re.sub(r" !!$", "", row[1]) for row in csv.reader(io.StringIO(listed))][1:]
        assert len(standard) > 1, listed
        expected = [name for name in standard if name.lower().startswith("m")]
        assert shell_words(run("--table", "m", cwd=empty)) == expected
        assert run("-c", os.path.join(work, "missing"), "--table", "l") == []

        # File names after --catalogue, --check and as the screens' FILE;
        # nothing fixed after options that take free text.
        assert run("--check", os.path.join(work, "my")) == [catalogue], run("--check", os.path.join(work, "my"))
        assert run("-c", os.path.join(work, "ZAR")) == [os.path.join(work, "ZARADUZ")]
        assert set(run("em")) == {"empty"}, run("em")
        for option in ("--line", "--amount", "--find"):
            assert run(option, "") == [], option

        check_units(run, catalogue)
        check_standard_catalogue(run, empty)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
