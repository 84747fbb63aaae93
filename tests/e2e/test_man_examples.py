"""Every entry of the manual page's EXAMPLES, run against the program:

  - each `.TP` entry (a command and what it does) runs as written, on a
    terminal under tmux or without one, and is checked for what its text
    says; an entry that this test has no check for fails, so that a new
    example comes with its check;
  - each example block of `$ command` lines runs in bash with the built
    program as `tovak` beside the standard catalogue, and prints the lines
    shown below it ("..." alone for lines left out, a line ending in " ..."
    for a line cut there), with the status that the text before the block
    gives ("with the status N"; 0 otherwise);
  - a block without commands is a file that the text before it names ("a
    file NAME that holds"), written for the blocks after it.

The page's `.TH` gives the version of `tovak --version`."""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

import expected_table as x
import tmux_driver as e2e
from test_readme import MAN_ESCAPES, MAN_PAGE

# The catalogue of the entry `tovak mine.cat`.
MINE = b"MINE !!,u\r\nunit,u,1\r\ndouble unit,du,2\r\n///\r\n"
# SGR parameters that set a colour (foreground, background, 256 colours).
COLOUR = re.compile(r"^(3[0-8]|4[0-8]|9[0-7]|10[0-7])$")


def plain(text):
    """A line of the page as it reads, its escapes replaced."""
    for escape, shown in MAN_ESCAPES:
        text = text.replace(escape, shown)
    return text


def examples():
    """The EXAMPLES section as a list of ("entry", command, description),
    ("text", words) and ("block", lines)."""
    with open(MAN_PAGE, encoding="utf-8") as f:
        page = f.read().split("\n")
    start = page.index(".SH EXAMPLES")
    end = next(i for i in range(start + 1, len(page)) if page[i].startswith(".SH "))
    items, at = [], start + 1
    while at < end:
        line = page[at]
        if line == ".TP":
            assert page[at + 1].startswith(".B "), page[at + 1]
            command = plain(page[at + 1][3:])
            at += 2
            description = []
            while at < end and page[at] not in (".TP", ".PP"):
                description.append(plain(re.sub(r"^\.[A-Z]+ ", "", page[at])))
                at += 1
            items.append(("entry", command, " ".join(description)))
        elif line == ".nf":
            close = page.index(".fi", at)
            items.append(("block", [plain(text) for text in page[at + 1:close]]))
            at = close + 1
        elif line in (".PP", ".RS", ".RE") or line.startswith('.\\"'):
            at += 1
        else:
            words = plain(re.sub(r"^\.[A-Z]+ ", "", line))
            if items and items[-1][0] == "text":
                items[-1] = ("text", items[-1][1] + " " + words)
            else:
                items.append(("text", words))
            at += 1
    return items


def matches(shown, expected):
    """The lines shown are the lines expected, where a line "..." stands for
    any lines (none included) and a line ending in " ..." for a line that
    begins with the text before it."""
    if not expected:
        return not shown
    if expected[0] == "...":
        return any(matches(shown[k:], expected[1:]) for k in range(len(shown) + 1))
    if not shown:
        return False
    first = expected[0]
    if first.endswith(" ..."):
        same = shown[0].startswith(first[:-3])
    else:
        same = shown[0] == first
    return same and matches(shown[1:], expected[1:])


def run_block(lines, status, cwd, env):
    """Each `$ command` of the block prints the lines below it and ends with
    STATUS."""
    commands = []
    for line in lines:
        if line.startswith("$ "):
            commands.append((line[2:], []))
        else:
            assert commands, f"output before the first command: {line!r}"
            commands[-1][1].append(line)
    for command, expected in commands:
        result = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=cwd, env=env,
                                capture_output=True, timeout=60)
        assert result.returncode == status, (command, result.returncode, status, result.stderr)
        shown = result.stdout.decode("utf-8").replace("\r\n", "\n").split("\n")
        assert shown[-1] == "", (command, shown)
        assert matches(shown[:-1], expected), (command, shown[:-1], expected)


def terminal_run(binary, command, files):
    """A TovakRun for a command line "VAR=value ... tovak ARGS"."""
    words = shlex.split(command)
    env = {}
    while words and "=" in words[0]:
        name, value = words.pop(0).split("=", 1)
        env[name] = value
    assert words and words[0] == "tovak", command
    locale = env.pop("LANG", "C.UTF-8")
    return e2e.TovakRun(binary, catalogue=x.standard_catalogue_bytes(), files=files, locale=locale,
                        extra_env=env, args=words[1:])


def sgr_colours(run):
    text = run.tmux("capture-pane", "-p", "-e", "-t", "e2e")
    found = set()
    for params in re.findall(r"\x1b\[([0-9;:]*)m", text):
        found.update(p for p in re.split("[;:]", params) if p and COLOUR.match(p))
    return found


def standard_start(run):
    """The loading screen; Enter loads the standard catalogue."""
    rows = run.wait_for("Data file:")
    run.keys("Enter")
    run.wait_for("Press ENTER when ready")
    run.keys("Space")
    run.wait_for("LENGTH")
    return rows


def check_start(run):
    standard_start(run)
    assert sgr_colours(run), "no colours on the screen"
    run.leave()


def check_mine(run):
    # Straight to the loaded catalogue, then its category list.
    run.wait_for("Press ENTER when ready")
    assert "Data file:" not in run.text(), run.text()
    run.keys("Space")
    run.wait_for("MINE !!")
    run.leave()


def check_no_color(run):
    standard_start(run)
    assert not sgr_colours(run), f"colours under NO_COLOR: {sorted(sgr_colours(run))}"
    run.leave()


def check_plain_ascii(run):
    standard_start(run)
    text = run.text()
    assert text.isascii(), sorted({c for c in text if not c.isascii()})
    assert "+" in text and "|" in text, text  # the boxes' stand-ins
    run.leave()


def check_version(binary, version):
    result = subprocess.run([binary, "--version"], capture_output=True, text=True, timeout=30)
    assert result.returncode == 0 and result.stdout == f"tovak {version}\n", result


# What each entry's text says, checked on a terminal run of its command.
TERMINAL_CHECKS = {
    "tovak": check_start,
    "tovak mine.cat": check_mine,
    "NO_COLOR=1 tovak": check_no_color,
    "LANG=C tovak": check_plain_ascii,
}


def page_version():
    with open(MAN_PAGE, encoding="utf-8") as f:
        first = f.readline()
    found = re.match(r'^\.TH TOVAK 1 "[^"]*" "tovak ([0-9.]+)"', first)
    assert found, first
    return found.group(1)


def main():
    binary = os.path.abspath(e2e.program_from_args())
    version = page_version()
    items = examples()
    entries = [item for item in items if item[0] == "entry"]
    blocks = [item for item in items if item[0] == "block"]
    assert len(entries) >= 5 and len(blocks) >= 5, items
    ran = []
    for _, command, description in entries:
        if command == "tovak --version":
            check_version(binary, version)
        else:
            assert command in TERMINAL_CHECKS, f"no check for the example '{command}' ({description})"
            with terminal_run(binary, command, {"mine.cat": MINE}) as run:
                try:
                    TERMINAL_CHECKS[command](run)
                except Exception:
                    print(f"{command}:\n{run.framed_screen()}", file=sys.stderr)
                    raise
                assert run.wait_exit() == 0, command
        ran.append(command)
    with tempfile.TemporaryDirectory(prefix="tovak-man-") as cwd:
        bin_dir = os.path.join(cwd, "bin")
        os.mkdir(bin_dir)
        os.symlink(binary, os.path.join(bin_dir, "tovak"))
        shutil.copy(os.path.join(x.SOURCE_DIR, "data", "ZARADUZ"), os.path.join(cwd, "ZARADUZ"))
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""), LC_ALL="C.UTF-8")
        text = ""
        for item in items:
            if item[0] == "text":
                text = item[1]
            elif item[0] == "block":
                lines = item[1]
                if lines and lines[0].startswith("$ "):
                    status = re.search(r"with the status (\d+)", text)
                    run_block(lines, int(status.group(1)) if status else 0, cwd, env)
                    ran.append(lines[0])
                else:
                    named = re.search(r"a file (\S+) that holds", text)
                    assert named, f"a block that is no command, after text that names no file: {text!r}"
                    with open(os.path.join(cwd, named.group(1)), "wb") as f:
                        f.write("".join(line + "\r\n" for line in lines).encode("cp437"))
                text = ""
    print(f"ran {len(ran)} examples")
    print("ok")


if __name__ == "__main__":
    main()
