"""SIGTERM, SIGHUP and SIGINT while the program waits for a key (on the
loading screen; SIGTERM and SIGHUP also at a table pause): it ends,
dies of the signal, and leaves the terminal as it found it. A crash signal
(SIGSEGV, SIGABRT) also puts the terminal back before the program dies.
Closing the terminal ends the program."""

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


if __name__ == "__main__":
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGSEGV, signal.SIGABRT):
        print(f"signal {sig.name}")
        e2e.main(lambda run: test_signal(run, sig), catalogue=e2e.SMALL_CATALOGUE)
    for sig in (signal.SIGTERM, signal.SIGHUP):
        print(f"signal {sig.name} at a table pause")
        e2e.main(lambda run: test_signal_at_table(run, sig), catalogue=e2e.SMALL_CATALOGUE)
    print("terminal closed")
    e2e.main(test_closed_terminal, catalogue=e2e.SMALL_CATALOGUE)
    sys.exit(0)
