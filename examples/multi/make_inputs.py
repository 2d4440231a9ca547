#!/usr/bin/env python3
"""Writes the inputs of the example of a fitting run on cases that come from no FE results:
mirror.bdf, a flat mirror of 50 mm radius as a NASTRAN model (145 grids in 6 rings of 24
elements, in mm), and measured.vec, a surface map measured on that mirror, written at its
grids as a vector file of one scalar column (the sag change along z, in mm):

    dz = 0.25 L p^2 cos(2 (t - 30 deg)),   p = r / 50,  L = 0.6328E-3 mm

0.25 waves of astigmatism clocked by 30 degrees.
"""
import math

RADIUS = 50.0
RINGS, SPOKES = 6, 24
WAVE = 0.6328e-3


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


def measured(grids):
    lines = ["$ Measured surface map: 0.25 waves of astigmatism at 30 degrees, sag change in mm"]
    for g, x, y in grids:
        p2 = (x * x + y * y) / RADIUS ** 2
        t = math.atan2(y, x)
        dz = 0.25 * WAVE * p2 * math.cos(2.0 * (t - math.radians(30.0)))
        lines.append("%2d%10d   %.11E" % (1, g, dz))
    return "\n".join(lines) + "\n"


grids = nodes()
with open("mirror.bdf", "w") as f:
    f.write(model(grids))
with open("measured.vec", "w") as f:
    f.write(measured(grids))
