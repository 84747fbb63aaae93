"""A catalogue named on the command line (tovak FILE, or --catalogue FILE):
the program skips the data-file question and shows the loading part of the
loading screen for that file (the precision note, a dot per category,
"Press ENTER when ready"), then the chooser of that catalogue. `tovak ZARADUZ`
loads the standard catalogue, `tovak SCIENCE` (any case) one of its
companions, both from the data directory. A file that cannot be loaded brings the
wrong-file message, then the ordinary loading screen with its question."""

import sys

import expected_table as x
import tmux_driver as e2e

MINE = (
    b"FIRST OF MINE, a\r\n"
    b"unit a, a, 1\r\n"
    b"///\r\n"
    b"SECOND OF MINE, b\r\n"
    b"unit b, b, 1\r\n"
    b"///\r\n"
    b"THIRD OF MINE, c\r\n"
    b"unit c, c, 1\r\n"
    b"///\r\n"
)


def assert_loaded_without_question(run, dots):
    rows = run.wait_for("Press ENTER when ready")
    assert "Data file:" not in run.text(), run.framed_screen()
    assert rows[19] == " Loading" + "." * min(dots, 72), rows[19]
    note = x.page_lines("precision_note")
    assert rows[8].rstrip() == note[0].rstrip(), run.framed_screen()


def test_named_file(run):
    assert_loaded_without_question(run, 3)
    run.keys("Enter")
    rows = run.wait_for(x.LIST_CAPTION)
    text = "\n".join(rows)
    assert "FIRST OF MINE" in text and "THIRD OF MINE" in text, run.framed_screen()
    assert "LENGTH" not in text, run.framed_screen()  # not the ZARADUZ of the directory
    run.leave()


def test_standard_catalogue(run):
    """No ZARADUZ in the directory: the standard one beside the program."""
    assert_loaded_without_question(run, 76)
    assert run.row(21) == "....", run.framed_screen()
    run.keys("Enter")
    run.wait_for("THE 76 CATEGORIES")
    run.leave()


def companion_test(name):
    """No such file in the directory: the companion catalogue beside the program."""
    categories = x.read_catalogue(x.shipped_catalogue_bytes(name)).categories

    def test(run):
        assert_loaded_without_question(run, len(categories))
        run.keys("Enter")
        rows = run.wait_for(x.LIST_CAPTION)
        assert any(f"Here are THE{x.free_form(len(categories))}CATEGORIES" in r for r in rows), rows
        assert x.list_row(1, categories[0]) in rows, run.framed_screen()
        run.leave()
    return test


def test_bad_file(run):
    run.wait_for("Wrong filename")
    assert "Data file:" not in run.text(), run.framed_screen()
    run.keys("Space")
    run.wait_for("Data file:")
    run.wait_for("Press ENTER to load the file")
    run.load()  # Enter: the directory's ZARADUZ
    run.keys("Enter")
    rows = run.wait_for(x.LIST_CAPTION)
    assert "LENGTH" in "\n".join(rows), run.framed_screen()
    run.leave()


if __name__ == "__main__":
    files = {"mine.cat": MINE}
    for args in (["mine.cat"], ["MINE.CAT"], ["--catalogue", "mine.cat"], ["-c", "./mine.cat"]):
        print("tovak", *args)
        e2e.main(test_named_file, catalogue=e2e.SMALL_CATALOGUE, files=files, args=args)
    print("tovak ZARADUZ")
    e2e.main(test_standard_catalogue, args=["ZARADUZ"])
    for name, typed in zip(x.SHIPPED_CATALOGUES[1:], ("SCIENCE", "historic", "Trade")):
        print("tovak", typed)
        e2e.main(companion_test(name), args=[typed])
    for args in (["nothere"], ["mine.cat/x"], [""]):
        print("tovak", *args)
        e2e.main(test_bad_file, catalogue=e2e.SMALL_CATALOGUE, files=files, args=args)
    sys.exit(0)
