// Test support for the case readers: a run at its defaults (report and warnings open in a
// temporary folder) with a hand-built 3 x 3 quad surface of 16 grids in slot 1, the same
// first grid again on a segment slot 2, and one lens grid. The grids give their results
// in a CORD2R (id 5) turned 90 degrees about z; the surfaces' vertex frame is a CORD2R
// (id 7) moved along x. Punch text is composed in the columns NASTRAN writes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "records/cordtab.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

inline constexpr int kCdTurned = 5, kVcidMoved = 7;

// Grid ids 101..116 on slot 1 (x = 10 i, y = 10 j in the vertex frame), grid 101 again on
// slot 2, grid 900 on lens 1.
inline void quadmodel(RunContext& ctx, GridArrays& g)
{
    resetcord(ctx.cordtab);
    CordEntry turned;
    turned.id = kCdTurned;
    turned.m = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    appendcord(ctx.cordtab, turned);
    CordEntry moved;
    moved.id = kVcidMoved;
    moved.origin = {10, 0, 0};
    appendcord(ctx.cordtab, moved);
    ctx.surftab.vcid[1] = kVcidMoved;
    ctx.surftab.vcid[2] = kVcidMoved;
    ctx.surftab.fcid[1] = kVcidMoved;
    ctx.surftab.fcid[2] = kVcidMoved;

    creategridarrays(g, 18, 9);
    std::size_t e = 0;
    auto add = [&](int slot, int id, double x, double y) {
        g.gridtab[e] = {slot, id, 0, kCdTurned, kVcidMoved};
        const double r = std::hypot(x, y);
        const double th = std::atan2(y, x) * 57.29577951308232;
        g.gridxyz[e] = {x, y, 0, r, th, x, y, 0, r, th};
        g.gridnorm[e] = {0, 0, 1};
        ++e;
    };
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) add(1, 101 + i + 4 * j, 10.0 * i, 10.0 * j);
    add(2, 101, 0, 0);
    add(-1, 900, 5, 5);
    g.ngt = static_cast<std::int64_t>(e);
    ctx.cardcounts.nslot = 2;
}

// Punch text.
inline std::string pchgrid(int id, double a, double b, double c)
{
    return fmt("(I10,7X,A1,5X,1PE13.6,5X,E13.6,5X,E13.6)", {id, "G", a, b, c});
}
inline std::string pchcont(double a, double b, double c) { return fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", a, b, c}); }
inline std::string pchsubcase(int id) { return fmt("(A,I10)", {"$SUBCASE ID =  ", id}); }

// A header: title lines, the result-kind line, the output-form line, the subcase line and
// any step line.
inline std::vector<std::string> pchheader(const std::string& title, const std::string& kind, int subcase,
                                          const std::string& form = "$REAL OUTPUT", const std::string& step = "")
{
    std::vector<std::string> l = {"$TITLE   =" + title, "$SUBTITLE=SUB " + title, "$LABEL   =LBL " + title, kind,
                                  form, pchsubcase(subcase)};
    if (!step.empty()) l.push_back(step);
    return l;
}

inline void append(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// A real displacement block of the 16 quad grids: grid 100 + n gets T = (scale n, 0, 0),
// R = (0, 0, scale n / 100).
inline std::vector<std::string> quadblock(const std::string& title, int subcase, double scale,
                                          const std::string& kind = "$DISPLACEMENTS",
                                          const std::string& step = "")
{
    std::vector<std::string> l = pchheader(title, kind, subcase, "$REAL OUTPUT", step);
    for (int n = 1; n <= 16; ++n) {
        l.push_back(pchgrid(100 + n, scale * n, 0, 0));
        l.push_back(pchcont(0, 0, scale * n / 100));
    }
    return l;
}

}  // namespace marvex::testing
