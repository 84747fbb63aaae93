"""A window smaller than 80 x 25 shows one line asking for a larger one;
large enough again, the screen is drawn whole, with nothing of it lost: on
the loading screen, at a table pause, and when the program starts small."""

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

    run.leave()


def test_started_small(run):
    rows = run.wait_for(REQUEST)
    assert [r for r in rows if r] == [REQUEST], rows
    run.resize(80, 25)
    run.wait_for("Data file:")
    assert run.row(1).startswith("\u255e") and run.reverse_map(25) == "R" * 80


def test_during_table(run):
    """Too narrow and back while a table waits at a pause: the table, its
    command box and status bar come back whole, and the commands still work."""
    before = run.open_table("1")
    reverse_before = [run.reverse_map(n) for n in (2, 25)]

    run.resize(79, 25)
    rows = run.wait_for(REQUEST)
    assert [r for r in rows if r] == [REQUEST], rows
    run.type("c")  # typed while nothing can be seen: dropped
    run.resize(80, 25)
    run.wait_until(lambda: run.screen() == before, "the table again")
    assert [run.reverse_map(n) for n in (2, 25)] == reverse_before

    run.resize(80, 10)
    run.wait_for(REQUEST)
    run.resize(80, 25)
    run.wait_until(lambda: run.screen() == before, "the table again")
    run.type("c")
    run.wait_for("Enter a Category Number")
    run.leave()


if __name__ == "__main__":
    e2e.main(test, catalogue=e2e.SMALL_CATALOGUE)
    e2e.main(test_during_table, catalogue=e2e.SMALL_CATALOGUE)
    e2e.main(test_started_small, catalogue=e2e.SMALL_CATALOGUE, width=60, height=20)
