#!/usr/bin/env python3
"""Writes the inputs of the line-of-sight example: fold.bdf, a flat fold mirror of 50 mm
radius as a NASTRAN model (145 grids in 6 rings of 24 elements, property 1, in mm), and
fold.pch, two rigid-body motions of the mirror as a NASTRAN punch file.

The mirror lies in the x-y plane of its vertex frame CORD2R 1, whose z axis (the mirror
normal) is (-1, 0, 1) / sqrt(2) in the basic frame and whose y axis is the basic y: a ray
along basic +z meets it at 45 degrees and leaves along basic +x. The grids are given and
their displacements are output in frame 1 (CP = CD = 1). CORD2R 2, the frame of the
detector, sits 200 mm down the reflected ray with its z axis along basic +x.

Case 1 tilts the mirror by 1.0E-4 rad about its y axis (the axis normal to the plane of
incidence): T3 = -1.0E-4 x, R2 = 1.0E-4. Case 2 moves it by 0.01 mm along its normal.
"""
import math

RADIUS = 50.0
RINGS, SPOKES = 6, 24
TILT = 1.0e-4
SHIFT = 0.01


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
    lines = ["$ Fold mirror: a disc of 50 mm radius at 45 degrees, 6 rings of 24 elements, in mm",
             "$ Frame 1: the mirror (origin at the basic origin, z along the mirror normal)",
             card("CORD2R", 1, 0, "0.", "0.", "0.", "-1.", "0.", "1."), card("", "1.", "0.", "1."),
             "$ Frame 2: the detector, 200 mm along the reflected ray (z along basic +x)",
             card("CORD2R", 2, 0, "200.", "0.", "0.", "201.", "0.", "0."), card("", "200.", "0.", "-1."),
             card("PSHELL", 1, 1, "2.0"), card("MAT1", 1, "7.0+4", "", "0.17")]
    lines += [card("GRID", g, 1, field8(x), field8(y), field8(0.0), 1) for g, x, y in grids]
    eid = 1
    for k in range(SPOKES):
        lines.append(card("CTRIA3", eid, 1, grid(0, 0), grid(1, k), grid(1, k + 1)))
        eid += 1
    for i in range(1, RINGS):
        for k in range(SPOKES):
            lines.append(card("CQUAD4", eid, 1, grid(i, k), grid(i + 1, k), grid(i + 1, k + 1), grid(i, k + 1)))
            eid += 1
    return "\n".join(lines + ["ENDDATA"]) + "\n"


def punch(cases, grids):
    """cases: (subcase, title, displacement(x, y) giving T1 T2 T3 R1 R2 R3) in frame 1."""
    lines = []
    for subcase, title, motion in cases:
        lines += ["$TITLE   = " + title, "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT",
                  "$SUBCASE ID =%12d" % subcase]
        for g, x, y in grids:
            t1, t2, t3, r1, r2, r3 = motion(x, y)
            lines.append("%10d       G     %13.6E     %13.6E     %13.6E" % (g, t1, t2, t3))
            lines.append("-CONT-                 %13.6E     %13.6E     %13.6E" % (r1, r2, r3))
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


grids = nodes()
with open("fold.bdf", "w") as f:
    f.write(model(grids))
with open("fold.pch", "w") as f:
    f.write(punch([(1, "TILT 1.0E-4 RAD ABOUT Y", lambda x, y: (0.0, 0.0, -TILT * x, 0.0, TILT, 0.0)),
                   (2, "SHIFT 0.01 MM ALONG THE NORMAL", lambda x, y: (0.0, 0.0, SHIFT, 0.0, 0.0, 0.0))], grids))
