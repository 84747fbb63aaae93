"""Runs tovak inside a private tmux server for end-to-end tests.

Each run gets its own temporary directory (the program's current directory,
holding the catalogue and any other files the test gives) and its own tmux
server on a socket inside that directory, so tests never meet each other or a
user's tmux. The pane runs a wrapper shell:

    stty -a > stty-before.txt; tovak ARGS; echo $? > status; stty -a > stty.txt
    (the pane then stays open)

so after the program ends a test can read its exit status, the terminal's
line mode (and compare it with the one before), and what the pane shows.

Writing a test: a script tests/e2e/test_<name>.py (tests/e2e/tests.cmake
registers every such script with CTest as e2e_<name>; re-run cmake after
adding one):

    import tmux_driver as e2e

    def test(run):
        run.wait_for("Data file:")        # polls the pane until the text shows
        run.keys("Enter")                 # tmux key names: Enter Escape Space
                                          # F1 Up BSpace Home C-Left C-c ...
        run.type("abc")                   # literal text, character by character
        run.wait_for("Press ENTER when ready")
        assert run.row(1).startswith("\u255e")   # rows count from 1
        run.leave()                       # Esc, y and a key: exit status 0 and
                                          # the terminal as it was

    if __name__ == "__main__":
        e2e.main(test, catalogue=e2e.SMALL_CATALOGUE)

main() takes the program from --tovak PATH (CTest passes the freshly built
binary) or the environment variable TOVAK_BIN, starts a TovakRun with the
keyword arguments given (catalogue= bytes of ZARADUZ, files= {name: bytes},
locale= "C.UTF-8", term= "xterm-256color", width= 80, height= 25,
extra_env= {}, args= [] for the program's command line, shell= None,
alternate_screen= True: False starts tmux with its alternate-screen option off,
so that the pane behaves as a terminal without one), calls the test, prints the last screen if it fails, and
always shuts the tmux server down. Several runs in one script: call main()
once per run, or take program_from_args() and use
`with e2e.TovakRun(binary, ...) as run:` directly.

With shell="bash" the pane runs an interactive shell with job control
instead of the wrapper, and the program is started from its prompt, as a
user would: Ctrl+Z then stops it as a shell job and `fg` brings it back.
wait_exit() and stty() are not there then; shell_status() asks the shell for
the exit status once the program has ended.

What a run offers besides keys/type/wait_for: screen() and row(n) (text),
reverse_map(n) ('R' for each reverse cell), picture() (cells with their
colours, and the cursor, for comparing two moments), pane("alternate_on") and other
tmux format variables, resize(w, h), send_signal(sig), wait_exit() (the exit
status, 128 + n after signal n), assert_terminal_restored(), stty(),
write_file(name, data) and read_file(name) in the run's directory (run.dir).
The steps most runs share: load() (Enter on the file prompt), open_list(),
choose(number), open_table(number), open_exit_box(), confirm_exit() and
leave() (the two together).

Every wait is bounded (timeout= seconds, default 10); a wait that runs out
fails the test with the screen as it was. Nothing here asserts how long
anything took.

Notes on keys: a terminal cannot tell Esc followed at once by another key
from an Alt combination or a key's escape sequence, so send Escape alone and
wait for what it does (as a person would) before sending the next key.
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

from expected_table import LIST_CAPTION

# A two-category catalogue in the program's file format (CR LF line ends).
SMALL_CATALOGUE = (
    b"LENGTH, m\r\n"
    b"metre, m, 1\r\n"
    b"kilometre, km, 1000\r\n"
    b"inch, in, 0.0254\r\n"
    b"///\r\n"
    b"MASS, kg\r\n"
    b"kilogram, kg, 1\r\n"
    b"gram, g, 0.001\r\n"
    b"///\r\n"
)

DEFAULT_TIMEOUT = 10.0
POLL_INTERVAL = 0.05


def print_to_printer_one(run):
    """From the table's pause: P, P, Y and Enter, so that the next showing
    goes to LPT1: (through the print spooler where no printer device is).
    Any run with type, keys and wait_for will do (the bare pty's too)."""
    run.type("p")
    run.wait_for("(P/D/N) ?")
    run.type("p")
    run.wait_for("Is a printer ready (y/n)")
    run.type("y")
    run.wait_for("alone for Printer #1.")
    run.keys("Enter")


class TovakRun:
    """One run of the program in its own tmux server and directory."""

    def __init__(self, binary, catalogue=None, files=None, locale="C.UTF-8",
                 term="xterm-256color", width=80, height=25, extra_env=None, args=(),
                 shell=None, alternate_screen=True):
        self.binary = os.path.abspath(binary)
        self.catalogue = catalogue
        self.files = dict(files or {})
        self.locale = locale
        self.term = term
        self.width = width
        self.height = height
        self.extra_env = dict(extra_env or {})
        self.args = list(args)
        self.shell = shell
        self.alternate_screen = alternate_screen
        self.config = "/dev/null"
        self.dir = None
        self.socket = None
        self._tovak_pid = None

    # --- life cycle -------------------------------------------------------

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self):
        """Creates the directory and its files and starts the program."""
        self.dir = tempfile.mkdtemp(prefix="tovak-e2e-")
        self.socket = os.path.join(self.dir, "tmux.sock")
        if not self.alternate_screen:
            self.config = self.write_file("tmux.conf", "set-option -g alternate-screen off\n")
        if self.catalogue is not None:
            self.write_file("ZARADUZ", self.catalogue)
        for name, data in self.files.items():
            self.write_file(name, data)
        env = {"LANG": self.locale, "LC_ALL": self.locale, "TERM": self.term}
        env.update(self.extra_env)
        if self.shell:
            env.update(PS1="$ ", HISTFILE="/dev/null")
        assignments = " ".join(f"{k}={shlex.quote(v)}" for k, v in env.items())
        if self.shell:
            program = f"{shlex.quote(self.shell)} --norc --noprofile -i"
        else:
            invocation = " ".join(shlex.quote(a) for a in [self.binary, *self.args])
            wrapper = (f"stty -a > stty-before.txt 2>&1; {invocation}; echo $? > status; "
                       "stty -a > stty.txt 2>&1; exec sleep 3600")
            program = f"sh -c {shlex.quote(wrapper)}"
        command = f"cd {shlex.quote(self.dir)} && exec env {assignments} {program}"
        self.tmux("new-session", "-d", "-s", "e2e", "-x", str(self.width),
                  "-y", str(self.height), command)
        self.tmux("set-option", "-g", "remain-on-exit", "on")
        if self.shell:
            self.wait_for("$")
            self.type(" ".join(shlex.quote(a) for a in [self.binary, *self.args]))
            self.keys("Enter")

    def close(self):
        """Stops the tmux server and removes the directory."""
        if self.socket:
            subprocess.run(["tmux", "-S", self.socket, "kill-server"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           env=self._tmux_env())
        if self.dir:
            shutil.rmtree(self.dir, ignore_errors=True)
        self.socket = self.dir = None

    # --- tmux -------------------------------------------------------------

    def _tmux_env(self):
        env = dict(os.environ)
        env["LANG"] = env["LC_ALL"] = "C.UTF-8"  # so panes are captured as UTF-8
        env.pop("TMUX", None)
        return env

    def tmux(self, *args):
        """Runs a tmux command on this run's server and gives its output."""
        result = subprocess.run(["tmux", "-S", self.socket, "-f", self.config, *args],
                                capture_output=True, text=True, env=self._tmux_env())
        if result.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def keys(self, *names):
        """Sends keys by their tmux names (Enter, Escape, F1, C-Left, ...)."""
        self.tmux("send-keys", "-t", "e2e", *names)

    def type(self, text):
        """Types literal text."""
        self.tmux("send-keys", "-t", "e2e", "-l", "--", text)  # "--": text may begin with "-"

    def resize(self, width, height):
        """Changes the window's size (the program gets SIGWINCH)."""
        self.tmux("resize-window", "-t", "e2e", "-x", str(width), "-y", str(height))

    def pane(self, name):
        """A tmux format variable of the pane, e.g. alternate_on, cursor_flag."""
        return self.tmux("display-message", "-p", "-t", "e2e", "#{" + name + "}").strip()

    # --- the screen -------------------------------------------------------

    def screen(self):
        """The pane's text, one string per row (trailing blanks removed)."""
        text = self.tmux("capture-pane", "-p", "-t", "e2e")
        rows = text.split("\n")[: self.current_height()]
        return rows + [""] * (self.current_height() - len(rows))

    def text(self):
        """The pane's text as one string."""
        return "\n".join(self.screen())

    def row(self, n):
        """Row n (from 1) of the pane."""
        return self.screen()[n - 1]

    def entry(self):
        """The typed entry of the loading screen as row 22 shows it, from its
        caption ("Data file: ...")."""
        return self.row(22)[28:]

    def expect_entry(self, text):
        self.wait_until(lambda: self.entry() == text, repr(text))

    def current_height(self):
        return int(self.pane("pane_height"))

    def styled_rows(self):
        """The pane's rows as lists of (character, reverse) pairs, where reverse
        means the cell is drawn in reverse: SGR 7, or black on a light
        background."""
        text = self.tmux("capture-pane", "-p", "-e", "-t", "e2e")
        return [parse_sgr_row(line) for line in text.split("\n")[: self.current_height()]]

    def reverse_map(self, n):
        """Row n as a string of 'R' (reverse cell) and '.' (other cell)."""
        return "".join("R" if rev else "." for _, rev in self.styled_rows()[n - 1])

    def picture(self):
        """Everything the pane shows, for comparing two moments: its cells
        with their colours (see picture_cells), the cursor's place and
        whether the cursor is shown."""
        styled = self.tmux("capture-pane", "-p", "-e", "-t", "e2e")
        cursor = tuple(self.pane(name) for name in ("cursor_x", "cursor_y", "cursor_flag"))
        return picture_cells(styled), cursor

    # --- waiting ----------------------------------------------------------

    def wait_until(self, predicate, what, timeout=DEFAULT_TIMEOUT):
        """Polls until predicate() is true; fails with the screen otherwise."""
        deadline = time.monotonic() + timeout
        while True:
            if predicate():
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}\n" + self.framed_screen())
            time.sleep(POLL_INTERVAL)

    def wait_for(self, text, timeout=DEFAULT_TIMEOUT):
        """Waits until the pane shows the text; gives the screen's rows."""
        self.wait_until(lambda: text in self.text(), repr(text), timeout)
        return self.screen()

    def wait_gone(self, text, timeout=DEFAULT_TIMEOUT):
        """Waits until the pane no longer shows the text."""
        self.wait_until(lambda: text not in self.text(), f"{text!r} to go", timeout)

    def framed_screen(self):
        try:
            rows = self.screen()
        except RuntimeError as error:
            return f"(no screen: {error})"
        border = "+" + "-" * self.width + "+"
        return "\n".join([border] + ["|" + r for r in rows] + [border])

    # --- the process ------------------------------------------------------

    def tovak_pid(self):
        """The program's process id (the wrapper shell's child)."""
        if self._tovak_pid is None:
            shell = int(self.pane("pane_pid"))
            self.wait_until(lambda: bool(children(shell)), "the program to start")
            self._tovak_pid = children(shell)[0]
        return self._tovak_pid

    def shell_status(self):
        """With shell=: the exit status of the program that has ended, as
        the shell reports it."""
        self.wait_until(lambda: self.screen()[-1].startswith("$") or
                        any(r == "$" for r in self.screen()), "the shell's prompt")
        self.type('echo "status=$?"')
        self.keys("Enter")
        found = []

        def reported():
            found[:] = re.findall(r"^status=(\d+)$", self.text(), re.M)
            return bool(found)
        self.wait_until(reported, "the status")
        return int(found[-1])

    def send_signal(self, sig):
        os.kill(self.tovak_pid(), sig)

    def exited(self):
        return os.path.exists(os.path.join(self.dir, "stty.txt"))

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end; gives its exit status as the shell
        saw it (128 + n after signal n)."""
        self.wait_until(self.exited, "the program to end", timeout)
        with open(os.path.join(self.dir, "status")) as f:
            return int(f.read().strip())

    def stty(self):
        """`stty -a` as run in the pane after the program ended."""
        with open(os.path.join(self.dir, "stty.txt")) as f:
            return f.read()

    def assert_terminal_restored(self):
        """After the end: normal screen, cursor shown, normal cursor keys,
        echo and line mode back, and every setting of `stty -a` as it was
        before the program started."""
        problems = []
        if self.pane("alternate_on") != "0":
            problems.append("the alternate screen is still on")
        if self.pane("cursor_flag") != "1":
            problems.append("the cursor is hidden")
        if self.pane("keypad_cursor_flag") != "0":
            problems.append("the cursor keys are still in application mode")
        modes = self.stty().split()
        for flag in ("echo", "icanon", "isig", "icrnl", "opost"):
            if flag not in modes:
                problems.append(f"stty shows -{flag}")
        before = os.path.join(self.dir, "stty-before.txt")
        if os.path.exists(before):
            with open(before) as f:
                old, new = line_modes(f.read()), line_modes(self.stty())
            if old != new:
                problems.append("stty differs from before the program: "
                                f"{sorted(set(old) - set(new))} became {sorted(set(new) - set(old))}")
        if problems:
            raise AssertionError("terminal not restored: " + "; ".join(problems) +
                                 "\n" + self.stty() + self.framed_screen())

    # --- steps most runs share ------------------------------------------

    def load(self):
        """Enter alone on the file prompt: waits for the loaded catalogue's
        "Press ENTER when ready" and gives the screen's rows."""
        self.wait_for("Data file:")
        self.keys("Enter")
        return self.wait_for("Press ENTER when ready")

    def open_list(self):
        """load(), then Space to the category list; gives its rows."""
        self.load()
        self.keys("Space")
        return self.wait_for(LIST_CAPTION)

    def choose(self, number, echoed=False):
        """Types a category number and Enter; echoed: waits for the prompt
        for a second digit before the Enter."""
        self.type(number)
        if echoed:
            self.wait_for("Press ENTER or a second digit")
        self.keys("Enter")

    def open_table(self, number="1", echoed=False):
        """open_list() and choose(): waits for the table's first pause and
        gives its rows."""
        self.open_list()
        self.choose(number, echoed)
        return self.wait_for("Scroll       Space Bar")

    def print_to_printer_one(self):
        print_to_printer_one(self)

    def open_exit_box(self):
        """Esc, alone: waits for the exit box and gives the screen's rows."""
        self.keys("Escape")
        return self.wait_for("(y/n)?")

    def confirm_exit(self):
        """y in the exit box and a key on the closing page: the program ends
        with status 0 and leaves the terminal as it found it."""
        self.keys("y")
        self.wait_for("Goodbye")
        self.keys("Space")
        assert self.wait_exit() == 0
        self.assert_terminal_restored()

    def leave(self):
        """The way out through the exit box: open_exit_box(), confirm_exit()."""
        self.open_exit_box()
        self.confirm_exit()

    # --- files of the run -------------------------------------------------

    def write_file(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())
        return path

    def read_file(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()


def line_modes(stty_output):
    """The settings of `stty -a` output, without the window size."""
    text = re.sub(r"\b(rows|columns) \d+;", "", stty_output)
    return text.split()


def children(pid):
    """The process ids of pid's children."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_sgr_row(line):
    """Splits a row of capture-pane -e output into (character, reverse) cells."""
    cells = []
    fg, bg, inverse = None, None, False
    pos = 0
    while pos < len(line):
        match = _SGR.match(line, pos)
        if match:
            fg, bg, inverse = _apply_sgr(match.group(1), fg, bg, inverse)
            pos = match.end()
            continue
        if line[pos] == "\x1b":  # another escape: skip it whole
            end = re.match(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z]|.)", line[pos:])
            pos += end.end() if end else 1
            continue
        light_bg = bg in (7, 15)
        dark_fg = fg in (0, None) and light_bg
        cells.append((line[pos], inverse != (light_bg and dark_fg)))
        pos += 1
    return cells


def picture_cells(styled):
    """The cells of capture-pane -e output as (character, foreground,
    background, inverse), the colours carried from cell to cell as the
    terminal does. A blank shows no foreground, so its foreground is None,
    and blanks in black (the program's normal background, which a clear in
    these colours leaves as tmux's default) are the same as no cell at the
    end of a row: the same picture may be kept either way."""
    rows, row = [], []
    fg, bg, inverse = None, None, False
    pos = 0
    while pos < len(styled):
        match = _SGR.match(styled, pos)
        if match:
            fg, bg, inverse = _apply_sgr(match.group(1), fg, bg, inverse)
            pos = match.end()
        elif styled[pos] == "\x1b":  # another escape: skip it whole
            end = re.match(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z]|.)", styled[pos:])
            pos += end.end() if end else 1
        elif styled[pos] == "\n":
            rows.append(row)
            row = []
            pos += 1
        else:
            char = styled[pos]
            if char == " ":
                row.append((char, None, bg or 0, inverse))
            else:
                row.append((char, fg, bg, inverse))
            pos += 1
    rows.append(row)
    blank = (" ", None, 0, False)
    for row in rows:
        while row and row[-1] == blank:
            row.pop()
    return rows


def _apply_sgr(params, fg, bg, inverse):
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            fg, bg, inverse = None, None, False
        elif c == 7:
            inverse = True
        elif c == 27:
            inverse = False
        elif 30 <= c <= 37:
            fg = c - 30
        elif 90 <= c <= 97:
            fg = c - 90 + 8
        elif c == 39:
            fg = None
        elif 40 <= c <= 47:
            bg = c - 40
        elif 100 <= c <= 107:
            bg = c - 100 + 8
        elif c == 49:
            bg = None
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            if c == 38:
                fg = codes[i + 2]
            else:
                bg = codes[i + 2]
            i += 2
        i += 1
    return fg, bg, inverse


def write_spooler(directory, body):
    """An `lp` of the given shell body in `directory` (made when missing);
    gives the directory, to be put first in PATH."""
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, "lp")
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, 0o755)
    return directory


def skip_where_a_printer_is():
    """Exits with 77 (skipped) on a machine with a printer device: LPT1:
    would go to it, not to a stand-in spooler."""
    if any(os.path.exists(p) for p in ("/dev/lp0", "/dev/usb/lp0")):
        print("a printer device is present: LPT1: would not use the spooler")
        sys.exit(77)


def sanitized(binary):
    """True for a build with AddressSanitizer: its shadow memory and its
    quarantine of freed blocks make the program's memory figures its own."""
    try:
        linked = subprocess.run(["ldd", binary], capture_output=True, text=True).stdout
    except OSError:
        return False
    return "libasan" in linked


def program_from_args():
    """The program to test: --tovak PATH, or the environment's TOVAK_BIN.
    Exits with status 2 when there is none, or no tmux."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--tovak", default=os.environ.get("TOVAK_BIN"))
    args = parser.parse_args()
    if not args.tovak:
        print("no program: give --tovak PATH or set TOVAK_BIN", file=sys.stderr)
        sys.exit(2)
    if shutil.which("tmux") is None:
        print("tmux is not installed", file=sys.stderr)
        sys.exit(2)
    return args.tovak


def main(test, **run_options):
    """Runs one test function against a fresh run; exits with status 1 (after
    printing the screen) when it fails."""
    run = TovakRun(program_from_args(), **run_options)
    try:
        run.start()
        test(run)
    except Exception:
        traceback.print_exc()
        print(run.framed_screen(), file=sys.stderr)
        sys.exit(1)
    finally:
        run.close()
    print("ok")
