#!/usr/bin/env python3
"""A whole `tovak --table LENGTH --format csv` process against GNU units
converting the same amount into every unit of that table that it knows, in
one process reading the pairs from standard input; measured side by side,
one run of each after the other, for every program given. Run through
bench/script_table.sh, which builds the program with the runtime linked in
and with the shared libraries.

Figures per program (median of the runs, CPU time = user + system of the
process, from wait4; minor page faults from the same rusage):

  table      tovak --table LENGTH --format csv: the whole table as CSV
  list       tovak --list: start, the catalogue loaded, the list written
  version    tovak --version: start and exit only (loader, locale, runtime)
  empty      a C++ program that returns at once, linked the same way: what
             any process of this kind costs on this machine (the runtime
             floor of a --table process)
  units      units -t reading "1 m" / "unit" for each table line it knows
  batch      tovak --batch --format csv answering "--table N" and
             "--table N --rates" for every category: every table of the
             standard catalogue in both modes in one process
  units all  units -t doing as many conversions as the batch has lines, in
             one process: the pairs of every line it knows, measures as
             "1 common" / "unit" and rates as "1/common" / "1/unit", the
             lines it does not know taking a known pair of their category

Each program runs in a directory that holds only the standard catalogue, so
it is found at once, under the caller's locale (LANG, LC_ALL).
Python 3 standard library only; Linux.
"""

import argparse
import os
import platform
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
CATEGORY = "LENGTH !!"


def all_pairs(path):
    """Every (category, unit name, common, unit) that the pairs file lists."""
    pairs = []
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        if line.startswith("#") or not line.strip():
            continue
        owner, name, _symbol, common, unit = line.split("\t")
        pairs.append((owner, name, common, unit))
    return pairs


def every_conversion(pairs, lines_of):
    """GNU units input for every line of every table in both modes."""
    by_category = {}
    for owner, name, common, unit in pairs:
        by_category.setdefault(owner, {})[name] = (common, unit)
    text, count = [], 0
    for owner, names, has_rates in lines_of:
        known = by_category.get(owner)
        if not known:
            known = {"": next(iter(next(iter(by_category.values())).values()))}
        fallback = next(iter(known.values()))
        for rates in (False, True) if has_rates else (False,):
            for name in names:
                common, unit = known.get(name, fallback)
                text.append(f"1/({common})\n1/({unit})\n" if rates else f"1 {common}\n{unit}\n")
                count += 1
    return "".join(text), count


def pairs_of(path, category):
    """The (unit name, GNU units common unit, GNU units unit) of the category."""
    pairs = []
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        if line.startswith("#") or not line.strip():
            continue
        owner, name, _symbol, common, unit = line.split("\t")
        if owner == category:
            pairs.append((name, common, unit))
    return pairs


def run(command, cwd, stdin_path=None):
    """CPU seconds, minor faults and standard output of one process."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    try:
        process = subprocess.Popen(command, cwd=cwd, stdin=stdin, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        out = process.stdout.read()
        _, status, usage = os.wait4(process.pid, 0)
    finally:
        if stdin_path:
            stdin.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command} failed")
    return usage.ru_utime + usage.ru_stime, usage.ru_minflt, out


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def check_agreement(csv_bytes, units_out, pairs):
    """How many GNU units results agree with tovak's amounts to 1e-6."""
    amounts = {}
    for row in csv_bytes.decode("utf-8").split("\r\n")[1:]:
        if row:
            fields = next(iter(__import__("csv").reader([row])))
            amounts[fields[2]] = float(fields[1])
    agreed = 0
    for (name, _, _), text in zip(pairs, units_out.decode("utf-8", "replace").splitlines()):
        try:
            value = float(text.split()[0])
        except (ValueError, IndexError):
            continue
        want = amounts.get(name)
        agreed += want is not None and abs(value - want) <= 1e-6 * abs(want)
    return agreed


def med(values, scale=1000.0):
    return statistics.median(values) * scale


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", action="append", required=True,
                        help="LABEL=TOVAK[:EMPTY] (repeatable): a built tovak and an empty program "
                             "linked the same way")
    parser.add_argument("--catalogue", default=str(HERE.parent / "data" / "ZARADUZ"))
    parser.add_argument("--pairs", default=str(HERE / "units_pairs.txt"))
    parser.add_argument("--runs", type=int, default=200)
    args = parser.parse_args()
    if shutil.which("units") is None:
        sys.exit("GNU units is missing (apt-get install units)")

    programs = []
    for spec in args.program:
        label, paths = spec.split("=", 1)
        tovak, _, empty = paths.partition(":")
        programs.append((label, str(Path(tovak).resolve()), str(Path(empty).resolve()) if empty else None))

    workdir = Path(tempfile.mkdtemp(prefix="tovak-script-bench-"))
    try:
        shutil.copy(args.catalogue, workdir / "ZARADUZ")
        pairs = pairs_of(args.pairs, CATEGORY)
        conversions = workdir / "pairs.txt"
        conversions.write_text("".join(f"1 {common}\n{unit}\n" for _, common, unit in pairs),
                               encoding="utf-8")

        keys = ("table", "list", "version", "empty", "batch")
        figures = {label: {k: [] for k in keys} for label, _, _ in programs}
        faults = {label: {k: [] for k in keys} for label, _, _ in programs}
        units_cpu, units_faults = [], []
        units_all_cpu = []
        # The batch: every category in both modes, and the same number of
        # GNU units conversions.
        listing = subprocess.run([programs[0][1], "--list", "--format", "tsv"], cwd=workdir,
                                 capture_output=True, text=True, check=True).stdout.splitlines()[1:]
        # A table of readings on a scale (TEMPERATURE READING) has no rates:
        # it is asked for in one mode only, and so are GNU units' conversions.
        requests = workdir / "requests.txt"
        request_lines, lines_of = [], []
        for row in listing:
            number, name = row.split("\t")[:2]
            table = subprocess.run([programs[0][1], "--table", number, "--format", "tsv"], cwd=workdir,
                                   capture_output=True, text=True, check=True).stdout.splitlines()[1:]
            rates = subprocess.run([programs[0][1], "--table", number, "--rates", "--format", "tsv"],
                                   cwd=workdir, capture_output=True).returncode == 0
            request_lines.append(f"--table {number}\n" + (f"--table {number} --rates\n" if rates else ""))
            lines_of.append((name, [line.split("\t")[2] for line in table], rates))
        requests.write_text("".join(request_lines), encoding="utf-8")
        every, every_count = every_conversion(all_pairs(args.pairs), lines_of)
        every_input = workdir / "every.txt"
        every_input.write_text(every, encoding="utf-8")
        table_out = units_out = b""
        for _ in range(args.runs):
            for label, tovak, empty in programs:
                commands = {"table": [tovak, "--table", "LENGTH", "--format", "csv"],
                            "list": [tovak, "--list"], "version": [tovak, "--version"]}
                if empty:
                    commands["empty"] = [empty]
                commands["batch"] = [tovak, "--batch", "--format", "csv"]
                for key, command in commands.items():
                    cpu, minflt, out = run(command, workdir, requests if key == "batch" else None)
                    figures[label][key].append(cpu)
                    faults[label][key].append(minflt)
                    if key == "table":
                        table_out = out
            cpu, minflt, units_out = run(["units", "-t"], workdir, conversions)
            units_cpu.append(cpu)
            units_faults.append(minflt)
            cpu, _, _ = run(["units", "-t"], workdir, every_input)
            units_all_cpu.append(cpu)

        lines = table_out.count(b"\r\n") - 1
        agreed = check_agreement(table_out, units_out, pairs)
        units_version = subprocess.run(["units", "--version"], capture_output=True,
                                       text=True).stdout.splitlines()[0]
        print("## Machine\n")
        print("```")
        print("\n".join(subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines()[:10]))
        print(platform.platform())
        print(units_version)
        print(f"LANG={os.environ.get('LANG', '')} LC_ALL={os.environ.get('LC_ALL', '')}")
        print("```\n")
        print(f"The table of {CATEGORY}: {lines} lines; GNU units converts 1 m into the {len(pairs)} of "
              f"them it knows ({agreed} agree with the table to 1e-6). Medians of {args.runs} runs, "
              "taken in turn.\n")
        print("CPU time, and in brackets the minor page faults, of each process:\n")
        print("| program | table (CSV) | list | version | empty program | GNU units / table |")
        print("| --- | ---: | ---: | ---: | ---: | ---: |")
        units_ms = med(units_cpu)

        def cell(label, key):
            if not figures[label][key]:
                return ""
            return f"{med(figures[label][key]):.2f} ms ({statistics.median(faults[label][key]):.0f})"

        for label, _, _ in programs:
            ratios = [u / t for u, t in zip(units_cpu, figures[label]["table"])]
            quartiles = statistics.quantiles(ratios, n=4)
            print(f"| {label} | {cell(label, 'table')} | {cell(label, 'list')} | {cell(label, 'version')} | "
                  f"{cell(label, 'empty')} | {units_ms / med(figures[label]['table']):.1f} "
                  f"(middle half of the runs {quartiles[0]:.1f}-{quartiles[2]:.1f}) |")
        print(f"| GNU units, {len(pairs)} conversions | {units_ms:.2f} ms "
              f"({statistics.median(units_faults):.0f}) | | | | target: at least 3 |")
        print(f"\nOne --table process over the empty program linked the same way (target: at most 1.5), and "
              f"every table in both modes ({every_count} lines, {sum(line.count(chr(10)) for line in request_lines)} requests) through "
              f"--batch in one process against GNU units doing {every_count} conversions in one process "
              f"(target: at least 5):\n")
        print("| program | table / empty | --batch, every table twice | GNU units / batch |")
        print("| --- | ---: | ---: | ---: |")
        units_all_ms = med(units_all_cpu)
        for label, _, empty in programs:
            floor = (f"{med(figures[label]['table']) / med(figures[label]['empty']):.2f}"
                     if empty else "")
            print(f"| {label} | {floor} | {cell(label, 'batch')} | "
                  f"{units_all_ms / med(figures[label]['batch']):.1f} |")
        print(f"| GNU units, {every_count} conversions | | {units_all_ms:.2f} ms | |")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
