"""While the program waits for the print spooler, on a terminal with the real
program and stand-in spoolers `lp` first on PATH:

- the table being printed is on the screen during the wait (its last unit,
  which the first page did not show), and nothing the spooler writes (on its
  output, its error or /dev/tty) reaches the screen;
- Ctrl+C during the wait gives *Break* and status 130;
- SIGTERM, SIGHUP and SIGINT during the wait end the program by the signal;
- Ctrl+Z and SIGTSTP during the wait stop the program as a job; after `fg`
  the wait goes on and the copy is printed, and the time stopped does not
  count towards the deadline;
- a spooler that fails has the first line of what it said in the report;
- at the deadline, and at every other end, the spooler and what it started
  are gone, a child that started a session of its own included; a crash
  takes at least the spooler's session with it."""

import os
import shutil
import signal
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import tmux_driver as e2e  # noqa: E402

SKIP = 77
LAST_UNIT = "unit 20"

# Takes the copy, starts a child in a session of its own, and hangs; says
# something on each of its outputs, none of which may reach the screen.
HANGING = """echo $$ > spooler.pid
cat > received
echo SPOOLER-OUT
echo SPOOLER-ERR >&2
echo SPOOLER-TTY 2>/dev/null > /dev/tty
setsid sleep 60 &
echo $! > child.pid
exec sleep 60
"""

# Works for two seconds, then takes the copy.
SLOW = """touch started
sleep 2
cat > received
"""

# Works for four seconds, takes the copy, says so and works a little more:
# what it says ends one wait, and the next one starts before it ends.
SLOWER = SLOW.replace("sleep 2", "sleep 4") + "echo taken\nsleep 0.5\n"

# Takes the copy and refuses it, saying why.
REFUSING = """cat > /dev/null
echo SPOOLER-TTY 2>/dev/null > /dev/tty
echo 'lp: the printer "office" is out of order' >&2
echo 'second line' >&2
exit 1
"""


def catalogue():
    """One category of 20 units: the first page shows 13 of them."""
    text = b"LENGTH, m\r\n"
    for i in range(1, 21):
        text += b"unit %d, u%d, %d\r\n" % (i, i, i)
    return text + b"///\r\n"


def spooler_env(top, name, body, deadline="20"):
    """PATH with an `lp` of the given body first, and the deadline."""
    directory = e2e.write_spooler(os.path.join(top, name), body)
    return {"PATH": directory + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "TOVAK_PRINT_TIMEOUT": deadline}


def alive(pid):
    """True while the process runs (not ended, not a zombie)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            line = f.read()
    except OSError:
        return False
    return line[line.rindex(")") + 2] != "Z"


def pid_in(run, name):
    run.wait_until(lambda: os.path.exists(os.path.join(run.dir, name)) and
                   run.read_file(name).strip() != b"", f"{name} to be written")
    return int(run.read_file(name))


def print_to_lpt1(run):
    """Shows category 1 and sends the next showing to printer 1."""
    run.open_table("1", echoed=True)
    run.print_to_printer_one()


def waiting_for_hanging_spooler(run):
    """Prints, then waits until the spooler hangs with its child started;
    gives both process ids."""
    print_to_lpt1(run)
    spooler, child = pid_in(run, "spooler.pid"), pid_in(run, "child.pid")
    run.wait_for(LAST_UNIT)  # the table's end is shown while the spooler works
    return spooler, child


def assert_gone(run, *pids):
    for pid in pids:
        assert not alive(pid), f"process {pid} outlived the program"


def screen_and_break(binary, top):
    env = spooler_env(top, "hanging", HANGING)
    with e2e.TovakRun(binary, catalogue=catalogue(), extra_env=env) as run:
        spooler, child = waiting_for_hanging_spooler(run)
        assert "SPOOLER" not in run.text(), run.framed_screen()
        run.keys("C-c")
        assert run.wait_exit() == 130
        run.assert_terminal_restored()
        assert "*Break*" in run.text(), run.framed_screen()
        assert "SPOOLER" not in run.text(), run.framed_screen()
        assert_gone(run, spooler, child)


def ending_signals(binary, top):
    env = spooler_env(top, "hanging", HANGING)
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        print(" ", sig.name)
        with e2e.TovakRun(binary, catalogue=catalogue(), extra_env=env) as run:
            spooler, child = waiting_for_hanging_spooler(run)
            run.send_signal(sig)
            assert run.wait_exit() == 128 + sig
            run.assert_terminal_restored()
            assert_gone(run, spooler, child)


def a_crash(binary, top):
    """A crash ends the program at once, from its handler: the spooler's
    session goes with it (a child that left the session has no one left to
    end it)."""
    env = spooler_env(top, "hanging", HANGING)
    with e2e.TovakRun(binary, catalogue=catalogue(), extra_env=env) as run:
        spooler, child = waiting_for_hanging_spooler(run)
        run.send_signal(signal.SIGSEGV)
        assert run.wait_exit() == 128 + signal.SIGSEGV
        run.assert_terminal_restored()
        run.wait_until(lambda: not alive(spooler), "the spooler to be gone")
        os.kill(child, signal.SIGKILL)


def the_deadline(binary, top):
    env = spooler_env(top, "hanging", HANGING, deadline="2")
    with e2e.TovakRun(binary, catalogue=catalogue(), extra_env=env) as run:
        print_to_lpt1(run)
        spooler, child = pid_in(run, "spooler.pid"), pid_in(run, "child.pid")
        assert run.wait_exit(timeout=20) == 1
        assert "ERROR 24 in 0 <--" in run.text(), run.framed_screen()
        assert_gone(run, spooler, child)


def what_the_spooler_said(binary, top):
    env = spooler_env(top, "refusing", REFUSING)
    with e2e.TovakRun(binary, catalogue=catalogue(), extra_env=env) as run:
        print_to_lpt1(run)
        assert run.wait_exit() == 1
        text = "".join(run.screen())  # the report runs over rows of 80
        assert ("Device I/O error (handing the printout to the print spooler, which said: "
                'lp: the printer "office" is out of order)') in text, run.framed_screen()
        assert "second line" not in text and "SPOOLER" not in text, run.framed_screen()


def suspended_while_waiting(binary, top):
    env = spooler_env(top, "slow", SLOW)
    for stop in ("Ctrl+Z", "SIGTSTP"):
        print(" ", stop)
        with e2e.TovakRun(binary, catalogue=catalogue(), extra_env=env, shell="bash") as run:
            print_to_lpt1(run)
            run.wait_until(lambda: os.path.exists(os.path.join(run.dir, "started")),
                           "the spooler to start")
            if stop == "Ctrl+Z":
                run.keys("C-z")
            else:
                run.send_signal(signal.SIGTSTP)
            run.wait_until(lambda: "Stopped" in run.text(), "the shell to report the stopped job")
            run.type("fg")
            run.keys("Enter")
            run.wait_for("Scroll       Space Bar")  # the wait went on to the table's pause
            assert run.read_file("received").count(b"unit 20") == 1
            run.open_exit_box()
            run.keys("y")
            run.wait_for("Goodbye")
            run.keys("Space")
            assert run.shell_status() == 0


def stopped_past_the_deadline(binary, top):
    """A deadline of 3 s, a spooler that takes the copy after 4 s, and the
    program stopped for 3 s meanwhile: the deadline moves on by the time
    stopped (to 6 s), and the printout succeeds."""
    env = spooler_env(top, "slower", SLOWER, deadline="3")
    with e2e.TovakRun(binary, catalogue=catalogue(), extra_env=env, shell="bash") as run:
        print_to_lpt1(run)
        run.wait_until(lambda: os.path.exists(os.path.join(run.dir, "started")),
                       "the spooler to start")
        run.keys("C-z")
        run.wait_until(lambda: "Stopped" in run.text(), "the shell to report the stopped job")
        time.sleep(3)
        run.type("fg")
        run.keys("Enter")
        run.wait_for("Scroll       Space Bar")
        assert "ERROR" not in run.text(), run.framed_screen()
        assert run.read_file("received").count(b"unit 20") == 1


def main():
    binary = e2e.program_from_args()
    e2e.skip_where_a_printer_is()
    if shutil.which("setsid") is None or shutil.which("bash") is None:
        print("setsid or bash is not installed")
        sys.exit(SKIP)
    top = tempfile.mkdtemp(prefix="tovak-lp-")
    try:
        for test in (screen_and_break, ending_signals, a_crash, the_deadline, what_the_spooler_said,
                     suspended_while_waiting, stopped_past_the_deadline):
            print(test.__name__)
            test(binary, top)
    except Exception:
        traceback.print_exc()
        sys.exit(1)
    finally:
        shutil.rmtree(top, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
