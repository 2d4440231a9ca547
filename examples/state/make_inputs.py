#!/usr/bin/env python3
"""Writes the inputs of the state-space example: mirror.bdf, a flat mirror of 50 mm radius
as a NASTRAN model (145 grids in 6 rings of 24 elements, in mm), and modes.pch, three of
its mode shapes as a NASTRAN punch file of eigenvectors.

Mode 1 is a bounce along z (every grid moves by 1.0 in T3), eigenvalue omega^2 = 1.0E4
(omega = 100 rad/s); mode 2 a rocking about y (T3 = 0.02 x, R2 = -0.02), omega^2 = 4.0E4
(200 rad/s); mode 3 a rocking about x (T3 = 0.02 y, R1 = 0.02), omega^2 = 9.0E4
(300 rad/s). The engine takes mode shapes as normalised to unit generalised mass.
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


MODES = [  # eigenvalue, T3, R1, R2 of the grid at (x, y)
    (1.0e4, lambda x, y: (1.0, 0.0, 0.0)),
    (4.0e4, lambda x, y: (0.02 * x, 0.0, -0.02)),
    (9.0e4, lambda x, y: (0.02 * y, 0.02, 0.0)),
]


def modes(grids):
    lines = []
    for mode, (eigenvalue, shape) in enumerate(MODES, start=1):
        lines += ["$TITLE   = MIRROR MODES", "$SUBTITLE=", "$LABEL   =", "$EIGENVECTOR", "$REAL OUTPUT",
                  "$SUBCASE ID =%12d" % 1, "$EIGENVALUE = %14.7E  MODE = %5d" % (eigenvalue, mode)]
        for g, x, y in grids:
            t3, r1, r2 = shape(x, y)
            lines.append("%10d       G     %13.6E     %13.6E     %13.6E" % (g, 0.0, 0.0, t3))
            lines.append("-CONT-                 %13.6E     %13.6E     %13.6E" % (r1, r2, 0.0))
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


grids = nodes()
with open("mirror.bdf", "w") as f:
    f.write(model(grids))
with open("modes.pch", "w") as f:
    f.write(modes(grids))
