#!/usr/bin/env python3
"""Writes the inputs of the aero-optic example: the OVERFLOW solution of a column of air
that a beam crosses, as the flow solver leaves it.

grid.in   the grid: a formatted PLOT3D multi-zone file with blanking flags, one zone of
          5 x 5 x 3 points, x and y from -20 to 20 mm (j, k), z from 0 to 100 mm (l).
q.save    the solution: a binary PLOT3D Q file of Fortran sequential records (4-byte
          little-endian record lengths, 4-byte reals), five variables per point, the
          first being the density in kg/m^3.

The density has a gradient across the beam, 0.1 kg/m^3 over 20 mm in x, and falls along
the beam from 1.25 at z = 0 to 1.15 at z = 100 mm:
    rho = 1.2 + 0.1 x / 20 mm + 0.05 (1 - 2 z / 100 mm)
so every path along z meets a mean density of 1.2 + 0.005 x (x in mm).
"""
import struct

JD, KD, LD = 5, 5, 3
HALF = 20.0       # mm
LENGTH = 100.0    # mm
RHO0 = 1.2        # kg/m^3


def coords():
    """x, y, z of every point, j fastest, then k, then l."""
    pts = []
    for l in range(LD):
        for k in range(KD):
            for j in range(JD):
                pts.append((-HALF + 2 * HALF * j / (JD - 1), -HALF + 2 * HALF * k / (KD - 1), LENGTH * l / (LD - 1)))
    return pts


def density(x, y, z):
    return RHO0 + 0.1 * x / HALF + 0.05 * (1.0 - 2.0 * z / LENGTH)


def grid(pts):
    """The zone count, the zone's sizes, then x, y and z of every point and the blanking
    flags (1: a point of the flow), four values to a line."""
    lines = ["%5d" % 1, "%6d%6d%6d" % (JD, KD, LD)]
    values = ["%16.8E" % p[c] for c in range(3) for p in pts] + ["%3d" % 1 for _ in pts]
    for i in range(0, len(values), 4):
        lines.append(" ".join(values[i:i + 4]))
    return "\n".join(lines) + "\n"


def record(data):
    return struct.pack("<i", len(data)) + data + struct.pack("<i", len(data))


def solution(pts):
    """Record 1 the zone count; record 2 the sizes with the number of variables (5) and of
    species (0); per zone the flow conditions and the Q array, variable after variable."""
    out = record(struct.pack("<i", 1))
    out += record(struct.pack("<5i", JD, KD, LD, 5, 0))
    out += record(struct.pack("<4f", 0.3, 0.0, 1.0e6, 0.0))   # Mach, angle of attack, Reynolds number, time
    q = [density(*p) for p in pts]                             # variable 1, the density
    q += [density(*p) * 100.0 for p in pts]                    # x momentum
    q += [0.0 for p in pts] + [0.0 for p in pts]               # y and z momentum
    q += [2.5e5 for p in pts]                                  # energy
    out += record(struct.pack("<%df" % len(q), *q))
    return out


PTS = coords()
with open("grid.in", "w") as f:
    f.write(grid(PTS))
with open("q.save", "wb") as f:
    f.write(solution(PTS))
