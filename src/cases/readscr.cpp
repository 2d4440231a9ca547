// Results-array fill from the case scratch records, and the rigid-body actuator cases.
#include "cases/readscr.hpp"

#include <array>
#include <string>

#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

void readscr(RunContext& ctx, int mode, const GridArrays& g, ResultsArray& ra)
{
    const bool dist = mode == 1;
    const int diag = ctx.outopts.diagprt;
    if (diag > 0)
        ctx.io.write(ctx.units.screen, dist ? "  Begin Read Scratch for Disturbance" : "  Begin Read Scratch for Actuators");
    const int unit = dist ? ctx.units.scr1 : ctx.units.scr2;
    const int kind = dist ? 1 : 3;
    CaseRec rec;
    while (getcaserec(ctx, unit, rec)) {
        if (rec.lc < 1 || rec.entry < 1) {
            const std::string lines[] = {" **Error: case scratch record out of range",
                                         listdirected({"   Case", rec.lc, " entry", static_cast<long long>(rec.entry)})};
            stoprun(ctx, lines);
        }
        // Asking for the last of the six values checks that the whole group lies within
        // the array.
        const std::int64_t pos = ra.row(ctx, kind, rec.lc, rec.entry, 6) - 6;
        for (std::size_t c = 0; c < 6; ++c) ra.at(pos + 1 + static_cast<std::int64_t>(c)) += rec.v[c];
        if (dist && diag > 3) {
            const std::int32_t id =
                rec.entry >= 1 && rec.entry <= g.ngt ? g.gridtab[static_cast<std::size_t>(rec.entry - 1)][1] : 0;
            reportlines(ctx, {fmt("(A,4I10,1PE15.5)", {"readscr ", rec.lc, static_cast<long long>(rec.entry), id,
                                                       static_cast<long long>(pos), rec.v[2]})});
        }
    }
    if (diag > 0)
        ctx.io.write(ctx.units.screen, dist ? "  End Read Scratch for Disturbance" : "  End Read Scratch for Actuators");
}

namespace {

// Degrees of freedom (1..6) that the model's sector symmetry leaves to a rigid-body case.
std::array<bool, 7> alloweddofs(int nseg, int symm)
{
    auto only = [](std::initializer_list<int> dofs) {
        std::array<bool, 7> a{};
        for (int d : dofs) a[static_cast<std::size_t>(d)] = true;
        return a;
    };
    const auto all = only({1, 2, 3, 4, 5, 6});
    if (nseg == 2) return symm <= 1 ? only({1, 3, 5}) : only({2, 4, 6});
    if (nseg == 4) {
        switch (symm) {
        case 0: return only({3});
        case 1: return only({1, 5});
        case 2: return only({6});
        case 3: return only({2, 4});
        default: return all;
        }
    }
    if (nseg > 4) return only({3});
    return all;
}

}  // namespace

void augrbact(RunContext& ctx, CaseTab& tab, const GridArrays& g, ResultsArray& ra)
{
    const int count = ctx.cardcounts.arbaug;
    const int natread = ctx.casecnt.nactrun;
    if (count <= 0) return;
    const auto allowed = alloweddofs(ctx.runcontrol.nseg, ctx.runcontrol.symmtype);
    int added = 0;
    for (int i = 1; i <= count; ++i) {
        const int s = ctx.arbaug.slot[static_cast<std::size_t>(i)];
        const int d = ctx.arbaug.dof[static_cast<std::size_t>(i)];
        if (d < 1 || d > 6 || !allowed[static_cast<std::size_t>(d)]) continue;
        const int c = natread + added + 1;
        ++added;
        setactcase(ctx, tab, c, -(100 * s + d), srctype::kAugAct);
        double t[3] = {0, 0, 0}, th[3] = {0, 0, 0};
        (d <= 3 ? t[d - 1] : th[d - 4]) = 1.0;
        for (std::int64_t k = 1; k <= g.ngt; ++k) {
            if (g.gridtab[static_cast<std::size_t>(k - 1)][0] != s) continue;
            const auto& p = g.gridxyz[static_cast<std::size_t>(k - 1)];
            const double x = p[0], y = p[1], z = p[2];
            const double v[6] = {t[0] + th[1] * z - th[2] * y, t[1] + th[2] * x - th[0] * z,
                                 t[2] + th[0] * y - th[1] * x, th[0], th[1], th[2]};
            const std::int64_t pos = ra.row(ctx, 3, c, k, 6) - 6;
            for (int j = 0; j < 6; ++j) ra.at(pos + 1 + j) = v[j];
        }
    }
    ctx.casecnt.nat = natread + added;
}

}  // namespace marvex
