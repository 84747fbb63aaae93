"""Alt combinations, which a terminal sends as Esc and the key in one burst,
are extended keys: at a one-key prompt they bring the help page (Alt+Y at a
table pause does not confirm an exit that was never asked), in a typed entry
they are refused (Alt+Backspace does not wipe the entry). An Esc typed alone
still opens the exit box, and the key typed after it answers the box."""

import time

import tmux_driver as e2e


def assert_help_instead_of(run, key, unwanted):
    """The key brings the help page and not `unwanted`; a key then leaves
    it, and the table goes on to its pause."""
    run.keys(key)
    run.wait_for("Press any key to continue")
    assert unwanted not in run.text(), run.framed_screen()
    assert run.pane("cursor_flag") == "0", "the cursor shows on the help page"
    run.keys("Space")
    run.wait_gone("Press any key to continue")
    run.wait_for("Scroll       Space Bar")


def test_one_key_prompts(run):
    run.open_table("1")
    assert_help_instead_of(run, "M-y", "Goodbye")
    assert_help_instead_of(run, "M-x", "(y/n)?")
    assert_help_instead_of(run, "M-Space", "(y/n)?")
    assert_help_instead_of(run, "M-c", "Enter a Category Number")
    # Esc alone, and the answer typed later: the exit box, declined.
    run.open_exit_box()
    assert run.pane("cursor_flag") == "0", "the cursor shows beside the exit box"
    time.sleep(0.2)
    run.type("n")
    run.wait_until(lambda: "Press a key:" in run.row(25), "the table's prompt again")
    run.type("c")
    run.wait_for("Enter a Category Number")
    run.leave()


def test_typed_entry(run):
    run.wait_for("Data file:")
    run.type("a")
    run.type("bc")
    run.wait_until(lambda: run.entry() == "Data file: Abc", "the name typed")
    run.keys("M-BSpace")
    run.keys("M-x")
    run.type("d")  # had any of them edited the entry, the d would show it
    run.wait_until(lambda: run.entry() == "Data file: Abcd", "the name typed on")
    run.keys("BSpace")  # Backspace alone still edits
    run.wait_until(lambda: run.entry() == "Data file: Abc", "the last letter deleted")
    run.keys("C-c")
    run.wait_exit()
    run.assert_terminal_restored()


if __name__ == "__main__":
    e2e.main(test_one_key_prompts, catalogue=e2e.SMALL_CATALOGUE)
    e2e.main(test_typed_entry, catalogue=e2e.SMALL_CATALOGUE)
