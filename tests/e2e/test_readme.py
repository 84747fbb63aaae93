"""The README shows what the program does: its screen picture is the table
screen of its example catalogue as the program draws it, its usage names
the options that `tovak --help` names, its examples of the commands for
scripts print what it shows, and it names every package that tools/deps.sh
installs."""

import os
import re
import subprocess
import tempfile

import expected_table as x
import tmux_driver as e2e

README = x.SOURCE_DIR + "/README.md"
DEPS = x.SOURCE_DIR + "/tools/deps.sh"


def readme():
    with open(README, encoding="utf-8") as f:
        return f.read()


def checked_block(text, name):
    """The fenced block after the README's marker for `name`."""
    block = re.search(r"<!-- checked against the program by tests/e2e/test_readme.py: " + name +
                      r" -->\n```text\n(.*?)\n```\n", text, re.S)
    assert block, f"no checked block '{name}' in the README"
    return block.group(1).split("\n")


def usage_options(lines):
    return set(re.findall(r"--[a-z][a-z-]*", "\n".join(lines)))


def check_usage(program, text):
    usage = re.search(r"^## Usage\n\n((?:    .*\n)+)", text, re.M)
    assert usage, "no usage block in the README"
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=10).stdout
    help_usage = help_text.split("\n\n", 1)[0].splitlines()
    assert help_usage[0].startswith("Usage: tovak"), help_text
    shown, named = usage_options(usage.group(1).splitlines()), usage_options(help_usage)
    assert shown == named, f"README usage: {sorted(shown)}; tovak --help: {sorted(named)}"


def check_script_examples(program, text):
    """Each indented `$ tovak ...` line, run from a directory without a
    catalogue (the program finds the standard one itself), prints the lines
    that follow it."""
    examples = re.findall(r"^    \$ (tovak .*)\n((?:    (?!\$).*\n)*)", text, re.M)
    assert len(examples) >= 2, "no examples of the commands for scripts in the README"
    with tempfile.TemporaryDirectory() as empty:
        for command, shown in examples:
            result = subprocess.run(["bash", "-c", "set -o pipefail; " + command], cwd=empty,
                                    capture_output=True, text=True, timeout=30,
                                    env=dict(os.environ, PATH=os.path.dirname(os.path.abspath(program))
                                             + os.pathsep + os.environ["PATH"]))
            expected = [line[4:] for line in shown.splitlines()]
            assert result.stdout.splitlines() == expected, f"{command}:\n{result.stdout}{result.stderr}"


def check_packages(text):
    with open(DEPS) as f:
        script = f.read()
    packages = set()
    for group in re.findall(r"want\+?=\(([^)]*)\)", script):
        packages.update(word for word in group.split() if not word.startswith(('"', "$")))
    packages.add("libclang-rt-dev")
    assert "libncurses-dev" in packages, packages
    missing = sorted(p for p in packages if not re.search(r"(?<![\w-])" + re.escape(p) + r"(?![\w-])", text))
    assert not missing, f"tools/deps.sh installs {missing}, which the README does not name"


def test(run):
    text = readme()
    picture = checked_block(text, "screen")
    rows = run.open_table("1")
    # The picture is the screen's lower rows, down to the status bar.
    shown = [row.rstrip() for row in rows[len(rows) - len(picture):]]
    assert shown == [line.rstrip() for line in picture], "\n".join(shown)
    run.leave()


def catalogue_bytes():
    lines = checked_block(readme(), "catalogue")
    return "".join(line + "\r\n" for line in lines).encode("cp437")


if __name__ == "__main__":
    program = e2e.program_from_args()
    check_usage(program, readme())
    check_script_examples(program, readme())
    check_packages(readme())
    e2e.main(test, catalogue=catalogue_bytes())
