"""Every signal whose default action ends a process, sent while the program
waits for a key (on the loading screen; some also at a table pause): it
ends, dies of the signal (status 128 + n), and leaves the terminal as it
found it (`stty -a` as before, the normal screen, the cursor shown). A crash
signal also puts the terminal back before the program dies. SIGPIPE and
SIGXFSZ are ignored: the program goes on as before. Closing the terminal
ends the program."""

import signal
import sys
import time

import tmux_driver as e2e


def assert_dies_of(run, sig, shown):
    """Sends the signal: the program dies of it, the terminal is restored and
    the program's screen, which showed `shown`, has gone."""
    run.send_signal(sig)
    status = run.wait_exit()
    assert status == 128 + sig, f"status {status} after signal {sig}"
    run.assert_terminal_restored()
    assert shown not in run.text(), run.framed_screen()


def test_signal(run, sig):
    run.wait_for("Data file:")
    assert_dies_of(run, sig, "Data file:")


def test_signal_at_table(run, sig):
    """The same at a table pause, with the command box drawn in reverse."""
    run.open_table("1")
    assert_dies_of(run, sig, "Space Bar")


def process_gone(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split()[2] == "Z"
    except OSError:
        return True


def test_closed_terminal(run):
    run.wait_for("Data file:")
    pid = run.tovak_pid()
    run.tmux("kill-window", "-t", "e2e")
    deadline = time.monotonic() + e2e.DEFAULT_TIMEOUT
    while not process_gone(pid):
        assert time.monotonic() < deadline, "the program outlived its terminal"
        time.sleep(e2e.POLL_INTERVAL)


def test_ignored(run, sig):
    """The signal changes nothing: the same screen, keys still work, and the
    way out is the ordinary one."""
    rows = run.wait_for("Data file:")
    run.send_signal(sig)
    run.send_signal(sig)
    time.sleep(0.2)
    assert not run.exited(), f"the program ended on {sig.name}"
    assert run.screen() == rows, run.framed_screen()
    run.load()
    run.leave()


ENDING = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGUSR1,
          signal.SIGUSR2, signal.SIGALRM, signal.SIGXCPU, signal.SIGVTALRM, signal.SIGPROF,
          signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT, signal.SIGRTMIN, signal.SIGRTMAX]
CRASH = [signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGILL,
         signal.SIGTRAP, signal.SIGSYS]


def name(sig):
    return {signal.SIGRTMIN: "SIGRTMIN", signal.SIGRTMAX: "SIGRTMAX"}.get(sig, signal.Signals(sig).name)


if __name__ == "__main__":
    for sig in ENDING + CRASH:
        print(f"signal {name(sig)}")
        e2e.main(lambda run: test_signal(run, sig), catalogue=e2e.SMALL_CATALOGUE)
    for sig in (signal.SIGPIPE, signal.SIGXFSZ):
        print(f"signal {name(sig)} is ignored")
        e2e.main(lambda run: test_ignored(run, sig), catalogue=e2e.SMALL_CATALOGUE)
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1):
        print(f"signal {name(sig)} at a table pause")
        e2e.main(lambda run: test_signal_at_table(run, sig), catalogue=e2e.SMALL_CATALOGUE)
    print("terminal closed")
    e2e.main(test_closed_terminal, catalogue=e2e.SMALL_CATALOGUE)
    sys.exit(0)
