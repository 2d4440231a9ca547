#!/usr/bin/env python3
"""Writes the inputs of the slumping example: sheet.bdf, a flat sheet of 50 mm radius as a
NASTRAN model (145 grids at z = 0 in 6 rings of 24 elements, property 1, in mm), whose
grids the run slumps onto a sphere of radius 1000 mm; and, for the second run, which reads
the slumped model back, slumped.bdf (the slumped grids of slump_slmp.bdf by INCLUDE, with
the elements of the flat model) and noload.pch (a case of no displacement at any grid).
"""
import math

RADIUS = 50.0
RINGS, SPOKES = 6, 24


def field8(v):
    return ("%.4f" % v).rjust(8)


def card(*fields):
    return (str(fields[0]).ljust(8) + "".join(str(f).rjust(8) for f in fields[1:])).rstrip()


def nodes():
    """The centre grid 1, and grid 100 i + k + 1 of ring i at the angle 360 k / 24 degrees."""
    out = [(1, 0.0, 0.0)]
    for i in range(1, RINGS + 1):
        for k in range(SPOKES):
            r, t = RADIUS * i / RINGS, 2.0 * math.pi * k / SPOKES
            out.append((100 * i + k + 1, round(r * math.cos(t), 4), round(r * math.sin(t), 4)))
    return out


def model(grids):
    grid = lambda i, k: 1 if i == 0 else 100 * i + k % SPOKES + 1
    lines = ["$ Flat sheet: a disc of 50 mm radius, 6 rings of 24 elements, in mm",
             card("PSHELL", 1, 1, "2.0"), card("MAT1", 1, "7.0+4", "", "0.17")]
    lines += [card("GRID", g, "", field8(x), field8(y), field8(0.0)) for g, x, y in grids]
    eid = 1
    for k in range(SPOKES):
        lines.append(card("CTRIA3", eid, 1, grid(0, 0), grid(1, k), grid(1, k + 1)))
        eid += 1
    for i in range(1, RINGS):
        for k in range(SPOKES):
            lines.append(card("CQUAD4", eid, 1, grid(i, k), grid(i + 1, k), grid(i + 1, k + 1), grid(i, k + 1)))
            eid += 1
    return "\n".join(lines + ["ENDDATA"]) + "\n"


def slumped(flat):
    """The slumped model: the grids written by the slumping run, the rest of the flat model."""
    lines = ["$ The slumped sheet: the grids of the slumping run, the elements of the flat model",
             "INCLUDE 'slump_slmp.bdf'"]
    lines += [l for l in flat.splitlines() if not l.startswith(("$", "GRID"))]
    return "\n".join(lines) + "\n"


def noload(grids):
    lines = ["$TITLE   = NO LOAD", "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT",
             "$SUBCASE ID =%12d" % 1]
    for g, x, y in grids:
        lines.append("%10d       G     %13.6E     %13.6E     %13.6E" % (g, 0.0, 0.0, 0.0))
        lines.append("-CONT-                 %13.6E     %13.6E     %13.6E" % (0.0, 0.0, 0.0))
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


grids = nodes()
flat = model(grids)
with open("sheet.bdf", "w") as f:
    f.write(flat)
with open("slumped.bdf", "w") as f:
    f.write(slumped(flat))
with open("noload.pch", "w") as f:
    f.write(noload(grids))
