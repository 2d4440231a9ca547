#!/usr/bin/env python3
"""Compares two output folders made by tools/keepoutputs.sh, file by file.

    tools/compareoutputs.py <before> <after> [<before, again>]

Files are paired by their path (the kept test folders carry no process number). Dates, clock times, elapsed seconds and the seeds drawn from the clock are
masked before the bytes are compared. A third folder, collected again from the same build as
the first, tells the files that differ from run to run whatever the build (random draws, HDF5
object times): those are counted apart and not reported as differing. Prints the counts
(paired, identical, differing, varying, only in one folder) and the paths of every file that
differs or is missing; the exit status is 1 when any does.
"""
import os
import re
import sys

MASKS = [
    re.compile(rb'\d{1,2}-[A-Z][A-Za-z]{2}-\d{2,4}'),        # 28-DEC-26, 28-Dec-2026
    re.compile(rb'\d{1,2}/\d{1,2}/\d{2,4}'),                  # 12/28/26
    re.compile(rb'\d{4}-\d{2}-\d{2}[T ]?'),                   # 2026-12-28
    re.compile(rb'\d{1,2}:\d{2}:\d{2}(\.\d+)?'),              # 00:22:57
    re.compile(rb'(?i)(time|elapsed|seconds|cpu|sec)\s*[=:]\s*[-+0-9.Ee]+'),
    re.compile(rb'(?i)seed\s*[=:]?\s*\d+'),
]


def files(root):
    found = {}
    for d, _, names in os.walk(root):
        for n in names:
            p = os.path.join(d, n)
            # Pipes and other special files the tests leave (an input that is no regular
            # file) hold no output, and opening one would wait for a writer.
            if os.path.isfile(p) and not os.path.islink(p):
                found[os.path.relpath(p, root)] = p
    return found


def masked(path, root):
    with open(path, 'rb') as f:
        data = f.read()
    data = data.replace(os.path.abspath(root).encode(), b'<root>')
    for m in MASKS:
        data = m.sub(b'#', data)
    return data


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    a, b = files(sys.argv[1]), files(sys.argv[2])
    both = sorted(set(a) & set(b))
    differ = [k for k in both if masked(a[k], sys.argv[1]) != masked(b[k], sys.argv[2])]
    varying = []
    if len(sys.argv) == 4:
        again = files(sys.argv[3])
        varying = [k for k in differ if k not in again or masked(a[k], sys.argv[1]) != masked(again[k], sys.argv[3])]
        differ = [k for k in differ if k not in varying]
    only_a = sorted(set(a) - set(b))
    only_b = sorted(set(b) - set(a))
    for k in differ:
        print('differs:', k)
    for k in only_a:
        print('only in before:', k)
    for k in only_b:
        print('only in after:', k)
    print(f'{len(both)} paired, {len(both) - len(differ) - len(varying)} identical, {len(differ)} differ, '
          f'{len(varying)} vary from run to run, {len(only_a)} only before, {len(only_b)} only after')
    return 1 if differ or only_a or only_b else 0


if __name__ == '__main__':
    sys.exit(main())
