#!/usr/bin/env python3
"""Writes the inputs of the stress-optic example: window.bdf, a plane-parallel glass window
as a NASTRAN model, and window.pch, its element stresses in one load case as a NASTRAN
punch file.

The window is 40 x 40 mm and 10 mm thick, in mm: 4 x 4 x 1 CHEXA (property 2, grids 1-50),
its entrance face z = 0 as CQUAD4 of property 1 and its exit face z = 10 as CQUAD4 of
property 3. The exit face has its own vertex system, CORD2R 10 at z = 10.

Case 1, MOUNT PRESSURE: the mount squeezes the window in its plane, an equal compression
of 10 MPa in x and in y (sxx = syy = -10 MPa, every other component 0), the same in every
element. The stresses are in MPa (N/mm^2), the stress unit of a model in mm and N.
"""
N = 4            # elements along x and along y
NZ = 1           # elements through the thickness
SIDE = 40.0      # mm
THICK = 10.0     # mm
TITLE = "MOUNT PRESSURE"
STRESS = (-10.0, -10.0, 0.0, 0.0, 0.0, 0.0)   # sxx, syy, szz, txy, tyz, tzx in MPa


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


def hexas():
    """(eid, its eight grids in CHEXA order) of every solid element."""
    out = []
    eid = 1001
    for k in range(NZ):
        for j in range(N):
            for i in range(N):
                out.append((eid, [gid(i, j, k), gid(i + 1, j, k), gid(i + 1, j + 1, k), gid(i, j + 1, k),
                                  gid(i, j, k + 1), gid(i + 1, j, k + 1), gid(i + 1, j + 1, k + 1),
                                  gid(i, j + 1, k + 1)]))
                eid += 1
    return out


def model():
    lines = ["$ Plane-parallel window 40 x 40 x 10 mm: 4 x 4 x 1 CHEXA, faces as CQUAD4, in mm",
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
    for eid, c in hexas():
        lines.append(card("CHEXA", eid, 2, *c[:6]) + "+H%d" % eid)
        lines.append(card("+H%d" % eid, *c[6:]))
    return "\n".join(lines + ["ENDDATA"]) + "\n"


def e13(v):
    return "%13.6E" % v


def point_lines(label, s):
    """The seven punch lines of one point of a CHEXA stress block: the normal and shear
    components, then principal values, direction cosines, mean pressure and von Mises
    stress, for a stress state whose principal axes are x, y and z (no shear)."""
    sx, sy, sz, txy, tyz, tzx = s
    pressure = -(sx + sy + sz) / 3.0
    mises = (((sx - sy) ** 2 + (sy - sz) ** 2 + (sz - sx) ** 2) / 2.0) ** 0.5
    values = [sx, txy, sx, 1.0, 0.0, 0.0, pressure, mises,
              sy, tyz, sy, 0.0, 1.0, 0.0, sz, tzx, sz, 0.0, 0.0, 1.0]
    rows = ["-CONT-" + " " * 17 + label.ljust(13) + "     " + e13(values[0]) + "     " + e13(values[1])]
    for r in range(6):
        a, b, c = values[2 + 3 * r: 5 + 3 * r]
        rows.append("-CONT-" + " " * 17 + e13(a) + "     " + e13(b) + "     " + e13(c))
    return rows


def punch(title, stress):
    """One element stress block: the element line of every CHEXA, then seven lines for its
    centre and for each of its eight corners."""
    lines = ["$TITLE   = " + title, "$SUBTITLE=", "$LABEL   =", "$ELEMENT STRESSES", "$REAL OUTPUT",
             "$SUBCASE ID =%12d" % 1, "$ELEMENT TYPE =%12d" % 67]
    for eid, c in hexas():
        lines.append("%10d%10s%8d%s" % (eid, "", 0, "GRID CS  8 GP"))
        lines += point_lines("CENTER", stress)
        for g in c:
            lines += point_lines(str(g), stress)
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


with open("window.bdf", "w") as f:
    f.write(model())
with open("window.pch", "w") as f:
    f.write(punch(TITLE, STRESS))
