// Prescribed surfaces: the shape parameters that the sag evaluation reads, and the SURPOLY
// coefficients placed per surface in the list order of its polynomial family, in FE
// length units, with the counters that the optics writers test (highest asphere order,
// whether every Zernike term belongs to the 37-term Fringe set, highest Zernike order).
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/checkoptions_steps.hpp"
#include "shapes/polyidx.hpp"
#include "records/polytype.hpp"
#include "records/surfshape.hpp"
#include "shapes/unitscale.hpp"

namespace marvex::optchecks {

namespace {

// Length units of a surface's shape data per FE length unit: FE units, a length unit, or
// anything else (not given, optics units) the optics unit.
double shapeunitfactor(const RunContext& ctx, GeomUnit geomunit)
{
    const LenUnit fe = ctx.runcontrol.lenunit;
    if (geomunit == GeomUnit::Fe) return 1.0;
    if (islengthunit(geomunit) && knownunit(fe)) return unitscale(codeof(fe), codeof(geomunit));
    return ctx.optunitfactor;
}

bool takespolynomials(int t)
{
    using namespace polytype;
    return t != FLAT && t != CONIC && t != BICONIC && t != GRCONIC;
}

}  // namespace

void prescribed(RunContext& ctx)
{
    using namespace polytype;
    SurfTab& s = ctx.surftab;
    const auto& p = ctx.surfpoly;
    const int n = slotsinuse(ctx);

    std::unordered_map<int, std::vector<std::size_t>> entriesof;
    for (int e = 1; e <= ctx.cardcounts.surpoly; ++e)
        entriesof[p.sid[static_cast<std::size_t>(e)]].push_back(static_cast<std::size_t>(e));

    for (int k = 1; k <= n; ++k) {
        auto sk = static_cast<std::size_t>(k);
        const int t = s.geomtype[sk];
        auto& coef = s.polycoef[sk];
        constexpr int capacity = kMaxPolyCoef;  // positions 1..capacity
        s.aspmaxn[sk] = s.fringeok[sk] = s.zrnmaxn[sk] = 0;
        coef.fill(0.0);
        s.npolycoef[sk] = 0;

        auto& g = s.geomprm[sk];
        g[1] = s.roc[sk];
        g[2] = t == YTOROID ? 0.0 : s.conic[sk];
        g[3] = s.rocy[sk];
        g[4] = t == XTOROID ? 0.0 : s.conicy[sk];
        g[5] = s.normlen[sk];
        g[6] = s.normlen2[sk];

        auto it = entriesof.find(s.id[sk]);
        if (it == entriesof.end()) continue;
        if (!takespolynomials(t)) {
            warnblock(ctx, {" **Warning: SURPOLY defined for surface", "   type that does NOT support polynomials",
                            "   SURPOLY ignored for this surface", fmt("(A,I8)", {"   SID =", s.id[sk]})});
            continue;
        }

        const double f = shapeunitfactor(ctx, s.geomunit[sk]);
        bool oddasphere = false, outsidefringe = false;
        for (std::size_t e : it->second) {
            int nn = p.n[e], mm = p.m[e];
            double a = p.coef[e] / f, b = p.coef2[e] / f;
            if (t == ANAMOR) {
                a = p.coef[e] * std::pow(f, 2 * nn - 1);
                b = p.coef2[e];
            }
            int pos = kNoPosition;
            if (!polyidx(PolyIdx::Place, t, nn, mm, pos)) {
                stoprun(ctx, {fmt("(A,I4,A,I4,A)", {" **Error: SURPOLY term N=", nn, " M=", mm, " has no position"}),
                              fmt("(A,I8)", {"   in the polynomial of surface=", s.id[sk]})});
            }
            // Zernike and Fourier-Legendre terms with m > 0 carry a sine partner in the next
            // position, as do the anamorphic pairs.
            const bool paired = (ispaired(t) && mm >= 1) || t == ANAMOR;
            const int last = paired ? pos + 1 : pos;
            if (last > capacity) stoprun(ctx, {" **Error: Surpoly too large"});
            coef[static_cast<std::size_t>(pos)] = a;
            if (paired) coef[static_cast<std::size_t>(last)] = b;
            s.npolycoef[sk] = std::max(s.npolycoef[sk], last);

            if (isasphere(t)) {
                s.aspmaxn[sk] = std::max(s.aspmaxn[sk], nn);
                if (nn % 2 != 0) oddasphere = true;
            }
            if (isdisczernike(t)) {
                s.fringeok[sk] = 1;
                s.zrnmaxn[sk] = std::max(s.zrnmaxn[sk], nn);
                if (nn + mm >= 11 && !(nn == 12 && mm == 0)) outsidefringe = true;
            }
        }
        if (oddasphere) s.aspmaxn[sk] = 0;
        if (outsidefringe) s.fringeok[sk] = 0;
    }
}

}  // namespace marvex::optchecks
