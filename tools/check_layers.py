#!/usr/bin/env python3
"""Checks that every include points down the layers, that no two modules include each other,
that the game keeps no state outside its parts, and that ARCHITECTURE.md names every folder.

    tools/check_layers.py [SOURCE_DIR]

A module is a .cpp/.hpp pair. State of the game lives in the parts of game/core/parts.hpp: a
variable at namespace scope in game/ that is not const, or a static one in a function or class,
is an offence (the context in game/core/runtime.cpp, the one handle, aside). Prints each offence
with its file and line and exits 1; prints one line and exits 0 when the tree keeps the rules.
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
# The one mutable the game keeps outside its parts: the engine and the parts themselves.
HANDLE = ("game/core/runtime.cpp", "context")


def code_only(text):
    """The text with comments, strings and preprocessor lines blanked, newlines kept."""
    def blank(m):
        return re.sub(r"[^\n]", " ", m.group(0))
    text = re.sub(r'//[^\n]*|/\*.*?\*/|R"\((?:.|\n)*?\)"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                  blank, text, flags=re.S)
    return re.sub(r"^[ \t]*#[^\n]*", blank, text, flags=re.M)


def without_templates(s):
    before = None
    while before != s:
        before = s
        s = re.sub(r"<[^<>;{}]*>", "", s)
    return s


def declares_mutable(statement):
    """Whether a declaration statement (no trailing ;) defines or declares a mutable variable."""
    s = " ".join(without_templates(re.sub(r"\{.*\}", "{}", statement, flags=re.S)).split())
    if re.match(r"^(using|typedef|template|static_assert|friend|namespace|return)\b", s):
        return False
    if re.match(r"^(struct|class|union|enum)\b", s):
        m = re.match(r"^(?:struct|class|union|enum)\b.*\}\s*(\w.*)$", s)
        if not m:
            return False  # a type: declared or defined
        s = "X " + m.group(1)
    head = s.split("=")[0]
    if "(" in head and not re.search(r"\(\s*[*&]", head):
        return False  # a function
    if re.search(r"\bconstexpr\b", head):
        return False
    return not re.search(r"\b(const|constinit)\b", head.rsplit("*", 1)[-1])


def statements(code):
    """(line, statement, scope) for each statement of the code: scope is "file" at namespace
    scope, "type" in a class body, "function" in a function body."""
    stack = []  # per open brace: "ns", "type", "function" or "init" (within an expression)
    stmt, start, line, heads = [], None, 1, []
    for c in code:
        if c == "\n":
            line += 1
        if c == "{":
            head = "".join(stmt).strip()
            if "init" in stack or head.count("(") > head.count(")") or "=" in head or head.endswith(","):
                stack.append("init")
                stmt.append(c)
            elif all(k == "ns" for k in stack) and re.match(r'^(inline\s+)?namespace\b|^extern\s*""$', head):
                stack.append("ns")
                stmt, start = [], None
            elif re.match(r"^(template\s*<.*>\s*)?(struct|class|union|enum)\b", head, re.S):
                stack.append("type")
                heads.append((start, head))
                stmt, start = [], None
            else:
                stack.append("function")
                stmt, start = [], None
            continue
        if c == "}":
            kind = stack.pop() if stack else "ns"
            if kind == "init":
                stmt.append(c)
            elif kind == "type":
                start, head = heads.pop()
                stmt = [head + " {}"]
            else:
                stmt, start = [], None
            continue
        if c == ";" and "init" not in stack:
            text = "".join(stmt).strip()
            if text:
                scope = "function" if "function" in stack else "type" if "type" in stack else "file"
                yield start, text, scope
            stmt, start = [], None
            continue
        if start is None and not c.isspace():
            start = line
        stmt.append(c)


def unowned_state(name, text):
    """Offences against keeping the game's state in its parts."""
    found = []
    for line, statement, scope in statements(code_only(text)):
        shown = " ".join(statement.split())[:80]
        if scope == "file" and declares_mutable(statement):
            if name == HANDLE[0] and re.search(rf"\b{HANDLE[1]}\s*$", statement):
                continue
            found.append(f"{name}:{line}: state outside the parts: {shown}")
        elif scope != "file" and re.match(r"^(inline\s+)?static\s", statement):
            if declares_mutable(re.sub(r"^(inline\s+)?static\s", "", statement)):
                found.append(f"{name}:{line}: a static outside the parts: {shown}")
    return found


def folder_of(path):
    parent = str(pathlib.PurePosixPath(path).parent)
    # Backend folders below engine count as their own layer; everything else by its folder.
    return parent if parent in MAY_INCLUDE else None


def unmapped_folders(root):
    """Every folder of engine/ and game/ with sources in it, named in ARCHITECTURE.md."""
    mapped = (root / "ARCHITECTURE.md").read_text() if (root / "ARCHITECTURE.md").exists() else ""
    folders = sorted({f.parent.relative_to(root).as_posix()
                      for f in list(root.glob("engine/**/*.[ch]pp")) + list(root.glob("game/**/*.[ch]pp"))})
    return [f"ARCHITECTURE.md: does not name {folder}/" for folder in folders
            if f"`{folder}/`" not in mapped]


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
        text = file.read_text()
        if name.startswith("game/"):
            problems += unowned_state(name, text)
        for number, line in enumerate(text.splitlines(), 1):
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
    problems += unmapped_folders(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} offences")
        return 1
    print("check_layers: every include points down the layers, the game's state is in its parts,"
          " and ARCHITECTURE.md names every folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
