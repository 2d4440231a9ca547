// Zemax rigid-body commands.
#include "optics/zmxrb.hpp"
#include "common/angles.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "optics/rbangles.hpp"
#include "optics/zmxlines.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The value of a Chebyshev polynomial of order n at 0.
double zmxrb_chebyat0(int n)
{
    // Odd orders vanish at 0 and even orders alternate in sign: n = 0 gives 1, n = 2 gives -1, n =
    // 4 gives 1.
    if (n % 2 != 0) return 0.0;
    return (n / 2) % 2 == 0 ? 1.0 : -1.0;
}

// Shapes whose curvature the macro changes: plane, conic and the asphere family.
bool zmxrb_curvedshape(int shape)
{
    return shape == polytype::FLAT || shape == polytype::CONIC || isasphere(shape);
}

// The constant term that Zemax's polynomial surface of the slot cannot carry, in FE length
// units, with its note for case 1.
double zmxrb_constant(RunContext& ctx, const ZmxRbCall& c)
{
    // An unfitted slot adds nothing to the axial motion. The empty check also protects the read of
    // coef[0] further down.
    if (c.terms == nullptr || c.coef.empty()) return 0.0;
    const auto ss = static_cast<std::size_t>(c.slot);
    const int p = ctx.fitopts.fittype[ss];
    // Coefficients are in waves, so they are multiplied by the wavelength to become lengths; a
    // wavelength that is not positive counts as 1.
    const double w = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    const int sid = ctx.surftab.id[ss];
    if (p == 52 || p == 53) {
        // One of the two families is stored divided by its two normalisation lengths, so their
        // product is put back before the values can be summed as lengths.
        const double v = p == 53 ? ctx.fitopts.normrad[ss] * ctx.fitopts.norm2[ss] : 1.0;
        double sum = 0.0;
        const int nrows = std::min(c.terms->nzc, static_cast<int>(c.terms->rows.size()));
        for (int j = 0; j < nrows && static_cast<std::size_t>(2 * j) < c.coef.size(); ++j) {
            const TermRow& t = c.terms->rows[static_cast<std::size_t>(j)];
            // Terms with an odd n or m drop out. A row with n = 2, m = 0 has the value -1 at the
            // origin and so subtracts its coefficient, which is why the sum runs over the rows
            // instead of taking the first one.
            sum += w * v * c.coef[static_cast<std::size_t>(2 * j)] * zmxrb_chebyat0(t.n) * zmxrb_chebyat0(t.m);
        }
        if (c.lc == 1)
            writewarn(ctx, {" ", " **Warning: Zemax - CHBY polynomials are forced to zero at origin",
                            zmxtextint("   const added to thic for SID=", sid)});
        return sum;
    }
    if (p >= 30 && p <= 59) {
        if (c.lc == 1)
            writewarn(ctx, {" ", " **Warning: Zemax - XY & Asph polynomials have NO constant term",
                            zmxtextint("   c0 added to thic for SID=", sid)});
        // The first row is the constant. zmxsurf_order starts these families at row 1, so this
        // value reaches the macro through the thickness instead.
        return w * c.coef[0];
    }
    return 0.0;
}

}  // namespace

// The steps build on each other: the motion is first reduced to the subtracted components, then
// given the polynomial's constant, converted to optics units and degrees, and moved to the output
// frame if one is set. The thickness, tilt and curvature lines are written from those final
// values.
void zmxrb(RunContext& ctx, const ZmxRbCall& c)
{
    // A negative marker means that another optic carries this one's motion, so nothing is written
    // here, not even the header.
    if (ctx.paramcopy.omacwrt == Omacwrt::NoSub || c.marker < 0) return;
    if (c.slot < 1 || c.slot > static_cast<int>(kMaxSlots)) return;
    const auto ss = static_cast<std::size_t>(c.slot);
    const SurfTab& st = ctx.surftab;
    const int unit = zmxunit(ctx);
    const int optid = st.opticid[ss], sid = st.id[ss], vcid = st.vcid[ss];
    const int outcid = ctx.fitopts.subcid[ss];
    const bool pntr = zmxpntr(ctx, c.kind);

    // 2. Header.
    ctx.io.write(unit, "!");
    ctx.io.write(unit, fmt("(A,I4,4X,A,A16)", {"! Optic # =", optid, "Optic Label=", st.label[ss]}));
    if (outcid >= 0)
        ctx.io.write(unit, fmt("(A,I8)", {"! Motion written in Global CID=", outcid}));
    else
        ctx.io.write(unit, fmt("(A,I8)", {"! Motion written in Vertex CID=", vcid}));

    // 3. The subtracted components: NONE none, DEC the decentres and the clocking.
    std::array<double, 6> t = c.motion;
    const int rbsub = ctx.fitopts.rbsub[ss];
    // Clearing comes before the constant term is added, so a slot with no subtracted motion can
    // still get a dz from its polynomial.
    if (rbsub == kRbsubNone) t.fill(0.0);
    if (rbsub == kRbsubDec) t[2] = t[3] = t[4] = 0.0;
    // 4. The polynomial's constant term goes with the axial motion.
    if (c.mode == ZmxRbMode::WithPolynomial) t[2] += zmxrb_constant(ctx, c);

    // 5-7. Optics values.
    const double f = ctx.optunitfactor;
    double dz = t[2] * f, dx = t[0] * f, dy = t[1] * f;
    double tx = t[3] * kRadToDeg, ty = t[4] * kRadToDeg, tz = t[5] * kRadToDeg;
    const int shape = st.geomtype[ss];
    const double roc = st.roc[ss];
    const int powsub = ctx.fitopts.powsub[ss];
    const int radcor = ctx.runcontrol.radcor;
    const bool rocsub = powsub == kPowsubRoc1d || powsub == kPowsubRoc3d;
    // A radius of 0 stands for a plane and gives curvature 0 instead of a division by zero.
    double k = roc == 0.0 || totalposradcor(radcor) ? 0.0 : 1.0 / (roc * f);
    bool curvok = true;
    // The changed radius replaces the nominal one: with roc = 1000, droc = 1 and f = 1, k becomes
    // 1/1001. A sum of exactly 0 has no curvature, and curvok carries that to the CURV step so
    // that the motion lines are still written.
    if (zmxrb_curvedshape(shape) && rocsub && c.droc != 0.0) {
        if (roc + c.droc == 0.0)
            curvok = false;
        else
            k = 1.0 / ((roc + c.droc) * f);
    }
    if (outcid >= 0) {
        // The pose replaces the decentres and tilts but not dz, which stays along the vertex axis
        // because it is written as a thickness change.
        RbVec6 pose{};
        rbangles(ctx, vcid, outcid, t, pose, 0, ctx.units.report, ctx.outopts.diagprt, {c.slot, c.lc});
        dx = pose[0] * f, dy = pose[1] * f;
        tx = pose[3] * kRadToDeg, ty = pose[4] * kRadToDeg, tz = pose[5] * kRadToDeg;
    }

    // Surface 0 is Zemax's object surface: an optic numbered below 1 is not addressed.
    const bool addressed = pntr || optid >= 1;
    if (!addressed && c.lc == 1)
        writewarn(ctx, {" ", " **Warning: Zemax - optic number below 1",
                        zmxtextint("   NO SURP lines written for SID=", sid)});

    // 8-9. The decentres and tilts as "before" coordinate-break parameters.
    int n = (dx != 0.0) + (dy != 0.0) + (tx != 0.0) + (ty != 0.0) + (tz != 0.0);
    if (dz != 0.0) {
        // The macro variable dz must be set before the THIC lines below, which refer to it by
        // name.
        ctx.io.write(unit, "dz =" + zmxe22(dz));
        ++n;
    }
    if (addressed) {
        const std::string surp = zmxsurp(pntr, pntr ? c.slot : optid);
        auto line = [&](const char* code, const std::string& value) { ctx.io.write(unit, surp + ", " + code + ", " + value); };
        // BOR and APU enclose the non-zero parameters; when nothing moves, neither is written.
        if (n > 0) line("BOR", fmt_i(0, 12));
        if (dx != 0.0) line("BDX", zmxe22(dx));
        if (dy != 0.0) line("BDY", zmxe22(dy));
        if (tx != 0.0) line("BTX", zmxe22(tx));
        if (ty != 0.0) line("BTY", zmxe22(ty));
        if (tz != 0.0) line("BTZ", zmxe22(tz));
        if (n > 0) line("APU", fmt_i(2, 12));
        // The axial motion: the preceding surface's thickness grows by dz and this one's
        // shrinks by dz, so every later surface stays where it was.
        if (dz != 0.0) {
            if (!pntr) {
                // With optic 5 and dz = 0.01, THIC(4) grows by 0.01 and THIC(5) shrinks by 0.01.
                // The addressing check ensures optid - 1 is at least 0.
                const std::string m = zmxsurfnum(optid - 1), o = zmxsurfnum(optid);
                ctx.io.write(unit, "SURP " + m + ", THIC, THIC(" + m + ")+dz");
                ctx.io.write(unit, "SURP " + o + ", THIC, THIC(" + o + ")-dz");
            } else {
                // The preceding surface is looked up by the previous slot; slot 1 has none, so its
                // own thickness alone changes.
                if (c.slot > 1) {
                    const std::string p = zmxsurfnum(c.slot - 1);
                    ctx.io.write(unit, "SURP surf_pntr(" + p + "), THIC, THIC(surf_pntr(" + p + "))+dz");
                }
                const std::string o = zmxsurfnum(c.slot);
                ctx.io.write(unit, "SURP surf_pntr(" + o + "), THIC, THIC(surf_pntr(" + o + "))-dz");
            }
        }
    }

    // 10. Check file.
    if (zmxcheck(ctx)) {
        // The six values are logged after the unit and frame conversions, in optics lengths and
        // degrees, even when the surface is not addressed.
        ctx.io.write(ctx.units.check, fmt("(A,2I8)", {"$ ZMXRB   ", c.slot, c.lc}));
        ctx.io.write(ctx.units.check, "(6(1PE16.8),',')", {dx, dy, dz, tx, ty, tz});
    }

    // 11. Curvature.
    if (!addressed || !rocsub || totalposradcor(radcor) || !zmxrb_curvedshape(shape)) return;
    if (!curvok) {
        // This warning is not limited to case 1, because droc belongs to the case and the sum may
        // be 0 in one case and not in another.
        writewarn(ctx, {" ", " **Warning: Zemax - radius of curvature plus dRoC is 0",
                        zmxtextint("   NO CURV line written for SID=", sid), zmxtextint("   Loadcase=", c.lc)});
        return;
    }
    const int drocwrt = ctx.iparam[kParamDrocwrt];
    // Setting 1 writes the finished curvature k. Other settings write an expression that adds droc
    // to the radius held by the lens, and leave the line out when k is practically zero, as for a
    // plane without a change.
    if (!pntr && drocwrt == 1) {
        ctx.io.write(unit, "SURP " + zmxsurfnum(optid) + ", CURV, " + zmxe22(k));
    } else if (!pntr) {
        if (std::fabs(k) > 1e-20)
            ctx.io.write(unit, "SURP " + zmxsurfnum(optid) + ", CURV, 1.0/(RADI(" + fmt_i(optid, 0) + ")+(" +
                                   zmxe22(c.droc * f) + "))");
    } else if (c.marker == 0) {
        // Through surf_pntr the curvature is written as an absolute value, and just for an optic
        // that is not part of a combination.
        ctx.io.write(unit, "SURP surf_pntr(" + zmxsurfnum(c.slot) + "), CURV, " + zmxe22(k));
    }
}

}  // namespace marvex
