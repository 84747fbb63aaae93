#!/usr/bin/env python3
"""Whole-process figures of tovak on a pseudo-terminal, and the comparison
with GNU units. Run through bench/process.sh, which builds the program and
the floor program.

Figures (each run starts the program afresh, in a directory that holds only
the standard catalogue):

  start       time from the start of the process to the last byte of the
              loading screen's first frame (the program then waits for a key),
              and the CPU time used by then, beside that of less showing a
              short file on the same pseudo-terminal (a full-screen C
              program's start on the same terminal library)
  idle        CPU time and wake-ups while the program waits 10 s for a key
  no-change   bytes sent to the terminal for a key that changes nothing (F2
              while the data file name is typed: the line entry ignores it)
  session     a scripted session that shows every table of the standard
              catalogue to its end (Space at every pause, C at the end of the
              table), then leaves: its CPU time and peak resident memory, and
              the bytes sent for each Space that scrolls 13 lines
  units       GNU units converting, in one process, one common unit of each
              table into each unit of the table that it knows, as the session's
              tables show them: its CPU time per conversion against the
              session's per table line
  floor       (with --floor) the floor program bench/key_floor.c typed the
              session's keys one at a time: it only waits for each key,
              reads it and writes the bytes tovak sent for it, so its CPU
              time is what the terminal input and output alone cost. Both
              are whole processes, start and end included, as a user's
              session is; the floor is a C program that maps its replay, so
              that its own start adds as little as a program's can
  linked      (with --linked-floor) the same floor built to load the shared
              libraries tovak loads: what of the difference is the C++
              runtime's loading, which no code of the program reaches

Python 3 standard library only; Linux.
"""

import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import catalogue_lines  # noqa: E402
from tovak_pty import Tovak  # noqa: E402

BORDER_BOTTOM = "╚".encode()
OVERFLOW_MESSAGE = b"OVERFLOW error"
LINES_PER_PAGE = 13


@dataclass
class Session:
    """What one scripted session of every table gave."""
    rusage: object
    peak_kib: int
    scrolls: list  # bytes sent for each Space that scrolled 13 lines
    lines: int  # table lines of the tables shown
    overflowed: list  # tables that ended in the overflow message
    missing: list  # tables whose end was not seen
    keys: list  # every key typed, in order
    frames: list  # the bytes sent before the first key, then for each key
    phases: tuple  # CPU seconds to the first frame, for the keys, for the last key and the end


def run_dir(catalogue):
    """A fresh directory holding only the standard catalogue."""
    path = Path(tempfile.mkdtemp(prefix="tovak_process_"))
    shutil.copyfile(catalogue, path / "ZARADUZ")
    return path


def measure_start(program, workdir, runs):
    """Milliseconds from start to the first complete frame, and CPU
    milliseconds used by then, one of each per run."""
    times, cpu = [], []
    for _ in range(runs):
        tovak = Tovak(program, workdir)
        try:
            times.append(tovak.wait_idle() / 1e6)
            cpu.append(tovak.cpu_ns() / 1e6)
        finally:
            tovak.kill()
    return times, cpu


def measure_less_start(less, workdir, runs):
    """CPU milliseconds of less showing a short file, from its start until it
    waits for a key, one per run."""
    short = workdir / "short.txt"
    short.write_text("".join(f"line {n}\n" for n in range(1, 11)))
    cpu = []
    for _ in range(runs):
        viewer = Tovak(less, workdir, args=[str(short)])
        try:
            viewer.wait_idle()
            cpu.append(viewer.cpu_ns() / 1e6)
        finally:
            viewer.kill()
    return cpu


def measure_idle_and_no_change(program, workdir, seconds):
    """CPU ns and context switches over `seconds` of waiting; bytes of F2 in
    the line entry."""
    tovak = Tovak(program, workdir)
    try:
        tovak.wait_idle()
        cpu0, switches0 = tovak.cpu_ns(), tovak.context_switches()
        time.sleep(seconds)
        cpu1, switches1 = tovak.cpu_ns(), tovak.context_switches()
        tovak.key("Z")  # the first key of the file name
        no_change = tovak.key("F2")
        for key in "ARADUZ":
            tovak.key(key)
        tovak.key("ENTER")  # loads ZARADUZ
        loaded = tovak.output.count(b"Loading") > 0
        tovak.end(["ESC", "Y", "ENTER"])
    finally:
        tovak.kill()
    woken = {k: switches1[k] - switches0[k] for k in switches0}
    return cpu1 - cpu0, woken, no_change, loaded


def category_keys(number):
    """The keys that choose category `number` in the chooser."""
    return [str(number), "ENTER"] if number < 10 else [str(number // 10), str(number % 10)]


def run_session(program, workdir, categories):
    """Shows every table to its end; returns rusage, peak resident memory in
    KiB, scroll byte counts, lines shown, the tables that ended in the error
    trap's overflow message and those whose end was not seen, and the keys
    typed with the bytes sent for each (the first frame first)."""
    tovak = Tovak(program, workdir)
    scrolls, overflowed, missing, lines = [], [], [], 0
    keys, frames = [], []

    def key(name):
        keys.append(name)
        frames.append(tovak.key(name))
        return frames[-1]

    try:
        tovak.wait_idle()
        started = tovak.cpu_ns() / 1e9
        frames.append(bytes(tovak.output))
        key("ENTER")  # standard catalogue
        key("ENTER")  # past "Press ENTER when ready"
        for category in categories:
            count = len(category.shown)
            lines += count
            mark = len(tovak.output)
            for name in category_keys(category.number):
                key(name)
            for page in range(1, catalogue_lines.pages_to_end(count) + 1):
                out = key("SPACE")
                if LINES_PER_PAGE * (page + 1) <= count:
                    scrolls.append(len(out))
            shown = tovak.output[mark:]
            if OVERFLOW_MESSAGE in shown:
                overflowed.append(category.number)
            elif BORDER_BOTTOM not in shown:
                missing.append(category.number)
            key("C")  # at the table's end, or at the error trap's "Press a key"
        key("ESC")
        key("Y")
        peak = tovak.peak_memory_kib()  # on the closing page, before the last key
        mark = len(tovak.output)
        keys.append("ENTER")
        before_end = tovak.cpu_ns() / 1e9
        rusage = tovak.end(["ENTER"])
        frames.append(bytes(tovak.output[mark:]))
    finally:
        tovak.kill()
    phases = (started, before_end - started, rusage.ru_utime + rusage.ru_stime - before_end)
    return Session(rusage, peak, scrolls, lines, overflowed, missing, keys, frames, phases)


def run_floor(floor_program, workdir, session):
    """CPU seconds of the floor program (bench/key_floor.c) typed the
    session's keys one at a time, writing tovak's bytes for each, and the
    same three phases as the session's."""
    replay = workdir / "replay.bin"
    with open(replay, "wb") as file:
        for frame in session.frames:
            file.write(len(frame).to_bytes(8, "little"))
            file.write(frame)
    floor = Tovak(floor_program, workdir, args=[str(replay)])
    try:
        floor.wait_idle()
        started = floor.cpu_ns() / 1e9
        for name in session.keys[:-1]:
            floor.key(name)
        before_end = floor.cpu_ns() / 1e9
        rusage = floor.end(session.keys[-1:])
    finally:
        floor.kill()
    if bytes(floor.output) != b"".join(session.frames):
        raise RuntimeError("the floor program did not send the session's bytes")
    total = rusage.ru_utime + rusage.ru_stime
    return total, (started, before_end - started, total - before_end)


def read_pairs(path):
    """(category, unit name, symbol) -> (common expression, unit expression)."""
    pairs = {}
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        if line.startswith("#") or not line.strip():
            continue
        category, name, symbol, common, unit = line.split("\t")
        pairs[(category, name, symbol)] = (common, unit)
    return pairs


def write_conversions(categories, pairs, path):
    """The have/want lines for GNU units, one pair per table line it knows;
    returns the expected amounts (1 / value) in the same order."""
    have_want, expected = [], []
    for category in categories:
        owner = next(c for c in categories if c.example == category.example)
        for unit in category.shown:
            pair = pairs.get((owner.name, unit.name, unit.symbol))
            if pair is None:
                continue
            have_want += ["1 " + pair[0], pair[1]]
            expected.append(1.0 / unit.value)
    Path(path).write_text("\n".join(have_want) + "\n", encoding="utf-8")
    return expected


def units_cpu(conversions):
    """CPU seconds and output lines of GNU units over the conversions file."""
    stdin = open(conversions, "rb")
    process = subprocess.Popen(["units", "-t"], stdin=stdin,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = process.stdout.read()
    _, status, rusage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    stdin.close()
    return rusage.ru_utime + rusage.ru_stime, out.decode("utf-8", "replace").splitlines()


def agreements(outputs, expected):
    """How many outputs are numbers within one part in a million of expected."""
    agreed = 0
    for text, want in zip(outputs, expected):
        try:
            agreed += abs(float(text.split()[0]) - want) <= 1e-6 * abs(want)
        except (ValueError, IndexError):
            pass
    return agreed


def machine():
    """The machine's description: lscpu's first lines and the system."""
    lines = subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines()[:10]
    units = subprocess.run(["units", "--version"], capture_output=True, text=True).stdout
    return lines, platform.platform(), units.splitlines()[0] if units else "GNU units missing"


def fmt_ms(values):
    return f"median {statistics.median(values):.2f} ms (min {min(values):.2f}, max {max(values):.2f})"


def main():
    parser = argparse.ArgumentParser(description="whole-process figures of tovak")
    parser.add_argument("--tovak", required=True, help="the program")
    parser.add_argument("--floor", help="the floor program (bench/key_floor.c), built")
    parser.add_argument("--linked-floor",
                        help="the same floor built to load the shared libraries tovak loads")
    parser.add_argument("--catalogue", default=str(HERE.parent / "data" / "ZARADUZ"))
    parser.add_argument("--pairs", default=str(HERE / "units_pairs.txt"))
    parser.add_argument("--start-runs", type=int, default=21)
    parser.add_argument("--sessions", type=int, default=3)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--less", default=shutil.which("less"), help="less, for the start's comparison")
    args = parser.parse_args()
    program = str(Path(args.tovak).resolve())
    workdir = run_dir(args.catalogue)
    categories = catalogue_lines.read_catalogue(workdir / "ZARADUZ")
    failures = []
    try:
        lscpu, system, units_version = machine()
        print("## Machine\n")
        print("```")
        print("\n".join(lscpu))
        print(system)
        print(units_version)
        print("terminal: pseudo-terminal 25 x 80, TERM=xterm-256color, LANG=C.UTF-8")
        print("```\n")

        start, start_cpu = measure_start(program, workdir, args.start_runs)
        less_cpu = measure_less_start(args.less, workdir, args.start_runs) if args.less else []
        idle_ns, woken, no_change, loaded = measure_idle_and_no_change(
            program, workdir, args.idle_seconds)
        if not loaded:
            failures.append("the file name typed as Z, F2, ARADUZ did not load the catalogue")

        # Each session is followed at once by the floor program's replay of
        # it, so that the two of a pair run under the same load of the machine.
        sessions, floor_cpu, floor_phases, linked_cpu = [], [], [], []
        for _ in range(args.sessions):
            sessions.append(run_session(program, workdir, categories))
            if args.floor:
                total, phases = run_floor(str(Path(args.floor).resolve()), workdir, sessions[-1])
                floor_cpu.append(total)
                floor_phases.append(phases)
            if args.floor and args.linked_floor:
                total, _ = run_floor(str(Path(args.linked_floor).resolve()), workdir, sessions[-1])
                linked_cpu.append(total)
        cpu = [s.rusage.ru_utime + s.rusage.ru_stime for s in sessions]
        rss_kib = [s.peak_kib for s in sessions]
        scrolls = sessions[0].scrolls
        lines = sessions[0].lines
        for s in sessions:
            if s.missing:
                failures.append(f"tables not seen to their end: {s.missing}")


        pairs = read_pairs(args.pairs)
        conversions = workdir / "conversions.txt"
        expected = write_conversions(categories, pairs, conversions)
        runs = [units_cpu(conversions) for _ in range(args.sessions)]
        units_times = [r[0] for r in runs]
        outputs = runs[0][1]
        agreed = agreements(outputs, expected)
        (workdir / "empty.txt").write_text("")
        startup = statistics.median(units_cpu(workdir / "empty.txt")[0] for _ in range(args.sessions))

        tovak_per_line = statistics.median(cpu) / lines
        units_per_line = statistics.median(units_times) / len(expected)
        print("## Whole process\n")
        print("| figure | value | target |")
        print("| --- | --- | --- |")
        print(f"| start to first complete frame ({args.start_runs} runs) | {fmt_ms(start)} | under 5 ms |")
        print(f"| CPU time used by then | {fmt_ms(start_cpu)} | |")
        if less_cpu:
            print(f"| CPU time of less showing a short file, to its wait for a key | {fmt_ms(less_cpu)} | |")
            print(f"| tovak's CPU time to the first frame over less's (medians) | "
                  f"{statistics.median(start_cpu) / statistics.median(less_cpu):.2f} | at most 2 |")
        print(f"| peak resident memory (VmHWM), session of every table ({args.sessions} runs) | "
              f"{max(rss_kib) / 1024:.2f} MiB (max; median {statistics.median(rss_kib) / 1024:.2f}) "
              f"| under 8 MiB |")
        print(f"| CPU time while waiting {args.idle_seconds:g} s for a key | {idle_ns} ns, "
              f"{woken.get('voluntary_ctxt_switches', 0)} wake-ups | 0 |")
        print(f"| bytes to the terminal, one Space that scrolls 13 lines ({len(scrolls)} such "
              f"Spaces) | median {statistics.median(scrolls):.0f} B, max {max(scrolls)} B "
              f"| under 4 KiB |")
        print(f"| bytes to the terminal, one key that changes nothing (F2 in the line entry) "
              f"| {len(no_change)} B | |")
        print()
        print("## Against GNU units\n")
        print("| | tovak session | GNU units, one process |")
        print("| --- | --- | --- |")
        print(f"| work | {len(categories)} tables, {lines} table lines shown | "
              f"{len(expected)} conversions ({len(expected)} of the {lines} lines paired; "
              f"{agreed} agree with the table to 1e-6) |")
        print(f"| CPU time (median of {args.sessions}) | {statistics.median(cpu) * 1000:.1f} ms | "
              f"{statistics.median(units_times) * 1000:.1f} ms (of which start-up "
              f"{startup * 1000:.1f} ms) |")
        print(f"| CPU time per table line | {tovak_per_line * 1e6:.1f} µs | "
              f"{units_per_line * 1e6:.1f} µs |")
        if floor_cpu:
            floor_per_line = statistics.median(floor_cpu) / lines
            print(f"| floor: a program that only waits for each key, reads it and writes "
                  f"tovak's bytes for it (bench/key_floor.c), CPU time | "
                  f"{statistics.median(floor_cpu) * 1000:.1f} ms, {floor_per_line * 1e6:.1f} µs "
                  f"per table line | |")
        print(f"\nRatio per table line: GNU units uses {units_per_line / tovak_per_line:.1f} "
              f"times the CPU time of tovak (target: at least 5).")
        if floor_cpu:
            ratios = sorted(c / f for c, f in zip(cpu, floor_cpu))
            print(f"tovak's CPU time over the floor program's, session by session: median "
                  f"{statistics.median(ratios):.2f} (from {ratios[0]:.2f} to {ratios[-1]:.2f}; "
                  f"target: at most 1.5).")
            print(f"The floor program, which does only the terminal input and output of the "
                  f"session, gets a ratio of {units_per_line / floor_per_line:.1f}; tovak's own "
                  f"work is the remaining {(statistics.median(cpu) - statistics.median(floor_cpu)) * 1000:.1f} ms.")
            if linked_cpu:
                linked = sorted(c / f for c, f in zip(cpu, linked_cpu))
                print(f"Against the same floor loading the shared libraries tovak loads (C++ runtime "
                      f"and tinfo; CPU time {statistics.median(linked_cpu) * 1000:.1f} ms): median "
                      f"{statistics.median(linked):.2f} (from {linked[0]:.2f} to {linked[-1]:.2f}).")
            print("\nWhere the CPU time of a session goes (medians, ms):\n")
            print(f"| phase | tovak | floor | difference |")
            print("| --- | ---: | ---: | ---: |")
            names = ["start to the first frame", f"the keys ({len(sessions[0].keys) - 1})",
                     "the last key and the end"]
            for index, name in enumerate(names):
                mine = statistics.median(s.phases[index] for s in sessions) * 1000
                theirs = statistics.median(p[index] for p in floor_phases) * 1000
                print(f"| {name} | {mine:.2f} | {theirs:.2f} | {mine - theirs:+.2f} |")
        if sessions[0].overflowed:
            names = ", ".join(f"{n} ({categories[n - 1].name})" for n in sessions[0].overflowed)
            print(f"\nTables that end in the error trap's overflow message instead of their "
                  f"bottom border: {names}.")
        if failures:
            print("\nFAILED:\n" + "\n".join(failures))
            return 1
        return 0
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
