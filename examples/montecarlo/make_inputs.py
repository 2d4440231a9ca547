#!/usr/bin/env python3
"""Writes the inputs of the Monte Carlo example: mirror.bdf, a flat mirror of 50 mm radius
as a NASTRAN model (145 grids in 6 rings of 24 elements, in mm), and mirror.pch, three
axial displacement cases at the wavelength L = 0.6328E-3 mm, p = r / 50 mm:
    subcase 1, NOMINAL POWER:  dz = 0.25 L (2 p^2 - 1)           0.25 waves of power
    subcase 2, ASTIGMATISM:    dz = 0.10 L p^2 cos(2 t)          0.10 waves of astigmatism
    subcase 3, COMA:           dz = 0.10 L (3 p^2 - 2) p cos(t)  0.10 waves of coma
"""
import math

WAVE = 0.6328e-3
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
    lines = ["$ Flat mirror of 50 mm radius, 6 rings of 24 elements, in mm",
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


def polar(x, y):
    return math.hypot(x, y) / RADIUS, math.atan2(y, x)


def power(x, y):
    p, t = polar(x, y)
    return 0.25 * WAVE * (2.0 * p * p - 1.0)


def astigmatism(x, y):
    p, t = polar(x, y)
    return 0.10 * WAVE * p * p * math.cos(2.0 * t)


def coma(x, y):
    p, t = polar(x, y)
    return 0.10 * WAVE * (3.0 * p * p - 2.0) * p * math.cos(t)


def punch(cases, grids):
    lines = []
    for subcase, title, dz in cases:
        lines += ["$TITLE   = " + title, "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT",
                  "$SUBCASE ID =%12d" % subcase]
        for g, x, y in grids:
            lines.append("%10d       G     %13.6E     %13.6E     %13.6E" % (g, 0.0, 0.0, dz(x, y)))
            lines.append("-CONT-                 %13.6E     %13.6E     %13.6E" % (0.0, 0.0, 0.0))
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


grids = nodes()
with open("mirror.bdf", "w") as f:
    f.write(model(grids))
with open("mirror.pch", "w") as f:
    f.write(punch([(1, "NOMINAL POWER", power), (2, "ASTIGMATISM", astigmatism), (3, "COMA", coma)], grids))
