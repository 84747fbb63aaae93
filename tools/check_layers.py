#!/usr/bin/env python3
"""Fails when a file under src/ includes a folder above its own.

The folders of src/ are layers; each may include only itself and the folders
below it. The order is read from src/README.md (the numbered list of folders),
so the rule and its description cannot drift apart. main.cpp sits on top.
"""

import os
import re
import sys

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"')
LAYER_LINE = re.compile(r"^\d+\.\s+`([a-z_]+)/`")


def layer_order():
    with open(os.path.join(SRC, "README.md"), encoding="utf-8") as readme:
        order = [m.group(1) for m in map(LAYER_LINE.match, readme) if m]
    if not order:
        sys.exit("src/README.md lists no layers")
    return order


def main():
    order = layer_order()
    rank = {name: i for i, name in enumerate(order)}
    problems = []
    for folder in sorted(os.listdir(SRC)):
        path = os.path.join(SRC, folder)
        if not os.path.isdir(path):
            continue
        if folder not in rank:
            problems.append(f"src/{folder}/ is not a layer named in src/README.md")
            continue
        for name in sorted(os.listdir(path)):
            problems += check_file(os.path.join(path, name), f"src/{folder}/{name}", rank[folder], rank)
    problems += check_file(os.path.join(SRC, "main.cpp"), "src/main.cpp", len(order), rank)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def check_file(path, shown, own_rank, rank):
    problems = []
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if target not in rank:
                problems.append(f"{shown}:{number}: includes {target}/, which is not a layer")
            elif rank[target] > own_rank:
                problems.append(f"{shown}:{number}: includes {target}/, a layer above its own")
    return problems


if __name__ == "__main__":
    sys.exit(main())
