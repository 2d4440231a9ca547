#!/usr/bin/env python3
"""Writes the inputs of the surface heat-load example: mirror.bdf, a flat square fold
mirror as a NASTRAN model, and beam.txt, the flux map of a laser beam on it as a plain
grid file.

The mirror is 100 x 100 mm in mm: 10 x 10 CQUAD4 (property 1, grids 1-121) in the plane
z = 0. The map covers the mirror with 20 x 20 pixels of 5 mm. Its values are the
irradiance of a Gaussian beam of 10 W with a 1/e^2 radius of 20 mm centred on the mirror,
    E(r) = 2 P / (pi w^2) exp(-2 r^2 / w^2)   in W/mm^2,
at the pixel centres, so the map holds the beam's 10 W to 1 part in a million (its tail
beyond the mirror edge, 2.5 radii out, is that small).
"""
import math

N = 10           # elements along each side
SIDE = 100.0     # mm
NPIX = 20        # pixels along each side of the map
POWER = 10.0     # W
W = 20.0         # mm, 1/e^2 radius


def field8(v):
    text = "%.4f" % v
    return (text if len(text) <= 7 else "%.3f" % v).rjust(8)


def card(*fields):
    return (str(fields[0]).ljust(8) + "".join(str(f).rjust(8) for f in fields[1:])).rstrip()


def gid(i, j):
    return 1 + i + (N + 1) * j


def model():
    lines = ["$ Flat fold mirror 100 x 100 mm: 10 x 10 CQUAD4 at z = 0, in mm",
             card("PSHELL", 1, 1, "10.0"), card("MAT1", 1, "9.1+4", "", "0.24")]
    for j in range(N + 1):
        for i in range(N + 1):
            lines.append(card("GRID", gid(i, j), "", field8(-SIDE / 2 + SIDE * i / N),
                              field8(-SIDE / 2 + SIDE * j / N), field8(0.0)))
    eid = 1
    for j in range(N):
        for i in range(N):
            lines.append(card("CQUAD4", eid, 1, gid(i, j), gid(i + 1, j), gid(i + 1, j + 1), gid(i, j + 1)))
            eid += 1
    return "\n".join(lines + ["ENDDATA"]) + "\n"


def irradiance(x, y):
    return 2.0 * POWER / (math.pi * W * W) * math.exp(-2.0 * (x * x + y * y) / (W * W))


def flux_map():
    """The plain grid file: xs, xe, ys, ye, z and a spare value; nx and ny; then the
    values row by row (row 1 at the lowest y), six to a line."""
    lines = ["! Irradiance of a 10 W Gaussian beam, w = 20 mm, on the fold mirror, in W/mm^2",
             "%g %g %g %g %g %g" % (-SIDE / 2, SIDE / 2, -SIDE / 2, SIDE / 2, 0.0, 0.0), "%d %d" % (NPIX, NPIX)]
    d = SIDE / NPIX
    total = 0.0
    for j in range(NPIX):
        row = [irradiance(-SIDE / 2 + d * (i + 0.5), -SIDE / 2 + d * (j + 0.5)) for i in range(NPIX)]
        total += sum(row) * d * d
        for k in range(0, NPIX, 6):
            lines.append(" ".join("%13.6E" % v for v in row[k:k + 6]))
    return "\n".join(lines) + "\n", total


with open("mirror.bdf", "w") as f:
    f.write(model())
text, total = flux_map()
with open("beam.txt", "w") as f:
    f.write(text)
print("power in the map: %.6f W" % total)
