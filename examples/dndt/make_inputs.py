#!/usr/bin/env python3
"""Writes the inputs of the thermo-optic example: slab.bdf, a plane-parallel glass window as
a NASTRAN model, and slab.pch, two temperature cases as a NASTRAN punch file.

The window is 40 x 40 mm and 10 mm thick, in mm: 8 x 8 x 2 CHEXA (property 2, grids
1-243), its entrance face z = 0 as CQUAD4 of property 1 and its exit face z = 10 as CQUAD4
of property 3. The exit face has its own vertex system, CORD2R 10 at z = 10.

Case 1, HOT CENTRE: T = 20 + 4 (1 - r^2 / (20 mm)^2) C, the same through the thickness:
4 degrees above the lens reference of 20 C on the axis, the reference on the circle
r = 20 mm (an absorbed beam heats the middle of the window).
Case 2, UNIFORM +5 C: every grid at 25 C, 5 degrees above the reference.
"""
N = 8            # elements along x and along y
NZ = 2           # elements through the thickness
SIDE = 40.0      # mm
THICK = 10.0     # mm
TREF = 20.0      # C
DTC = 4.0        # C, case 1 on the axis
RN = 20.0        # mm, case 1 at the reference temperature
DT = 5.0         # C, case 2


def field8(v):
    text = "%.4f" % v
    return (text if len(text) <= 7 else "%.3f" % v).rjust(8)


def card(*fields):
    return (str(fields[0]).ljust(8) + "".join(str(f).rjust(8) for f in fields[1:])).rstrip()


def gid(i, j, k):
    return 1 + i + (N + 1) * (j + (N + 1) * k)


def xy(i):
    return -SIDE / 2 + SIDE * i / N


GRIDS = [(gid(i, j, k), xy(i), xy(j), THICK * k / NZ)
         for k in range(NZ + 1) for j in range(N + 1) for i in range(N + 1)]


def model():
    lines = ["$ Plane-parallel window 40 x 40 x 10 mm: 8 x 8 x 2 CHEXA, faces as CQUAD4, in mm",
             card("PSHELL", 1, 1, "1.0"), card("PSHELL", 3, 1, "1.0"), card("PSOLID", 2, 1),
             card("MAT1", 1, "7.25+4", "", "0.17"),
             "$ The exit face's vertex system: origin on the axis at z = 10, z along the axis",
             card("CORD2R", 10, 0, "0.", "0.", field8(THICK), "0.", "0.", field8(THICK + 1.0)) + "+C10",
             card("+C10", "1.", "0.", field8(THICK))]
    lines += [card("GRID", g, "", field8(x), field8(y), field8(z)) for g, x, y, z in GRIDS]
    eid = 1
    for pid, k in ((1, 0), (3, NZ)):
        for j in range(N):
            for i in range(N):
                lines.append(card("CQUAD4", eid, pid, gid(i, j, k), gid(i + 1, j, k), gid(i + 1, j + 1, k),
                                  gid(i, j + 1, k)))
                eid += 1
    eid = 1001
    for k in range(NZ):
        for j in range(N):
            for i in range(N):
                c = [gid(i, j, k), gid(i + 1, j, k), gid(i + 1, j + 1, k), gid(i, j + 1, k),
                     gid(i, j, k + 1), gid(i + 1, j, k + 1), gid(i + 1, j + 1, k + 1), gid(i, j + 1, k + 1)]
                lines.append(card("CHEXA", eid, 2, *c[:6]) + "+H%d" % eid)
                lines.append(card("+H%d" % eid, *c[6:]))
                eid += 1
    return "\n".join(lines + ["ENDDATA"]) + "\n"


def hot_centre(x, y):
    return TREF + DTC * (1.0 - (x * x + y * y) / RN ** 2)


def uniform(x, y):
    return TREF + DT


def punch(cases):
    """Temperature blocks as NASTRAN punches them: TEMP cards of three grids each."""
    lines = []
    for subcase, (title, field) in enumerate(cases, start=1):
        lines += ["$TITLE   = " + title, "$SUBTITLE=", "$LABEL   =", "$TEMPERATURE", "$REAL OUTPUT",
                  "$SUBCASE ID =%12d" % subcase]
        row = []
        for g, x, y, z in GRIDS:
            row += [g, "%8.4f" % field(x, y)]
            if len(row) == 6:
                lines.append(card("TEMP", subcase, *row))
                row = []
        if row:
            lines.append(card("TEMP", subcase, *row))
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


with open("slab.bdf", "w") as f:
    f.write(model())
with open("slab.pch", "w") as f:
    f.write(punch([("HOT CENTRE", hot_centre), ("UNIFORM +5 C", uniform)]))
