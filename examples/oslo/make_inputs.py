#!/usr/bin/env python3
"""Writes fold.bdf and fold.pch of this example: a flat fold mirror of 50 mm radius as a
NASTRAN model (145 grids in 6 rings of 24 elements, in mm) and one displacement case that
moves it rigidly by 0.050 mm along x and bends it by 0.25 waves of power at 0.6328E-3 mm:
    dz = 0.25 L (2 p^2 - 1),   p = r / 50 mm,  L = 0.6328E-3 mm
"""
import math

WAVE = 0.6328e-3
RADIUS = 50.0
RINGS, SPOKES = 6, 24
SHIFT = (0.050, 0.0, 0.0)  # mm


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
    lines = ["$ Fold mirror: a flat disc of 50 mm radius, 6 rings of 24 elements, in mm",
             card("PSHELL", 1, 1, "10.0"), card("MAT1", 1, "7.0+4", "", "0.17")]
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


def punch(title, grids, field):
    lines = ["$TITLE   = " + title, "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT",
             "$SUBCASE ID =%12d" % 1]
    for g, x, y in grids:
        u = field(x, y)
        lines.append("%10d       G     %13.6E     %13.6E     %13.6E" % (g, u[0], u[1], u[2]))
        lines.append("-CONT-                 %13.6E     %13.6E     %13.6E" % (0.0, 0.0, 0.0))
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


def shifted_and_defocused(x, y):
    p2 = (x * x + y * y) / RADIUS ** 2
    return SHIFT[0], SHIFT[1], SHIFT[2] + 0.25 * WAVE * (2.0 * p2 - 1.0)


grids = nodes()
with open("fold.bdf", "w") as f:
    f.write(model(grids))
with open("fold.pch", "w") as f:
    f.write(punch("DECENTER AND DEFOCUS", grids, shifted_and_defocused))
