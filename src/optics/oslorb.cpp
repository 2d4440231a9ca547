// OSLO rigid-body commands: the comment heading, the motion values in the system the deck
// asks for, the decentre and tilt commands, RCO, the check-file copy and the curvature.
#include "optics/oslorb.hpp"

#include <cmath>

#include "common/angles.hpp"
#include "common/fortran_format.hpp"
#include "optics/covlines.hpp"
#include "optics/opticsnames.hpp"
#include "optics/rbangles.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

constexpr int kOslorbFlip = 1;                   // rbangles: x and y tilts in OSLO's sense

// Shapes whose radius OSLO gets back: plane, conic and the asphere and Q families.
bool oslorb_radiusshape(int shape)
{
    return shape == polytype::FLAT || shape == polytype::CONIC || isasphere(shape);
}

}  // namespace

std::string oslonumber(long long n, int w)
{
    return widenint(n, w);
}

std::string oslovalue(double v)
{
    return fmt_e(v + 0.0, 22, 15, 0, 1);
}

void oslorb(RunContext& ctx, const OsloRbCall& c)
{
    // 1. Nothing of the motion is wanted.
    if (ctx.paramcopy.omacwrt == Omacwrt::NoSub) return;
    if (c.slot < 1 || c.slot > static_cast<int>(kMaxSlots)) return;
    const auto ss = static_cast<std::size_t>(c.slot);
    const SurfTab& st = ctx.surftab;
    const int unit = covunit(ctx);
    const int optid = st.opticid[ss], vcid = st.vcid[ss];
    const int g = ctx.fitopts.subcid[ss];

    // 2-3. Heading and the system the motion is written in.
    ctx.io.write(unit, "//Optic ID=" + widenint(optid, 4) + "    Optic Label=" + padto(st.label[ss], 16));
    if (g == -1) ctx.io.write(unit, "//Motion written in Vertex CID=" + widenint(vcid, 8));
    if (g >= 0) ctx.io.write(unit, "//Motion written in Global CID=" + widenint(g, 8));

    // 4. What the fit took out: NONE all of it stays in the polynomial, DEC keeps the
    // decentres and the clocking.
    std::array<double, 6> t = c.motion;
    const int rbsub = ctx.fitopts.rbsub[ss];
    if (rbsub == kRbsubNone) t.fill(0.0);
    if (rbsub == kRbsubDec) t[2] = t[3] = t[4] = 0.0;

    // 5. The curvature with the radius change taken back.
    const double f = ctx.optunitfactor;
    const double r0 = st.roc[ss];
    const int shape = st.geomtype[ss];
    const int powsub = ctx.fitopts.powsub[ss];
    const bool rocsub = powsub == kPowsubRoc1d || powsub == kPowsubRoc3d;
    double cv = r0 != 0.0 ? 1.0 / (f * r0) : 0.0;
    bool zeroradius = false;
    if (oslorb_radiusshape(shape) && rocsub && c.droc != 0.0) {
        zeroradius = r0 + c.droc == 0.0;
        cv = zeroradius ? 0.0 : 1.0 / (f * (r0 + c.droc));
    }

    // 6. Motion values: in the vertex system the x and y rotations change sign; rbangles
    // gives the pose in another system with OSLO's senses.
    std::array<double, 6> v{f * t[0], f * t[1], f * t[2], -kRadToDeg * t[3], -kRadToDeg * t[4], kRadToDeg * t[5]};
    if (g >= 0) {
        RbVec6 pose{};
        rbangles(ctx, vcid, g, t, pose, kOslorbFlip, ctx.units.report, ctx.outopts.diagprt, {c.slot, c.lc});
        v = {f * pose[0], f * pose[1], f * pose[2], kRadToDeg * pose[3], kRadToDeg * pose[4], kRadToDeg * pose[5]};
    }

    // 7-8. The commands of the values that are not zero, then RCO in the vertex system.
    static constexpr const char* words[] = {"DCX(", "DCY(", "DCZ(", "TLA(", "TLB(", "TLC("};
    const std::string n2 = oslonumber(optid, 2);
    int written = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        if (v[i] == 0.0) continue;
        ctx.io.write(unit, std::string(words[i]) + n2 + "," + oslovalue(v[i]) + ");");
        ++written;
    }
    if (written > 0 && g == -1) ctx.io.write(unit, "RCO(" + n2 + "," + n2 + ");");

    // 9. Check-file copy of all six values.
    if (covcheckfile(ctx)) {
        ctx.io.write(ctx.units.check, "$ OSLORB  " + widenint(c.slot, 8) + widenint(c.lc, 8));
        ctx.io.write(ctx.units.check, "(6(1PE16.8),',')",
                     {v[0] + 0.0, v[1] + 0.0, v[2] + 0.0, v[3] + 0.0, v[4] + 0.0, v[5] + 0.0});
    }

    // 10. The curvature, where the fit took the radius change out and OSLO can take it back.
    if (!rocsub || !oslorb_radiusshape(shape) || totalposradcor(ctx.runcontrol.radcor)) return;
    if (zeroradius) {
        // The radius and its change cancel: a curvature of 1/0 has no value to write.
        writewarn(ctx, {" ", " **Warning: Oslo - radius plus its change is zero",
                        covtextint("   NO CV written for optic#=", optid), covtextint("   Loadcase=", c.lc)});
        return;
    }
    if (ctx.iparam[kParamDrocwrt] == 1)
        ctx.io.write(unit, "CV( " + n2 + "," + oslovalue(cv) + ");");
    else if (std::fabs(cv) > 1e-20)  // 1/(radius + change): every bracket closed, or OSLO refuses the line
        ctx.io.write(unit, "CV( " + n2 + ",1.0/(RD[" + fmt_i(optid, 0) + "]+(" + oslovalue(f * c.droc) + ")));");
}

}  // namespace marvex
