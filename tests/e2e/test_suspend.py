"""Suspending and painting again. Under a shell with job control, Ctrl+Z
(typed as a key) and SIGTSTP (sent from outside) stop the program as a job:
the terminal is the shell's again (normal screen, cursor shown, normal
cursor keys) and the shell's prompt shows; after `fg` the whole screen is
back exactly, colours, cursor place and cursor visibility included, and the
next key does what it would have done. The same screen after SIGSTOP and
`fg`. `kill %1` of the stopped job ends it at once; continued in the
background with `bg`, it stops again until `fg`. Without job control (the pane's
wrapper), SIGSTOP and SIGCONT after the terminal was reset, and Ctrl+L after
a reset, paint the whole screen again; neither is taken as a key."""

import shutil
import signal
import sys

import tmux_driver as e2e


def wait_picture(run, expected, what):
    run.wait_until(lambda: run.picture() == expected, what)


def assert_shells_terminal(run):
    """While the program is stopped: the shell's screen and modes."""
    run.wait_until(lambda: "Stopped" in run.text(), "the shell to report the stopped job")
    run.wait_until(lambda: run.screen()[-1] == "$" or "$" in run.screen(), "the shell's prompt")
    assert run.pane("alternate_on") == "0", "still on the program's screen"
    assert run.pane("cursor_flag") == "1", "the cursor is hidden"
    assert run.pane("keypad_cursor_flag") == "0", "the cursor keys are still in application mode"


def stop_and_fg(run, stop):
    """Stops the program (stop() types Ctrl+Z or sends SIGTSTP), checks the
    shell's terminal, brings the job back and checks the screen."""
    before = run.picture()
    stop()
    assert_shells_terminal(run)
    run.type("fg")
    run.keys("Enter")
    wait_picture(run, before, "the whole screen as it was")


def leave_from_shell(run):
    """The exit box and the closing page, then the shell's status 0."""
    run.open_exit_box()
    run.keys("y")
    run.wait_for("Goodbye")
    run.keys("Space")
    status = run.shell_status()
    assert status == 0, status


def test_job_control(run):
    run.open_table("1")
    assert run.pane("cursor_flag") == "0", "the cursor shows at a one-key prompt"
    stop_and_fg(run, lambda: run.keys("C-z"))
    stop_and_fg(run, lambda: run.send_signal(signal.SIGTSTP))
    run.type("c")  # the next key is the table's command, as it would have been
    run.wait_for("Enter a Category Number")
    stop_and_fg(run, lambda: run.keys("C-z"))

    # SIGSTOP cannot be caught: the shell takes the terminal as the program
    # left it, and the screen comes back with the SIGCONT of `fg`.
    before = run.picture()
    run.send_signal(signal.SIGSTOP)
    run.wait_until(lambda: "Stopped" in run.text(), "the shell to report the stopped job")
    run.type("fg")
    run.keys("Enter")
    wait_picture(run, before, "the whole screen after SIGSTOP and fg")
    leave_from_shell(run)


def test_typed_entry(run):
    """Ctrl+Z in the middle of a typed entry: the entry and its cursor come
    back, and typing goes on where it stopped."""
    run.wait_for("Data file:")
    run.type("a")
    run.type("bc")
    run.wait_until(lambda: run.entry() == "Data file: Abc", "the name typed")
    assert run.pane("cursor_flag") == "1", "no cursor in the typed entry"
    stop_and_fg(run, lambda: run.keys("C-z"))
    run.type("d")
    run.wait_until(lambda: run.entry() == "Data file: Abcd", "the name typed on")
    run.keys("C-c")
    run.wait_for("*Break*")
    run.shell_status()


def process_gone(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def process_stopped(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "T"
    except OSError:
        return False


def test_kill_stopped_job(run):
    """`kill %1` of the stopped job (bash sends SIGTERM, then SIGCONT): the
    program ends at once, and the terminal stays the shell's."""
    run.open_table("1")
    pid = run.tovak_pid()
    run.keys("C-z")
    assert_shells_terminal(run)
    run.type("kill %1")
    run.keys("Enter")
    run.wait_until(lambda: process_gone(pid), "the program to end")
    # bash now and then misses the end of a job it has just continued from
    # `kill` (a 20-line C program that stops and ends the same way shows it
    # too): a command of its own, run after, has it collect every child that
    # has ended, and report ours.
    run.type("/bin/true; jobs; echo listed")
    run.keys("Enter")
    run.wait_until(lambda: "Terminated" in run.text(), "the shell to report the ended job")
    assert run.pane("alternate_on") == "0" and run.pane("cursor_flag") == "1"
    assert run.pane("keypad_cursor_flag") == "0"


def test_background(run):
    """`bg` after Ctrl+Z: continued in the background, the program stops
    again (the terminal is the shell's, which it never touches from there);
    `fg` brings the screen back whole, and `kill` of it while it waits in
    the background ends it."""
    run.open_table("1")
    before = run.picture()
    run.keys("C-z")
    assert_shells_terminal(run)
    pid = run.tovak_pid()
    run.type("bg")
    run.keys("Enter")
    run.wait_until(lambda: "&" in run.text(), "the shell to continue the job")
    run.wait_until(lambda: process_stopped(pid), "the job to stop again")
    run.type("jobs")
    run.keys("Enter")
    # bash may announce the stop itself before it runs `jobs`.
    run.wait_until(lambda: "Stopped" in run.text().rpartition("$ jobs")[2], "the shell to report the stop")
    assert run.pane("alternate_on") == "0" and run.pane("cursor_flag") == "1"
    run.type("fg")
    run.keys("Enter")
    wait_picture(run, before, "the whole screen after bg and fg")
    run.keys("C-z")
    assert_shells_terminal(run)
    # Once it has stopped again in the background: a job told to end while
    # it is still running there may stop before the signal comes, and then
    # waits for a continue like any stopped job.
    run.type("bg")
    run.keys("Enter")
    run.wait_until(lambda: process_stopped(pid), "the job to stop again")
    run.type("kill -HUP %1")
    run.keys("Enter")
    run.wait_until(lambda: process_gone(pid), "the program to end")
    assert run.pane("alternate_on") == "0" and run.pane("cursor_flag") == "1"


def test_stop_and_continue(run):
    """No job control: SIGSTOP, the terminal reset meanwhile, SIGCONT."""
    run.open_table("1")
    before = run.picture()
    run.send_signal(signal.SIGSTOP)
    run.tmux("send-keys", "-R", "-t", "e2e")  # the terminal forgets what it showed
    run.wait_until(lambda: not any(run.screen()), "the pane to be blank")
    run.send_signal(signal.SIGCONT)
    wait_picture(run, before, "the whole screen after SIGCONT")

    # Ctrl+L after a reset: the whole screen, and not a key (a key would
    # scroll the table on).
    run.tmux("send-keys", "-R", "-t", "e2e")
    run.wait_until(lambda: not any(run.screen()), "the pane to be blank")
    run.keys("C-l")
    wait_picture(run, before, "the whole screen after Ctrl+L")
    # Ctrl+Z where no shell can take the job: the program goes on.
    run.keys("C-z")
    wait_picture(run, before, "the whole screen after Ctrl+Z without job control")
    run.type("c")
    run.wait_for("Enter a Category Number")
    run.leave()


if __name__ == "__main__":
    if shutil.which("bash") is None:
        print("bash is not installed", file=sys.stderr)
        sys.exit(77)
    e2e.main(test_job_control, catalogue=e2e.SMALL_CATALOGUE, shell="bash")
    e2e.main(test_typed_entry, catalogue=e2e.SMALL_CATALOGUE, shell="bash")
    e2e.main(test_kill_stopped_job, catalogue=e2e.SMALL_CATALOGUE, shell="bash")
    e2e.main(test_background, catalogue=e2e.SMALL_CATALOGUE, shell="bash")
    e2e.main(test_stop_and_continue, catalogue=e2e.SMALL_CATALOGUE)
