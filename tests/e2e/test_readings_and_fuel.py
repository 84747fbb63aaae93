"""Temperature readings and fuel use on a terminal, over the standard
catalogue: the table of readings first shows 0 °C; N on the °F line with
-40 refuses rates (2) with its word and shows -40 on every scale; the table
of fuel use refitted to 30 mpg shows both kinds of line, and its table of
rates shows "no rate" on the reciprocal lines. Every screen is compared with
what expected_table.py works out from the catalogue, exactly, with
fractions."""

import expected_table as x
import tmux_driver as e2e

CATALOGUE = x.read_catalogue(x.standard_catalogue_bytes())
ZONE = " " * 14


def number_of(name):
    return next(p for p, c in enumerate(CATALOGUE.categories, 1) if c.name == name)


READINGS = number_of(b"TEMPERATURE READING (THERMOMETER)")
FUEL = number_of(b"FUEL (CONSUMPTION, ECONOMY, MILEAGE)")


def line_of(category, symbol):
    return next(n for n, (_, s, _) in enumerate(category.units, 1) if s == symbol)


def to_list(run):
    run.wait_for("Data file:")
    run.keys("Enter")
    run.wait_for("Press ENTER when ready")
    run.keys("Space")
    run.wait_for(x.LIST_CAPTION)


def choose(run, number):
    run.type(str(number))
    if number < 10:
        run.keys("Enter")


def shown(run, table, last_line, ended):
    run.wait_for("Scroll       Space Bar")
    return x.wait_rows(run, x.table_pause_rows(table, last_line, ended=ended))


def new_table(run, line, amount, choices):
    run.type("n")
    run.wait_for("basis for the new table:")
    run.type(str(line))
    run.keys("Enter")
    run.wait_for("(or just press ENTER alone for 1.) : ?")
    run.type(amount)
    run.keys("Enter")
    for choice in choices:
        run.wait_for("2-to display RATES")
        run.type(choice)


def readings(run):
    choose(run, READINGS)
    category = CATALOGUE.categories[READINGS - 1]
    table = x.Table(category, chosen=READINGS)
    lines = table.line_count()
    rows = shown(run, table, lines, ended=True)
    assert table.screen_line(table.basis_line) in rows, rows
    assert "      0.000000 x degree Celsius" in table.screen_line(table.basis_line)
    fahrenheit = line_of(category, "°F".encode("cp437"))
    new_table(run, fahrenheit, "-40", ["2"])
    rows = run.wait_for("have no meaning")
    assert ZONE + "Enter a READING (absolute zero or warmer) for that unit" in rows, rows
    assert ZONE + "RATES of readings on a scale have no meaning: press 1." in rows, rows
    run.type("1")
    table.refit(line=fahrenheit, amount=-40, mode=x.MEASURES)
    rows = shown(run, table, lines, ended=True)
    celsius = line_of(category, "°C".encode("cp437"))
    assert "    -40.000000 x degree Celsius" in table.screen_line(celsius)
    run.type("c")
    run.wait_for(x.LIST_CAPTION)


def fuel(run):
    choose(run, FUEL)
    category = CATALOGUE.categories[FUEL - 1]
    table = x.Table(category, chosen=FUEL)
    shown(run, table, x.LINES_PER_PAGE, ended=False)
    mpg = line_of(category, b"mpg (US)")
    new_table(run, mpg, "30", ["1"])
    table.refit(line=mpg, amount=30, mode=x.MEASURES)
    rows = shown(run, table, x.LINES_PER_PAGE, ended=False)
    assert "      7.840486 x litre per 100 kilometres" in table.screen_line(1), table.screen_line(1)
    new_table(run, 1, "8", ["2"])
    table.refit(line=1, amount=8, mode=x.RATES)
    rows = shown(run, table, x.LINES_PER_PAGE, ended=False)
    assert x.NO_RATE + "per kilometre per litre" in table.screen_line(line_of(category, b"km/L"))


def leave(run):
    run.keys("Escape")
    run.wait_for("(y/n)?")
    run.keys("y")
    run.wait_for("Goodbye")
    run.keys("Space")
    assert run.wait_exit() == 0


def test(run):
    to_list(run)
    readings(run)
    fuel(run)
    leave(run)


if __name__ == "__main__":
    e2e.main(test, catalogue=x.standard_catalogue_bytes())
