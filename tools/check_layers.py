#!/usr/bin/env python3
"""Checks that every include points down the layers, and that no two modules include each other.

    tools/check_layers.py [SOURCE_DIR]

A module is a .cpp/.hpp pair. Prints each offending include with its file and line and exits 1;
prints one line and exits 0 when the tree keeps to the layers.
"""
import pathlib
import re
import sys

# Folder -> the folders its files may include besides its own.
MAY_INCLUDE = {
    "engine": set(),
    "engine/headless": {"engine"},
    "engine/sdl": {"engine", "engine/headless"},
    "engine/web": {"engine", "engine/headless"},
    "game/core": {"engine"},
    "game/trade": {"engine", "game/core"},
    "game/stations": {"engine", "game/core"},
    "game/crew": {"engine", "game/core", "game/trade", "game/stations"},
    "game/flow": {"engine", "game/core", "game/trade", "game/stations", "game/crew"},
    "game": {"engine", "game/core", "game/flow"},  # main.cpp
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:engine|game)/[^"]+)"')


def folder_of(path):
    parent = str(pathlib.PurePosixPath(path).parent)
    # Backend folders below engine count as their own layer; everything else by its folder.
    return parent if parent in MAY_INCLUDE else None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    problems = []
    uses = {}  # module -> modules it includes, for the pairs
    for file in sorted(list(root.glob("engine/**/*.[ch]pp")) + list(root.glob("game/**/*.[ch]pp"))):
        name = file.relative_to(root).as_posix()
        here = folder_of(name)
        if here is None:
            problems.append(f"{name}: in no layer the check knows")
            continue
        module = name.rsplit(".", 1)[0]
        for number, line in enumerate(file.read_text().splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            there = folder_of(target)
            if there != here and there not in MAY_INCLUDE[here]:
                problems.append(f"{name}:{number}: includes {target}, which {here}/ may not")
            other = target.rsplit(".", 1)[0]
            if other != module:
                uses.setdefault(module, {})[other] = f"{name}:{number}"
    for a, targets in uses.items():
        for b, where in targets.items():
            if a < b and a in uses.get(b, {}):
                problems.append(f"{where}: {a} and {b} include each other (also {uses[b][a]})")
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} includes against the layers")
        return 1
    print("check_layers: every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
