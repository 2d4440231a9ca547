// Rigid-body solution and subtraction at the deformed positions, over each slot's
// contiguous entries, case by case.
#include "rigidbody/rbtilt.hpp"

#include <cmath>

#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "rigidbody/rbflags.hpp"
#include "rigidbody/rbnormal.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"
#include "surface/gridarrays.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

// The float literal is widened to double, so the value differs slightly from the double 1.0e-10.
const double kRbtiltAxisGuard = static_cast<double>(1.0e-10f);

}  // namespace

// Must run before nlsubrb, which reads the motions stored here. For each slot and case it
// accumulates the normal equations over the slot's entries and solves them into set.at(s, c),
// unless one entry's values are taken directly.
void rbtilt(RunContext& ctx, int nslot, const GridArrays& g, ResultsArray& ra, const DefXyz& defxyz, RbRes& rb)
{
    RbSet& set = rb.dist;
    set.create(nslot, ra.ndt);
    // The axisymmetric rule of the linear fit (Tz only) does not apply here.
    const std::array<int, 6> flags = rbflags(ctx.runcontrol.nseg, ctx.runcontrol.symmtype, 0);
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    for (int s = 1; s <= nslot; ++s) {
        const SlotRange sr = ranges[static_cast<std::size_t>(s)];
        if (sr.count == 0) continue;
        for (std::int64_t c = 1; c <= ra.ndt; ++c) {
            // The row is requested up to the slot's last entry, with six values each, before
            // sixvalues hands out pointers into it.
            ra.row(ctx, RowGroup::DistFirst, c, sr.first + sr.count - 1, 6);
            RbNormal ne;
            bool single = false;
            std::array<double, 6>& out = set.at(s, c);
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                const double* u = sixvalues(ra, false, c, e);
                const double* r = defxyz.at(e, c);
                const double x = r[0], y = r[1], z = r[2];
                const double w = g.gridwt[ie][1];
                // One match settles the whole slot for this case: if the third entry has weight 1,
                // the sums of the first two are dropped and the solve is skipped.
                if (sr.count < 2 || w == 1.0) {
                    for (int k = 0; k < 6; ++k) out[static_cast<std::size_t>(k)] = u[k];
                    single = true;
                    break;
                }
                rbnormaladd(ne, w, x, y, z, u);
            }
            if (single) continue;
            rbnormalsolve(ctx, ne, flags, s, c, out);
        }
    }
}

void nlsubrb(RunContext& ctx, int nslot, const GridArrays& g, ResultsArray& ra, const DefXyz& defxyz, const RbRes& rb)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Subtract Rigid Body Motion"});
    const int p9 = planeplace(ra, 9);
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const int opt = ctx.fitopts.rbsub[ss];
        const SlotRange sr = ranges[ss];
        // Such slots keep both their displacements and their value 9 as they were.
        if (opt == kRbsubNone || sr.count == 0) continue;
        const bool axial = isgrazing(ctx.surftab.geomtype[ss]);
        for (std::int64_t c = 1; c <= ra.ndt; ++c) {
            ra.row(ctx, RowGroup::DistSecond, c, sr.first + sr.count - 1, 3);
            // A slot or case outside rb.dist keeps a zero motion, yet the loop still runs so that
            // value 9 is set.
            std::array<double, 6> m{};
            if (s <= rb.dist.nslot && c <= rb.dist.ncase) m = rb.dist.at(s, c);
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
                double* u = sixvalues(ra, false, c, e);
                const double* r = defxyz.at(e, c);
                // The subtraction has to come first, because value 9 is built from the corrected
                // u.
                rbsubrow6(opt, m, r[0], r[1], r[2], u);
                if (!axial) {
                    u[p9] = u[2];
                    continue;
                }
                // On the axis the azimuth is undefined, so t stays 0 and value 9 becomes -u[0].
                // Elsewhere, an entry at (0, 5) with u = (3, 4) has t = 90 degrees and gets -4.
                // The angle goes to degrees and back, which can alter its last bits.
                double t = 0.0;
                if (std::sqrt(r[0] * r[0] + r[1] * r[1]) > kRbtiltAxisGuard && !(r[0] == 0.0 && r[1] == 0.0))
                    t = std::atan2(r[1], r[0]) * kRadToDeg * kDegToRad;
                u[p9] = -(u[0] * std::cos(t) + u[1] * std::sin(t));
            }
        }
    }
}

}  // namespace marvex
