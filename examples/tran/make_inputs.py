#!/usr/bin/env python3
"""Writes the inputs of the one-mode dynamics examples (harm, rand and tran have the same):
mirror.bdf, a flat mirror of 50 mm radius as a NASTRAN model (145 grids in 6 rings of 24
elements, in mm), and modes.pch, its one mode shape as a NASTRAN punch file of
eigenvectors.

The mode is a rigid bounce of the whole mirror along z: every grid moves by 1.0 in T3. The
engine takes mode shapes as normalised to unit generalised mass, so the mode is that of a
mirror of unit mass on a spring. Its eigenvalue is omega^2 = 1.0E4 (rad/s)^2: omega = 100
rad/s, f = 100 / (2 pi) = 15.9155 Hz.
"""
import math

RADIUS = 50.0
RINGS, SPOKES = 6, 24
EIGENVALUE = 1.0e4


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
    lines = ["$ Flat mirror: a disc of 50 mm radius, 6 rings of 24 elements, in mm",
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


def modes(grids):
    lines = ["$TITLE   = BOUNCE MODE", "$SUBTITLE=", "$LABEL   =", "$EIGENVECTOR", "$REAL OUTPUT",
             "$SUBCASE ID =%12d" % 1, "$EIGENVALUE = %14.7E  MODE = %5d" % (EIGENVALUE, 1)]
    for g, x, y in grids:
        lines.append("%10d       G     %13.6E     %13.6E     %13.6E" % (g, 0.0, 0.0, 1.0))
        lines.append("-CONT-                 %13.6E     %13.6E     %13.6E" % (0.0, 0.0, 0.0))
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


grids = nodes()
with open("mirror.bdf", "w") as f:
    f.write(model(grids))
with open("modes.pch", "w") as f:
    f.write(modes(grids))
