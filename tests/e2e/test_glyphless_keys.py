"""A character without a code page 437 glyph (the euro sign, an emoji) is a
key all the same: at the exit box it declines as any other key but Y
would, and in a typed entry it changes nothing (1, euro, 2 stays 12 and the
entry goes on)."""

import time

import tmux_driver as e2e


def test_exit_box(run):
    run.open_table("1")
    run.open_exit_box()
    time.sleep(0.1)
    run.type("€")  # declines, and goes on as any other key
    run.wait_until(lambda: "Press a key:" in run.row(25), "the table's prompt again")
    run.type("c")
    run.wait_for("Enter a Category Number")
    run.leave()


def test_typed_entry(run):
    run.wait_for("Data file:")
    run.type("x")
    run.wait_until(lambda: run.entry() == "Data file: X", "the first key")
    run.type("1€2😀3")
    run.wait_until(lambda: run.entry() == "Data file: X123", "the entry without them")
    run.keys("C-c")
    assert run.wait_exit() == 130
    run.assert_terminal_restored()


if __name__ == "__main__":
    e2e.main(test_exit_box, catalogue=e2e.SMALL_CATALOGUE)
    e2e.main(test_typed_entry, catalogue=e2e.SMALL_CATALOGUE)
