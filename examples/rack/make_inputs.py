#!/usr/bin/env python3
"""Writes the inputs of the racking example: seg.bdf, a flat mirror of two square segments
as a NASTRAN model, and seg.pch, two load cases that move the segments rigidly.

Segment A (property 1, grids 101-136) covers x from -101 to -1 mm, segment B (property 2,
grids 201-236) x from 1 to 101 mm, both y from -50 to 50 mm, each meshed with 5 x 5 CQUAD4.

Case 1, GAP CLOSES: the whole mirror sinks by 0.050 mm (dz = -0.050), and the segments
slide towards each other by 0.010 mm each (A dx = +0.010, B dx = -0.010).
Case 2, SEGMENTS CLOCK: each segment turns about the z axis through its own centre
(A about (-51, 0), B about (51, 0)), B by +1.0E-4 rad and A by -1.0E-4 rad.
By symmetry the mirror as a whole (the parent) moves by the sink alone in case 1 and not
at all in case 2, so the racking of each segment is its own motion without the sink.
"""
N = 5            # elements along each side of a segment
SIZE = 100.0     # mm
GAP = 2.0        # mm
SINK = 0.050     # mm
SLIDE = 0.010    # mm
CLOCK = 1.0e-4   # rad


def field8(v):
    text = "%.4f" % v
    return (text if len(text) <= 8 else "%.3f" % v).rjust(8)


def card(*fields):
    return (str(fields[0]).ljust(8) + "".join(str(f).rjust(8) for f in fields[1:])).rstrip()


def segment_grids(first, x0):
    return [(first + j * (N + 1) + i, x0 + SIZE * i / N, -SIZE / 2 + SIZE * j / N)
            for j in range(N + 1) for i in range(N + 1)]


A = segment_grids(101, -GAP / 2 - SIZE)
B = segment_grids(201, GAP / 2)


def model():
    lines = ["$ Segmented mirror: two square segments of 100 mm with a 2 mm gap, in mm",
             card("PSHELL", 1, 1, "5.0"), card("PSHELL", 2, 1, "5.0"), card("MAT1", 1, "7.0+4", "", "0.17")]
    lines += [card("GRID", g, "", field8(x), field8(y), field8(0.0)) for g, x, y in A + B]
    eid = 1
    for pid, first in ((1, 101), (2, 201)):
        for j in range(N):
            for i in range(N):
                g = first + j * (N + 1) + i
                lines.append(card("CQUAD4", eid, pid, g, g + 1, g + N + 2, g + N + 1))
                eid += 1
    return "\n".join(lines + ["ENDDATA"]) + "\n"


def gap_closes(g, x, y):
    slide = SLIDE if g < 200 else -SLIDE
    return slide, 0.0, -SINK, 0.0, 0.0, 0.0


def segments_clock(g, x, y):
    """A rotation p about the z axis through the segment's centre (cx, 0)."""
    cx, p = (-(GAP + SIZE) / 2, -CLOCK) if g < 200 else ((GAP + SIZE) / 2, CLOCK)
    return -p * y, p * (x - cx), 0.0, 0.0, 0.0, p


def punch(cases):
    lines = []
    for subcase, (title, field) in enumerate(cases, start=1):
        lines += ["$TITLE   = " + title, "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT",
                  "$SUBCASE ID =%12d" % subcase]
        for g, x, y in A + B:
            u = field(g, x, y)
            lines.append("%10d       G     %13.6E     %13.6E     %13.6E" % (g, u[0], u[1], u[2]))
            lines.append("-CONT-                 %13.6E     %13.6E     %13.6E" % (u[3], u[4], u[5]))
    return "".join("%-72s%8d\n" % (text, n) for n, text in enumerate(lines, start=1))


with open("seg.bdf", "w") as f:
    f.write(model())
with open("seg.pch", "w") as f:
    f.write(punch([("GAP CLOSES", gap_closes), ("SEGMENTS CLOCK", segments_clock)]))
