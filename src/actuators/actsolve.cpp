// The per-surface actuator correction run (see actsolve.hpp). Per surface: sensor weights,
// statistics of the input, the influence matrix and the unbounded solution of every case
// at once, the correction of the results array, the statistics of the corrected surface,
// the report and the result files. The rows of the first correctability file are kept in
// memory and written once at the end, ordered by case and then by surface.
#include "actuators/actsolve.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "actuators/acecon.hpp"
#include "actuators/boundedstep.hpp"
#include "actuators/actcontable.hpp"
#include "actuators/actcheck.hpp"
#include "actuators/actfiles.hpp"
#include "actuators/actmatrix.hpp"
#include "actuators/actreport.hpp"
#include "actuators/actsensors.hpp"
#include "actuators/actunbounded.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/angles.hpp"
#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"
#include "fitviews/normframe.hpp"
#include "fitviews/surfsummary.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/fitdirection.hpp"
#include "rigidbody/rbres.hpp"
#include "rigidbody/rbsubtract.hpp"
#include "rigidbody/slotranges.hpp"
#include "rigidbody/surfstats.hpp"
#include "run/csvmatrix.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"
#include "run/runbanner.hpp"

namespace marvex {

namespace {

constexpr int kActMatrixColumns = 200;     // default columns per actuator-matrix file

// The grids of the segments of each parent slot (index = parent slot).
std::vector<std::vector<std::int64_t>> actsolve_segmententries(const RunContext& ctx, const GridArrays& g)
{
    std::vector<std::vector<std::int64_t>> out(static_cast<std::size_t>(std::max(ctx.cardcounts.nsurf, 0)) + 1);
    if (ctx.cardcounts.nseg <= 0) return out;
    for (std::int64_t e = 1; e <= g.ngt; ++e) {
        const auto& x = g.segxref[static_cast<std::size_t>(e - 1)];
        if (segrole(x) == SegRole::Segment && x[1] >= 1 && static_cast<std::size_t>(x[1]) < out.size())
            out[static_cast<std::size_t>(x[1])].push_back(e);
    }
    return out;
}

// The rows of a tilt: the tangential components of a rotation r are t[0..2]·r, t[3..5]·r.
std::array<double, 6> actsolve_tiltrows(const std::array<double, 3>& n, double thetarad)
{
    const std::array<double, 3> ex = normframe(n, thetarad, {1.0, 0.0, 0.0});
    const std::array<double, 3> ey = normframe(n, thetarad, {0.0, 1.0, 0.0});
    const std::array<double, 3> ez = normframe(n, thetarad, {0.0, 0.0, 1.0});
    return {ex[0], ey[0], ez[0], ex[1], ey[1], ez[1]};
}

std::array<double, 3> actsolve_direction(const RunContext& ctx, const GridArrays& g, std::int64_t e, int slot,
                                         const std::array<double, 3>& axis)
{
    const auto ie = static_cast<std::size_t>(e - 1);
    return statsdirection(ctx.runcontrol.dispcomp, ctx.surftab.geomtype[static_cast<std::size_t>(slot)], g.gridnorm[ie],
                          g.gridxyz[ie][kNodeTheta], axis);
}

std::string actsolve_name(int sid) { return "SID=" + std::to_string(sid); }

// The slot of the surface and those of its segments (segment k occupies slot nsurf + k).
std::vector<int> actsolve_curvslots(const RunContext& ctx, int s)
{
    std::vector<int> out{s};
    const int nsurf = ctx.cardcounts.nsurf;
    for (int k = 1; k <= ctx.cardcounts.nseg; ++k)
        if (ctx.segtab.parent[static_cast<std::size_t>(k)] == s) out.push_back(nsurf + k);
    return out;
}

// The curvature change of the corrected surface: each case's change plus the strokes
// times each used actuator's change, in the first two values (the change of radius or
// power, and the bias or the axial shift of the centre of curvature), for the surface and
// its segments. c holds the strokes column by column (nat per case).
void actsolve_curvature(const RunContext& ctx, int s, CurvRes& curv, const CurvRes& actcurv,
                        const std::vector<int>& used, const std::vector<double>& c, int nat)
{
    for (int slot : actsolve_curvslots(ctx, s)) {
        if (slot > curv.nslot || slot > actcurv.nslot) continue;
        for (std::int64_t d = 1; d <= curv.ncase; ++d) {
            std::array<double, 3>& roc = curv.rocres(slot, d);
            for (int j : used) {
                if (j > actcurv.ncase) continue;
                const double st = c[static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(d - 1) * static_cast<std::size_t>(nat)];
                const std::array<double, 3>& a = actcurv.rocres(slot, j);
                roc[0] += st * a[0];
                roc[1] += st * a[1];
            }
        }
    }
}

// The settings, actuator lists and tables every surface of the run reads.
struct ActSolveRun {
    ActSolveRun(RunContext& c, ActSolveData& d) : ctx(c), data(d), g(d.grids), ra(d.ra) {}
    RunContext& ctx;
    ActSolveData& data;
    const GridArrays& g;
    ResultsArray& ra;
    int nat = 0;
    std::int64_t ndt = 0;
    int diag = 0, nsurf = 0;
    double slopefrac = 0.0, wavelength = 1.0;
    std::size_t nn = 0, nd = 0;
    ActCaseIds acts;                   // ids, source codes and the count read before the augmentation
    std::vector<int> used;             // the actuators that take part
    std::vector<double> lower, upper;  // stroke bounds (index k-1)
    bool cor1 = false, cor2 = false, check = false;
    std::vector<std::pair<std::int64_t, std::string>> cor1rows;  // by case, written at the end
    std::vector<SlotRange> ranges;
    std::vector<std::vector<std::int64_t>> segentries;
    SensorIndex sensors;
};

void actsolve_setup(ActSolveRun& run)
{
    RunContext& ctx = run.ctx;
    ActSolveData& data = run.data;
    run.nat = static_cast<int>(run.ra.nat);
    run.ndt = run.ra.ndt;
    run.diag = ctx.outopts.diagprt;
    run.slopefrac = ctx.actctl.slopefrac;
    run.nsurf = ctx.cardcounts.nsurf;
    run.wavelength = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    const int nat = run.nat;

    // Actuator ids and the cases read before the rigid-body augmentation.
    run.acts = actcaseids(data.cases, nat);
    run.used = usedactuators(data.sel, nat);
    run.lower.resize(static_cast<std::size_t>(nat));
    run.upper.resize(static_cast<std::size_t>(nat));
    for (int k = 1; k <= nat; ++k) {
        run.lower[static_cast<std::size_t>(k - 1)] = k <= data.acecon.nact ? data.acecon.lower(k) : -kOpenBound;
        run.upper[static_cast<std::size_t>(k - 1)] = k <= data.acecon.nact ? data.acecon.upper(k) : kOpenBound;
    }
    run.cor1 = ctx.outopts.cor1 == 1 && ctx.io.isopen(ctx.units.cor1);
    run.cor2 = ctx.outopts.cor2 == 1 && ctx.io.isopen(ctx.units.cor2);
}

// Headings of the correctability files.
void actsolve_corheadings(ActSolveRun& run)
{
    RunContext& ctx = run.ctx;
    const std::vector<std::string> heads = corheadings(run.data.stamp);
    for (const auto& [on, unit] : {std::pair{run.cor1, ctx.units.cor1}, std::pair{run.cor2, ctx.units.cor2}})
        if (on)
            for (const std::string& l : heads) ctx.io.write(unit, l);
}

// The report's heading and its list of the actuators and whether each is used.
void actsolve_listactuators(ActSolveRun& run)
{
    RunContext& ctx = run.ctx;
    const int nat = run.nat;
    reportlines(ctx, {"", "  " + std::string(78, '-'), "", "  Solve for Actuator Forces/Displ to Minimize RMS"});
    ctx.io.writelist(ctx.units.screen, {"  Begin Actuator Solution"});
    reportlines(ctx, {"  Total number of Actuators =" + fmt_i(nat, 5) + "   U=1=> Used, U=0=> Not Used"});
    std::string head;
    for (int k = 0; k < 6; ++k) head += "     ActId-U";
    reportlines(ctx, {head});
    std::string line;
    for (int k = 1; k <= nat; ++k) {
        line += "  " + fmt_i(run.acts.ids[static_cast<std::size_t>(k - 1)], 8) + "-" +
                fmt_i(run.data.sel[static_cast<std::size_t>(k - 1)], 1);
        if (k % 6 == 0 || k == nat) {
            reportlines(ctx, {line});
            line.clear();
        }
    }
}

// The grids of the fit, their weights and directions.
ActSlotRows actsolve_fitrows(const ActSolveRun& run, int s, const SlotRange& sr, const std::array<double, 3>& axis)
{
    const GridArrays& g = run.g;
    ActSlotRows rows;
    rows.entries.reserve(static_cast<std::size_t>(sr.count));
    for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) rows.entries.push_back(e);
    const bool slopes = run.slopefrac > 0.0;
    rows.dir.resize(rows.entries.size());
    if (slopes) rows.tilt.resize(rows.entries.size());
    rows.weight.resize(rows.entries.size());
    for (std::size_t i = 0; i < rows.entries.size(); ++i) {
        const std::int64_t e = rows.entries[i];
        const auto ie = static_cast<std::size_t>(e - 1);
        rows.dir[i] = actsolve_direction(run.ctx, g, e, s, axis);
        if (slopes) rows.tilt[i] = actsolve_tiltrows(g.gridnorm[ie], g.gridxyz[ie][kNodeTheta] * kDegToRad);
        rows.weight[i] = g.gridwt[ie][0];
    }
    return rows;
}

// A surface with sensors weights only the grids that carry one; none found stops the run.
void actsolve_sensorweights(ActSolveRun& run, int s, int sid, ActSlotRows& rows)
{
    RunContext& ctx = run.ctx;
    const int nsensor = ctx.sensortab.count[static_cast<std::size_t>(s)];
    if (nsensor <= 0) return;
    std::vector<int> ids(rows.entries.size());
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = run.g.gridtab[static_cast<std::size_t>(rows.entries[i] - 1)][1];
    std::int64_t found = 0;
    rows.weight = sensorweights(run.sensors, s, ids, found);
    if (run.diag > kDiagNone)
        reportlines(ctx, {"", "  For Surface SID =" + fmt_i(sid, 8), "  # Sensors Input =" + fmt_i(nsensor, 8),
                          "  # Sensors Found =" + fmt_i(found, 8)});
    if (found == 0)
        stoprun(ctx, {listdirected({"**Error: NO Sensors found for SID=", sid}), listdirected({"  Check Node Ids"}),
                      listdirected({"  Run terminated"})});
    if (found != nsensor)
        writewarn(ctx, {" ", " **Warning: Check Sensor Input", "   SID   =" + fmt_i(sid, 8),
                        "   #Found=" + fmt_i(found, 8), "   #Input=" + fmt_i(nsensor, 8),
                        "   #Sensors found does NOT match #Input"});
}

// Statistics A and B of every case: the input, and the input less its rigid body.
void actsolve_inputstats(ActSolveRun& run, int s, ActSurfaceReport& r)
{
    RunContext& ctx = run.ctx;
    ActSolveData& data = run.data;
    const int subt = ctx.fitopts.rbsub[static_cast<std::size_t>(s)];
    const int removal = subt == kRbsubDec ? kStatsRemovePistonTilt : subt == kRbsubNone ? kStatsRemoveAll : kStatsRemoveNothing;
    data.summary.ensure(s, run.ndt);
    for (std::int64_t d = 1; d <= run.ndt; ++d) {
        ActCaseStats& st = r.stats[static_cast<std::size_t>(d - 1)];
        const SurfStatsRec a = surfstats(
            ctx, {.slot = s, .lc = d, .fitsel = kStatsDisturbance, .rbsel = kStatsRemoveNothing, .source = kStatsStoredFit},
            run.g, run.ranges, run.ra, data.rbres, data.fitaxes);
        st.rms[0] = st.rms[1] = a[0];
        st.pv[0] = st.pv[1] = a[1];
        st.mean[0] = st.mean[1] = a[4];
        st.slope[0] = st.slope[1] = a[5];
        if (subt != kRbsubAll) {
            const SurfStatsRec b = surfstats(
                ctx, {.slot = s, .lc = d, .fitsel = kStatsDisturbance, .rbsel = removal, .source = kStatsFromBlock1},
                run.g, run.ranges, run.ra, data.rbres, data.fitaxes);
            st.rms[1] = b[0];
            st.pv[1] = b[1];
            st.mean[1] = b[4];
            st.slope[1] = b[5];
        }
        // The surface summary holds the input less its rigid body, in waves.
        data.summary.at(s, d, 3) = st.rms[1] / run.wavelength;
        data.summary.at(s, d, 4) = st.pv[1] / run.wavelength;
    }
}

// The influence matrix H (nat × nat) and right-hand sides F (nat × ndt) of the surface,
// with the used actuators in their own places and zero rows and columns for the others.
void actsolve_influence(ActSolveRun& run, const ActSlotRows& rows, double h, std::vector<double>& hmat, std::vector<double>& fmat)
{
    const std::vector<int>& used = run.used;
    const std::size_t nn = run.nn, nd = run.nd;
    const bool slopes = run.slopefrac > 0.0;
    ActGathered gth;
    actgather(run.ra, rows, used, slopes, gth);
    Eigen::MatrixXd hu, fu;
    actassemble(gth, rows.weight, 1.0 - run.slopefrac, run.slopefrac * h * h, slopes, hu, fu);
    gth = ActGathered{};
    hmat.assign(nn * nn, 0.0);
    fmat.assign(nn * std::max<std::size_t>(nd, 1), 0.0);
    for (std::size_t cj = 0; cj < used.size(); ++cj) {
        const auto j = static_cast<std::size_t>(used[cj] - 1);
        for (std::size_t ci = 0; ci < used.size(); ++ci)
            hmat[static_cast<std::size_t>(used[ci] - 1) + j * nn] = hu(static_cast<Eigen::Index>(ci), static_cast<Eigen::Index>(cj));
        for (std::size_t d = 0; d < nd; ++d)
            fmat[j + d * nn] = -fu(static_cast<Eigen::Index>(cj), static_cast<Eigen::Index>(d));
    }
}

// The grids of the surface and of its segments corrected by the strokes, and the curvature
// change of the corrected surfaces.
void actsolve_correct(ActSolveRun& run, int s, const ActSlotRows& rows, const std::array<double, 3>& axis,
                      const std::vector<double>& fmat)
{
    const std::vector<int>& used = run.used;
    const auto ss = static_cast<std::size_t>(s);
    Eigen::MatrixXd cu(static_cast<Eigen::Index>(used.size()), static_cast<Eigen::Index>(run.nd));
    for (std::size_t ci = 0; ci < used.size(); ++ci)
        for (std::size_t d = 0; d < run.nd; ++d)
            cu(static_cast<Eigen::Index>(ci), static_cast<Eigen::Index>(d)) = fmat[static_cast<std::size_t>(used[ci] - 1) + d * run.nn];
    std::vector<std::int64_t> fixentries = rows.entries;
    std::vector<std::array<double, 3>> fixdir = rows.dir;
    if (ss < run.segentries.size())
        for (std::int64_t e : run.segentries[ss]) {
            fixentries.push_back(e);
            fixdir.push_back(actsolve_direction(run.ctx, run.g, e, s, axis));
        }
    actcorrect(run.ra, fixentries, fixdir, used, cu);
    actsolve_curvature(run.ctx, s, run.data.curv, run.data.actcurv, used, fmat, run.nat);
}

// Statistics C of every case: the corrected surface.
void actsolve_correctedstats(ActSolveRun& run, int s, ActSurfaceReport& r)
{
    ActSolveData& data = run.data;
    for (std::int64_t d = 1; d <= run.ndt; ++d) {
        ActCaseStats& st = r.stats[static_cast<std::size_t>(d - 1)];
        const SurfStatsRec c = surfstats(
            run.ctx, {.slot = s, .lc = d, .fitsel = kStatsCorrected, .rbsel = kStatsRemoveNothing, .source = kStatsStoredFit},
            run.g, run.ranges, run.ra, data.rbres, data.fitaxes);
        st.rms[2] = c[0];
        st.pv[2] = c[1];
        st.mean[2] = c[4];
        st.slope[2] = c[5];
        st.slopemax = c[6];
    }
}

// The report tables, the correctability rows and the check file blocks of the surface.
void actsolve_reports(ActSolveRun& run, ActSurfaceReport& r)
{
    RunContext& ctx = run.ctx;
    ActSolveData& data = run.data;
    actsummarise(r, ctx.solreals.wavelength);
    if (run.diag > kDiagNone) writeacttables(ctx, r, data.stamp, run.slopefrac);
    for (std::int64_t d = 1; d <= run.ndt; ++d) {
        if (!run.cor1 && !run.cor2) break;
        std::string row = corrow(r, data.cases, d);
        if (run.cor2) ctx.io.write(ctx.units.cor2, row);
        if (run.cor1) run.cor1rows.emplace_back(d, std::move(row));
    }
    if (run.check)
        for (const std::string& l : checkcorrblock(r)) ctx.io.write(ctx.units.check, l);
    if (run.diag > kDiagNone) writeactvalues(ctx, r);
    if (run.check)
        for (const std::string& l : checkforceblocks(r)) ctx.io.write(ctx.units.check, l);
    if (run.diag > kDiagNone && data.derived.ncon > 0) writeactconstraints(ctx, data.acecon, data.derived.ncon, run.ndt);
}

// The actuator matrix file (OUTACT) and the NASTRAN SUBSEQ entries of the surface's strokes.
void actsolve_resultfiles(ActSolveRun& run, int sid, const std::vector<double>& fmat)
{
    RunContext& ctx = run.ctx;
    const std::int64_t ndt = run.ndt;
    if (ctx.outopts.act == 1) {
        if (ctx.outopts.actcols == 0) ctx.outopts.actcols = kActMatrixColumns;
        std::vector<std::string> colnames;
        colnames.reserve(run.nd);
        for (std::int64_t d = 1; d <= ndt; ++d) colnames.push_back(fmt_i(d, 13));
        const std::string tag = run.nsurf > 1 ? "act" + std::to_string(sid) : std::string("act");
        const std::string date = headerdate(run.data.stamp.date);  // the header holds a view of it
        CsvMatrixHeader hd;
        hd.jobname = uptoblank(ctx.jobname);
        hd.tag = tag;
        hd.head1 = "    Act_Id";
        hd.head2 = date;
        hd.head3 = run.data.stamp.time;
        hd.soltype = ctx.runcontrol.soltype;
        csvmatrix(ctx, ctx.units.actmat, run.nat, static_cast<int>(ndt), fmat, run.acts.ids, colnames, ctx.outopts.actcols, hd);
    }
    if (ctx.outopts.sub == 1 && ctx.runcontrol.feaprog == FeaProg::Nastran && ctx.io.isopen(ctx.units.subseq)) {
        std::vector<double> vals;
        for (std::int64_t d = 1; d <= ndt; ++d) {
            feastrokes(run.acts.src, run.acts.nread, fmat.data() + static_cast<std::size_t>(d - 1) * run.nn, vals);
            for (const std::string& l : subseqlines(ctx, d, sid, vals, run.nat)) ctx.io.write(ctx.units.subseq, l);
        }
    }
}

// One surface: weights, input statistics, the unbounded and bounded strokes, the correction,
// the corrected statistics, the report and the files.
void actsolve_surface(ActSolveRun& run, int s)
{
    RunContext& ctx = run.ctx;
    ActSolveData& data = run.data;
    const int nat = run.nat, diag = run.diag;
    const std::int64_t ndt = run.ndt;
    const auto ss = static_cast<std::size_t>(s);
    const int sid = ctx.surftab.id[ss];
    const SlotRange sr = ss < run.ranges.size() ? run.ranges[ss] : SlotRange{};
    const std::array<double, 3> axis = slotfitaxis(data.fitaxes, s);

    ActSlotRows rows = actsolve_fitrows(run, s, sr, axis);
    actsolve_sensorweights(run, s, sid, rows);

    ActSurfaceReport r;
    r.slot = s;
    r.sid = sid;
    r.nat = nat;
    r.nact0 = run.acts.nread;
    r.ndt = ndt;
    r.sel = &data.sel;
    r.actids = &run.acts.ids;
    r.lower = &run.lower;
    r.upper = &run.upper;
    r.stats.resize(run.nd);
    actsolve_inputstats(run, s, r);

    const double area = ss < run.g.slotwt.size() ? run.g.slotwt[ss][0] : 0.0;
    const double h = sr.count >= 1 ? std::sqrt(std::max(area, 0.0) / static_cast<double>(sr.count)) : 0.0;
    r.spacing = h;
    std::vector<double> hmat, fmat;
    actsolve_influence(run, rows, h, hmat, fmat);
    const std::vector<double> h0 = hmat, f0 = fmat;

    if (data.derived.diaglevel > kDiagNone && diag > kDiagNone) actcheck(ctx, s, actsolve_name(sid), hmat, nat);

    // Unbounded solve of every case at once: fmat becomes C.
    actunboundedsolve(ctx, hmat, nat, fmat, static_cast<int>(ndt), run.acts.ids, actsolve_name(sid));
    const double eps = solcheck(h0.data(), nat, nat, fmat.data(), f0.data(), static_cast<int>(ndt));
    if (diag > kDiagNone) {
        ctx.io.writelist(ctx.units.screen, {"  Actuator Forces found for Surf =", s});
        ctx.io.writelist(ctx.units.screen, {"  Epsilon check on Solution Vect =", eps});
    }

    // Cases whose unbounded values leave a stroke bound, or that meet constraint rows,
    // get the bounded strokes of the deck's method.
    BoundedStepData bstep{s, sid, run.acts.nread, data.sel, run.lower, run.upper, h0, f0, fmat, r.stats, data.acecon, data.derived,
                          run.ra, run.g, sr.first, sr.count};
    boundedcases(ctx, bstep);

    actsolve_correct(run, s, rows, axis, fmat);
    actsolve_correctedstats(run, s, r);
    r.c = &fmat;
    actsolve_reports(run, r);
    actsolve_resultfiles(run, sid, fmat);
}

}  // namespace

void actsolve(RunContext& ctx, ActSolveData& data)
{
    ActSolveRun run(ctx, data);
    actsolve_setup(run);
    actsolve_corheadings(run);
    if (run.diag > kDiagNone) actsolve_listactuators(run);

    run.ranges = slotranges(run.g, ctx.cardcounts.nslot);
    run.segentries = actsolve_segmententries(ctx, run.g);
    run.sensors = buildsensorindex(ctx.sensortab);
    run.check = ctx.iparam[kParamCheck] >= 1 && ctx.io.isopen(ctx.units.check);
    run.nn = static_cast<std::size_t>(run.nat);
    run.nd = static_cast<std::size_t>(run.ndt);

    for (int s = 1; s <= run.nsurf; ++s) actsolve_surface(run, s);

    if (run.cor1) {
        std::stable_sort(run.cor1rows.begin(), run.cor1rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& row : run.cor1rows) ctx.io.write(ctx.units.cor1, row.second);
    }
}

}  // namespace marvex
