#!/usr/bin/env python3
"""Writes example.pch, the two displacement cases of the fit example, from the grids of
example.bdf (the parabolic primary mirror, 150 mm aperture radius).

Case 1 is a deformation made of two Zernike terms of known amplitude, as axial (sag)
displacements: 0.25 waves of power and 0.10 waves of astigmatism at the wavelength of the
deck's SOL card (0.6328E-3 mm), normalised to 150 mm:
    dz = 0.25 L (2 p^2 - 1) + 0.10 L p^2 cos(2 t),   p = r / 150,  L = 0.6328E-3 mm
Case 2 is a rigid-body motion: a piston of 1.0E-4 mm and a tilt of 2.0E-7 rad about y.
"""
import math

WAVE = 0.6328e-3
RNORM = 150.0


def grids(path):
    out = []
    for line in open(path):
        if line.startswith("GRID"):
            out.append((int(line[8:16]), float(line[24:32]), float(line[32:40])))
    return out


def focus_and_astigmatism(x, y):
    p2 = (x * x + y * y) / RNORM ** 2
    t = math.atan2(y, x)
    return 0.0, 0.0, 0.25 * WAVE * (2.0 * p2 - 1.0) + 0.10 * WAVE * p2 * math.cos(2.0 * t)


def piston_and_tilt(x, y):
    return 0.0, 0.0, 1.0e-4 + 2.0e-7 * x


def punch(cases, nodes):
    lines = []
    for subcase, (title, field) in enumerate(cases, start=1):
        lines += ["$TITLE   = " + title, "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT",
                  "$SUBCASE ID =%12d" % subcase]
        for gid, x, y in nodes:
            dx, dy, dz = field(x, y)
            lines.append("%10d       G     %13.6E     %13.6E     %13.6E" % (gid, dx, dy, dz))
            lines.append("-CONT-                 %13.6E     %13.6E     %13.6E" % (0.0, 0.0, 0.0))
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


nodes = grids("example.bdf")
with open("example.pch", "w") as f:
    f.write(punch([("FOCUS AND ASTIGMATISM", focus_and_astigmatism), ("PISTON AND TILT", piston_and_tilt)], nodes))
