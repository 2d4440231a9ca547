// Line-of-sight coefficients by ray-trace sensitivity.
#include "los/loscoef.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "deck/paramtab.hpp"
#include "los/loschain.hpp"
#include "los/losfiles.hpp"
#include "los/losprint.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Which trace of a call met a surface first without a converged intersection.
struct LosTraceName {
    enum Kind { None, Chief, Focal, Surface, Source } kind = None;
    int sid = 0;
    int dof = 0;  // plane for Focal
};

std::string loscoef_tracetext(const LosTraceName& n)
{
    switch (n.kind) {
    case LosTraceName::Chief: return "   first in the trace of the chief ray";
    case LosTraceName::Focal: return fmt("(A,A)", {"   first in the focal length trace of plane ", n.dof == 1 ? "X" : "Y"});
    case LosTraceName::Surface: return fmt("(A,I8,A,I2)", {"   first with the perturbed SID=", n.sid, "  dof# =", n.dof});
    case LosTraceName::Source: return fmt("(A,I2)", {"   first with the perturbed source, dof# =", n.dof});
    default: return "";
    }
}

// Runs the traces of one call and keeps, per slot, the first trace whose intersection
// with that slot did not converge.
struct LosTracer {
    RunContext& ctx;
    RayTrace& rt;
    std::vector<LosTraceName> firstmiss;

    TraceResult run(double index, const Vec3& xo, const Vec3& qo, int idef, int iplot, const LosTraceName& name)
    {
        std::fill(rt.nonconverged.begin(), rt.nonconverged.end(), 0);
        TraceResult r = raytrace(ctx, rt, 0, index, xo, qo, idef, iplot);
        unitvec(r.qp);
        for (std::size_t s = 1; s < rt.nonconverged.size(); ++s)
            if (rt.nonconverged[s] != 0 && firstmiss[s].kind == LosTraceName::None) firstmiss[s] = name;
        return r;
    }
};

std::size_t loscoef_paramindex(std::string_view name)
{
    const ParamDef* p = findparam(name, false);
    return p != nullptr ? static_cast<std::size_t>(p->index) : 0;
}

// 1-based line of the last LOSRAY card of the deck, 0 when none is found.
std::size_t loscoef_losrayline(const RunContext& ctx)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i < ctx.decklines.size(); ++i) {
        std::string key;
        for (char c : ctx.decklines[i]) {
            if (c == ',' || c == ' ' || c == '\t' || key.size() >= 8) break;
            key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
        if (key == "LOSRAY" || key == "LOSRAY*") found = i + 1;
    }
    return found;
}

[[noreturn]] void loscoef_tiltstop(RunContext& ctx, int plane, double rest)
{
    const std::size_t line = loscoef_losrayline(ctx);
    const std::string deck = ctx.args.empty() ? std::string() : ctx.args[0];
    std::string where = "    on the LOSRAY card";
    if (line > 0) where += " (" + deck + ", line " + std::to_string(line) + ")";
    stoprun(ctx, {"  **Error: LoS start direction too far from the Z axis of its coord sys",
                  fmt("(A,I2,A,1PE13.5)", {"    focal length tilt in plane", plane, ": 1 - qx^2 - qy^2 =", rest}), where,
                  "    Give a start direction near the Z axis of the LOSRAY system"});
}

// Position 7 or 8: an image shift over a focal length, 0 when the focal length is 0.
double loscoef_object(double shift, double focal)
{
    return focal != 0.0 ? shift / focal : 0.0;
}

void loscoef_vecline(RunContext& ctx, std::string_view label, const Vec3& v)
{
    ctx.io.write(ctx.units.report, "(2X,A,3(1PE20.10))", {label, v[0], v[1], v[2]});
}

}  // namespace

LosCoefRun loscoef(RunContext& ctx, LosCoefTab& tab, const std::vector<double>& rmax)
{
    LosCoefRun run;
    SysOpt& so = ctx.sysopt;
    const SurfTab& st = ctx.surftab;
    const int diag = ctx.outopts.diagprt;
    const bool rep = ctx.reportopen();
    const int report = ctx.units.report;
    RayTrace rt = makeraytrace(ctx, rmax);
    const int nsurf = rt.nsurf;
    if (tab.nslot < nsurf) tab = LosCoefTab(nsurf);
    LosTracer tracer{ctx, rt, std::vector<LosTraceName>(static_cast<std::size_t>(nsurf) + 1)};
    const bool first = so.losfirst != 0;
    const int ndof = so.roc3d == 1 ? kLosDofs : 6;
    const double tstep = so.raystep, rstep = so.rayconv, rocstep = so.raystep2;
    const double objn = so.objindex;

    // 1. Surface summary.
    if (diag > 0) lossummary(ctx, nsurf);

    // 2. The start direction as a unit vector, the start system resolved.
    Vec3 q0 = so.raydir;
    if (std::abs(q0[0]) + std::abs(q0[1]) + std::abs(q0[2]) < 1e-20) q0 = {0.0, 0.0, 1.0};
    unitvec(q0);
    so.raydir = q0;
    if (so.raycs == -1) so.raycs = nsurf >= 1 ? st.vcid[1] : 0;
    const int raycs = so.raycs;
    const Vec3 x0 = so.raypos;

    // 3. The ray plot, started afresh by every call.
    int iplot = 0;
    if (ctx.outopts.rviz != 0) {
        const std::string name = std::string(uptoblank(ctx.jobname)) + "_los.bdf";
        if (!ctx.io.open(ctx.units.losbdf, name, FileStatus::Unknown))
            stoprun(ctx, {"  **Error: can NOT open the line-of-sight ray plot file", "    " + name});
        so.rvizid = std::max(ctx.outopts.rvizgrid, 1);
        iplot = 1;
    }

    // 4. The chief ray.
    const double startn = first && nsurf >= 1 ? st.indexmean[1] : objn;
    if (diag > 0 && rep) {
        ctx.io.write(report, "");
        ctx.io.write(report, "(2X,A,I8)", {"Starting Ray in Coord Sys =", raycs});
        ctx.io.write(report, "(2X,A,3(1PE13.5))", {"Position xo=", x0[0], x0[1], x0[2]});
        ctx.io.write(report, "(2X,A,3(1PE13.5))", {"Dir Cos  qo=", q0[0], q0[1], q0[2]});
        ctx.io.write(report, "(2X,A,1PE13.5)", {"Index    no=", startn});
        ctx.io.write(report, "(2X,A,2(1PE13.5))", {"Step size  =", tstep, rstep});
        ctx.io.write(report, "(2X,A,2(1PE13.5))", {"Convergence=", so.raysurftol, rocstep});
    }
    run.chief = tracer.run(startn, x0, q0, kTraceNominal, iplot, {LosTraceName::Chief, 0, 0});
    const Vec3 P0 = run.chief.xp, Q0 = run.chief.qp;
    const double L0 = run.chief.opl;

    // 5. Focal length and angular magnification of the X and Y planes: the start direction
    // tilted by the rotation step.
    for (int j = 1; j <= 2; ++j) {
        if (diag > 3 && rep) {
            ctx.io.write(report, "");
            ctx.io.write(report, "");
            ctx.io.write(report, "  " + std::string(78, '-'));
            ctx.io.write(report, "(2X,A,I2)", {"Begin focal length calc for plane= ", j});
        }
        Vec3 qt = q0;
        qt[static_cast<std::size_t>(j - 1)] += rstep;
        const double rest = 1.0 - qt[0] * qt[0] - qt[1] * qt[1];
        if (rest < 0.0) loscoef_tiltstop(ctx, j, rest);
        qt[2] = std::copysign(std::sqrt(rest), q0[2]);
        const TraceResult r = tracer.run(startn, x0, qt, kTraceQuiet, 0, {LosTraceName::Focal, 0, j});
        const double shift = std::hypot(r.xp[0] - P0[0], r.xp[1] - P0[1]);
        run.focal[static_cast<std::size_t>(j - 1)] = std::abs(shift / rstep);
        const double in = std::acos(std::clamp(qt[2], -1.0, 1.0));
        const double out = std::acos(std::clamp(r.qp[2], -1.0, 1.0));
        run.angmag[static_cast<std::size_t>(j - 1)] = in != 0.0 ? std::abs(out / in) : 0.0;
    }
    so.losfocal = {run.focal[0], run.focal[1]};
    so.losmag = {run.angmag[0], run.angmag[1]};
    const double f1 = run.focal[0], f2 = run.focal[1];
    if (f2 == 0.0)
        writewarn(ctx, {"", " **Warning: LoS focal length of the Y plane is 0", "   the image does not move with the source",
                        "   LO-RX (position 7) set to 0 for every surface"});
    if (f1 == 0.0)
        writewarn(ctx, {"", " **Warning: LoS focal length of the X plane is 0", "   the image does not move with the source",
                        "   LO-RY (position 8) set to 0 for every surface"});

    // 6. Central differences per surface and degree of freedom.
    for (int s = 1; s <= nsurf; ++s)
        for (int k = 1; k <= kLosDofs; ++k)
            for (int c = 1; c <= kLosPositions; ++c) tab.at(s, k, c) = 0.0;
    for (int s = 1; s <= nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const int sid = st.id[ss];
        for (int k = 1; k <= ndof; ++k) {
            if (diag > 2 && rep) {
                ctx.io.write(report, "");
                ctx.io.write(report, "");
                ctx.io.write(report, "  " + std::string(42, '-'));
                ctx.io.write(report, "(2X,A,I8,A,I2)", {"Begin RB sensitivity SID =", sid, "  dof# =", k});
            }
            double d = 0.0;
            auto perturbed = [&](double sign) {
                rt.drb.clear();
                double& radius = rt.shapes[ss].geomprm[1];
                const double kept = radius;
                if (k <= 3) {
                    rt.drb.row(s)[static_cast<std::size_t>(k - 1)] = sign * tstep;
                    d = tstep;
                } else if (k <= 6) {
                    rt.drb.row(s)[static_cast<std::size_t>(k - 1)] = sign * rstep;
                    d = rstep;
                } else {
                    radius = kept * (1.0 + sign * rocstep);
                    d = rocstep * kept;
                }
                TraceResult r = tracer.run(objn, x0, q0, kTracePerturbed, 0, {LosTraceName::Surface, sid, k});
                radius = kept;
                rt.drb.clear();
                return r;
            };
            const TraceResult plus = perturbed(1.0);
            const TraceResult minus = perturbed(-1.0);
            Vec3 dP{}, dQ{};
            double dL = 0.0;
            if (std::abs(d) > 0.0) {
                for (std::size_t i = 0; i < 3; ++i) {
                    dP[i] = (plus.xp[i] - minus.xp[i]) / (2.0 * d);
                    dQ[i] = (plus.qp[i] - minus.qp[i]) / (2.0 * d);
                }
                dL = ((plus.opl + minus.opl) / 2.0 - L0) / d;
            }
            tab.at(s, k, 1) = dP[0];
            tab.at(s, k, 2) = dP[1];
            tab.at(s, k, 3) = -dL;
            tab.at(s, k, 4) = -dQ[1];
            tab.at(s, k, 5) = dQ[0];
            tab.at(s, k, 6) = dQ[2];
            tab.at(s, k, 7) = loscoef_object(-dP[1], f2);
            tab.at(s, k, 8) = loscoef_object(dP[0], f1);
            if (diag > 2 && rep) {
                ctx.io.writelist(report, {" after ray1, kdof=", k, s});
                ctx.io.writelist(report, {"  -------------"});
                loscoef_vecline(ctx, "dis0", P0);
                loscoef_vecline(ctx, "dis1", plus.xp);
                loscoef_vecline(ctx, "dis2", minus.xp);
                loscoef_vecline(ctx, "diff", {plus.xp[0] - minus.xp[0], plus.xp[1] - minus.xp[1], plus.xp[2] - minus.xp[2]});
                loscoef_vecline(ctx, "norm", dP);
                ctx.io.writelist(report, {"  -------------"});
                loscoef_vecline(ctx, "cos0", Q0);
                loscoef_vecline(ctx, "cos1", plus.qp);
                loscoef_vecline(ctx, "cos2", minus.qp);
                loscoef_vecline(ctx, "diff", {plus.qp[0] - minus.qp[0], plus.qp[1] - minus.qp[1], plus.qp[2] - minus.qp[2]});
                loscoef_vecline(ctx, "norm", dQ);
                ctx.io.writelist(report, {"  -------------"});
                ctx.io.write(report, "");
                ctx.io.write(report, "");
                ctx.io.write(report, "  " + std::string(42, '-'));
                ctx.io.write(report, "(2X,A,I8,A,I2)", {"Done  RB sensitivity SID =", sid, "  dof# =", k});
                ctx.io.write(report, "(2X,A,3(1PE13.5))", {"Dec sensitivity  =", tab.at(s, k, 1), tab.at(s, k, 2), tab.at(s, k, 3)});
                ctx.io.write(report, "(2X,A,3(1PE13.5))", {"Cos sensitivity  =", tab.at(s, k, 4), tab.at(s, k, 5), tab.at(s, k, 6)});
                ctx.io.write(report, "(2X,A,1PE13.5)", {"OPD sensitivity  =", dL});
            }
        }
    }

    // 7. Coefficients negligible against the largest of their group become 0: the image
    // shifts (with the path term) against the largest shift, the angles against the
    // largest angle.
    const double z = ctx.rparam[loscoef_paramindex("LOSZERO")];
    double tmax = 0.0, amax = 0.0;
    for (int s = 1; s <= nsurf; ++s)
        for (int k = 1; k <= kLosDofs; ++k) {
            for (int c : {1, 2}) tmax = std::max(tmax, std::abs(tab.at(s, k, c)));
            for (int c : {4, 5, 7, 8}) amax = std::max(amax, std::abs(tab.at(s, k, c)));
        }
    for (int s = 1; s <= nsurf; ++s)
        for (int k = 1; k <= kLosDofs; ++k) {
            for (int c = 1; c <= 3; ++c)
                if (std::abs(tab.at(s, k, c)) < z * tmax) tab.at(s, k, c) = 0.0;
            for (int c = 4; c <= 8; ++c)
                if (std::abs(tab.at(s, k, c)) < z * amax) tab.at(s, k, c) = 0.0;
        }

    // 8. The coefficient listing.
    if (diag > 0) loslisting(ctx, tab, nsurf, ndof);

    // 9. The converted coefficients, the check-file section and the coefficient cards.
    loscoeffiles(ctx, tab, nsurf, ndof);

    // 10. Whole surface set moved as one body.
    loschain(ctx, tab, nsurf, raycs, run.rbfirst);
    const char* kFixed = "Rigid Body Error check with source FIXED";
    const char* kMoving = "Rigid Body Error check with source MOVING";
    if (diag > 0) losrbprint(ctx, run.rbfirst, first ? kMoving : kFixed, raycs);

    // 11. Sensitivities to the source: one-sided differences of the start ray.
    for (int k = 1; k <= 6; ++k) {
        Vec3 xs = x0, qs = q0;
        double d = tstep;
        if (k <= 3) {
            xs[static_cast<std::size_t>(k - 1)] += tstep;
        } else {
            qs[static_cast<std::size_t>(k - 4)] += rstep;
            unitvec(qs);
            d = rstep;
        }
        const TraceResult r = tracer.run(objn, xs, qs, kTraceQuiet, 0, {LosTraceName::Source, 0, k});
        Vec3 dP{}, dQ{};
        for (std::size_t i = 0; i < 3; ++i) {
            dP[i] = (r.xp[i] - P0[i]) / d;
            dQ[i] = (r.qp[i] - Q0[i]) / d;
        }
        run.source.at(k, 1) = dP[0];
        run.source.at(k, 2) = dP[1];
        run.source.at(k, 3) = dP[2];
        run.source.at(k, 4) = -dQ[1];
        run.source.at(k, 5) = dQ[0];
        run.source.at(k, 6) = dQ[2];
        run.source.at(k, 7) = loscoef_object(-dP[1], f2);
        run.source.at(k, 8) = loscoef_object(dP[0], f1);
    }

    // 12. Direction-cosine steps become rotations of the source about the LOSRAY axes: a
    // rotation a about axis e turns the start direction by a (e x q0), and a cosine step
    // followed by normalisation is that step projected normal to q0.
    if (!first) {
        const std::array<Vec3, 3> turn = {Vec3{0.0, -q0[2], q0[1]}, Vec3{q0[2], 0.0, -q0[0]}, Vec3{-q0[1], q0[0], 0.0}};
        LosDofTab old = run.source;
        for (int a = 0; a < 3; ++a)
            for (int c = 1; c <= kLosPositions; ++c) {
                double sum = 0.0;
                for (int i = 0; i < 3; ++i) sum += turn[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)] * old.at(4 + i, c);
                run.source.at(4 + a, c) = sum;
            }
    }

    // 13. The source listing.
    if (ctx.iparam[loscoef_paramindex("CIMSOU")] == 1) loscimsource(ctx, run.source);

    // 14. The source moved with the whole body about the LOSRAY origin: (T + R x p, R).
    run.rbsecond = run.rbfirst;
    {
        const double px = x0[0], py = x0[1], pz = x0[2];
        // lever(k, j): translation k of the source per unit whole-body rotation j.
        const double lever[3][3] = {{0.0, pz, -py}, {-pz, 0.0, px}, {py, -px, 0.0}};
        for (int j = 1; j <= 6; ++j)
            for (int c = 1; c <= kLosPositions; ++c) {
                double sum = run.source.at(j, c);
                if (j >= 4)
                    for (int k = 1; k <= 3; ++k) sum += run.source.at(k, c) * lever[k - 1][j - 4];
                run.rbsecond.at(j, c) += sum;
            }
    }
    if (diag > 0) losrbprint(ctx, run.rbsecond, first ? kFixed : kMoving, raycs);

    // Intersections that did not converge: one warning per surface and call.
    for (int s = 1; s <= nsurf; ++s) {
        const LosTraceName& n = tracer.firstmiss[static_cast<std::size_t>(s)];
        if (n.kind == LosTraceName::None) continue;
        writewarn(ctx, {"", " **Warning: Ray-surface intersection did not converge",
                        fmt("(A,I8)", {"   in 20 passes for SID=", st.id[static_cast<std::size_t>(s)]}), loscoef_tracetext(n),
                        "   The vertex-plane point was used for that surface"});
    }
    return run;
}

}  // namespace marvex
