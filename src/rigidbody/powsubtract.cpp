// Power and radius subtraction over each slot's contiguous entries, case by case. A slot
// without results from the fit holds zeros, which subtract nothing.
#include "rigidbody/powsubtract.hpp"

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

// Removes the fitted power or radius change from the displacements and then refreshes the stored
// value along the fit direction. Warnings are issued once per run, before the slots are processed.
// Each slot's setting chooses between two formulas: a difference of two conic shapes, or a
// quadratic in normalised radius. The fit results in cr must be filled beforehand. For radius
// subtraction the companion bias is also added to the slot's rigid-body motion, so a second call
// would subtract and add again.
void warnings(RunContext& ctx, int nslot)
{
    bool power = false, radius = false;
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const int p = ctx.fitopts.powsub[ss];
        if (p == kPowsubSag || p == kPowsubNorm) power = true;
        // Radius subtraction warns only where full rigid-body subtraction is off, because the bias
        // is otherwise accounted for.
        if ((p == kPowsubRoc1d || p == kPowsubRoc3d) && ctx.fitopts.rbsub[ss] != kRbsubAll) radius = true;
    }
    if (power)
        writewarn(ctx, {" ", " **Warning: When Power is subtracted prior", "   to the polynomial fit, that Power term is",
                        "   NOT represented in polynomial fit and is", "   NOT passed to optics program"});
    if (radius)
        writewarn(ctx, {" ", " **Warning: When ROC is subtracted prior to", "   the polynomial fit, the companion Bias is",
                        "   NOT represented in polynomial fit and is", "   NOT passed to optics program unless ",
                        "   Rigid-Body subtraction is turned on "});
}

}  // namespace

void powsubtract(RunContext& ctx, int nslot, const GridArrays& g, ResultsArray& ra, RbSet& rb, const CurvRes& cr,
                 const std::vector<std::array<double, 3>>& fitaxes, std::span<const double> defxyz)
{
    warnings(ctx, nslot);
    // Deformed positions are passed only on the nonlinear path, so their presence serves as the
    // switch.
    const bool nl = !defxyz.empty();
    const int p9 = planeplace(ra, 9);
    const DispComp dispcomp = ctx.runcontrol.dispcomp;
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const SlotRange sr = ranges[ss];
        const int powsub = ctx.fitopts.powsub[ss];
        const int geomtype = ctx.surftab.geomtype[ss];
        if (powsub == kPowsubNone || sr.count < 2 || !conicgeom(geomtype, true)) continue;
        const double r0 = ctx.surftab.roc[ss], k = ctx.surftab.conic[ss];
        const bool radius = powsub == kPowsubRoc1d || powsub == kPowsubRoc3d;
        const double rmax = slotrmax(g, s, sr.first, sr.count);
        const std::array<double, 3> axis = slotfitaxis(fitaxes, s);
        for (std::int64_t lc = 1; lc <= ra.ndt; ++lc) {
            ra.row(ctx, RowGroup::DistSecond, lc, sr.first + sr.count - 1, 3);
            const std::array<double, 3>& on = cr.rocres(s, lc);
            const std::array<double, 4>& off = cr.roc3dres(s, lc);
            double dr = on[0], zc = on[1], x0 = 0.0, y0 = 0.0;
            // The three-dimensional fit replaces all four values together; the one-dimensional fit
            // has no lateral shift, so x0 and y0 stay 0.
            if (powsub == kPowsubRoc3d) dr = off[0], zc = off[1], x0 = off[2], y0 = off[3];
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                // Nodes lacking either a positive area or a positive weight keep their
                // displacements and their stored fit value.
                if (!(g.gridwt[ie][0] > 0.0) || !(g.gridwt[ie][1] > 0.0)) continue;
                double* u = sixvalues(ra, false, lc, e);
                const NodeXY p = nodexy(g, defxyz, lc, e);
                if (radius) {
                    const SagDerivs z0 = sagdcurv(p.x, p.y, r0, k);
                    const SagDerivs z1 = sagdcurv(p.x - x0, p.y - y0, r0 + dr, k);
                    // The second stored value includes the radius change, so zc - dr is the bias
                    // alone: 0.7 - 0.5 = 0.2. The sag difference between the changed, shifted
                    // shape and the nominal one is added to it.
                    u[2] -= (zc - dr) + (z1.z - z0.z);
                    // The slopes become rotations: a positive rotation about X raises z with y,
                    // and one about Y lowers z with x, hence the opposite signs.
                    u[3] -= std::atan(z1.zy) - std::atan(z0.zy);
                    u[4] += std::atan(z1.zx) - std::atan(z0.zx);
                } else if (rmax > 0.0) {
                    const double amp = on[0], bias = on[1];
                    const double rho = p.r / rmax;
                    // With amp 2 and bias 1 this is -1 at the centre, 0 at half radius and 3 at
                    // the edge.
                    const double f = amp * (2.0 * rho * rho - 1.0) + bias;
                    if (nl) {
                        // On the nonlinear path only the axial displacement changes; the rotations
                        // stay as they are.
                        u[2] -= f;
                    } else {
                        // The negated radial derivative of f: amp 2, rho 0.5 and rmax 100 give
                        // -0.04. The next lines split it by the node's angle into the two
                        // rotations.
                        const double slope = rho != 0.0 ? -amp * 4.0 * rho / rmax : 0.0;
                        const std::array<double, 3> v =
                            powsub == kPowsubNorm ? g.gridnorm[ie] : std::array<double, 3>{0.0, 0.0, 1.0};
                        u[0] -= f * v[0], u[1] -= f * v[1], u[2] -= f * v[2];
                        const double th = p.thdeg / 57.29577951308232;
                        u[3] += std::sin(th) * slope;
                        u[4] -= std::cos(th) * slope;
                    }
                }
                std::array<double, 3> dir{};
                if (!fitdirection(dispcomp, geomtype, g.gridnorm[ie], g.gridxyz[ie][kNodeTheta], axis, dir)) continue;
                // Must follow the subtraction, since this projection is what keeps the stored fit
                // value in step with the changed displacements.
                u[p9] = dir[0] * u[0] + dir[1] * u[1] + dir[2] * u[2];
            }
            // Placed after the node loop so that the bias enters the axial rigid motion once per
            // case, not once per node.
            if (radius) rb.at(s, lc)[2] += on[1] - on[0];
        }
    }
}

}  // namespace marvex
