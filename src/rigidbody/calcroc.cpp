// Linear least squares of the node translations against the rigid-body model plus the
// sag's sensitivity S to the curvature: ux = Tx + Ry·z − Rz·y, uy = Ty + Rz·x − Rx·z,
// uz = Tz + Rx·y − Ry·x + S·dc. dc is always the whole change from the base curvature.
#include "rigidbody/calcroc.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "rigidbody/curvnodes.hpp"
#include "rigidbody/rbflags.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/rocsubtract.hpp"
#include "rigidbody/sagdcurv.hpp"
#include "rigidbody/slotranges.hpp"
#include "rigidbody/tablecols.hpp"

namespace marvex {

namespace {

// For each slot with a curved conic or asphere base, weighted normal equations are summed over the
// slot's nodes, cut down to the free unknowns and solved, and the curvature step is turned into a
// radius change. The free rigid-body terms are chosen once for the run, and each slot's nodes are
// one contiguous block of entries. The result tables are zeroed first, so a slot or case that is
// passed over reads as no change. The fit leaves the displacements as they are; in Dist mode the
// subtraction follows after the last slot.
constexpr double kDcTiny = static_cast<double>(1.0e-12f);

// Runs before any slot is examined, so the heading is printed even when no slot qualifies for a
// fit.
void calcroc_header(RunContext& ctx)
{
    const int rep = ctx.units.report;
    ctx.io.writelist(ctx.units.screen, {"  Begin 3D dRoC Calc "});
    ctx.io.write(rep, "(2X,78('-'))", {});
    ctx.io.write(rep, "(/,2X,A,'(FE Units=',A2,')')",
                 {"INPUT SURFACE: Radius of Curvature change  ", padto(ctx.unitnames[0], 2)});
    for (const char* l : {"SID  = SurfaceID", "Lid  = Loadcase#", "dRoC = delta in RoC (not calculated for flat surf)",
                          "dTz  = delta in Bias", "dRx  = delta Rotation about X", "dRy  = delta Rotation about Y",
                          "Only on surface type = Conic,Asphere"})
        ctx.io.write(rep, "(5X,A)", {l});
    ctx.io.write(rep, "(/,5X,'SID LID         dRoC','          dTz          dRx          dRy')", {});
}

// Compares exactly with (0, 0, 1), so the slightest tilt counts as off axis. A slot past the end
// of the table counts as on axis, which lets an empty table pass without a warning.
bool offaxis(const std::vector<std::array<double, 3>>& fitaxes, int s)
{
    if (static_cast<std::size_t>(s) >= fitaxes.size()) return false;
    const std::array<double, 3>& a = fitaxes[static_cast<std::size_t>(s)];
    return a[0] != 0.0 || a[1] != 0.0 || a[2] != 1.0;
}

}  // namespace

// A singular system ends the run, while a node beyond the conic's rim only costs its case a
// warning and leaves that case at zero.
void calcroc(RunContext& ctx, RbMode mode, int nslot, const GridArrays& g, ResultsArray& ra, RbRes& rb, CurvRes& cr,
             const std::vector<std::array<double, 3>>& fitaxes)
{
    // Actuator fits the actuator influence functions, quietly: no table, no subtraction.
    const bool act = mode == RbMode::Actuator;
    const std::int64_t ndt = act ? ra.nat : ra.ndt;
    const RbSet& rbset = act ? rb.act : rb.dist;
    // Sized and zeroed before the early return below, so later readers of cr find zeros rather
    // than unsized tables.
    cr.create(nslot, ndt);
    if (ctx.paramcopy.noroc == 1) return;
    const int diag = act ? 0 : ctx.outopts.diagprt;
    if (diag > kDiagNone) calcroc_header(ctx);
    const std::array<int, 6> rbf = rbflags(ctx.runcontrol.nseg, ctx.runcontrol.symmtype, ctx.runcontrol.axisym);
    int idx[7], order = 0;
    // idx holds the places of the solved unknowns in the full order Tx, Ty, Tz, Rx, Ry, Rz, dc.
    // With only Tz free it becomes {2, 6} and order is 2.
    for (int j = 0; j < 6; ++j)
        if (rbf[static_cast<std::size_t>(j)] == 1) idx[order++] = j;
    idx[order++] = 6;  // dc is always solved

    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    bool warned = act;  // the fit of the input surfaces has said it
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const SlotRange sr = ranges[ss];
        const double r0 = ctx.surftab.roc[ss], k = ctx.surftab.conic[ss];
        // r0 = 0 has to be skipped before the division that forms c0.
        if (sr.count < 2 || r0 == 0.0 || !conicgeom(ctx.surftab.geomtype[ss], false)) continue;
        if (!warned && offaxis(fitaxes, s)) {
            warned = true;
            writewarn(ctx, {" ", " **Warning: Linear fit to dRoC for offaxis is",
                            "   NOT very accurate. Better results can be",
                            "   obtained using Surf def calc = NONLINEAR"});
        }
        const double c0 = 1.0 / r0;
        const bool all = ctx.fitopts.rbsub[ss] == kRbsubAll;
        const int sid = ctx.surftab.id[ss];
        for (std::int64_t lc = 1; lc <= ndt; ++lc) {
            ra.row(ctx, act ? RowGroup::Act : RowGroup::DistFirst, lc, sr.first + sr.count - 1, 6);
            const std::array<double, 6> m = curvmotion(rbset, s, lc);
            double sol[7] = {};
            double c = c0;
            bool rim = false;
            // Pass 1 uses the slope of the sag at c0, pass 2 the secant from c0 to the curvature
            // pass 1 found. The second solution replaces the first and is not added to it.
            for (int pass = 1; pass <= 2; ++pass) {
                double n[49] = {}, b[7] = {};
                for (std::int64_t e = sr.first; e < sr.first + sr.count && !rim; ++e) {
                    const auto ie = static_cast<std::size_t>(e - 1);
                    const double w = g.gridwt[ie][1];
                    if (!(w > 0.0)) continue;
                    const double x = g.gridxyz[ie][kNodeX], y = g.gridxyz[ie][kNodeY], z = g.gridxyz[ie][kNodeZ];
                    const double r = g.gridxyz[ie][kNodeR];
                    const double* v = sixvalues(ra, act, lc, e);
                    double ux = v[0], uy = v[1], uz = v[2];
                    // Takes the slot's own motion T + R x p off each node first, unless the slot
                    // is set to kRbsubAll, where the displacements enter as they stand.
                    if (!all) {
                        ux -= m[0] + m[4] * z - m[5] * y;
                        uy -= m[1] + m[5] * x - m[3] * z;
                        uz -= m[2] + m[3] * y - m[4] * x;
                    }
                    double sv = 0.0;
                    if (pass == 1) {
                        // q is the term under the root of the conic sag, and q <= 0 has no usable
                        // slope. For k = 0, c = 0.01, r = 60, q = 0.64 and vq = 0.8, so sv = 2000
                        // + 500 = 2500, which equals r²/vq for a sphere.
                        const double q = 1.0 - (1.0 + k) * c * c * r * r;
                        if (!(q > 0.0)) {
                            rim = true;  // beyond the conic's rim: no sensitivity
                            break;
                        }
                        const double vq = std::sqrt(q);
                        sv = r * r / (1.0 + vq) + (1.0 + k) * c * c * r * r * r * r / (vq * (1.0 + vq) * (1.0 + vq));
                    } else {
                        const double z0 = sagdcurv(x, y, r0, k).z;
                        // Zero curvature is a plane with zero sag, handled apart because 1/c does
                        // not exist there.
                        const double z1 = c != 0.0 ? sagdcurv(x, y, 1.0 / c, k).z : 0.0;
                        sv = (z1 - z0) / (c - c0);
                    }
                    // Column-major 7x7, upper half.
                    auto add = [&n](int i, int j, double val) { n[i + 7 * j] += val; };
                    // Sums the products of the three rows a node gives: (1, 0, 0, 0, z, -y, 0) for
                    // ux, (0, 1, 0, -z, 0, x, 0) for uy and (0, 0, 1, y, -x, 0, S) for uz. A
                    // change to the motion model must be made here, in b and in the subtraction of
                    // m above.
                    add(0, 0, w), add(1, 1, w), add(2, 2, w);
                    add(0, 4, w * z), add(0, 5, -w * y), add(1, 3, -w * z), add(1, 5, w * x);
                    add(2, 3, w * y), add(2, 4, -w * x), add(2, 6, w * sv);
                    add(3, 3, w * (y * y + z * z)), add(3, 4, -w * x * y), add(3, 5, -w * x * z), add(3, 6, w * sv * y);
                    add(4, 4, w * (x * x + z * z)), add(4, 5, -w * y * z), add(4, 6, -w * sv * x);
                    add(5, 5, w * (x * x + y * y)), add(6, 6, w * sv * sv);
                    b[0] += w * ux, b[1] += w * uy, b[2] += w * uz;
                    b[3] += w * (y * uz - z * uy), b[4] += w * (z * ux - x * uz), b[5] += w * (x * uy - y * ux);
                    b[6] += w * sv * uz;
                }
                if (rim) break;
                double a[49] = {}, rhs[7] = {};
                for (int j = 0; j < order; ++j) {
                    rhs[j] = b[idx[j]];
                    for (int i = 0; i < order; ++i) {
                        // Only places with row <= column were summed, so the pair is sorted before
                        // the lookup. With idx = {2, 6}, both off-diagonal terms read n[2 + 7*6] =
                        // n[44].
                        const int lo = std::min(idx[i], idx[j]), hi = std::max(idx[i], idx[j]);
                        a[i + 7 * j] = n[lo + 7 * hi];
                    }
                }
                int ierr = 0, indx[7];
                double vv[7];
                // The solution comes back in rhs. The leading dimension stays 7 even when fewer
                // unknowns are solved.
                solvescaled(a, order, 7, rhs, 1, 7, ierr, indx, vv);
                if (ierr > 0) {
                    stoprun(ctx, {"   **Error: Tilt calculation singular=> NO soln",
                                  "   Surface ID=" + std::to_string(sid) + "  Slot=" + std::to_string(s) +
                                      "  Case=" + std::to_string(lc)},
                            StopTo::Screen);
                }
                // Terms that were not solved stay zero once the packed answer is spread back to
                // its full places.
                for (double& v : sol) v = 0.0;
                for (int j = 0; j < order; ++j) sol[idx[j]] = rhs[j];
                if (diag > kDiagHigh) {
                    ctx.io.writelist(ctx.units.report, {"  calcroc iteratios"});
                    for (int j = 0; j < 7; ++j) ctx.io.write(ctx.units.report, "(4I5,1PE15.7)", {j + 1, s, lc, pass, sol[j]});
                }
                const double dc = sol[6];
                // A near-zero dc would make the secant divide by almost nothing, so the first-pass
                // solution stands.
                if (std::fabs(dc) < kDcTiny || pass == 2) break;
                c = c0 + dc;
            }
            if (rim) {
                // The case's curvature cannot be fitted: a zero change, as if nothing moved.
                writewarn(ctx, listdirected({act ? "  *dRoC: node beyond the rim of the conic, no dRoC: SID,Act#="
                                                 : "  *dRoC: node beyond the rim of the conic, no dRoC: SID,LID=",
                                             sid, lc}));
                continue;
            }
            // First-order change of R = 1/c: with r0 = 1000 and dc = 1e-9, droc = -0.001.
            const double droc = -sol[6] * r0 * r0;
            cr.roc3dres(s, lc) = {droc, sol[2], sol[3], sol[4]};
            cr.rocres(s, lc)[0] = droc;
            if (diag > kDiagNone)
                ctx.io.write(ctx.units.report, "(A,4(1PE13.5))", {sidcasecols(sid, lc), droc, sol[2], sol[3], sol[4]});
        }
    }
    // Waits until every slot is fitted, so no fit sees displacements that were already corrected
    // for curvature.
    if (mode == RbMode::Dist) rocsubtract(ctx, CurvMember::Calcroc, nslot, g, ra, rb.dist, cr, {}, fitaxes, {});
}

}  // namespace marvex
