"""Typed catalogue names on a terminal: a name that no file has, and a file
that ends inside a category, each bring the wrong-file message and, after a
key, the loading screen again; then a name typed in small letters finds its
file (the first key arrives upper-cased) and loads it."""

import expected_table as x
import tmux_driver as e2e

UNITS_FILE = (
    b"LENGTH, m\r\nmetre, m, 1\r\ninch, in, 0.0254\r\n///\r\n"
    b"MASS, kg\r\nkilogram, kg, 1\r\n///\r\n"
    b"TIME, s\r\nsecond, s, 1\r\nminute, min, 60\r\n///\r\n"
)
BROKEN_FILE = b"LENGTH, m\r\nmetre, m, 1\r\ninch, in"  # ends after a unit's symbol

WRONG_FILE = " " * 14 + "ERROR!  Wrong filename, disk, drive, or file format."


def type_name(run, name):
    x.wait_rows(run, {22: " " * 28 + "Data file:"})
    run.type(name)
    shown = name[0].upper() + name[1:]
    run.wait_until(lambda: run.row(22) == " " * 28 + "Data file: " + shown, f"the name {shown!r}")
    run.keys("Enter")


def assert_wrong_file(run):
    rows = run.wait_for("Wrong filename")
    rows = x.wait_rows(run, {23: WRONG_FILE, 24: "", 25: x.status_bar("Press a key")})
    return rows


def back_to_loading(run):
    run.keys("Space")
    run.wait_gone("Wrong filename")
    rows = run.wait_for("Data file:")
    intro = x.page_lines("intro_page")
    rows = x.wait_rows(run, {**{4 + k: line for k, line in enumerate(intro)},
                         22: " " * 28 + "Data file:"})


def test(run):
    type_name(run, "nosuch")
    rows = assert_wrong_file(run)
    text = "\n".join(rows)
    # The file is opened before the note is shown: neither is on the screen.
    assert " Loading" not in text and "Note!" not in text, run.framed_screen()
    back_to_loading(run)

    type_name(run, "broken")
    rows = assert_wrong_file(run)
    assert any(r.startswith(" Loading.") for r in rows), run.framed_screen()
    back_to_loading(run)

    type_name(run, "units.dat")
    x.wait_rows(run, {20: " Loading...",
                      25: x.status_bar("Press ENTER when ready (or F1 for Help screen).")})
    run.keys("Space")
    rows = run.wait_for(x.LIST_CAPTION)
    catalogue = x.read_catalogue(UNITS_FILE)
    rows = x.wait_rows(run, {
        **{19 + p: x.list_row(p, catalogue.categories[p - 1]) for p in (1, 2, 3)},
        23: " " * 9 + x.LIST_BOTTOM,
    })
    assert any("Here are THE 3 CATEGORIES" in r for r in rows), rows

    run.leave()


if __name__ == "__main__":
    e2e.main(test, files={"units.dat": UNITS_FILE, "broken": BROKEN_FILE})
