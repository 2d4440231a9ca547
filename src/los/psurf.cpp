// The fitted deformation of a surface as an addition to its sag.
#include "los/psurf.hpp"

#include <cmath>

#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "shapes/polybasis.hpp"

namespace marvex {

double runwavelength(const RunContext& ctx)
{
    const double w = ctx.solreals.wavelength;
    // A factor of 1.0 leaves the fitted coefficients as they are, where 0 would wipe out the
    // deformation.
    return w == 0.0 ? 1.0 : w;
}

int psurf(RunContext& ctx, const FittedPolyTables& tabs, int kl, int k, double x, double y, ShapeDerivs& out)
{
    // Cleared first, so the early returns below hand back zeros and the terms can be added up.
    out = ShapeDerivs{};
    if (k < 1 || static_cast<std::size_t>(k) >= tabs.slots.size()) return 0;
    const FittedSurfPoly& p = tabs.slots[static_cast<std::size_t>(k)];
    const auto nterms = p.terms.size();
    if (p.ptype == polytype::NONE || nterms == 0) return 0;
    // The size test covers the cosine and sine values of every case, so the reads in the loop stay
    // inside coef.
    if (kl < 1 || kl > p.ncases || p.coef.size() < 2 * nterms * static_cast<std::size_t>(p.ncases)) {
        const int sid = ctx.surftab.id[static_cast<std::size_t>(k)];
        stoprun(ctx, {"  **Error: no fitted coefficients of this load case for the ray trace",
                      fmt("(A,I8,A,I8)", {"    LID =", kl, "   cases fitted =", p.ncases}),
                      fmt("(A,I8)", {"    SID =", sid})});
    }
    // With 3 terms, case 2 starts at element 6, and its second term has its cosine value at 8 and
    // its sine value at 9.
    const std::size_t base = 2 * nterms * static_cast<std::size_t>(kl - 1);
    const double q = p.shape1 * p.shape2;
    for (std::size_t i = 0; i < nterms; ++i) {
        const TermRow& t = p.terms[i];
        const double a = t.a * p.coef[base + 2 * i];
        const double b = t.b * p.coef[base + 2 * i + 1];
        double r = 0.0, L = p.norm1;
        ShapeDerivs term;
        polybasis(p.ptype, t.n, t.m, a, b, x, y, r, L, p.norm2, q, term);
        addderivs(out, term);
    }
    const double w = runwavelength(ctx);
    // Slopes and curvatures are linear in the sag, so one factor converts them along with it.
    out.z *= w, out.zx *= w, out.zy *= w;
    out.zxx *= w, out.zyy *= w, out.zxy *= w;
    out.zr *= w, out.zt *= w, out.zrr *= w, out.ztt *= w, out.zrt *= w;
    return 0;
}

}  // namespace marvex
