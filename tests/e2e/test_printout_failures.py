"""Printouts that cannot be made, on a terminal. An empty disk file name
shows "ERROR. Cannot write to the file.  Press a key." and, after a key, the
same table again: its basis line back on the example unit, its amounts those
of the last new table. The printer number 25 makes the port "LPT25:", which
brings the wrong-file message and then the loading screen; the program then
loads and goes on as usual."""

import expected_table as x
import tmux_driver as e2e

CATALOGUE = x.read_catalogue(e2e.SMALL_CATALOGUE)


def wait_pause(run):
    """Waits for a pause of the table screen: its status bar and the box."""
    box_top = x.page_lines("command_box")[0]
    run.wait_until(lambda: run.row(25) == x.status_bar(x.TABLE_CAPTION) and
                   run.row(2)[x.BOX_COLUMN - 1:].startswith(box_top), "a pause of the table")
    return run.screen()


def refit(run, table):
    """N 2 5 1: kilometre reads 5."""
    run.type("n")
    run.wait_for("basis for the new table:")
    run.type("2")
    run.keys("Enter")
    run.wait_for("alone for 1.) : ?")
    run.type("5")
    run.keys("Enter")
    run.wait_for("2-to display RATES")
    run.type("1")
    table.refit(line=2, amount=5, mode=x.MEASURES)
    rows = run.wait_for("Scroll       Space Bar")
    rows = x.wait_rows(run, x.table_pause_rows(table, table.line_count(), ended=True))


def empty_disk_file_name(run, table):
    run.type("p")
    run.wait_for("(P/D/N) ?")
    run.type("d")
    run.wait_for("Name the disk file:")
    run.keys("Enter")
    rows = run.wait_for("Cannot write")
    rows = x.wait_rows(run, {23: "ERROR. Cannot write to the file.  Press a key.", 24: "",
                         25: x.status_bar("Press a key")})
    run.keys("Space")
    rows = wait_pause(run)
    table.basis_line = table.example_line()
    rows = x.wait_rows(run, x.table_pause_rows(table, table.line_count(), ended=True))
    assert rows[19].startswith(" " + x.RIGHT_ARROW + "  1 " + x.V + "   5000.000000 x metre"), rows[19]
    assert rows[20].startswith(" " + x.V + "  2 " + x.V + "      5.000000 x kilometre"), rows[20]


def printer_25(run):
    run.type("p")
    run.wait_for("(P/D/N) ?")
    run.type("p")
    x.wait_rows(run, {23: " " * 14 + "Is a printer ready (y/n)"})
    run.type("y")
    rows = run.wait_for("alone for Printer #1.")
    rows = x.wait_rows(run, {23: " " * 14 + "Enter the number of the printer to be used,",
                         24: " " * 14 + "or press <ENTER> alone for Printer #1."})
    run.type("25")
    run.keys("Enter")
    rows = run.wait_for("Wrong filename")
    rows = x.wait_rows(run, {23: " " * 14 + "ERROR!  Wrong filename, disk, drive, or file format.",
                         25: x.status_bar("Press a key")})
    run.keys("Space")
    x.wait_rows(run, {1: x.status_bar("  T o v a k !    T o v a k !    T o v a k !  "),
                      22: " " * 28 + "Data file:"})


def load_again_and_leave(run):
    run.open_list()
    run.wait_for("Here are THE 2 CATEGORIES")
    run.leave()


def test(run):
    table = x.Table(CATALOGUE.categories[0], chosen=1)
    run.open_table("1", echoed=True)
    refit(run, table)
    empty_disk_file_name(run, table)
    printer_25(run)
    load_again_and_leave(run)


if __name__ == "__main__":
    e2e.main(test, catalogue=e2e.SMALL_CATALOGUE)
