// Line-of-sight coefficients by ray-trace sensitivity.
#include "los/loscoef.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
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

// What the steps of one call share: the run, the tables filled, the tracer and the start ray.
struct LosCoefCall {
    RunContext& ctx;
    LosCoefTab& tab;
    LosCoefRun& run;
    RayTrace& rt;
    LosTracer& tracer;
    int nsurf = 0, ndof = 0;
    bool first = false;  // LOSFIRST: the chief ray starts in the first surface's medium
    int diag = 0;
    bool rep = false;
    int report = 0;
    double tstep = 0.0, rstep = 0.0, rocstep = 0.0, objn = 0.0;
    double startn = 0.0;  // the index the chief ray and the focal length traces start in
    Vec3 x0{}, q0{};
    int raycs = 0;
};

// The start direction as a unit vector (the Z axis when none is given) and the start
// system resolved, both kept in ctx.sysopt.
Vec3 loscoef_startdir(RunContext& ctx, int nsurf)
{
    SysOpt& so = ctx.sysopt;
    Vec3 q0 = so.raydir;
    if (std::abs(q0[0]) + std::abs(q0[1]) + std::abs(q0[2]) < 1e-20) q0 = {0.0, 0.0, 1.0};
    unitvec(q0);
    so.raydir = q0;
    if (so.raycs == -1) so.raycs = nsurf >= 1 ? ctx.surftab.vcid[1] : 0;
    return q0;
}

// The ray plot, started afresh by every call: 1 when it is written, 0 when not.
int loscoef_openplot(RunContext& ctx)
{
    if (ctx.outopts.rviz == 0) return 0;
    const std::string name = std::string(uptoblank(ctx.jobname)) + "_los.bdf";
    if (!ctx.io.open(ctx.units.losbdf, name, FileStatus::Unknown))
        stoprun(ctx, {"  **Error: can NOT open the line-of-sight ray plot file", "    " + name});
    ctx.sysopt.rvizid = std::max(ctx.outopts.rvizgrid, 1);
    return 1;
}

void loscoef_chief(LosCoefCall& c, int iplot)
{
    RunContext& ctx = c.ctx;
    const SysOpt& so = ctx.sysopt;
    if (c.diag > 0 && c.rep) {
        const int report = c.report;
        ctx.io.write(report, "");
        ctx.io.write(report, "(2X,A,I8)", {"Starting Ray in Coord Sys =", c.raycs});
        ctx.io.write(report, "(2X,A,3(1PE13.5))", {"Position xo=", c.x0[0], c.x0[1], c.x0[2]});
        ctx.io.write(report, "(2X,A,3(1PE13.5))", {"Dir Cos  qo=", c.q0[0], c.q0[1], c.q0[2]});
        ctx.io.write(report, "(2X,A,1PE13.5)", {"Index    no=", c.startn});
        ctx.io.write(report, "(2X,A,2(1PE13.5))", {"Step size  =", c.tstep, c.rstep});
        ctx.io.write(report, "(2X,A,2(1PE13.5))", {"Convergence=", so.raysurftol, c.rocstep});
    }
    c.run.chief = c.tracer.run(c.startn, c.x0, c.q0, kTraceNominal, iplot, {LosTraceName::Chief, 0, 0});
}

// Focal length and angular magnification of the X and Y planes: the start direction tilted
// by the rotation step.
void loscoef_focal(LosCoefCall& c)
{
    RunContext& ctx = c.ctx;
    const Vec3 P0 = c.run.chief.xp;
    for (int j = 1; j <= 2; ++j) {
        if (c.diag > 3 && c.rep) {
            ctx.io.write(c.report, "");
            ctx.io.write(c.report, "");
            ctx.io.write(c.report, "  " + std::string(78, '-'));
            ctx.io.write(c.report, "(2X,A,I2)", {"Begin focal length calc for plane= ", j});
        }
        Vec3 qt = c.q0;
        qt[static_cast<std::size_t>(j - 1)] += c.rstep;
        const double rest = 1.0 - qt[0] * qt[0] - qt[1] * qt[1];
        if (rest < 0.0) loscoef_tiltstop(ctx, j, rest);
        qt[2] = std::copysign(std::sqrt(rest), c.q0[2]);
        const TraceResult r = c.tracer.run(c.startn, c.x0, qt, kTraceQuiet, 0, {LosTraceName::Focal, 0, j});
        const double shift = std::hypot(r.xp[0] - P0[0], r.xp[1] - P0[1]);
        c.run.focal[static_cast<std::size_t>(j - 1)] = std::abs(shift / c.rstep);
        const double in = std::acos(std::clamp(qt[2], -1.0, 1.0));
        const double out = std::acos(std::clamp(r.qp[2], -1.0, 1.0));
        c.run.angmag[static_cast<std::size_t>(j - 1)] = in != 0.0 ? std::abs(out / in) : 0.0;
    }
    ctx.sysopt.losfocal = {c.run.focal[0], c.run.focal[1]};
    ctx.sysopt.losmag = {c.run.angmag[0], c.run.angmag[1]};
    if (c.run.focal[1] == 0.0)
        writewarn(ctx, {"", " **Warning: LoS focal length of the Y plane is 0", "   the image does not move with the source",
                        "   LO-RX (position 7) set to 0 for every surface"});
    if (c.run.focal[0] == 0.0)
        writewarn(ctx, {"", " **Warning: LoS focal length of the X plane is 0", "   the image does not move with the source",
                        "   LO-RY (position 8) set to 0 for every surface"});
}

// The trace with surface s moved by sign times the step of degree of freedom k (its radius
// changed for k = 7); d is the step.
TraceResult loscoef_perturbed(LosCoefCall& c, int s, int k, double sign, double& d)
{
    const auto ss = static_cast<std::size_t>(s);
    RayTrace& rt = c.rt;
    rt.drb.clear();
    double& radius = rt.shapes[ss].geomprm[1];
    const double kept = radius;
    if (k <= 3) {
        rt.drb.row(s)[static_cast<std::size_t>(k - 1)] = sign * c.tstep;
        d = c.tstep;
    } else if (k <= 6) {
        rt.drb.row(s)[static_cast<std::size_t>(k - 1)] = sign * c.rstep;
        d = c.rstep;
    } else {
        radius = kept * (1.0 + sign * c.rocstep);
        d = c.rocstep * kept;
    }
    TraceResult r = c.tracer.run(c.objn, c.x0, c.q0, kTracePerturbed, 0, {LosTraceName::Surface, c.ctx.surftab.id[ss], k});
    radius = kept;
    rt.drb.clear();
    return r;
}

// The central differences of one surface and degree of freedom, as the trace shows them.
struct LosDiff {
    TraceResult plus, minus;
    Vec3 dP{}, dQ{};
    double dL = 0.0;
};

void loscoef_diffprint(LosCoefCall& c, int s, int k, const LosDiff& df)
{
    RunContext& ctx = c.ctx;
    const int report = c.report;
    const TraceResult& plus = df.plus;
    const TraceResult& minus = df.minus;
    const LosCoefTab& tab = c.tab;
    ctx.io.writelist(report, {" after ray1, kdof=", k, s});
    ctx.io.writelist(report, {"  -------------"});
    loscoef_vecline(ctx, "dis0", c.run.chief.xp);
    loscoef_vecline(ctx, "dis1", plus.xp);
    loscoef_vecline(ctx, "dis2", minus.xp);
    loscoef_vecline(ctx, "diff", {plus.xp[0] - minus.xp[0], plus.xp[1] - minus.xp[1], plus.xp[2] - minus.xp[2]});
    loscoef_vecline(ctx, "norm", df.dP);
    ctx.io.writelist(report, {"  -------------"});
    loscoef_vecline(ctx, "cos0", c.run.chief.qp);
    loscoef_vecline(ctx, "cos1", plus.qp);
    loscoef_vecline(ctx, "cos2", minus.qp);
    loscoef_vecline(ctx, "diff", {plus.qp[0] - minus.qp[0], plus.qp[1] - minus.qp[1], plus.qp[2] - minus.qp[2]});
    loscoef_vecline(ctx, "norm", df.dQ);
    ctx.io.writelist(report, {"  -------------"});
    ctx.io.write(report, "");
    ctx.io.write(report, "");
    ctx.io.write(report, "  " + std::string(42, '-'));
    ctx.io.write(report, "(2X,A,I8,A,I2)", {"Done  RB sensitivity SID =", ctx.surftab.id[static_cast<std::size_t>(s)], "  dof# =", k});
    ctx.io.write(report, "(2X,A,3(1PE13.5))", {"Dec sensitivity  =", tab.at(s, k, 1), tab.at(s, k, 2), tab.at(s, k, 3)});
    ctx.io.write(report, "(2X,A,3(1PE13.5))", {"Cos sensitivity  =", tab.at(s, k, 4), tab.at(s, k, 5), tab.at(s, k, 6)});
    ctx.io.write(report, "(2X,A,1PE13.5)", {"OPD sensitivity  =", df.dL});
}

// The coefficients of surface s and degree of freedom k by central differences.
void loscoef_surfacedof(LosCoefCall& c, int s, int k)
{
    RunContext& ctx = c.ctx;
    LosCoefTab& tab = c.tab;
    if (c.diag > 2 && c.rep) {
        ctx.io.write(c.report, "");
        ctx.io.write(c.report, "");
        ctx.io.write(c.report, "  " + std::string(42, '-'));
        ctx.io.write(c.report, "(2X,A,I8,A,I2)", {"Begin RB sensitivity SID =", ctx.surftab.id[static_cast<std::size_t>(s)], "  dof# =", k});
    }
    double d = 0.0;
    LosDiff df;
    df.plus = loscoef_perturbed(c, s, k, 1.0, d);
    df.minus = loscoef_perturbed(c, s, k, -1.0, d);
    const TraceResult& plus = df.plus;
    const TraceResult& minus = df.minus;
    if (std::abs(d) > 0.0) {
        for (std::size_t i = 0; i < 3; ++i) {
            df.dP[i] = (plus.xp[i] - minus.xp[i]) / (2.0 * d);
            df.dQ[i] = (plus.qp[i] - minus.qp[i]) / (2.0 * d);
        }
        df.dL = ((plus.opl + minus.opl) / 2.0 - c.run.chief.opl) / d;
    }
    const Vec3& dP = df.dP;
    const Vec3& dQ = df.dQ;
    tab.at(s, k, 1) = dP[0];
    tab.at(s, k, 2) = dP[1];
    tab.at(s, k, 3) = -df.dL;
    tab.at(s, k, 4) = -dQ[1];
    tab.at(s, k, 5) = dQ[0];
    tab.at(s, k, 6) = dQ[2];
    tab.at(s, k, 7) = loscoef_object(-dP[1], c.run.focal[1]);
    tab.at(s, k, 8) = loscoef_object(dP[0], c.run.focal[0]);
    if (c.diag > 2 && c.rep) loscoef_diffprint(c, s, k, df);
}

// Central differences per surface and degree of freedom.
void loscoef_surfaces(LosCoefCall& c)
{
    for (int s = 1; s <= c.nsurf; ++s)
        for (int k = 1; k <= kLosDofs; ++k)
            for (int p = 1; p <= kLosPositions; ++p) c.tab.at(s, k, p) = 0.0;
    for (int s = 1; s <= c.nsurf; ++s)
        for (int k = 1; k <= c.ndof; ++k) loscoef_surfacedof(c, s, k);
}

// Coefficients negligible against the largest of their group become 0: the image shifts
// (with the path term) against the largest shift, the angles against the largest angle.
void loscoef_zeronegligible(const RunContext& ctx, LosCoefTab& tab, int nsurf)
{
    const double z = ctx.rparam[kParamLoszero];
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
}

// Sensitivities to the source: one-sided differences of the start ray.
void loscoef_source(LosCoefCall& c)
{
    const Vec3 P0 = c.run.chief.xp, Q0 = c.run.chief.qp;
    const double f1 = c.run.focal[0], f2 = c.run.focal[1];
    LosDofTab& source = c.run.source;
    for (int k = 1; k <= 6; ++k) {
        Vec3 xs = c.x0, qs = c.q0;
        double d = c.tstep;
        if (k <= 3) {
            xs[static_cast<std::size_t>(k - 1)] += c.tstep;
        } else {
            qs[static_cast<std::size_t>(k - 4)] += c.rstep;
            unitvec(qs);
            d = c.rstep;
        }
        const TraceResult r = c.tracer.run(c.objn, xs, qs, kTraceQuiet, 0, {LosTraceName::Source, 0, k});
        Vec3 dP{}, dQ{};
        for (std::size_t i = 0; i < 3; ++i) {
            dP[i] = (r.xp[i] - P0[i]) / d;
            dQ[i] = (r.qp[i] - Q0[i]) / d;
        }
        source.at(k, 1) = dP[0];
        source.at(k, 2) = dP[1];
        source.at(k, 3) = dP[2];
        source.at(k, 4) = -dQ[1];
        source.at(k, 5) = dQ[0];
        source.at(k, 6) = dQ[2];
        source.at(k, 7) = loscoef_object(-dP[1], f2);
        source.at(k, 8) = loscoef_object(dP[0], f1);
    }
}

// Direction-cosine steps become rotations of the source about the LOSRAY axes: a rotation a
// about axis e turns the start direction by a (e x q0), and a cosine step followed by
// normalisation is that step projected normal to q0.
void loscoef_sourcerotations(LosDofTab& source, const Vec3& q0)
{
    const std::array<Vec3, 3> turn = {Vec3{0.0, -q0[2], q0[1]}, Vec3{q0[2], 0.0, -q0[0]}, Vec3{-q0[1], q0[0], 0.0}};
    const LosDofTab old = source;
    for (int a = 0; a < 3; ++a)
        for (int c = 1; c <= kLosPositions; ++c) {
            double sum = 0.0;
            for (int i = 0; i < 3; ++i) sum += turn[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)] * old.at(4 + i, c);
            source.at(4 + a, c) = sum;
        }
}

// The source moved with the whole body about the LOSRAY origin: (T + R x p, R).
void loscoef_rbsecond(LosCoefRun& run, const Vec3& x0)
{
    run.rbsecond = run.rbfirst;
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

// Intersections that did not converge: one warning per surface and call.
void loscoef_misswarnings(RunContext& ctx, const LosTracer& tracer, int nsurf)
{
    for (int s = 1; s <= nsurf; ++s) {
        const LosTraceName& n = tracer.firstmiss[static_cast<std::size_t>(s)];
        if (n.kind == LosTraceName::None) continue;
        writewarn(ctx, {"", " **Warning: Ray-surface intersection did not converge",
                        fmt("(A,I8)", {"   in 20 passes for SID=", ctx.surftab.id[static_cast<std::size_t>(s)]}),
                        loscoef_tracetext(n), "   The vertex-plane point was used for that surface"});
    }
}

}  // namespace

LosCoefRun loscoef(RunContext& ctx, LosCoefTab& tab, const std::vector<double>& rmax)
{
    LosCoefRun run;
    const SysOpt& so = ctx.sysopt;
    RayTrace rt = makeraytrace(ctx, rmax);
    const int nsurf = rt.nsurf;
    if (tab.nslot < nsurf) tab = LosCoefTab(nsurf);
    LosTracer tracer{ctx, rt, std::vector<LosTraceName>(static_cast<std::size_t>(nsurf) + 1)};
    LosCoefCall c{ctx, tab, run, rt, tracer};
    c.nsurf = nsurf;
    c.first = so.losfirst != 0;
    c.ndof = so.roc3d == 1 ? kLosDofs : 6;
    c.diag = ctx.outopts.diagprt;
    c.rep = ctx.reportopen();
    c.report = ctx.units.report;
    c.tstep = so.raystep;
    c.rstep = so.rayconv;
    c.rocstep = so.raystep2;
    c.objn = so.objindex;

    if (c.diag > 0) lossummary(ctx, nsurf);
    c.q0 = loscoef_startdir(ctx, nsurf);
    c.raycs = so.raycs;
    c.x0 = so.raypos;
    const int iplot = loscoef_openplot(ctx);
    c.startn = c.first && nsurf >= 1 ? ctx.surftab.indexmean[1] : c.objn;
    loscoef_chief(c, iplot);
    loscoef_focal(c);
    loscoef_surfaces(c);
    loscoef_zeronegligible(ctx, tab, nsurf);
    if (c.diag > 0) loslisting(ctx, tab, nsurf, c.ndof);
    // The converted coefficients, the check-file section and the coefficient cards.
    loscoeffiles(ctx, tab, nsurf, c.ndof);

    // Whole surface set moved as one body, with the source fixed or moving with it.
    loschain(ctx, tab, nsurf, c.raycs, run.rbfirst);
    const char* kFixed = "Rigid Body Error check with source FIXED";
    const char* kMoving = "Rigid Body Error check with source MOVING";
    if (c.diag > 0) losrbprint(ctx, run.rbfirst, c.first ? kMoving : kFixed, c.raycs);
    loscoef_source(c);
    if (!c.first) loscoef_sourcerotations(run.source, c.q0);
    if (ctx.iparam[kParamCimsou] == 1) loscimsource(ctx, run.source);
    loscoef_rbsecond(run, c.x0);
    if (c.diag > 0) losrbprint(ctx, run.rbsecond, c.first ? kFixed : kMoving, c.raycs);

    loscoef_misswarnings(ctx, tracer, nsurf);
    return run;
}

}  // namespace marvex
