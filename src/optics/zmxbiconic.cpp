// Zemax biconic Zernike and anamorphic user surfaces.
#include "optics/zmxbiconic.hpp"

#include <algorithm>
#include <string>

#include "common/fortran_format.hpp"
#include "optics/zmxlines.hpp"
#include "optics/zmxsurf.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// An index outside w reads as 0, so the loops to nz below write a line for every term even when w
// holds fewer values.
double zmxbiconic_at(const std::vector<double>& w, int i)
{
    return i >= 0 && i < static_cast<int>(w.size()) ? w[static_cast<std::size_t>(i)] : 0.0;
}

// The reciprocal of a radius in lens units; a flat (radius 0) has curvature 0.
double zmxanamorph_curv(double roc, double k)
{
    // Testing the product covers a zero radius and a zero unit factor alike; a radius of 50 with k
    // = 2 gives 0.01.
    return roc * k != 0.0 ? 1.0 / (roc * k) : 0.0;
}

}  // namespace

std::array<double, 9> zmxanamorphdata(const RunContext& ctx, int sid)
{
    std::array<double, 9> x{};
    // The card count is held to the table size, so the loop cannot index past the arrays; entries
    // count from 1.
    const int n = std::clamp(ctx.cardcounts.surpoly, 0, static_cast<int>(kMaxSurfPoly));
    for (int e = 1; e <= n; ++e) {
        const auto se = static_cast<std::size_t>(e);
        if (ctx.surfpoly.sid[se] != sid) continue;
        const int idx = ctx.surfpoly.n[se];
        if (idx < 2 || idx > 5) continue;
        // First index 2 fills places 1 and 5, first index 5 fills places 4 and 8. Places without
        // an entry stay 0.
        x[static_cast<std::size_t>(idx - 1)] = ctx.surfpoly.coef[se];
        x[static_cast<std::size_t>(idx + 3)] = ctx.surfpoly.coef2[se];
    }
    return x;
}

void zmxbiconic(RunContext& ctx, const ZmxSurfJob& job, const std::vector<double>& w, int nz)
{
    const int unit = zmxunit(ctx);
    const ZmxPolCall& c = *job.call;
    const std::string surp = zmxsurp(job.pntr, job.pntr ? c.slot : job.number);
    auto put = [&](const std::string& tail) { ctx.io.write(unit, surp + tail); };
    // The normalising radius belongs to the fit item, not to the slot, and is converted to lens
    // units here.
    const double fk = ctx.fitopts.normrad[static_cast<std::size_t>(c.fititem)] * ctx.optunitfactor;

    ctx.io.write(unit, "B$=\"BICONICZ\"");
    put(",TYPE,B$");
    if (job.pntr) {
        // Each line gives the value first and the place after it: 1 goes to place 210, then the
        // radius to place 4. The term count nz is written in the other branch alone.
        put(",EDVA," + fmt_i(1, 5) + "," + fmt_i(210, 5));
        put(",EDVA," + zmxe22(fk) + "," + fmt_i(4, 5));
    } else {
        put(",PARM," + fmt_i(nz, 4) + "," + fmt_i(3, 2));
        put(",PARM," + zmxe22(fk) + "," + fmt_i(4, 2));
    }
    // Term i goes to extra data place 32 + i, so term 1 lands at 33 and term 37 at 69.
    for (int i = 1; i <= nz; ++i) put(",EDVA," + zmxe22(zmxbiconic_at(w, i)) + "," + fmt_i(32 + i, 5));
}

void zmxanamorphic(RunContext& ctx, const ZmxSurfJob& job, const std::vector<double>& w, int nz)
{
    const int unit = zmxunit(ctx);
    const ZmxPolCall& c = *job.call;
    const auto ss = static_cast<std::size_t>(c.slot);
    const SurfTab& st = ctx.surftab;
    const std::string surp = zmxsurp(job.pntr, job.pntr ? c.slot : job.number);
    auto put = [&](const std::string& tail) { ctx.io.write(unit, surp + tail); };
    const double k = ctx.optunitfactor;
    const double fnorm = ctx.fitopts.normrad[static_cast<std::size_t>(c.fititem)];
    // The prescription entries are looked up by surface ID, while the surface tables are indexed
    // by slot.
    const std::array<double, 9> extra = zmxanamorphdata(ctx, st.id[ss]);

    put(", SDLL, marvex_zemax_anamr_szrn.dll");
    put(", TYPE, USERSURF");
    put(", PARM, 1,0");
    // Place 0 is a filler so that parm[p] is parameter p. Lengths are multiplied by k, curvatures
    // divide by it, and the conic constants carry no unit.
    const double parm[8] = {0.0,
                            zmxanamorph_curv(st.roc[ss], k),
                            zmxanamorph_curv(st.rocy[ss], k),
                            st.conic[ss],
                            st.conicy[ss],
                            st.offx[ss] * k,
                            st.offy[ss] * k,
                            fnorm * k};
    // The surf_pntr macro sets only the parameters that change with the lens units.
    for (int p = job.pntr ? 5 : 1; p <= 7; ++p) put(", PARM," + zmxe22(parm[p]) + "," + fmt_i(p, 2));
    put(", PARM," + fmt_i(nz, 4) + "," + fmt_i(8, 2));
    // The anamorphic terms take places 1 to 8 even when they are 0, because the Zernike terms
    // start at the fixed place 9; term 37 lands at 45.
    for (int i = 1; i <= 8; ++i) put(", EDVA," + zmxe22(extra[static_cast<std::size_t>(i)]) + "," + fmt_i(i, 5));
    for (int i = 1; i <= nz; ++i) put(", EDVA," + zmxe22(zmxbiconic_at(w, i)) + "," + fmt_i(8 + i, 5));
}

}  // namespace marvex
