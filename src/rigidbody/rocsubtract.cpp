// Subtraction of the fitted curvature change over each slot's contiguous entries, case by
// case. A slot whose fit did not converge has zero results, so only its fit values change.
#include "rigidbody/rocsubtract.hpp"

#include <cmath>

#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "rigidbody/curvnodes.hpp"
#include "rigidbody/fitdirection.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/sagdcurv.hpp"
#include "rigidbody/slotranges.hpp"

namespace marvex {

namespace {

// How block 1 of a slot's entries is corrected.
enum class Corr { None, Shifted, OnAxis, WithRigid };

// Decides whether a slot is corrected at all. Droc3d and Calcroc need kPowsubRoc3d together with
// kRbsubAll and differ only in the flag passed to conicgeom; NlDroc3d accepts whatever powsub is
// not kPowsubNone and does not look at rbsub.
bool subtracted(CurvMember member, int powsub, int rbsub, int geomtype)
{
    switch (member) {
    case CurvMember::Droc3d: return powsub == kPowsubRoc3d && rbsub == kRbsubAll && conicgeom(geomtype, true);
    case CurvMember::NlDroc3d: return powsub != kPowsubNone && conicgeom(geomtype, true);
    case CurvMember::Calcroc: return powsub == kPowsubRoc3d && rbsub == kRbsubAll && conicgeom(geomtype, false);
    }
    return false;
}

Corr correction(CurvMember member, int powsub)
{
    // This test has to come first: subtracted() admits Calcroc only with kPowsubRoc3d, which the
    // next line would otherwise turn into Shifted.
    if (member == CurvMember::Calcroc) return Corr::WithRigid;
    if (powsub == kPowsubRoc3d) return Corr::Shifted;
    if (member == CurvMember::NlDroc3d && powsub == kPowsubRoc1d) return Corr::OnAxis;
    // Left for a nonlinear slot with another powsub: nothing is removed from its entries or added
    // to its rigid-body motion, but value 9 is still recomputed.
    return Corr::None;
}

}  // namespace

void rocsubtract(RunContext& ctx, CurvMember member, int nslot, const GridArrays& g, ResultsArray& ra, RbSet& rb,
                 const CurvRes& cr, const std::vector<std::array<double, 4>>& rtab,
                 const std::vector<std::array<double, 3>>& fitaxes, std::span<const double> defxyz)
{
    if (member != CurvMember::Calcroc) {
        for (int s = 1; s <= nslot; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            if (ctx.fitopts.powsub[ss] == kPowsubRoc3d && ctx.fitopts.rbsub[ss] != kRbsubAll) {
                writewarn(ctx, {" ", " **Warning: dROC can NOT be subtracted unless",
                                "   Rigid-Body subtraction is turned on"});
                // One warning stands for all such slots; the break ends just this check, and the
                // subtraction below still runs slot by slot.
                break;
            }
        }
    }
    const int p9 = planeplace(ra, 9);
    const DispComp dispcomp = ctx.runcontrol.dispcomp;
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const SlotRange sr = ranges[ss];
        const int powsub = ctx.fitopts.powsub[ss];
        const int geomtype = ctx.surftab.geomtype[ss];
        if (sr.count < 2 || !subtracted(member, powsub, ctx.fitopts.rbsub[ss], geomtype)) continue;
        const double r0 = ctx.surftab.roc[ss], k = ctx.surftab.conic[ss];
        const Corr corr = correction(member, powsub);
        const std::array<double, 3> axis = slotfitaxis(fitaxes, s);
        for (std::int64_t lc = 1; lc <= ra.ndt; ++lc) {
            ra.row(ctx, RowGroup::DistSecond, lc, sr.first + sr.count - 1, 3);
            const std::array<double, 3>& on = cr.rocres(s, lc);
            const std::array<double, 4>& off = cr.roc3dres(s, lc);
            // The changed conic starts equal to the base one. Values of roc3dres are read in two
            // layouts: for Shifted, radius change, bias term and the x and y shift of the centre;
            // for WithRigid, linearised radius change, bias and the two tilts.
            double r1 = r0, x0 = 0.0, y0 = 0.0, bias = 0.0;
            if (corr == Corr::Shifted) r1 = r0 + off[0], x0 = off[2], y0 = off[3], bias = off[1] - off[0];
            if (corr == Corr::OnAxis) r1 = r0 + on[0], bias = on[1] - on[0];
            if (corr == Corr::WithRigid && r0 != 0.0) {
                // The fit's column 1 is the linearised change −dc·R0²; the conic it fitted has
                // the curvature c0 + dc, and that is the one taken out.
                const double c = 1.0 / r0 - off[0] / (r0 * r0);
                // With r0 = 100 and off[0] = 1, c is 0.01 - 0.0001 = 0.0099 and r1 about 101.01,
                // not 101. A curvature of exactly 0 becomes radius 0, which sagdcurv treats as a
                // flat surface with zero sag.
                r1 = c != 0.0 ? 1.0 / c : 0.0;
            }
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                const bool area = g.gridwt[ie][0] > 0.0, rigid = g.gridwt[ie][1] > 0.0;
                if (!area || (member != CurvMember::Calcroc && !rigid)) continue;
                // The pointer leads to the stored record, so the removal happens in place and a
                // second run over the same case would take the change out twice.
                double* u = sixvalues(ra, false, lc, e);
                if (corr != Corr::None) {
                    const NodeXY p = nodexy(g, defxyz, lc, e);
                    const SagDerivs z0 = sagdcurv(p.x, p.y, r0, k);
                    const SagDerivs z1 = sagdcurv(p.x - x0, p.y - y0, r1, k);
                    u[2] -= bias + (z1.z - z0.z);
                    // The signs follow the small-rotation height Tz + Rx*y - Ry*x: a slope in y
                    // counts as positive Rx and a slope in x as negative Ry, hence the minus here
                    // and the plus below. The arctangent turns slopes into angles.
                    u[3] -= std::atan(z1.zy) - std::atan(z0.zy);
                    u[4] += std::atan(z1.zx) - std::atan(z0.zx);
                    if (corr == Corr::WithRigid) {
                        u[2] -= off[1] + off[2] * p.y - off[3] * p.x;
                        u[3] -= off[2];
                        u[4] -= off[3];
                    }
                }
                std::array<double, 3> dir{};
                if (!fitdirection(dispcomp, geomtype, g.gridnorm[ie], g.gridxyz[ie][kNodeTheta], axis, dir)) continue;
                // Must follow the removal, since it projects the corrected translations. Where
                // fitdirection gives no direction, the earlier value 9 stays.
                u[p9] = dir[0] * u[0] + dir[1] * u[1] + dir[2] * u[2];
            }
            // Updated once per case, after the entries, with the same bias and tilts for the whole
            // slot; the radius change itself has no place in the six motions.
            std::array<double, 6>& m = rb.at(s, lc);
            if (corr == Corr::Shifted) {
                const std::array<double, 4>& t = rtab[cr.index(s, lc)];
                m[2] += t[1], m[3] += t[2], m[4] += t[3];
            } else if (corr == Corr::OnAxis) {
                m[2] += on[1] - on[0];
            } else if (corr == Corr::WithRigid) {
                m[2] += off[1], m[3] += off[2], m[4] += off[3];
            }
        }
    }
}

}  // namespace marvex
