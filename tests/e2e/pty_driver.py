"""Runs tovak on a bare pseudo-terminal, with a small terminal emulator of
its own in place of tmux, for the terminal types whose sequences that
emulator knows (linux, vt100, vt220, ansi, xterm: cursor addressing,
clearing, colours, modes; and vt52's own moves and clears). A run offers what TovakRun offers most tests:
keys(), type(), wait_for(), screen(), text(), wait_exit(), and the bytes
the program wrote (output).

    with PtyRun(binary, term="linux", catalogue=...) as run:
        run.wait_for("Data file:")
        run.keys("Enter")

Python 3 standard library only; Linux (/proc).
"""

import codecs
import os
import re
import select
import shutil
import struct
import subprocess
import tempfile
import time

import fcntl
import termios

DEFAULT_TIMEOUT = 10.0

# Terminal types with `am` but without `xenl`.
EAGER_WRAP_TERMS = ("ansi", "sun", "pcansi", "cons25")

KEYS = {"Enter": b"\r", "Escape": b"\x1b", "Space": b" ", "C-c": b"\x03", "C-z": b"\x1a", "F1": b"\x1bOP",
        "BSpace": b"\x7f"}


class Emulator:
    """A grid of characters fed with the terminal's bytes: printable text
    with a pending wrap at the last column, CR, LF (scrolling at the
    bottom), BS, and the CSI sequences H, f, J, K, d, G and @ (insert
    blanks); every other escape sequence is taken whole and ignored. As a
    VT52 (`vt52`) it takes that terminal's escapes instead: ESC Y row column
    (each plus 32), ESC H, ESC J, ESC K and ESC A, B, C, D. With
    `eager_wrap` (a terminal with `am` but not `xenl`, such as ansi) a
    character in the last column moves the cursor to the next line at once,
    scrolling on the last row."""

    def __init__(self, columns, rows, vt52=False, eager_wrap=False):
        self.columns, self.rows = columns, rows
        self.vt52, self.eager_wrap = vt52, eager_wrap
        self.grid = [[" "] * columns for _ in range(rows)]
        self.x = self.y = 0
        self.wrap = False
        self.bells = 0
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.pending = ""

    def feed(self, data):
        text = self.pending + self.decoder.decode(data)
        self.pending = ""
        i = 0
        while i < len(text):
            ch = text[i]
            if ch == "\x1b":
                end = self._escape(text, i)
                if end is None:
                    self.pending = text[i:]
                    return
                i = end
                continue
            self._control_or_glyph(ch)
            i += 1

    def _escape(self, text, i):
        if i + 1 >= len(text):
            return None
        kind = text[i + 1]
        if self.vt52:
            return self._vt52_escape(text, i)
        if kind == "[":
            match = re.compile(r"\x1b\[([0-?]*)([ -/]*)([@-~])").match(text, i)
            if match is None:
                return None if re.fullmatch(r"\x1b\[[0-?]*[ -/]*", text[i:]) else i + 2
            self._csi(match.group(1), match.group(2), match.group(3))
            return match.end()
        if kind in "()":
            return i + 3 if i + 2 < len(text) else None
        return i + 2

    def _vt52_escape(self, text, i):
        kind = text[i + 1]
        if kind == "Y":
            if i + 3 >= len(text):
                return None
            self.y = min(max(ord(text[i + 2]) - 32, 0), self.rows - 1)
            self.x = min(max(ord(text[i + 3]) - 32, 0), self.columns - 1)
            self.wrap = False
            return i + 4
        if kind == "H":
            self.x = self.y = 0
        elif kind == "J":
            self.grid[self.y][self.x:] = [" "] * (self.columns - self.x)
            for row in range(self.y + 1, self.rows):
                self.grid[row] = [" "] * self.columns
        elif kind == "K":
            self.grid[self.y][self.x:] = [" "] * (self.columns - self.x)
        elif kind in "ABCD":
            dy, dx = {"A": (-1, 0), "B": (1, 0), "C": (0, 1), "D": (0, -1)}[kind]
            self.y = min(max(self.y + dy, 0), self.rows - 1)
            self.x = min(max(self.x + dx, 0), self.columns - 1)
        self.wrap = False
        return i + 2

    def _csi(self, params, intermediate, final):
        if intermediate or params.startswith("?"):
            return
        numbers = [int(p) if p else 0 for p in params.split(";")] if params else []

        def arg(n, default=1):
            return numbers[n] if len(numbers) > n and numbers[n] else default
        if final in "Hf":
            self.y = min(arg(0), self.rows) - 1
            self.x = min(arg(1), self.columns) - 1
            self.wrap = False
        elif final == "d":
            self.y = min(arg(0), self.rows) - 1
            self.wrap = False
        elif final == "G":
            self.x = min(arg(0), self.columns) - 1
            self.wrap = False
        elif final == "J":
            mode = numbers[0] if numbers else 0
            if mode == 2:
                rows = range(self.rows)
            else:
                self.grid[self.y][self.x:] = [" "] * (self.columns - self.x)
                rows = range(self.y + 1, self.rows)
            for row in rows:
                self.grid[row] = [" "] * self.columns
        elif final == "K":
            self.grid[self.y][self.x:] = [" "] * (self.columns - self.x)
        elif final == "@":
            row = self.grid[self.y]
            row[self.x:] = ([" "] * arg(0) + row[self.x:])[:self.columns - self.x]

    def _line_feed(self):
        if self.y == self.rows - 1:
            self.grid = self.grid[1:] + [[" "] * self.columns]
        else:
            self.y += 1

    def _control_or_glyph(self, ch):
        if ch == "\r":
            self.x, self.wrap = 0, False
        elif ch == "\n":
            self._line_feed()
            self.wrap = False
        elif ch == "\b":
            self.x, self.wrap = max(self.x - 1, 0), False
        elif ch == "\x07":
            self.bells += 1
        elif ch < " " or ch == "\x7f":
            pass
        else:
            if self.wrap:
                self.x, self.wrap = 0, False
                self._line_feed()
            self.grid[self.y][self.x] = ch
            if self.x == self.columns - 1 and self.eager_wrap:
                self.x = 0
                self._line_feed()
            elif self.x == self.columns - 1:
                self.wrap = True
            else:
                self.x += 1

    def screen(self):
        return ["".join(row).rstrip() for row in self.grid]


class PtyRun:
    """One run of the program on a pseudo-terminal of its own, in a
    directory of its own that holds the catalogue and the files given."""

    def __init__(self, binary, term="linux", catalogue=None, files=None, width=80, height=25,
                 locale="C.UTF-8", extra_env=None, args=()):
        self.binary = os.path.abspath(binary)
        self.term, self.width, self.height = term, width, height
        self.catalogue, self.files = catalogue, dict(files or {})
        self.locale, self.extra_env, self.args = locale, dict(extra_env or {}), list(args)
        self.output = bytearray()
        self.emulator = Emulator(width, height, vt52=term == "vt52",
                                 eager_wrap=term in EAGER_WRAP_TERMS)
        self.status = None

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="tovak-pty-")
        if self.catalogue is not None:
            self.write_file("ZARADUZ", self.catalogue)
        for name, data in self.files.items():
            self.write_file(name, data)
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", self.height, self.width, 0, 0))
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "TMUX"}
        env.update(TERM=self.term, LANG=self.locale, LC_ALL=self.locale)
        env.update(self.extra_env)
        self.process = subprocess.Popen([self.binary, *self.args], stdin=self.slave, stdout=self.slave,
                                        stderr=self.slave, cwd=self.dir, env=env,
                                        start_new_session=True)
        os.set_blocking(self.master, False)
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.dir, ignore_errors=True)
        return False

    def write_file(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())

    # --- the terminal ------------------------------------------------------

    def _read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 1 << 16)
        except OSError:
            return False
        self.output += data
        self.emulator.feed(data)
        return bool(data)

    def keys(self, *names):
        for name in names:
            os.write(self.master, KEYS[name])

    def type(self, text):
        os.write(self.master, text.encode())

    def screen(self):
        return self.emulator.screen()

    def text(self):
        return "\n".join(self.screen())

    def wait_until(self, predicate, what, timeout=DEFAULT_TIMEOUT):
        deadline = time.monotonic() + timeout
        while not predicate():
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}\n" + self.framed_screen())
            self._read(0.02)

    def wait_for(self, text, timeout=DEFAULT_TIMEOUT):
        self.wait_until(lambda: text in self.text(), repr(text), timeout)
        return self.screen()

    def choose_category(self, number):
        """From the start: the standard data file, the introduction, then the
        category `number` typed at the chooser, up to its second-digit wait."""
        self.wait_for("Data file:")
        self.keys("Enter")
        self.wait_for("Press ENTER when ready")
        self.keys("Enter")
        self.wait_for("Enter a Category Number")
        self.type(str(number))
        self.wait_for("Press ENTER or a second digit")

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the end; gives the exit status (128 + n after signal n),
        with everything the program wrote read."""
        deadline = time.monotonic() + timeout
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for the program to end\n" + self.framed_screen())
            self._read(0.02)
        while self._read(0.05):
            pass
        code = self.process.returncode
        return 128 - code if code < 0 else code

    def framed_screen(self):
        border = "+" + "-" * self.width + "+"
        return "\n".join([border] + ["|" + r for r in self.screen()] + [border])
