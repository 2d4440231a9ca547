#!/usr/bin/env python3
"""Writes the inputs of the actuator example: dm.bdf, a flat deformable mirror of 50 mm
radius as a NASTRAN model (145 grids in 6 rings of 24 elements, in mm); act.pch, the
influence functions of its seven actuators (subcases 101 to 107); and dist.pch, one
disturbance made of three of them.

Actuator 101 sits at the centre, 102 to 107 on a ring of radius 30 mm at 0, 60, ..., 300
degrees. A unit stroke of actuator j raises the mirror by a Gaussian bump of 1.0E-3 mm
height and 15 mm width about its place:
    a_j(x, y) = 1.0E-3 exp(-((x - xj)^2 + (y - yj)^2) / (2 x 15^2))
The disturbance is  d = 0.5 a_101 - 0.3 a_103 + 0.2 a_106,  so the strokes that cancel it
are -0.5, 0, +0.3, 0, 0, -0.2 and 0.
"""
import math

RADIUS = 50.0
RINGS, SPOKES = 6, 24
SIGMA = 15.0
PLACES = [(0.0, 0.0)] + [(30.0 * math.cos(math.radians(60 * k)), 30.0 * math.sin(math.radians(60 * k)))
                         for k in range(6)]
DISTURBANCE = {101: 0.5, 103: -0.3, 106: 0.2}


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
    lines = ["$ Deformable mirror: a flat disc of 50 mm radius, 6 rings of 24 elements, in mm",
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


def influence(actuator):
    ax, ay = PLACES[actuator - 101]
    return lambda x, y: 1.0e-3 * math.exp(-((x - ax) ** 2 + (y - ay) ** 2) / (2.0 * SIGMA ** 2))


def disturbance(x, y):
    return sum(s * influence(a)(x, y) for a, s in DISTURBANCE.items())


def punch(cases, grids):
    """cases: (subcase, title, dz(x, y)); the displacements are axial."""
    lines = []
    for subcase, title, dz in cases:
        lines += ["$TITLE   = " + title, "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT",
                  "$SUBCASE ID =%12d" % subcase]
        for g, x, y in grids:
            lines.append("%10d       G     %13.6E     %13.6E     %13.6E" % (g, 0.0, 0.0, dz(x, y)))
            lines.append("-CONT-                 %13.6E     %13.6E     %13.6E" % (0.0, 0.0, 0.0))
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


grids = nodes()
with open("dm.bdf", "w") as f:
    f.write(model(grids))
with open("act.pch", "w") as f:
    f.write(punch([(a, "ACTUATOR %d" % a, influence(a)) for a in range(101, 108)], grids))
with open("dist.pch", "w") as f:
    f.write(punch([(1, "0.5 A101 - 0.3 A103 + 0.2 A106", disturbance)], grids))
