// Test support for the lens case readers (stresses, strains, temperatures, densities): a
// run at its defaults with a lens of two stacked unit CHEXA (grids 1..12) and two CTETRA
// on top (grids 9..13), whose first surface is slot 1 in the basic frame. Entry 1 is grid
// 1 on surface slot 1 (a surface entry: it never receives lens values), entries 2..14 are
// grids 1..13 of lens 1 (entry = grid + 1), entry 15 is grid 3 again on lens 2. A CORD2R
// of id 5 is turned 90 degrees about z. Punch stress text is composed in the columns
// NASTRAN writes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "records/cordtab.hpp"
#include "records/modelrecords.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

inline constexpr int kCidTurned = 5;

struct LensRun : DriverRun {
    ElemTable& elems = ds.model.elemtab;

    LensRun()
    {
        resetcord(ctx.cordtab);
        CordEntry turned;
        turned.id = kCidTurned;
        turned.m = {0, 1, 0, -1, 0, 0, 0, 0, 1};
        appendcord(ctx.cordtab, turned);
        ctx.surftab.vcid[1] = 0;
        ctx.surftab.fcid[1] = 0;
        ctx.lenstab.sid1[1] = 1;
        ctx.lenstab.sid1[2] = 1;
        ctx.cardcounts.nslot = 1;
        ctx.cardcounts.lens = 2;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.outopts.diagprt = 1;
        ctx.distsel.fea = FeaSel::All;
        ctx.dffile.form = DfForm::Single;

        GridArrays& g = ds.grids;
        creategridarrays(g, 15, 4);
        auto add = [&](std::size_t e, int owner, int id, double x, double y, double z) {
            g.gridtab[e] = {owner, id, 0, 0, 0};
            const double th = std::atan2(y, x) * 57.29577951308232;
            g.gridxyz[e] = {x, y, z, std::hypot(x, y), th, x, y, z, std::hypot(x, y), th};
            g.gridnorm[e] = {0, 0, 1};
        };
        add(0, 1, 1, 0, 0, 0);
        const double sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int layer = 0; layer < 3; ++layer)
            for (int c = 0; c < 4; ++c)
                add(static_cast<std::size_t>(1 + 4 * layer + c), -1, 1 + 4 * layer + c, sq[c][0], sq[c][1], layer);
        add(13, -1, 13, 0.5, 0.5, 3);
        add(14, -2, 3, 1, 1, 0);
        g.ngt = 15;

        elems.clear();
        elems.push_back(elem(-1, 101, {1, 2, 3, 4, 5, 6, 7, 8}));
        elems.push_back(elem(-1, 102, {5, 6, 7, 8, 9, 10, 11, 12}));
        elems.push_back(elem(-1, 201, {9, 10, 11, 13}));
        elems.push_back(elem(-1, 202, {9, 11, 12, 13}));
        ds.model.nelem = 4;
        g.elemact.assign(4, 1);

        for (int u : {ctx.units.scr1, ctx.units.scr2, ctx.units.scr3}) ctx.io.open(u, "", FileStatus::Scratch);
        createcasetab(ctx, ds.cases.tab);
    }

    // An element row of lens `owner` (negative) over grids (entry = grid + 1).
    static ElemRec elem(int owner, int eid, const std::vector<int>& grids)
    {
        ElemRec e;
        e.v[0] = owner;
        e.v[1] = static_cast<std::int32_t>(grids.size());
        e.v[2] = eid;
        e.v[3] = 1;
        for (std::size_t j = 0; j < grids.size(); ++j) e.grid(static_cast<int>(j + 1)) = grids[j] + 1;
        return e;
    }

    void results(const std::vector<std::string>& lines, const std::string& name = "lens.pch")
    {
        ctx.dffile.name = input(name, lines);
    }

    // The records on the disturbance scratch channel, by (case, entry); a second record of
    // one pair is added, as the results fill adds it.
    std::map<std::pair<int, int>, std::array<double, 6>> records(int* count = nullptr)
    {
        std::map<std::pair<int, int>, std::array<double, 6>> out;
        ctx.io.rewind(ctx.units.scr1);
        CaseRec rec;
        int n = 0;
        while (getcaserec(ctx, ctx.units.scr1, rec)) {
            auto& v = out[{rec.lc, static_cast<int>(rec.entry)}];
            for (std::size_t c = 0; c < 6; ++c) v[c] += rec.v[c];
            ++n;
        }
        if (count != nullptr) *count = n;
        return out;
    }
};

// Punch header lines of an element stress or strain block.
inline std::vector<std::string> elemheader(const std::string& title, int subcase, int etype,
                                           const std::string& kind = "$ELEMENT STRESSES",
                                           const std::string& form = "$REAL OUTPUT")
{
    return {"$TITLE   =" + title, "$SUBTITLE=", "$LABEL   =", kind, form, fmt("(A,I10)", {"$SUBCASE ID =  ", subcase}),
            fmt("(A,I12)", {"$ELEMENT TYPE =", etype})};
}

// One solid element of type 39, 67 or 68 in punch text: the element line and its
// continuation lines, with the centre and `npoints - 1` corners; value(j, c) is component
// c (xx, yy, zz, xy, yz, zx) of point j (0 the centre). `lines` overrides the line count.
inline std::vector<std::string> punchsolid(int eid, int cid, int npoints,
                                           const std::function<double(int, int)>& value, int lines = 0)
{
    const int nlines = lines > 0 ? lines : 7 * npoints;
    std::vector<double> v(static_cast<std::size_t>(3 * nlines + 8), 0.0);
    static constexpr int pos[6] = {2, 10, 16, 3, 11, 17};  // of xx, yy, zz, xy, yz, zx among a point's 21
    for (int j = 0; j < npoints; ++j)
        for (int c = 0; c < 6; ++c) {
            auto p = static_cast<std::size_t>(3 + 21 * j + pos[c]);
            if (p < v.size()) v[p] = value(j, c);
        }
    std::vector<std::string> out = {fmt("(I10,10X,I8,A)", {eid, cid, "GRID CS  8 GP"})};
    for (int L = 1; L <= nlines; ++L) {
        auto b = static_cast<std::size_t>(1 + 3 * L);
        if ((L - 1) % 7 == 0)
            out.push_back(fmt("(A6,35X,1PE13.6,5X,E13.6)", {"-CONT-", v[b + 1], v[b + 2]}));
        else
            out.push_back(fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", v[b], v[b + 1], v[b + 2]}));
    }
    return out;
}

// Corner values of the tests: component c of corner j of element eid.
inline double cornervalue(int eid, int j, int c) { return 10.0 * eid + j + 1000.0 * c; }

inline void appendlines(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace marvex::testing
