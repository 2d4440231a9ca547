#!/usr/bin/env python3
"""Writes the inputs of the volume heat-load example: window.bdf, a plane-parallel laser
window as a NASTRAN model, and the two flux maps of the beam that crosses it, entrance.txt
and exit.txt, as plain grid files.

The window is 40 x 40 mm and 10 mm thick, in mm: 4 x 4 x 2 CHEXA (property 2, grids
1-75), its entrance face z = 0 as CQUAD4 of property 1 and its exit face z = 10 as CQUAD4
of property 3. The exit face has its own vertex system, CORD2R 10 at z = 10.

The beam fills the window evenly. Each map covers the face with 8 x 8 pixels of 5 mm:
  entrance.txt  the irradiance arriving at the entrance face, 0.01 W/mm^2 (16 W in all);
  exit.txt      the irradiance arriving at the exit face: what the entrance face passes
                (1 - 0.01 of it) attenuated by the glass over 10 mm (Beer-Lambert,
                absorption coefficient 0.005 per mm): 0.01 x 0.99 x exp(-0.05) W/mm^2.
"""
import math

N = 4            # elements along x and along y
NZ = 2           # elements through the thickness
SIDE = 40.0      # mm
THICK = 10.0     # mm
NPIX = 8         # pixels along each side of a map
E0 = 0.01        # W/mm^2 at the entrance
S1ABS = 0.01     # absorptivity of the entrance face
VABS = 0.005     # absorption coefficient of the glass, per mm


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
    lines = ["$ Plane-parallel window 40 x 40 x 10 mm: 4 x 4 x 2 CHEXA, faces as CQUAD4, in mm",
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


def flux_map(title, value):
    """A plain grid file: xs, xe, ys, ye, z and a spare value; nx and ny; the values row
    by row, one row to a line."""
    lines = ["! " + title, "%g %g %g %g %g %g" % (-SIDE / 2, SIDE / 2, -SIDE / 2, SIDE / 2, 0.0, 0.0),
             "%d %d" % (NPIX, NPIX)]
    lines += [" ".join(["%13.6E" % value] * NPIX) for _ in range(NPIX)]
    return "\n".join(lines) + "\n"


with open("window.bdf", "w") as f:
    f.write(model())
with open("entrance.txt", "w") as f:
    f.write(flux_map("Irradiance arriving at the entrance face, W/mm^2", E0))
with open("exit.txt", "w") as f:
    f.write(flux_map("Irradiance arriving at the exit face, W/mm^2", E0 * (1.0 - S1ABS) * math.exp(-VABS * THICK)))
