#!/usr/bin/env python3
# Checks that the folders under src/ stand on floors: every include runs from a folder to
# one below it. Reports (1) pairs of folders that include each other, (2) any folder other
# than the entry point that includes driver/, and (3) groups of folders that reach each
# other through a chain of includes. Prints each offending include with its file and line
# and exits with status 1 when there is one; prints the floors (folders in an order where
# each uses only folders before it) when there is none.
#
#   python3 tools/checkfloors.py [srcdir]

import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"/]+)/[^"]+"')


def folder_edges(srcdir):
    edges = {}
    for dirpath, _, files in os.walk(srcdir):
        for name in sorted(files):
            if not name.endswith((".hpp", ".cpp", ".h")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, srcdir)
            here = rel.split(os.sep)[0] if os.sep in rel else "."
            with open(path, encoding="utf-8", errors="replace") as f:
                for lineno, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or m.group(1) == here:
                        continue
                    if not os.path.isdir(os.path.join(srcdir, m.group(1))):
                        continue
                    edges.setdefault(here, {}).setdefault(m.group(1), []).append(
                        f"{os.path.join(srcdir, rel)}:{lineno}: {line.strip()}")
    return edges


def strong_groups(nodes, edges):
    # Tarjan's algorithm; groups of more than one folder are include cycles.
    index, low, stack, onstack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        onstack.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in onstack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                onstack.discard(w)
                group.append(w)
                if w == v:
                    break
            groups.append(sorted(group))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return groups


def main():
    srcdir = sys.argv[1] if len(sys.argv) > 1 else "src"
    edges = folder_edges(srcdir)
    nodes = set(edges) | {b for a in edges for b in edges[a]}
    faults = 0
    for a in sorted(edges):
        for b in sorted(edges[a]):
            if a < b and a in edges.get(b, {}):
                faults += 1
                print(f"{a}/ and {b}/ include each other:")
                for line in edges[a][b] + edges[b][a]:
                    print("  " + line)
    for a in sorted(edges):
        if a not in (".", "driver") and "driver" in edges[a]:
            faults += 1
            print(f"{a}/ includes driver/:")
            for line in edges[a]["driver"]:
                print("  " + line)
    for group in strong_groups(nodes, edges):
        if len(group) > 1:
            faults += 1
            print("folders that reach each other through includes: " + ", ".join(group))
    if faults:
        return 1
    # Floors from the bottom: each folder after every folder it uses.
    placed, order = set(), []
    while len(placed) < len(nodes):
        ready = sorted(v for v in nodes - placed if set(edges.get(v, {})) <= placed)
        order.append(ready)
        placed |= set(ready)
    for level, folders in enumerate(order):
        print(f"floor {level}: " + " ".join(f + "/" for f in folders))
    return 0


if __name__ == "__main__":
    sys.exit(main())
