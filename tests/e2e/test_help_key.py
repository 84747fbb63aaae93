"""F1 on a terminal at the three kinds of one-key prompt: the loading
screen's "Press ENTER when ready", the category list and a table pause. The
help page rises from the bottom of the window, waits for a key that is then
ignored (the key chosen here would do something if it were not), and the
screen goes on as after Esc: to the category list, the list drawn again,
the table scrolled on."""

import expected_table as x
import tmux_driver as e2e

UNITS = 20  # more than one page of the table


def catalogue():
    text = b"LENGTH, m\r\nmetre, m, 1\r\n"
    for k in range(2, UNITS + 1):
        text += f"unit {k}, u{k}, {k}\r\n".encode()
    return text + b"///\r\nMASS, kg\r\nkilogram, kg, 1\r\n///\r\n"


CATALOGUE = x.read_catalogue(catalogue())
HELP = x.page_lines("help_page")


def assert_help_page(run, row_2=None):
    """The help page on rows 3 to 24 under row 1, its bar on row 25."""
    rows = run.wait_for("Press any key to continue")
    expected = {2 + k: line for k, line in enumerate(HELP, 1)}
    expected[25] = x.status_bar("Press any key to continue")
    if row_2 is not None:
        expected[2] = row_2
    rows = x.wait_rows(run, expected)
    assert rows[0] == x.title_bar(), rows[0]
    return rows


def list_rows():
    """The bottom of the category list: both rows and the bottom border."""
    return {21: x.list_row(1, CATALOGUE.categories[0]), 22: x.list_row(2, CATALOGUE.categories[1]),
            23: " " * 9 + x.LIST_BOTTOM, 25: x.status_bar(x.LIST_CAPTION)}


def at_loading(run):
    run.load()
    run.keys("F1")
    assert_help_page(run)
    run.type("q")  # ignored: whatever the key, the list follows
    rows = run.wait_for(x.LIST_CAPTION)
    rows = x.wait_rows(run, list_rows())


def at_the_list(run):
    run.keys("F1")
    assert_help_page(run)
    run.type("1")  # not taken as the first digit of a category number
    rows = run.wait_for(x.LIST_CAPTION)
    rows = x.wait_rows(run, {2: " " * 31 + "[  Categories  ]", **list_rows()})
    assert "Category Number:" not in run.text()
    run.keys("Up")  # any other extended key shows the help page too
    assert_help_page(run)
    run.keys("Space")
    run.wait_for(x.LIST_CAPTION)


def at_a_table_pause(run):
    run.choose("1", echoed=True)
    run.wait_for("Scroll       Space Bar")
    table = x.Table(CATALOGUE.categories[0], chosen=1)
    run.keys("F1")
    assert_help_page(run, row_2="")  # what row 24 held: the box has gone
    run.type("n")  # not the new-table command: the table scrolls on
    run.wait_for(x.TABLE_BOTTOM)
    run.wait_for("Scroll       Space Bar")
    # The table goes on at the bottom of the window, below the help text,
    # which scrolls up; the command box covers rows 2 to 8 again.
    expected = x.table_pause_rows(table, UNITS, ended=True, first_line=x.LINES_PER_PAGE + 1,
                                  with_head=False)
    scrolled = UNITS - x.LINES_PER_PAGE + 1  # the lines and the bottom border
    box = x.page_lines("command_box")
    for r in range(2, 24 - scrolled):
        text = HELP[r + scrolled - 3]  # help line k stood on row k + 2
        expected[r] = x.overlay(text, x.BOX_COLUMN, box[r - 2]).rstrip() if r <= 8 else text
    expected[25] = x.status_bar("")  # the help page's bar stays: no new showing
    x.wait_rows(run, expected)
    assert "basis for the new table" not in run.text()


def test(run):
    at_loading(run)
    at_the_list(run)
    at_a_table_pause(run)
    run.leave()


if __name__ == "__main__":
    e2e.main(test, catalogue=catalogue())
