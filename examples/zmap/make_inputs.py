#!/usr/bin/env python3
"""Writes the inputs of the map example: fold.bdf, a flat square fold mirror as a NASTRAN
model, and fold.pch, one displacement case as a NASTRAN punch file.

The mirror is 100 x 100 mm in mm: 10 x 10 CQUAD4 (property 1, grids 1-121) in the plane
z = 0, its optical axis along z.

Case 1, THERMAL BOW: the mirror bows into a sphere of radius 500 m (a front face a little
warmer than the back) and moves 0.002 mm along its axis:
    dz = 0.002 mm + (x^2 + y^2) / (2 x 500000 mm),
so the sag change is 0.002 mm at the centre and 0.002 + 0.005 = 0.007 mm at the corners
(x = y = 50 mm). The grids do not move sideways.
"""
N = 10            # elements along each side
SIDE = 100.0      # mm
PISTON = 0.002    # mm
RADIUS = 5.0e5    # mm


def field8(v):
    text = "%.4f" % v
    return (text if len(text) <= 7 else "%.3f" % v).rjust(8)


def card(*fields):
    return (str(fields[0]).ljust(8) + "".join(str(f).rjust(8) for f in fields[1:])).rstrip()


def gid(i, j):
    return 1 + i + (N + 1) * j


GRIDS = [(gid(i, j), -SIDE / 2 + SIDE * i / N, -SIDE / 2 + SIDE * j / N) for j in range(N + 1) for i in range(N + 1)]


def model():
    lines = ["$ Flat fold mirror 100 x 100 mm: 10 x 10 CQUAD4 at z = 0, in mm",
             card("PSHELL", 1, 1, "10.0"), card("MAT1", 1, "9.1+4", "", "0.24")]
    lines += [card("GRID", g, "", field8(x), field8(y), field8(0.0)) for g, x, y in GRIDS]
    eid = 1
    for j in range(N):
        for i in range(N):
            lines.append(card("CQUAD4", eid, 1, gid(i, j), gid(i + 1, j), gid(i + 1, j + 1), gid(i, j + 1)))
            eid += 1
    return "\n".join(lines + ["ENDDATA"]) + "\n"


def bow(x, y):
    return 0.0, 0.0, PISTON + (x * x + y * y) / (2.0 * RADIUS), 0.0, 0.0, 0.0


def punch(cases):
    lines = []
    for subcase, (title, field) in enumerate(cases, start=1):
        lines += ["$TITLE   = " + title, "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT",
                  "$SUBCASE ID =%12d" % subcase]
        for g, x, y in GRIDS:
            u = field(x, y)
            lines.append("%10d       G     %13.6E     %13.6E     %13.6E" % (g, u[0], u[1], u[2]))
            lines.append("-CONT-                 %13.6E     %13.6E     %13.6E" % (u[3], u[4], u[5]))
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


with open("fold.bdf", "w") as f:
    f.write(model())
with open("fold.pch", "w") as f:
    f.write(punch([("THERMAL BOW", bow)]))
