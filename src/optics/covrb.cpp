// CODE V rigid-body block.
#include "optics/covrb.hpp"
#include "common/angles.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "optics/covlines.hpp"
#include "optics/opticsnames.hpp"
#include "optics/rbangles.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

constexpr int kCovrbCodev = 1;                  // rbangles: CODE V's sense of the x and y tilts

// Shapes whose radius the block changes: plane, conic and the asphere and Q families.
bool covrb_radiusshape(int shape)
{
    return shape == polytype::FLAT || shape == polytype::CONIC || isasphere(shape);
}

}  // namespace

void covrb(RunContext& ctx, const CovRbCall& c)
{
    // 1. Nothing of the motion is wanted.
    if (ctx.paramcopy.omacwrt == Omacwrt::NoSub) return;
    if (c.slot < 1 || c.slot > static_cast<int>(kMaxSlots)) return;
    const auto ss = static_cast<std::size_t>(c.slot);
    const SurfTab& st = ctx.surftab;
    const int unit = covunit(ctx);
    const int optid = st.opticid[ss], sid = st.id[ss], vcid = st.vcid[ss];
    const int outcid = ctx.fitopts.subcid[ss];
    const std::string ref = covsurfref(ctx, c.slot, c.names);
    const bool check = covcheckfile(ctx);

    // 2-4. Heading, check-file tag, the system the motion is written in.
    ctx.io.write(unit, "!");
    ctx.io.write(unit, "! CodeV # =" + widenint(optid, 4) + "    Optic Label=" + padto(st.label[ss], 16));
    if (check) ctx.io.write(ctx.units.check, "$ COVRB   " + widenint(c.slot, 8) + widenint(c.lc, 8));
    if (outcid == -1) ctx.io.write(unit, "! Motion written in Vertex CID=" + widenint(vcid, 8));
    if (outcid >= 0) ctx.io.write(unit, "! Motion written in Global CID=" + widenint(outcid, 8));

    // 5. What the fit took out: NONE nothing (the motion stays in the polynomial), DEC the
    // decenters and the clocking.
    std::array<double, 6> t = c.motion;
    const int rbsub = ctx.fitopts.rbsub[ss];
    if (rbsub == kRbsubNone) t.fill(0.0);
    if (rbsub == kRbsubDec) t[2] = t[3] = t[4] = 0.0;

    // 6. The asphere, Q and XY surfaces of CODE V have no constant term: the fitted piston
    // goes into the z decenter.
    const int fit = ctx.fitopts.fittype[ss];
    if (c.polyflag == 0 && c.sagflag == 1 && (isasphere(fit) || isxyfamily(fit))) {
        const double w = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
        t[2] += (c.coef.empty() ? 0.0 : c.coef[0]) * w;
        if (c.lc == 1)
            writewarn(ctx, {" ", " **Warning: CodeV - XY & Asph polynomials have NO constant term",
                            covtextint("   c0 added to ZDE for SID=", sid)});
    }

    // 7-8. The radius with its change.
    const double s = ctx.optunitfactor;
    const int shape = st.geomtype[ss];
    const int powsub = ctx.fitopts.powsub[ss];
    const bool rocsub = powsub == kPowsubRoc1d || powsub == kPowsubRoc3d;
    const double rb = st.roc[ss] * s;
    const double rn = covrb_radiusshape(shape) && rocsub && c.droc != 0.0 ? rb + s * c.droc : rb;

    // 9-10. Optics values: in the vertex system the x and y rotations change sign (CODE V's
    // left-hand rule); rbangles gives the angles of another system in CODE V's sense.
    std::array<double, 6> v{t[0] * s, t[1] * s, t[2] * s, -t[3] * kRadToDeg, -t[4] * kRadToDeg,
                            t[5] * kRadToDeg};
    if (outcid >= 0) {
        RbVec6 pose{};
        rbangles(ctx, vcid, outcid, t, pose, kCovrbCodev, ctx.units.report, ctx.outopts.diagprt, {c.slot, c.lc});
        v = {pose[0] * s, pose[1] * s, pose[2] * s, pose[3] * kRadToDeg, pose[4] * kRadToDeg,
             pose[5] * kRadToDeg};
    }

    for (double& x : v) x += 0.0;  // no negative zero (a rotation of 0 with its sign turned)

    // 11-12. The commands and their check-file copy.
    static constexpr const char* words[] = {"xde", "yde", "zde", "ade", "bde", "cde"};
    for (std::size_t i = 0; i < 6; ++i) ctx.io.write(unit, covcommand(words[i], ref, v[i]));
    if (outcid == -1) ctx.io.write(unit, "dar " + ref);
    if (check) ctx.io.write(ctx.units.check, "(6(1PE16.8),',')", {v[0], v[1], v[2], v[3], v[4], v[5]});

    // 13. The radius, where the fit took its change out and the model can take it back.
    if (!rocsub || !covrb_radiusshape(shape) || totalposradcor(ctx.runcontrol.radcor)) return;
    ctx.io.write(unit, "!");
    if (ctx.iparam[kParamDrocwrt] == 1)
        ctx.io.write(unit, "RDY " + ref + "  " + covvalue(rn));
    else
        ctx.io.write(unit, "RDY " + ref + "  ((RDY " + ref + ")+(" + covvalue(s * c.droc) + "))");
}

}  // namespace marvex
