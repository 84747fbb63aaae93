"""The README shows what the program does: its screen picture is the table
screen of its example catalogue as the program draws it, its commands for
scripts print what it shows, its usage names the options that `tovak --help`
names, and it names every package that tools/deps.sh installs."""

import os
import re
import shutil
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
    # Every short option of --help, named beside its long one.
    pairs = re.findall(r"^  (-[A-Za-z]), (--[a-z-]+)", help_text, re.M)
    assert pairs, help_text
    sentence = re.search(r"^The short options (.*?) are (.*?)\.", text, re.M | re.S)
    assert sentence, "the README does not name the short options"
    shorts = re.findall(r"`(-[A-Za-z])`", sentence.group(1))
    longs = re.findall(r"`(--[a-z-]+)`", sentence.group(2))
    assert list(zip(shorts, longs)) == pairs, f"README: {list(zip(shorts, longs))}; tovak --help: {pairs}"


MAN_PAGE = x.SOURCE_DIR + "/man/tovak.1"
MAN_MARK = '.\\" checked against the program by tests/e2e/test_readme.py'
MAN_ESCAPES = [("\\-", "-"), ("\\(aq", "'"), ("\\(S2", "\u00b2"), ("\\&", ""), ("\\e", "\\")]


def man_examples():
    """The lines of the manual page's checked example blocks, as they read."""
    with open(MAN_PAGE, encoding="utf-8") as f:
        page = f.read().split("\n")
    blocks = []
    for at, line in enumerate(page):
        if line != MAN_MARK:
            continue
        assert page[at + 1:at + 3] == [".RS", ".nf"], page[at:at + 3]
        end = page.index(".fi", at)
        block = []
        for text in page[at + 3:end]:
            for escape, plain in MAN_ESCAPES:
                text = text.replace(escape, plain)
            block.append(text)
        blocks.append(block)
    assert len(blocks) >= 3, "the manual page has no checked examples"
    return blocks


def matches(shown, expected):
    """The lines shown are the lines expected, where a line "..." stands for
    any lines (none included)."""
    if not expected:
        return not shown
    if expected[0] == "...":
        return any(matches(shown[k:], expected[1:]) for k in range(len(shown) + 1))
    return bool(shown) and shown[0] == expected[0] and matches(shown[1:], expected[1:])


def check_commands(program, lines):
    """Each `$ command` of the lines, run by bash with the built program as
    `tovak` beside the standard catalogue, prints the lines below it (CSV's
    CR LF shown as LF; "..." for lines left out)."""
    examples = []
    for line in lines:
        if line.startswith("$ "):
            examples.append((line[2:], []))
        else:
            assert examples, f"output before the first command: {line!r}"
            examples[-1][1].append(line)
    assert examples, lines
    with tempfile.TemporaryDirectory(prefix="tovak-readme-") as cwd:
        bin_dir = os.path.join(cwd, "bin")
        os.mkdir(bin_dir)
        os.symlink(os.path.abspath(program), os.path.join(bin_dir, "tovak"))
        shutil.copy(os.path.join(x.SOURCE_DIR, "data", "ZARADUZ"), os.path.join(cwd, "ZARADUZ"))
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""), LC_ALL="C.UTF-8")
        for command, expected in examples:
            result = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=cwd, env=env,
                                    capture_output=True, timeout=30)
            assert result.returncode == 0, (command, result.returncode, result.stderr)
            shown = result.stdout.decode("utf-8").replace("\r\n", "\n").split("\n")
            assert shown[-1] == "", (command, shown)
            shown = [line.strip() if command.endswith("wc -l") else line for line in shown[:-1]]
            assert matches(shown, expected), (command, shown, expected)


def check_check_example(program, text):
    """The --check example: the file it shows, checked, prints what it shows."""
    lines = checked_block(text, "myunits")
    shown = checked_block(text, "check")
    assert shown[0] == "$ tovak --check MYUNITS", shown[0]
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "MYUNITS"), "wb") as f:
            f.write("".join(line + "\r\n" for line in lines).encode("cp437"))
        result = subprocess.run([program, "--check", "MYUNITS"], cwd=work, capture_output=True,
                                text=True, timeout=30)
    assert result.returncode == 1, (result.returncode, result.stderr)
    assert result.stdout.splitlines() == shown[1:], result.stdout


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
    check_commands(program, checked_block(readme(), "commands"))
    for block in man_examples():
        check_commands(program, block)
    check_check_example(program, readme())
    check_packages(readme())
    e2e.main(test, catalogue=catalogue_bytes())
