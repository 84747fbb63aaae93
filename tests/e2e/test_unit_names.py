"""Units as a script names them, through the program itself: a unit taken by
a loose match gives the answer on standard output alone and one line on
standard error that says which unit it took; a symbol in the wrong case, or
a text that names units of several categories, is refused (status 2, nothing
on standard output); --to chooses the category."""

import os
import subprocess
import tempfile

import expected_table as x
import tmux_driver as e2e


def tovak(binary, cwd, *options, locale="C"):
    return subprocess.run([binary, *options], cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, timeout=e2e.DEFAULT_TIMEOUT,
                          env={**os.environ, "LC_ALL": locale})


# (words, status, standard output, standard error)
CASES = [
    # Measured before the ladder: 8000 (the megabyte), and the kilometre.
    (["--unit", "Mb", "--to", "kbit"], 0, "1000\n", "tovak: 'Mb' taken as megabit [Mbit]\n"),
    (["--unit", "kilos", "--to", "S"], 0, "1000\n", "tovak: 'kilos' taken as kilosiemens [kS]\n"),
    (["--unit", "feet", "--amount", "2", "--to", "in"], 0, "24\n",
     "tovak: 'feet' taken as foot (international) [ft]; also: foot (US survey)\n"),
    (["--unit", "kWh", "--to", "kJ"], 0, "3600\n", "tovak: 'kWh' taken as kilowatt hour [kW\\xc2\\xb7h]\n"),
    (["--unit", "in", "--amount", "12", "--to", "ft"], 0, "1\n", ""),
    # TYPOGRAPHY's millimetre, in points.
    (["--unit", "mm", "--to", "pt"], 0, "2.8346457\n", ""),
    (["--unit", "KN", "--to", "N"], 2, "",
     "tovak: 'KN' is no symbol; did you mean kN (kilonewton) or kn (knot)?\n"),
    (["--unit", "m", "--to", "kg"], 2, "",
     "tovak: no category holds 'm' together with 'kg' (tovak --find shows where a unit is)\n"),
]


def main():
    binary = e2e.program_from_args()
    with tempfile.TemporaryDirectory(prefix="tovak-units-") as cwd:
        with open(os.path.join(cwd, "ZARADUZ"), "wb") as f:
            f.write(x.standard_catalogue_bytes())
        for words, status, out, err in CASES:
            result = tovak(binary, cwd, *words, "--format", "value", "--precision", "single")
            assert result.returncode == status, (words, result.returncode, result.stderr)
            assert result.stdout.decode() == out, (words, result.stdout)
            assert result.stderr.decode() == err, (words, result.stderr)
        # The locale is taken only when there is something to say, and then
        # from the environment: in UTF-8 the note keeps its middle dot, and
        # a refusal is written in it too.
        result = tovak(binary, cwd, "--unit", "kWh", "--to", "kJ", "--format", "value",
                       locale="C.UTF-8")
        assert result.stderr.decode() == "tovak: 'kWh' taken as kilowatt hour [kW\u00b7h]\n", result.stderr
        result = tovak(binary, cwd, "--unit", "\u00b5zz", locale="C.UTF-8")
        assert result.stderr.decode().startswith("tovak: no unit is named '\u00b5zz'"), result.stderr
    print("ok")


if __name__ == "__main__":
    main()
