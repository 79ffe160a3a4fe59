#!/usr/bin/env python3
"""Checks that the solver's includes point down its layers only.

Reads the #include "..." lines of every file under solver/ (the public headers in
solver/include/ aside: they declare what a library user sees, and each module includes the ones
it implements), and fails when

  - a file includes a header of a folder above its own in LAYERS, or of another folder on the
    same level;
  - modules include each other, directly or round a longer loop (a module is a header and its
    source: tables.h and tables.cpp; platform_posix.cpp and platform_windows.cpp belong to
    platform);
  - a line of KNOWN no longer occurs (delete it, the tangle is gone).

Usage: scripts/check-layers.py [SOLVER_DIR]   (default: the solver/ beside this script)
"""

import os
import re
import sys

# Bottom to top. A folder may include its own headers and those of the levels below it; the
# folders of one level are independent of each other. "" is solver/ itself: the public entry.
LAYERS = [
    ["platform"],
    ["cube"],
    ["cache"],
    ["tables"],
    ["twophase"],
    ["optimal"],
    ["partial", "choice"],
    [""],
]

# Arrows left as they are, as "from -> to" between modules (folder/name). Each either points up
# a layer or closes a loop; the check takes them out of the graph, and fails if any one of them
# is gone, so that this list shrinks as they are untangled.
KNOWN = {
    # The facelet cube and the cubie cube convert into each other: one pair by design.
    "cube/facecube -> cube/cubiecube",
    # symmetric_distances.h, the breadth-first fill that symmetry_tables.cpp runs, reads the
    # symmetry classes of symmetry_tables.h.
    "tables/symmetry_tables -> tables/symmetric_distances",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SYSTEM_SUFFIXES = ("_posix", "_windows")


def module_of(rel):
    folder, name = os.path.split(rel)
    stem = os.path.splitext(name)[0]
    for suffix in SYSTEM_SUFFIXES:
        if stem.endswith(suffix):
            stem = stem[: -len(suffix)]
    return f"{folder}/{stem}" if folder else stem


def folder_of(module):
    return module.rpartition("/")[0]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "solver"))
    rank = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}

    files = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        rel_dir = "" if rel_dir == "." else rel_dir
        if rel_dir.split(os.sep)[0] == "include":
            dirnames[:] = []
            continue
        for name in filenames:
            if name.endswith((".h", ".cpp")):
                files.append(os.path.join(rel_dir, name).replace(os.sep, "/"))
    files.sort()
    headers = {f for f in files if f.endswith(".h")}
    problems = []
    for f in files:
        folder = os.path.dirname(f)
        if folder not in rank:
            problems.append(f"{f}: its folder '{folder}' has no place in LAYERS")

    # A quoted include resolves as the compiler's search does: beside the file, then the solver's
    # own folder, then each folder of LAYERS (the include path of solver/CMakeLists.txt).
    search = [""] + [folder for folders in LAYERS for folder in folders if folder]

    def resolve(including, name):
        for base in [os.path.dirname(including)] + search:
            candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
            if candidate in headers:
                return candidate
        return None  # not one of the solver's own (the copied xxhash.h, say)

    edges = {}  # (from module, to module) -> the lines that make it
    for f in files:
        with open(os.path.join(root, f), encoding="utf-8") as text:
            source = text.read()
        for name in INCLUDE.findall(source):
            target = resolve(f, name)
            if target is None:
                continue
            a, b = module_of(f), module_of(target)
            if a != b:
                edges.setdefault((a, b), []).append(f'{f}: #include "{name}"')

    known = {tuple(s.strip() for s in line.split("->")) for line in KNOWN}
    for a, b in sorted(known - edges.keys()):
        problems.append(f"known exception '{a} -> {b}' no longer occurs: delete it from KNOWN")
    graph = {}
    for (a, b), lines in sorted(edges.items()):
        if (a, b) in known:
            continue
        graph.setdefault(a, set()).add(b)
        fa, fb = folder_of(a), folder_of(b)
        if fa != fb and fa in rank and fb in rank and rank[fb] >= rank[fa]:
            where = "above" if rank[fb] > rank[fa] else "beside"
            for line in lines:
                problems.append(f"{line}: '{fb or 'solver/'}' is {where} '{fa or 'solver/'}'")

    # Loops among modules: the strongly connected components of more than one module (Tarjan).
    index, low, on_stack, stack, loops = {}, {}, set(), [], []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                loops.append(sorted(component))

    modules = sorted({m for edge in edges for m in edge})
    for m in modules:
        if m not in index:
            visit(m)
    for loop in loops:
        inside = [e for e in sorted(edges) if e[0] in loop and e[1] in loop and e not in known]
        arrows = "; ".join(f"{a} -> {b}" for a, b in inside)
        problems.append(f"modules include each other: {', '.join(loop)} ({arrows})")

    for p in problems:
        print(f"check-layers: {p}", file=sys.stderr)
    if problems:
        print("check-layers: the solver's includes must point down LAYERS "
              "(scripts/check-layers.py); move the declaration to the lower module, or include "
              "the lower one", file=sys.stderr)
        return 1
    print(f"check-layers: {len(files)} files, {len(modules)} modules, {len(edges)} arrows between "
          f"modules, all down the layers but the {len(known)} known ones:")
    for a, b in sorted(known):
        print(f"  {a} -> {b}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
