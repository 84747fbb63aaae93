#!/usr/bin/env python3
"""Fails when a file under src/ includes a folder above its own floor, or a
folder beside it on the same floor.

The folders of src/ are layers; each may include only itself and the floors
below it. The order is read from src/README.md (the numbered list of floors;
a floor names one folder or several side by side), so the rule and its
description cannot drift apart. main.cpp sits on top. Both include forms
count when their first part is a folder of src/: "table/x.h" and <table/x.h>
(<sys/stat.h> and <nlohmann/json.hpp> are not the project's).
"""

import os
import re
import sys

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">/]+)/[^">]+[">]')
FLOOR_LINE = re.compile(r"^\d+\.\s+(.*)$")
FOLDER = re.compile(r"`([a-z_]+)/`")


def floors():
    """The floor of each folder, from the numbered list of src/README.md."""
    rank = {}
    with open(os.path.join(SRC, "README.md"), encoding="utf-8") as readme:
        number = 0
        for line in readme:
            m = FLOOR_LINE.match(line)
            if not m:
                continue
            # The folders a floor names stand before its first colon.
            head = m.group(1).split(":", 1)[0]
            names = FOLDER.findall(head)
            if not names:
                continue
            for name in names:
                rank[name] = number
            number += 1
    if not rank:
        sys.exit("src/README.md lists no layers")
    return rank


def main():
    rank = floors()
    top = max(rank.values()) + 1
    folders = {name for name in os.listdir(SRC) if os.path.isdir(os.path.join(SRC, name))}
    problems = []
    for folder in sorted(folders):
        path = os.path.join(SRC, folder)
        if folder not in rank:
            problems.append(f"src/{folder}/ is not a layer named in src/README.md")
            continue
        for name in sorted(os.listdir(path)):
            problems += check_file(os.path.join(path, name), f"src/{folder}/{name}", folder, rank, folders)
    problems += check_file(os.path.join(SRC, "main.cpp"), "src/main.cpp", None, rank, folders, top)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def check_file(path, shown, own, rank, folders, own_rank=None):
    if own_rank is None:
        own_rank = rank[own]
    problems = []
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, target = m.groups()
            if quote == "<" and target not in folders:
                continue  # a system or library header
            if target not in rank:
                problems.append(f"{shown}:{number}: includes {target}/, which is not a layer")
            elif rank[target] > own_rank:
                problems.append(f"{shown}:{number}: includes {target}/, a layer above its own")
            elif rank[target] == own_rank and target != own:
                problems.append(f"{shown}:{number}: includes {target}/, a folder beside its own on one floor")
    return problems


if __name__ == "__main__":
    sys.exit(main())
