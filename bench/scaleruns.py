#!/usr/bin/env python3
"""Whole runs for scaling by hand: generated decks of a segmented mirror (SOL RACK) and of a
deformable mirror (SOL ACT), and the seconds each run spends between its screen lines.

    scaleruns.py rack SEGMENTS FOLDER   writes rack.dat, rack.bdf and rack.pch in FOLDER
    scaleruns.py act ACTUATORS FOLDER   writes act.dat, act.bdf, act.pch and dist.pch in FOLDER
    scaleruns.py time ENGINE DECK       runs ENGINE on DECK in the deck's folder and prints
                                        each screen line after the seconds since the one before

The racking mirror is a square array of flat segments of 31 x 31 grids (30 x 30 CQUAD4 each,
1 mm apart, 2 mm gaps), the parent the union of its segments; two cases move every segment
rigidly (a shift and a sink, a turn about its centre). The deformable mirror is a flat plate
of 51 x 51 grids (2 mm apart) with ACTUATORS Gaussian influence functions on a square
lattice and 10 smooth disturbance cases. With more actuators than grids the normal matrix is
singular but for rounding; the run solves it all the same (its pivots stay above the
tolerance), which is enough for timing.
The benchmarks in this folder time the two steps that grew fastest with these sizes; these
runs show what the whole run spends around them.
"""
import math
import os
import subprocess
import sys
import time

SEG_SIDE = 31      # grids along a segment's side
SEG_PITCH = 32.0   # mm from one segment to the next (30 mm segment and a 2 mm gap)
PLATE_SIDE = 51    # grids along the plate's side
PLATE_STEP = 2.0   # mm between the plate's grids
CASES = 10         # disturbance cases of the actuator run


def field8(v):
    text = "%.4f" % v
    return (text if len(text) <= 8 else "%.2f" % v).rjust(8)


def card(*fields):
    return (str(fields[0]).ljust(8) + "".join(str(f).rjust(8) for f in fields[1:])).rstrip()


def punchlines(cases):
    """cases: (subcase, title, [(grid, six values)]) as a NASTRAN punch file (values below
    1.0E-30 written as 0, so that every exponent has two digits)."""
    out = []
    n = 0
    for subcase, title, rows in cases:
        head = ["$TITLE   = " + title, "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT",
                "$SUBCASE ID =%12d" % subcase]
        for text in head:
            n += 1
            out.append("%-72s%8d\n" % (text, n))
        for g, u in rows:
            u = [v if abs(v) >= 1.0e-30 else 0.0 for v in u]
            n += 1
            out.append("%-72s%8d\n" % ("%10d       G     %13.6E     %13.6E     %13.6E" % (g, u[0], u[1], u[2]), n))
            n += 1
            out.append("%-72s%8d\n" % ("-CONT-                 %13.6E     %13.6E     %13.6E" % (u[3], u[4], u[5]), n))
    return out


def quadmesh(side, gid, prop, first_eid):
    """CQUAD4 cards of a side x side grid patch; gid(i, j) the grid id at column i, row j."""
    lines = []
    eid = first_eid
    for j in range(side - 1):
        for i in range(side - 1):
            lines.append(card("CQUAD4", eid, prop, gid(i, j), gid(i + 1, j), gid(i + 1, j + 1), gid(i, j + 1)))
            eid += 1
    return lines, eid


def write_rack(segments, folder):
    cols = math.ceil(math.sqrt(segments))
    half = (SEG_SIDE - 1) / 2.0

    def centre(m):
        return ((m % cols) - (cols - 1) / 2.0) * SEG_PITCH, ((m // cols) - (cols - 1) / 2.0) * SEG_PITCH

    def grids(m):
        cx, cy = centre(m)
        return [(1000 * (m + 1) + j * SEG_SIDE + i + 1, cx + i - half, cy + j - half)
                for j in range(SEG_SIDE) for i in range(SEG_SIDE)]

    model = ["$ Segmented mirror: %d flat segments of %d x %d grids, in mm" % (segments, SEG_SIDE, SEG_SIDE),
             card("MAT1", 1, "7.0+4", "", "0.17")]
    model += [card("PSHELL", m + 1, 1, "5.0") for m in range(segments)]
    eid = 1
    shifts, turns = [], []
    for m in range(segments):
        cx, cy = centre(m)
        pts = grids(m)
        model += [card("GRID", g, "", field8(x), field8(y), field8(0.0)) for g, x, y in pts]
        quads, eid = quadmesh(SEG_SIDE, lambda i, j, m=m: 1000 * (m + 1) + j * SEG_SIDE + i + 1, m + 1, eid)
        model += quads
        dx, dy, p = 1.0e-3 * math.sin(m + 1.0), 1.0e-3 * math.cos(m + 1.0), 1.0e-4 * math.sin(0.7 * m + 0.3)
        shifts += [(g, (dx, dy, -0.05, 0.0, 0.0, 0.0)) for g, _, _ in pts]
        turns += [(g, (-p * (y - cy), p * (x - cx), 0.0, 0.0, 0.0, p)) for g, x, y in pts]
    deck = ["$ Racking of %d segments" % segments, "OUTNAME%rack", "SOL     RACK",
            "FEAPROG NASTRAN MM      PATRAN", "MODFILE%rack.bdf", "DFFILE% rack.pch", "DIAGPRT STD",
            "SURFACE 1       MIRROR  SEGMENT 0", "SURGEOM 1       FLAT"]
    for m in range(segments):
        deck += ["SEGMENT 1       %-8d%-8sPROP" % (10 + m, "S%d" % (m + 1)), "SEGDEF  %-8d%d" % (10 + m, m + 1)]
    with open(os.path.join(folder, "rack.dat"), "w") as f:
        f.write("\n".join(deck) + "\n")
    with open(os.path.join(folder, "rack.bdf"), "w") as f:
        f.write("\n".join(model + ["ENDDATA"]) + "\n")
    with open(os.path.join(folder, "rack.pch"), "w") as f:
        f.writelines(punchlines([(1, "SHIFT AND SINK", shifts), (2, "TURN", turns)]))


def write_act(actuators, folder):
    half = (PLATE_SIDE - 1) / 2.0
    pts = [(j * PLATE_SIDE + i + 1, (i - half) * PLATE_STEP, (j - half) * PLATE_STEP)
           for j in range(PLATE_SIDE) for i in range(PLATE_SIDE)]
    size = (PLATE_SIDE - 1) * PLATE_STEP
    cols = math.ceil(math.sqrt(actuators))
    rows = math.ceil(actuators / cols)
    pitch = size / max(cols, rows)
    sigma = 0.6 * pitch

    def place(k):
        return ((k % cols) - (cols - 1) / 2.0) * pitch, ((k // cols) - (rows - 1) / 2.0) * pitch

    def influence(k):
        ax, ay = place(k)
        out = []
        for g, x, y in pts:
            dz = 1.0e-3 * math.exp(-((x - ax) ** 2 + (y - ay) ** 2) / (2.0 * sigma ** 2))
            out.append((g, (0.0, 0.0, dz, -dz * (y - ay) / sigma ** 2, dz * (x - ax) / sigma ** 2, 0.0)))
        return out

    def disturbance(c):
        out = []
        for g, x, y in pts:
            u, v = x / size, y / size
            dz = 1.0e-4 * (math.sin(c * u + 2.0 * v) + 0.1 * c * u * v)
            out.append((g, (0.0, 0.0, dz, 1.0e-4 * 2.0 * math.cos(c * u + 2.0 * v) / size,
                            -1.0e-4 * c * math.cos(c * u + 2.0 * v) / size, 0.0)))
        return out

    model = ["$ Deformable mirror: a flat plate of %d x %d grids, in mm" % (PLATE_SIDE, PLATE_SIDE),
             card("PSHELL", 1, 1, "2.0"), card("MAT1", 1, "7.0+4", "", "0.17")]
    model += [card("GRID", g, "", field8(x), field8(y), field8(0.0)) for g, x, y in pts]
    model += quadmesh(PLATE_SIDE, lambda i, j: j * PLATE_SIDE + i + 1, 1, 1)[0]
    deck = ["$ Correction by %d actuators" % actuators, "OUTNAME%act", "SOL     ACT     .6328E-3SAG     LIN",
            "FEAPROG NASTRAN MM      PATRAN", "MODFILE%act.bdf", "DFFILE% dist.pch", "AFFILE% act.pch",
            "DIAGPRT STD", "SURFACE 1       DM      PROP    0", "SURDEF  1       1", "SURGEOM 1       FLAT",
            "SUBT    1       NONE    NONE", "OUTACT  YES"]
    with open(os.path.join(folder, "act.dat"), "w") as f:
        f.write("\n".join(deck) + "\n")
    with open(os.path.join(folder, "act.bdf"), "w") as f:
        f.write("\n".join(model + ["ENDDATA"]) + "\n")
    with open(os.path.join(folder, "dist.pch"), "w") as f:
        f.writelines(punchlines([(c, "DISTURBANCE %d" % c, disturbance(c)) for c in range(1, CASES + 1)]))
    with open(os.path.join(folder, "act.pch"), "w") as f:
        for k in range(actuators):
            f.writelines(punchlines([(1001 + k, "ACTUATOR %d" % (1001 + k), influence(k))]))


def time_run(engine, deck):
    folder = os.path.dirname(os.path.abspath(deck))
    start = last = time.monotonic()
    proc = subprocess.Popen([os.path.abspath(engine), os.path.basename(deck)], cwd=folder,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    for line in proc.stdout:
        now = time.monotonic()
        print("%9.3f  %s" % (now - last, line.rstrip()))
        last = now
    proc.wait()
    print("%9.3f  total, exit status %d" % (time.monotonic() - start, proc.returncode))


def main(argv):
    if len(argv) == 4 and argv[1] in ("rack", "act"):
        os.makedirs(argv[3], exist_ok=True)
        (write_rack if argv[1] == "rack" else write_act)(int(argv[2]), argv[3])
    elif len(argv) == 4 and argv[1] == "time":
        time_run(argv[2], argv[3])
    else:
        sys.stderr.write(__doc__)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
