// Deformed positions over each slot's contiguous entries: entries outer, cases inner, so
// that the first node that leaves its surface is the one named.
#include "rigidbody/defpos.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/slotshape.hpp"
#include "fitviews/resultsview.hpp"
#include "rigidbody/slotranges.hpp"
#include "shapes/gsurf.hpp"
#include "surface/gridarrays.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

// Node displacements are corrected for the in-surface movement of the nodes, or turned into total
// positions, depending on the run's option, and the moved points are stored in defxyz. The
// correction evaluates the surface at a node's start and end points and takes the difference out
// of the displacement. Its first pass before the disturbance fit starts from the node table, while
// later calls start from the points stored by the call before, so the calls must come in order.
// Planar surfaces are corrected along z and grazing ones along the radius. Entries with neither an
// area nor a rigid-body weight are left alone.
const double kAxisGuard = static_cast<double>(1.0e-10f);

// Azimuth in degrees of (x, y); 0 on the axis.
double azimuth(double x, double y)
{
    // The angle has no meaning this close to the axis, where rounding alone would decide it.
    if (!(std::sqrt(x * x + y * y) > kAxisGuard) || (x == 0.0 && y == 0.0)) return 0.0;
    return std::atan2(y, x) * kRadToDeg;
}

// The stop of a point that misses its surface: planar (x, y) or axial (z, t) coordinates,
// the case when the point is a deformed one.
[[noreturn]] void defpos_missstop(RunContext& ctx, int gid, int sid, bool axial, double a, double b, std::int64_t lc)
{
    // Case 0 stands for the start point and leaves out the loadcase line.
    std::vector<std::string> lines{"", fmt("(' ***Error: Node Id=',I8,' NOT found on SID=',I8)", {gid, sid})};
    if (lc > 0) lines.push_back(fmt("('    Deformed location in loadcase=',I8)", {lc}));
    lines.push_back(fmt(axial ? "('    z=',1PE13.5,' t=',1PE13.5,' cannot continue')"
                              : "('    x=',1PE13.5,' y=',1PE13.5,' cannot continue')",
                        {a, b}));
    stoprun(ctx, lines);
}

// Unlike a miss, this returns, and the caller goes on with the values the surface routine gave.
void edgewarn(RunContext& ctx, int gid, int sid, std::int64_t lc, double z, double t)
{
    writewarn(ctx, {fmt("(' **Warning: Node Id=',I8,' beyond the edge of SID=',I8)", {gid, sid}),
                    fmt("('    loadcase=',I8,'  z=',1PE13.5,' t=',1PE13.5)", {lc, z, t}),
                    "    nonlinear correction made with the edge values"});
}

// The total positions of NLTP (2) and NLTG (3).
void totalpositions(RunContext& ctx, int option, int nslot, const GridArrays& g, ResultsArray& ra, DefXyz& defxyz)
{
    const int p8 = planeplace(ra, 8), p9 = planeplace(ra, 9);
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    for (int s = 1; s <= nslot; ++s) {
        const SlotRange sr = ranges[static_cast<std::size_t>(s)];
        if (sr.count == 0) continue;
        const int type = ctx.surftab.geomtype[static_cast<std::size_t>(s)];
        const bool axial = isgrazing(type);
        const SurfShape shape = slotshape(ctx, s);
        // The moved points must be stored for every case before the loop below runs, because that
        // loop overwrites the displacements they are built from.
        for (std::int64_t c = 1; c <= ra.ndt; ++c) {
            ra.row(ctx, RowGroup::DistSecond, c, sr.first + sr.count - 1, 3);
            for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
                const auto ie = static_cast<std::size_t>(e - 1);
                if (!(g.gridwt[ie][0] > 0.0 || g.gridwt[ie][1] > 0.0)) continue;
                const double* u = sixvalues(ra, false, c, e);
                double* q = defxyz.at(e, c);
                for (int k = 0; k < 3; ++k) q[k] = g.gridxyz[ie][static_cast<std::size_t>(k)] + u[k];
            }
        }
        for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
            const auto ie = static_cast<std::size_t>(e - 1);
            if (!(g.gridwt[ie][0] > 0.0 || g.gridwt[ie][1] > 0.0)) continue;
            const double x = g.gridxyz[ie][kNodeX], y = g.gridxyz[ie][kNodeY], z = g.gridxyz[ie][kNodeZ];
            const double th = g.gridxyz[ie][kNodeTheta] * kDegToRad;
            double base = 0.0;  // sag (planar) or radius (axial) added to the displacement
            double bx = 0.0, by = 0.0;
            // NLTP takes the base from the nominal surface at the node, NLTG from the node's own
            // coordinates, so with NLTG any offset of the node from the surface stays in the
            // total.
            if (option == kRadcorNltp) {
                ShapeDerivs d;
                gsurf(shape, axial ? z : x, axial ? g.gridxyz[ie][kNodeTheta] : y, d);  // the flag is not consulted
                base = d.z;
                bx = base * std::cos(th), by = base * std::sin(th);
            } else {
                base = z;
                bx = x, by = y;
            }
            for (std::int64_t c = 1; c <= ra.ndt; ++c) {
                double* u = sixvalues(ra, false, c, e);
                if (axial) {
                    u[0] += bx;
                    u[1] += by;
                    // Planes 8 and 9 hold the radial position with its sign reversed: at azimuth
                    // 0, u[0] = 50.1 gives -50.1. The angle is that of the undeformed node.
                    u[p8] = u[p9] = -(u[0] * std::cos(th) + u[1] * std::sin(th));
                } else {
                    u[2] += base;
                    u[p8] = u[p9] = u[2];
                }
            }
        }
    }
}

}  // namespace

// Changes ra in place, so a repeated call works on displacements that were already corrected.
void defpos(RunContext& ctx, RadcorStage stage, int pass, int nslot, const GridArrays& g, ResultsArray& ra, const RbRes& rb,
            DefXyz& defxyz)
{
    const int option = ctx.runcontrol.radcor;
    if (ra.ndt <= 0 || ra.ngt <= 0) return;
    if (totalposradcor(option)) {
        // Done only once, since a second run would add the base position to the displacements
        // again.
        if (stage == RadcorStage::DistBefore && pass == 1) totalpositions(ctx, option, nslot, g, ra, defxyz);
        return;
    }
    if (option != kRadcorNl || onactuators(stage)) return;
    const bool before = stage == RadcorStage::DistBefore;

    // Only this first call may ignore what defxyz holds; the others need it filled.
    const bool fromtable = before && pass == 1;
    const int p8 = planeplace(ra, 8), p9 = planeplace(ra, 9);
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    for (int s = 1; s <= nslot; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const SlotRange sr = ranges[ss];
        if (sr.count == 0) continue;
        const int type = ctx.surftab.geomtype[ss];
        const bool axial = isgrazing(type);
        const int sid = ctx.surftab.id[ss];
        const SurfShape shape = slotshape(ctx, s);
        ra.row(ctx, RowGroup::DistSecond, ra.ndt, sr.first + sr.count - 1, 3);
        // Motion is taken off only before the fit; slots or cases the set does not hold get zero
        // motion.
        const bool haverb = before && s <= rb.dist.nslot;
        for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) {
            const auto ie = static_cast<std::size_t>(e - 1);
            if (!(g.gridwt[ie][0] > 0.0 || g.gridwt[ie][1] > 0.0)) continue;
            const int gid = g.gridtab[ie][1];
            for (std::int64_t c = 1; c <= ra.ndt; ++c) {
                double* q = defxyz.at(e, c);
                double P[3];
                for (int k = 0; k < 3; ++k) P[k] = fromtable ? g.gridxyz[ie][static_cast<std::size_t>(k)] : q[k];
                double* u = sixvalues(ra, false, c, e);
                double d[3] = {u[0], u[1], u[2]};
                if (before) {
                    std::array<double, 6> m{};
                    if (haverb && c <= rb.dist.ncase) m = rb.dist.at(s, c);
                    // d is the displacement left after removing T + R x P at the start point, so
                    // rigid motion does not count as sliding along the surface.
                    d[0] = u[0] - m[0] - m[4] * P[2] + m[5] * P[1];
                    d[1] = u[1] - m[1] - m[5] * P[0] + m[3] * P[2];
                    d[2] = u[2] - m[2] - m[3] * P[1] + m[4] * P[0];
                }
                for (int k = 0; k < 3; ++k) q[k] = P[k] + d[k];
                ShapeDerivs d0, d1;
                if (!axial) {
                    if (gsurf(shape, P[0], P[1], d0) == ShapeMiss::Outside) defpos_missstop(ctx, gid, sid, false, P[0], P[1], 0);
                    if (gsurf(shape, q[0], q[1], d1) == ShapeMiss::Outside) defpos_missstop(ctx, gid, sid, false, q[0], q[1], c);
                    // Change of sag between start and end point. On z = x²/2000 a node moving from
                    // x = 100 to 101 gains 0.1005, so without rigid motion a u[2] of 0.1005
                    // becomes 0: the node only slid along the surface.
                    const double delta = d1.z - d0.z;
                    // Leaves just the rigid-body part in u[0] and u[1], which is zero in the later
                    // stages where d equals u.
                    u[0] -= d[0];
                    u[1] -= d[1];
                    u[2] -= delta;
                    // Takes out the slope change along the path, using the mean of the second
                    // derivatives at both ends. The signs differ because a rotation about x
                    // follows dz/dy and one about y follows -dz/dx. With zxx = 0.001 at both ends
                    // and d[0] = 1, u[4] rises by 0.001.
                    u[3] -= 0.5 * ((d0.zyy + d1.zyy) * d[1] + (d0.zxy + d1.zxy) * d[0]);
                    u[4] += 0.5 * ((d0.zxx + d1.zxx) * d[0] + (d0.zxy + d1.zxy) * d[1]);
                    // Before the fit both planes restart from the corrected u[2]; afterwards they
                    // are only shifted, which keeps whatever else they carry.
                    if (before) {
                        u[p8] = u[p9] = u[2];
                    } else {
                        u[p8] -= delta;
                        u[p9] -= delta;
                    }
                } else {
                    // For grazing surfaces the surface routine is given z and the azimuth in
                    // degrees, and d0.z and d1.z are radii.
                    const double t0 = azimuth(P[0], P[1]);
                    ShapeMiss miss = gsurf(shape, P[2], t0, d0);
                    if (miss == ShapeMiss::Outside) defpos_missstop(ctx, gid, sid, true, P[2], t0, 0);
                    if (miss == ShapeMiss::Vertical) edgewarn(ctx, gid, sid, c, P[2], t0);
                    const double t1 = azimuth(q[0], q[1]);
                    miss = gsurf(shape, q[2], t1, d1);
                    if (miss == ShapeMiss::Outside) defpos_missstop(ctx, gid, sid, true, q[2], t1, c);
                    if (miss == ShapeMiss::Vertical) edgewarn(ctx, gid, sid, c, q[2], t1);
                    const double delta = d1.z - d0.z;
                    const double c1 = std::cos(t1 * kDegToRad), s1 = std::sin(t1 * kDegToRad);
                    // The radius change is removed along the radial direction at the end point,
                    // hence the cosine and sine of t1 rather than t0.
                    u[0] -= delta * c1;
                    u[1] -= delta * s1;
                    u[2] -= d[2];
                    u[3] -= 0.5 * ((d0.zyy + d1.zyy) * d[1] + (d0.zxy + d1.zxy) * d[0]);
                    u[4] += 0.5 * ((d0.zxx + d1.zxx) * d[0] + (d0.zxy + d1.zxy) * d[1]);
                    if (before) {
                        u[p8] = u[p9] = -(u[0] * c1 + u[1] * s1);
                    } else {
                        // Added here, not subtracted, because these planes carry the radial value
                        // with reversed sign: removing delta from the radius raises them by delta.
                        u[p8] += delta;
                        u[p9] += delta;
                    }
                }
            }
        }
    }
}

}  // namespace marvex
