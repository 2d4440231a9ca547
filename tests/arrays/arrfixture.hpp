// A small run for the array tests: a square plate of 4-node faces (slot 1, surface id 1)
// whose cases carry a plane field T3 = a + b x + c y, with the run's tables filled as the
// set-up and the case phase leave them, and helpers that run the array interpolation and
// read the interferogram files back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arrays/arrinterp.hpp"
#include "arrays/arrkind.hpp"
#include "arrays/arrtables.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "records/elemtable.hpp"
#include "fitviews/fittypes.hpp"
#include "fitviews/defxyz.hpp"
#include "rigidbody/diffopd.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing {

// The plane of case lc: a + b x + c y.
struct Plane {
    double a, b, c;
    double at(double x, double y) const { return a + b * x + c * y; }
};

// A path that can't be opened yields an empty text, so the result is the same as for an empty
// file. Callers that must tell the two apart probe first, as readintgrid does.
inline std::vector<std::string> readlines(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return splitlines(s.str());
}

// An interferogram file as read back: its GRD line, SSZ and the integers.
struct IntFile {
    bool found = false;
    std::vector<std::string> lines;
    std::string grd;
    double ssz = 0.0;
    std::vector<long long> ints;
};

// Splits the text at the GRD line: what comes before it is kept in lines alone, what comes after
// it is also parsed into ints. If the path can't be opened, found stays false and the other
// members stay empty, so tests assert found or the size of ints before indexing.
inline IntFile readintgrid(const std::string& path)
{
    IntFile f;
    std::ifstream probe(path);
    if (!probe) return f;
    f.found = true;
    f.lines = readlines(path);
    bool after = false;
    for (const std::string& l : f.lines) {
        if (after) {
            std::istringstream in(l);
            // The number of integers per record is left open; reading goes on until extraction
            // fails at the end of the line.
            for (long long v; in >> v;) f.ints.push_back(v);
        } else if (l.rfind("GRD ", 0) == 0) {
            f.grd = l;
            const std::size_t at = l.find(" SSZ ");
            // " SSZ " is five characters long, so the number starts at at + 5 and is read from a
            // field of 13.
            if (at != std::string::npos) f.ssz = std::stod(l.substr(at + 5, 13));
            after = true;
        }
    }
    return f;
}

// The tables handed to the interpolation point into this object, so it must stay in place and
// outlive each run. dir is declared first and therefore destroyed last, after ctx, whose units
// have files open in it.
struct Plate {
    TempDir dir;
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    ResultsArray ra;
    CaseTab cases;
    DiffTab dt;
    DefXyz defxyz;
    std::vector<FitSlotResult> fits;
    std::vector<Plane> planes;
    std::string screen;
    int n = 0;       // nodes per side
    double h = 0.0;  // node spacing

    // side x side nodes over [0, len]^2; with faces unless `bare`.
    explicit Plate(int side = 5, double len = 4.0, std::vector<Plane> cs = {{1e-4, 2e-5, -3e-5}}, bool bare = false)
        : planes(std::move(cs)), n(side), h(len / (side - 1))
    {
        // Defaults go in first so that the settings below override them.
        setdefaults(ctx);
        ctx.io.capturescreen(&screen);
        ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
        ctx.jobname = padto(dir.file("job"), kFileLen);
        ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Append);
        // 5e-4 in a run set to Mm is 0.5 micron, the value the file headers print. The default
        // plane is 1e-4 at the origin, which gives 1e-4 / 5e-4 = 0.2 waves.
        ctx.solreals.wavelength = 5e-4;
        ctx.runcontrol.lenunit = LenUnit::Mm;
        ctx.optunitfactor = 1.0;
        // With a single cell, each node and element carries cell (1, 1, 1) further down.
        ctx.cellgrid = {1, 1, 1};
        ctx.cardcounts.nslot = 1;
        ctx.surftab.id[1] = 1;
        ctx.surftab.opticid[1] = 1;
        ctx.surftab.sign[1] = 1;
        ctx.surftab.label.set(1, "PLATE");
        const auto ngt = static_cast<std::int64_t>(side) * side;
        const std::int64_t nelem = bare ? 0 : static_cast<std::int64_t>(side - 1) * (side - 1);
        creategridarrays(g, ngt, nelem);
        g.ngt = ngt;
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                // x runs fastest. Node k = i + side * j is row k + 1 in the 1-based results, so
                // for side 5 the node i = 2, j = 1 is k = 7, id 1007, row 8.
                const auto k = static_cast<std::size_t>(i + side * j);
                const double x = i * h, y = j * h, r = std::hypot(x, y);
                const double t = r > 0.0 ? std::atan2(y, x) * 57.29577951308232 : 0.0;
                g.gridtab[k] = {1, 1000 + static_cast<int>(k), 0, 0, 0};
                g.gridxyz[k] = {x, y, 0.0, r, t, x, y, 0.0, r, t};
                g.gridwt[k] = {1.0, 1.0, 0.0};
                g.gridcell[k] = {1, 1, 1};
            }
        if (!bare)
            for (int j = 0; j + 1 < side; ++j)
                for (int i = 0; i + 1 < side; ++i) {
                    ElemRec r;
                    r.at(1) = 1, r.at(2) = 4, r.at(3) = static_cast<int>(elems.size()) + 1;
                    // Corners are 1-based node rows, taken counter-clockwise. The first face of a
                    // side 5 plate is 1, 2, 7, 6.
                    const int e = 1 + i + side * j;
                    r.grid(1) = e, r.grid(2) = e + 1, r.grid(3) = e + 1 + side, r.grid(4) = e + side;
                    elems.push_back(r);
                }
        // A bare plate has no faces but still gets one entry, so the array isn't empty.
        g.elemcell.assign(std::max<std::size_t>(elems.size(), 1), {1, 1, 1});
        g.surfboxmin[1] = {0.0, 0.0, 0.0};
        g.surfboxmax[1] = {len, len, 0.0};
        // The limits follow the column order of gridxyz: x, y, z, radius, angle in degrees, then
        // the same five again. The largest radius is that of the corner (len, len).
        g.nodemin[1] = {0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0};
        g.nodemax[1] = {len, len, 0, len * std::sqrt(2.0), 90.0, len, len, 0.0, len * std::sqrt(2.0), 90.0};

        const auto ndt = static_cast<std::int64_t>(planes.size());
        createresults(ctx, ra, ngt, ndt, 0, resultplanes(ctx), 0);
        for (std::int64_t lc = 1; lc <= ndt; ++lc) {
            const Plane& p = planes[static_cast<std::size_t>(lc - 1)];
            for (std::int64_t e = 1; e <= ngt; ++e) {
                const auto& q = g.gridxyz[static_cast<std::size_t>(e - 1)];
                // Column 1 gets a field unlike the plane, so reading it in place of column 3 would
                // show up in the values.
                ra.at(ra.row(ctx, RowGroup::DistFirst, lc, e, 1)) = 0.5 * q[0];
                ra.at(ra.row(ctx, RowGroup::DistFirst, lc, e, 3)) = p.at(q[0], q[1]);
                // Columns 4 and 5 are the slopes of the plane, +dT3/dy and -dT3/dx, which keeps
                // them consistent with column 3.
                ra.at(ra.row(ctx, RowGroup::DistFirst, lc, e, 4)) = p.c;
                ra.at(ra.row(ctx, RowGroup::DistFirst, lc, e, 5)) = -p.b;
            }
            CaseRow row;
            row.subcase = 100 + static_cast<int>(lc);
            row.srctype = 1;
            row.title = padto("PLANE CASE", 60);
            cases.dist.push_back(row);
        }
        ctx.casecnt.ndt = static_cast<int>(ndt);
    }

    // Adds a HITOUT request; returns its entry.
    int request(int kind, int nx, int ny, double x0, double x1, double y0, double y1, int format = arrfmt::kGrdint,
                int sid = 1)
    {
        // Entries are 1-based and the card count is raised first, so the new entry is also the
        // last one counted. y0 belongs to the first row; passing y0 > y1 makes the rows run
        // downwards.
        const auto e = static_cast<std::size_t>(++ctx.cardcounts.hitout);
        HitReq& r = ctx.hitreq;
        r.sid[e] = sid, r.kind[e] = kind, r.format[e] = format, r.nx[e] = nx, r.ny[e] = ny;
        r.x0[e] = x0, r.x1[e] = x1, r.y0[e] = y0, r.y1[e] = y1;
        r.interp[e] = InterpMethod::Iso, r.place[e] = 1, r.idfirst[e] = 1, r.idlast[e] = 99999999;
        return static_cast<int>(e);
    }

    ArrTables tables(bool deformed = false)
    {
        ArrTables t;
        t.grids = &g;
        t.elems = &elems;
        t.results = &ra;
        // The diffractive table is passed only once a test has created dt; until then the pointer
        // is null.
        t.difftab = dt.v.empty() ? nullptr : &dt;
        t.fits = &fits;
        t.cases = &cases;
        t.defxyz = deformed ? &defxyz : nullptr;
        t.banner = {"Kortelund, Inc.", " Marvex ", "Version = test", "16-DEC-2026", "21:13:45"};
        return t;
    }

    // The report unit stays open between runs, so it is flushed here for report() to find its
    // lines on disk. A deformed run needs defxyz created and filled beforehand.
    void run(int kind, bool deformed = false)
    {
        arrinterp(ctx, kind, tables(deformed));
        ctx.io.close(ctx.units.gridcsv);
        ctx.io.close(ctx.units.arrcomp);
        ctx.io.flush(ctx.units.report);
    }

    // Slot 1 has optic id 1, hence the fixed 001: stem "_sur_grd_s" and case 2 give
    // job_sur_grd_s001_c002.int.
    std::string name(const std::string& stem, int lc, const std::string& ext = ".int") const
    {
        char c[8];
        std::snprintf(c, sizeof c, "%03d", lc);
        return dir.file("job" + stem + "001_c" + c + ext);
    }

    std::vector<std::string> report() { return readlines(dir.file("job.fit")); }

    // Rewinds the scratch unit and reads it to its end, so the result holds the warnings of all
    // runs made so far on this plate.
    std::vector<std::string> warnings()
    {
        std::vector<std::string> out;
        ctx.io.rewind(ctx.units.warn);
        for (std::string l; ctx.io.read(ctx.units.warn, l);) out.push_back(l);
        return out;
    }
};

// The value of point k of an array from both files (s the file sign), or NaN for a
// no-data point.
inline double intvalue(const IntFile& one, const IntFile& two, std::size_t k, double s = 1.0)
{
    // The no-data mark is looked up in the first file only; a test that cares about the mark in
    // the second checks it itself.
    if (one.ints[k] == 32767) return std::nan("");
    // The second file adds the finer part at a larger SSZ. With scales 1000 and 1e7, the integers
    // 1234 and 5678 give 1.234 + 0.0005678 = 1.2345678.
    return s * (static_cast<double>(one.ints[k]) / one.ssz + static_cast<double>(two.ints[k]) / two.ssz);
}

}  // namespace marvex::testing
