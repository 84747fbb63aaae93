"""A window smaller than 80 x 25 shows one line asking for a larger one;
large enough again, the screen is drawn whole, with nothing of it lost."""

import tmux_driver as e2e

REQUEST = "Please make the window at least 80 columns by 25 rows."


def test(run):
    before = run.wait_for("Data file:")

    run.resize(70, 20)
    rows = run.wait_for(REQUEST)
    assert [r for r in rows if r] == [REQUEST], rows
    run.type("z")  # typed while nothing can be seen: dropped

    run.resize(80, 25)
    run.wait_gone(REQUEST)
    run.wait_until(lambda: run.screen() == before, "the whole screen again")

    run.resize(80, 24)
    run.wait_for(REQUEST)
    run.resize(100, 30)
    run.wait_gone(REQUEST)
    run.wait_until(lambda: run.screen()[:25] == before, "the screen at the top left")
    assert run.screen()[25:] == [""] * 5
    assert run.reverse_map(25)[:80] == "R" * 80

    run.keys("Escape")
    run.wait_for("(y/n)?")
    run.keys("y")
    run.wait_for("Goodbye")
    run.keys("Space")
    assert run.wait_exit() == 0
    run.assert_terminal_restored()


def test_started_small(run):
    rows = run.wait_for(REQUEST)
    assert [r for r in rows if r] == [REQUEST], rows
    run.resize(80, 25)
    run.wait_for("Data file:")
    assert run.row(1).startswith("\u255e") and run.reverse_map(25) == "R" * 80


if __name__ == "__main__":
    e2e.main(test, catalogue=e2e.SMALL_CATALOGUE)
    e2e.main(test_started_small, catalogue=e2e.SMALL_CATALOGUE, width=60, height=20)
