"""The typical run on the standard catalogue, step by step on a terminal:
Enter loads ZARADUZ with its dots, a key brings the category list, 7 and
Enter show category 7's table with the example unit's line marked, N 3 12 1
refit it so that line 3 reads 12, P D and a file name write the whole table
to the disk file, C goes back to the list, Esc and Y end after the closing
page with exit status 0. Every screen and the file's bytes are compared with
what expected_table.py works out from the catalogue."""

import expected_table as x
import tmux_driver as e2e

CHOSEN = 7
FILE_NAME = "table.txt"

CATALOGUE = x.read_catalogue(x.standard_catalogue_bytes())


def category_table():
    return x.Table(CATALOGUE.categories[CHOSEN - 1], chosen=CHOSEN)


def loading(run):
    rows = run.wait_for("Data file:")
    intro = x.page_lines("intro_page")
    rows = x.wait_rows(run, {
        1: x.status_bar("  T o v a k !    T o v a k !    T o v a k !  "),
        **{4 + k: line for k, line in enumerate(intro)},
        22: " " * 28 + "Data file:",
        25: x.status_bar(" Press ENTER to load the file of units' names and values. Or Esc. "),
    })
    run.keys("Enter")
    rows = run.wait_for("Press ENTER when ready")
    count = len(CATALOGUE.categories)
    note = x.page_lines("precision_note")
    rows = x.wait_rows(run, {
        1: x.title_bar(),
        **{9 + k: line for k, line in enumerate(note[:11])},
        20: " Loading" + "." * min(count, 72),
        21: "." * max(count - 72, 0),
        25: x.status_bar("Press ENTER when ready (or F1 for Help screen)."),
    })
    assert run.reverse_map(1)[69:76] == "." * 7, "F1=Help is in normal colours"
    run.keys("Space")


def category_list(run):
    rows = run.wait_for(x.LIST_CAPTION)
    count = len(CATALOGUE.categories)
    shown = min(count, 17)
    expected = {
        2: " " * 31 + "[  Categories  ]",
        4: f"Here are THE{x.free_form(count)}CATEGORIES OF MEASUREMENTS "
           "(Fundamental categories have '!!'):",
        6: " " * 9 + x.LIST_TOP,
        **{6 + p: x.list_row(p, CATALOGUE.categories[p - 1]) for p in range(1, shown + 1)},
        25: x.status_bar(x.LIST_CAPTION),
    }
    rows = x.wait_rows(run, expected)
    assert run.reverse_map(2) == "." * 31 + "R" * 16
    assert run.reverse_map(6 + CHOSEN) == "." * 9 + "R" * 61


def choose(run):
    run.type(str(CHOSEN))
    rows = run.wait_for("Press ENTER or a second digit")
    rows = x.wait_rows(run, {24: " " * 28 + f"Category Number: {CHOSEN}",
                         25: x.status_bar("Press ENTER or a second digit")})
    run.keys("Enter")


def first_page(run, table):
    rows = run.wait_for("Scroll       Space Bar")
    assert table.line_count() >= x.LINES_PER_PAGE, "category 7 should fill a page"
    expected = x.table_pause_rows(table, x.LINES_PER_PAGE, ended=False)
    expected[1] = x.title_bar()
    rows = x.wait_rows(run, expected)
    title = x.glyphs(table.title())
    assert rows[4].startswith(title[:49]), rows[4]  # the rest lies under the box
    marked = [r for r in rows if r.startswith(" " + x.RIGHT_ARROW)]
    assert marked == [table.screen_line(table.basis_line)], marked
    for r in range(2, 9):
        assert run.reverse_map(r)[49:75] == "R" * 26, f"row {r}: the box in reverse"


def new_table(run, table):
    run.type("n")
    run.wait_for("basis for the new table:")
    x.wait_rows(run, {24: " " * 14 + "basis for the new table:", 25: x.status_bar("")})
    run.type("3")
    run.keys("Enter")
    x.wait_rows(run, {24: " " * 14 + "(or just press ENTER alone for 1.) : ?"})
    run.type("12")
    run.keys("Enter")
    rows = run.wait_for("2-to display RATES")
    name = x.glyphs(table.category.units[2][0])
    rows = x.wait_rows(run, {
        23: f"{name} will be --->  12 ...",
        24: "PRESS   1-to display EQUIVALENT MEASURES   2-to display RATES ('per')  ?",
    })
    run.type("1")
    table.refit(line=3, amount=12, mode=x.MEASURES)
    rows = run.wait_for("Scroll       Space Bar")
    rows = x.wait_rows(run, x.table_pause_rows(table, x.LINES_PER_PAGE, ended=False))
    assert rows[12] == table.screen_line(3), rows[12]
    assert "     12.000000 " in rows[12] and rows[12].endswith(x.LEFT_ARROW), rows[12]


def printout_to_disk(run, table):
    run.type("p")
    rows = run.wait_for("(P/D/N) ?")
    assert "    Printout the table to Printer, Disk file, Neither (P/D/N) ?" in rows, rows
    run.type("d")
    x.wait_rows(run, {24: " " * 14 + "      Name the disk file:"})
    run.type(FILE_NAME)
    run.keys("Enter")
    run.wait_for(x.TABLE_BOTTOM)
    run.wait_for("Scroll       Space Bar")
    x.wait_rows(run, x.table_pause_rows(table, table.line_count(), ended=True))

    data = run.read_file(FILE_NAME)
    rows = data.split(b"\r\n")
    assert rows[-1] == b"", "every row ends with CR LF"
    assert b"\n" not in data.replace(b"\r\n", b""), "no bare line feed"
    assert b"\x0c" not in data, "no form feed in a disk file"
    assert rows[:8] == [b" ", b" ", table.title(), b" ", b"These are EQUIVALENT MEASURES:", b" ",
                        x.COLUMN_HEADING.encode(), b"-" * 78], rows[:8]
    assert rows[10].startswith(b">  3 :     12.000000 x "), rows[10]
    assert rows[-2] == b"-" * 78, rows[-2]
    expected = table.disk_copy().split(b"\r\n")
    for k, (want, got) in enumerate(zip(expected, rows), 1):
        assert got == want, f"file row {k}:\n  want {want!r}\n  got  {got!r}"
    assert len(rows) == len(expected), (len(rows), len(expected))


def back_to_list_and_leave(run):
    run.type("c")
    rows = run.wait_for(x.LIST_CAPTION)
    rows = x.wait_rows(run, {2: " " * 31 + "[  Categories  ]",
                         7: x.list_row(1, CATALOGUE.categories[0])})
    run.keys("Escape")
    rows = run.wait_for("(y/n)?")
    box = x.page_lines("exit_box")
    rows = x.wait_rows(run, {2: " " * 31 + "[  Categories  ]",
                         **{7 + k: " " * 26 + line for k, line in enumerate(box)},
                         25: ""})
    assert run.reverse_map(12)[26:52] == "R" * 26
    run.keys("y")
    rows = run.wait_for("Goodbye")
    closing = x.page_lines("closing_page")
    rows = x.wait_rows(run, {1 + k: line.rstrip() for k, line in enumerate(closing)})
    run.keys("Space")
    assert run.wait_exit() == 0
    run.assert_terminal_restored()


def test(run):
    loading(run)
    category_list(run)
    choose(run)
    table = category_table()
    first_page(run, table)
    new_table(run, table)
    printout_to_disk(run, table)
    back_to_list_and_leave(run)


if __name__ == "__main__":
    e2e.main(test, catalogue=x.standard_catalogue_bytes())
