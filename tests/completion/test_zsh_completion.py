"""The zsh completion of tovak, run by an interactive zsh as a person runs it:
zsh starts in a private tmux server with the completion's folder in its
fpath and compinit loaded; the test types a line and Tab, and a key bound to
a widget of its own writes the edited line (zle's $BUFFER) to a file, which is
compared. Category names come from the catalogue named on the line, or the
standard one; unit symbols from the category on the line, or from all.

    test_zsh_completion.py --tovak PATH [--completion-dir DIR]

Skipped (status 77) where zsh is not installed.
"""

import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
COMPLETIONS = os.path.normpath(os.path.join(HERE, "..", "..", "completions"))

CATALOGUE = (
    b"LENGTH !!,m\r\nmetre,m,1\r\nfoot (US survey),ft (US),0.3048006\r\nmillimetre,mm,0.001\r\nmegametre,Mm,1E6\r\n///\r\n"
    b"MASS !!,kg\r\nkilogram,kg,1\r\n///\r\n"
    b"MASS FLOW RATE,kg/s\r\nkilogram per second,kg/s,1\r\n///\r\n"
    b"\"VOLUME (CAPACITY), LIQUID\",l\r\nlitre,l,1\r\n///\r\n"
    b"Speed * fast,km/h\r\nkilometre per hour,km/h,1\r\n///\r\n"
)

ZSHRC = """\
fpath=({completions} $fpath)
autoload -Uz compinit && compinit -u -d {work}/zcompdump
path=({bin} $path)
PS1='zsh> '
unsetopt AUTO_LIST BEEP
# Ctrl+X Ctrl+D writes the line being edited to the file "line".
dump-line() {{ print -r -- "$BUFFER" > {work}/line.new && mv {work}/line.new {work}/line }}
zle -N dump-line
bindkey '^X^D' dump-line
print ready > {work}/started
"""


class Zsh:
    """An interactive zsh in its own tmux server."""

    def __init__(self, tovak, completions, cwd):
        self.work = tempfile.mkdtemp(prefix="tovak-zsh-")
        bin_dir = os.path.join(self.work, "bin")
        os.mkdir(bin_dir)
        os.symlink(tovak, os.path.join(bin_dir, "tovak"))
        with open(os.path.join(self.work, ".zshrc"), "w") as f:
            f.write(ZSHRC.format(completions=shlex.quote(completions), work=shlex.quote(self.work),
                                 bin=shlex.quote(bin_dir)))
        self.socket = os.path.join(self.work, "tmux.sock")
        env = f"ZDOTDIR={shlex.quote(self.work)} TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME={shlex.quote(self.work)}"
        self.tmux("new-session", "-d", "-x", "200", "-y", "50",
                  f"cd {shlex.quote(cwd)} && exec env {env} zsh -i")
        self.wait_for_file("started")

    def tmux(self, *args):
        env = {k: v for k, v in os.environ.items() if k != "TMUX"}
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args], env=env,
                              check=True, capture_output=True, text=True).stdout

    def wait_for_file(self, name, timeout=30):
        path = os.path.join(self.work, name)
        deadline = time.monotonic() + timeout
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise AssertionError(f"zsh did not write {name}:\n" + self.tmux("capture-pane", "-p"))
            time.sleep(0.05)
        with open(path) as f:
            return f.read()

    def line_after(self, *typed):
        """The line being edited after typing each of TYPED in turn, "\\t"
        standing for Tab; the line is then erased."""
        path = os.path.join(self.work, "line")
        if os.path.exists(path):
            os.remove(path)
        for text in typed:
            if text == "\t":
                self.tmux("send-keys", "Tab")
            else:
                self.tmux("send-keys", "-l", text)
        self.tmux("send-keys", "C-x", "C-d")
        line = self.wait_for_file("line").rstrip("\n")
        self.tmux("send-keys", "C-u")
        return line

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.work, ignore_errors=True)


def check(zsh, typed, expected):
    line = zsh.line_after(*typed)
    assert line == expected, f"typed {typed!r}: the line is {line!r}, not {expected!r}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tovak", required=True)
    parser.add_argument("--completion-dir", default=COMPLETIONS)
    args = parser.parse_args()
    if shutil.which("zsh") is None:
        print("skipped: zsh is not installed")
        return 77
    tovak = os.path.abspath(args.tovak)
    with tempfile.TemporaryDirectory(prefix="tovak-zsh-cwd-") as cwd:
        with open(os.path.join(cwd, "my units.cat"), "wb") as f:
            f.write(CATALOGUE)
        os.mkdir(os.path.join(cwd, "empty"))
        zsh = Zsh(tovak, os.path.abspath(args.completion_dir), cwd)
        try:
            mine = "tovak -c my\\ units.cat "
            # Options, their fixed values, files.
            check(zsh, ["tovak --ra", "\t"], "tovak --rates ")
            check(zsh, ["tovak --format cs", "\t"], "tovak --format csv ")
            check(zsh, ["tovak --format=j", "\t"], "tovak --format=json ")
            check(zsh, ["tovak --encoding c", "\t"], "tovak --encoding cp437 ")
            check(zsh, ["tovak --check my", "\t"], "tovak --check my\\ units.cat ")
            check(zsh, ["tovak -c my", "\t"], mine)
            # Category names in any case, quoted as zsh quotes, however the
            # word was begun; the common beginning, then the rest.
            check(zsh, [mine + "--table ma", "\t"], mine + "--table MASS")
            check(zsh, [mine + "--table mass\\ f", "\t"], mine + "--table MASS\\ FLOW\\ RATE ")
            check(zsh, [mine + "--table 'mass f", "\t"], mine + "--table 'MASS FLOW RATE' ")
            check(zsh, [mine + "-t spe", "\t"], mine + "-t Speed\\ \\*\\ fast ")
            check(zsh, [mine + "-t al", "\t"], mine + "-t all ")
            # The standard catalogue, as a user meets it: the common
            # beginning of the ELECTRIC categories, then one of them.
            check(zsh, ["tovak --table elec", "\t"], "tovak --table ELECTRIC\\ ")
            check(zsh, ["tovak --table elec", "\t", "RESISTA", "\t"], "tovak --table ELECTRIC\\ RESISTANCE ")
            check(zsh, ["tovak --table mass\\ f", "\t"], "tovak --table MASS\\ FLOW\\ RATE ")
            # Unit symbols: of the category on the line, of --unit's for
            # --to, or of all; as typed, else in any case.
            check(zsh, [mine + "-t length --to f", "\t"], mine + "-t length --to ft\\ \\(US\\) ")
            check(zsh, [mine + "--unit kilogram\\ per --to k", "\t"], mine + "--unit kilogram\\ per --to kg/s ")
            check(zsh, [mine + "--unit M", "\t"], mine + "--unit Mm ")
            check(zsh, [mine + "--unit KM", "\t"], mine + "--unit km/h ")
            check(zsh, [mine + "--to=kg/", "\t"], mine + "--to=kg/s ")
            check(zsh, ["tovak --unit fu", "\t"], "tovak --unit fur ")
        finally:
            zsh.close()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
