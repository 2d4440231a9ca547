#!/usr/bin/env python3
"""Writes flat.bdf, the model of the equation example: a flat square mirror of 100 mm,
centred on the origin, meshed with 4 x 4 CQUAD4 of 25 mm (grids 101 to 125, row by row
from the corner (-50, -50) mm; grid 113 is the centre).
"""
N = 4
SIZE = 100.0


def field8(v):
    text = "%.4f" % v
    return (text if len(text) <= 8 else "%.3f" % v).rjust(8)


def card(*fields):
    return (str(fields[0]).ljust(8) + "".join(str(f).rjust(8) for f in fields[1:])).rstrip()


grids = [(101 + j * (N + 1) + i, -SIZE / 2 + SIZE * i / N, -SIZE / 2 + SIZE * j / N)
         for j in range(N + 1) for i in range(N + 1)]
lines = ["$ Flat square mirror of 100 mm, 4 x 4 CQUAD4 of 25 mm, in mm",
         card("PSHELL", 1, 1, "10.0"), card("MAT1", 1, "7.0+4", "", "0.17")]
lines += [card("GRID", g, "", field8(x), field8(y), field8(0.0)) for g, x, y in grids]
eid = 1
for j in range(N):
    for i in range(N):
        g = 101 + j * (N + 1) + i
        lines.append(card("CQUAD4", eid, 1, g, g + 1, g + N + 2, g + N + 1))
        eid += 1
with open("flat.bdf", "w") as f:
    f.write("\n".join(lines + ["ENDDATA"]) + "\n")
