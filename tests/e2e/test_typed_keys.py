"""Editing keys reach the typed entry through the terminal (Backspace as
127, Home, End, Del, Ctrl+Left, Esc), and Ctrl+C ends the program with
status 130 and "*Break*" still readable on the normal screen afterwards."""

import tmux_driver as e2e


def test(run):
    run.wait_for("Data file:")
    run.type("x")
    run.expect_entry("Data file: X")
    run.type("abc def")
    run.expect_entry("Data file: Xabc def")
    run.keys("C-Left")
    run.type("Q")
    run.expect_entry("Data file: Xabc Qef")
    run.keys("End", "BSpace")
    run.expect_entry("Data file: Xabc Qe")
    run.keys("Home", "Delete")
    run.expect_entry("Data file: Xbc Qe")
    run.keys("C-Right", "C-End")
    run.expect_entry("Data file: Xbc")
    run.keys("Escape")
    run.expect_entry("Data file: X")

    run.keys("C-c")
    status = run.wait_exit()
    assert status == 130, status  # as for an interrupt
    run.assert_terminal_restored()
    assert "*Break*" in run.text(), run.framed_screen()


if __name__ == "__main__":
    e2e.main(test, catalogue=e2e.SMALL_CATALOGUE)
