"""Window sizes. 80 x 25 or larger shows the whole screen at the top left; a
window of exactly 24 rows shows rows 2 to 25 (the title row left out) and
works as usual. A smaller window shows one line naming the size it has and
the size it needs, with the cursor hidden; keys typed then are dropped,
but Ctrl+C ends the program (status 130, the terminal restored) and Ctrl+Z
suspends it; large enough again, the screen is drawn whole, with nothing
of it lost: on the loading screen, at a table pause, and when the program
starts small."""

import shutil
import sys
import time

import tmux_driver as e2e


def request(columns, rows):
    return ("Please make the window at least 80 columns by 24 rows "
            f"(it is {columns} by {rows}).")


def assert_only_request(run, columns, rows):
    text = run.wait_for(request(columns, rows)[:40])
    joined = "".join(r for r in text if r)
    assert joined == request(columns, rows), text
    assert run.pane("cursor_flag") == "0", "the cursor shows beside the request"


def test(run):
    before = run.wait_for("Data file:")

    run.resize(70, 20)
    assert_only_request(run, 70, 20)
    run.type("z")  # typed while nothing can be seen: dropped

    run.resize(80, 25)
    run.wait_until(lambda: run.screen() == before, "the whole screen again")

    run.resize(79, 24)
    assert_only_request(run, 79, 24)
    run.resize(100, 30)
    run.wait_until(lambda: run.screen()[:25] == before, "the screen at the top left")
    assert run.screen()[25:] == [""] * 5
    assert run.reverse_map(25)[:80] == "R" * 80

    run.leave()


def test_one_row_short(run):
    """24 rows: rows 2 to 25 of the screen, and everything works, the help
    key and the typed entry included."""
    whole = run.wait_for("Data file:")
    run.resize(80, 24)
    run.wait_until(lambda: run.screen() == whole[1:], "rows 2 to 25")
    assert run.reverse_map(24) == "R" * 80
    run.keys("F1")
    run.wait_for("Press any key to continue")
    run.keys("Space")
    run.wait_gone("Press any key to continue")
    run.wait_for("Data file:")
    run.keys("Enter")
    run.wait_for("Press ENTER when ready")
    run.keys("Space")
    run.wait_for(e2e.LIST_CAPTION)
    run.choose("1")
    table = run.wait_for("Scroll       Space Bar")
    run.resize(80, 25)
    run.wait_until(lambda: run.screen()[1:] == table, "the same table with its title row")
    run.resize(80, 24)
    run.wait_until(lambda: run.screen() == table, "the table one row short again")
    run.leave()


def test_started_small(run):
    assert_only_request(run, 60, 20)
    run.resize(80, 25)
    run.wait_for("Data file:")
    assert run.row(1).startswith("\u255e") and run.reverse_map(25) == "R" * 80
    run.leave()


def test_break_when_small(run):
    """Ctrl+C while the window is too small: status 130, the terminal as it
    was."""
    run.wait_for("Data file:")
    run.resize(60, 20)
    assert_only_request(run, 60, 20)
    run.type("q")
    run.keys("Escape")
    time.sleep(0.2)  # a lone Esc, not the start of Alt+Ctrl+C
    assert_only_request(run, 60, 20)  # both dropped
    run.keys("C-c")
    assert run.wait_exit() == 130
    run.assert_terminal_restored()


def test_suspend_when_small(run):
    """Ctrl+Z while the window is too small: the shell has its terminal;
    after fg and a larger window the whole screen is back."""
    before = run.wait_for("Data file:")
    run.resize(60, 20)
    assert_only_request(run, 60, 20)
    run.keys("C-z")
    run.wait_until(lambda: "Stopped" in run.text(), "the shell to report the stopped job")
    assert run.pane("alternate_on") == "0" and run.pane("cursor_flag") == "1"
    run.type("fg")
    run.keys("Enter")
    assert_only_request(run, 60, 20)
    run.resize(80, 25)
    run.wait_until(lambda: run.screen() == before, "the whole screen again")
    run.type("a")
    run.wait_until(lambda: "Data file: A" in run.text(), "the name begun")
    run.keys("C-c")  # a key like others now: the entry ends with *Break*
    run.wait_for("*Break*")
    assert run.shell_status() == 130


def test_during_table(run):
    """Too narrow and back while a table waits at a pause: the table, its
    command box and status bar come back whole, and the commands still work."""
    before = run.open_table("1")
    reverse_before = [run.reverse_map(n) for n in (2, 25)]

    run.resize(79, 25)
    assert_only_request(run, 79, 25)
    run.type("c")  # typed while nothing can be seen: dropped
    run.resize(80, 25)
    run.wait_until(lambda: run.screen() == before, "the table again")
    assert [run.reverse_map(n) for n in (2, 25)] == reverse_before

    run.resize(80, 10)
    assert_only_request(run, 80, 10)
    run.resize(80, 25)
    run.wait_until(lambda: run.screen() == before, "the table again")
    run.type("c")
    run.wait_for("Enter a Category Number")
    run.leave()


if __name__ == "__main__":
    e2e.main(test, catalogue=e2e.SMALL_CATALOGUE)
    e2e.main(test_one_row_short, catalogue=e2e.SMALL_CATALOGUE)
    e2e.main(test_during_table, catalogue=e2e.SMALL_CATALOGUE)
    e2e.main(test_started_small, catalogue=e2e.SMALL_CATALOGUE, width=60, height=20)
    e2e.main(test_break_when_small, catalogue=e2e.SMALL_CATALOGUE)
    if shutil.which("bash") is None:
        print("bash is not installed", file=sys.stderr)
        sys.exit(77)
    e2e.main(test_suspend_when_small, catalogue=e2e.SMALL_CATALOGUE, shell="bash")
