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

namespace marvex {

namespace {

constexpr std::size_t kCheckParam = 100;   // PARAM CHECK
constexpr int kActMatrixColumns = 200;     // default columns per actuator-matrix file

// The grids of the segments of each parent slot (index = parent slot).
std::vector<std::vector<std::int64_t>> actsolve_segmententries(const RunContext& ctx, const GridArrays& g)
{
    std::vector<std::vector<std::int64_t>> out(static_cast<std::size_t>(std::max(ctx.cardcounts.nsurf, 0)) + 1);
    if (ctx.cardcounts.nseg <= 0) return out;
    for (std::int64_t e = 1; e <= g.ngt; ++e) {
        const auto& x = g.segxref[static_cast<std::size_t>(e - 1)];
        if (x[0] == 2 && x[1] >= 1 && static_cast<std::size_t>(x[1]) < out.size())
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
                          g.gridxyz[ie][4], axis);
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

}  // namespace

void actsolve(RunContext& ctx, ActSolveData& data)
{
    const GridArrays& g = data.grids;
    ResultsArray& ra = data.ra;
    const auto nat = static_cast<int>(ra.nat);
    const std::int64_t ndt = ra.ndt;
    const int diag = ctx.outopts.diagprt;
    const double slopefrac = ctx.actctl.slopefrac;
    const int nsurf = ctx.cardcounts.nsurf;
    const double wavelength = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;

    // Actuator ids and the cases read before the rigid-body augmentation.
    std::vector<int> actids(static_cast<std::size_t>(nat), 0), actsrc(static_cast<std::size_t>(nat), 0);
    for (int k = 0; k < nat && static_cast<std::size_t>(k) < data.cases.act.size(); ++k) {
        actids[static_cast<std::size_t>(k)] = data.cases.act[static_cast<std::size_t>(k)].actsub;
        actsrc[static_cast<std::size_t>(k)] = data.cases.act[static_cast<std::size_t>(k)].actsrc;
    }
    std::int64_t nact0 = nat;
    while (nact0 > 0 && actsrc[static_cast<std::size_t>(nact0 - 1)] == srctype::kAugAct) --nact0;
    std::vector<int> used;
    for (int k = 1; k <= nat; ++k)
        if (data.sel[static_cast<std::size_t>(k - 1)] == 1) used.push_back(k);
    std::vector<double> lower(static_cast<std::size_t>(nat)), upper(static_cast<std::size_t>(nat));
    for (int k = 1; k <= nat; ++k) {
        lower[static_cast<std::size_t>(k - 1)] = k <= data.acecon.nact ? data.acecon.lower(k) : -kOpenBound;
        upper[static_cast<std::size_t>(k - 1)] = k <= data.acecon.nact ? data.acecon.upper(k) : kOpenBound;
    }

    // Headings of the correctability files.
    const bool cor1 = ctx.outopts.cor1 == 1 && ctx.io.isopen(ctx.units.cor1);
    const bool cor2 = ctx.outopts.cor2 == 1 && ctx.io.isopen(ctx.units.cor2);
    const std::vector<std::string> heads = corheadings(data.stamp);
    for (const auto& [on, unit] : {std::pair{cor1, ctx.units.cor1}, std::pair{cor2, ctx.units.cor2}})
        if (on)
            for (const std::string& l : heads) ctx.io.write(unit, l);
    std::vector<std::pair<std::int64_t, std::string>> cor1rows;

    if (diag > 0) {
        reportlines(ctx, {"", "  " + std::string(78, '-'), "", "  Solve for Actuator Forces/Displ to Minimize RMS"});
        ctx.io.writelist(ctx.units.screen, {"  Begin Actuator Solution"});
        reportlines(ctx, {"  Total number of Actuators =" + fmt_i(nat, 5) + "   U=1=> Used, U=0=> Not Used"});
        std::string head;
        for (int k = 0; k < 6; ++k) head += "     ActId-U";
        reportlines(ctx, {head});
        std::string line;
        for (int k = 1; k <= nat; ++k) {
            line += "  " + fmt_i(actids[static_cast<std::size_t>(k - 1)], 8) + "-" +
                    fmt_i(data.sel[static_cast<std::size_t>(k - 1)], 1);
            if (k % 6 == 0 || k == nat) {
                reportlines(ctx, {line});
                line.clear();
            }
        }
    }

    const std::vector<SlotRange> ranges = slotranges(g, ctx.cardcounts.nslot);
    const std::vector<std::vector<std::int64_t>> segentries = actsolve_segmententries(ctx, g);
    const SensorIndex sensors = buildsensorindex(ctx.sensortab);
    const bool check = ctx.iparam[kCheckParam] >= 1 && ctx.io.isopen(ctx.units.check);
    const auto nn = static_cast<std::size_t>(nat);
    const auto nd = static_cast<std::size_t>(ndt);

    for (int s = 1; s <= nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const int sid = ctx.surftab.id[ss];
        const SlotRange sr = ss < ranges.size() ? ranges[ss] : SlotRange{};
        const std::array<double, 3> axis = slotfitaxis(data.fitaxes, s);

        // The grids of the fit, their weights and directions.
        ActSlotRows rows;
        rows.entries.reserve(static_cast<std::size_t>(sr.count));
        for (std::int64_t e = sr.first; e < sr.first + sr.count; ++e) rows.entries.push_back(e);
        const bool slopes = slopefrac > 0.0;
        rows.dir.resize(rows.entries.size());
        if (slopes) rows.tilt.resize(rows.entries.size());
        rows.weight.resize(rows.entries.size());
        for (std::size_t i = 0; i < rows.entries.size(); ++i) {
            const std::int64_t e = rows.entries[i];
            const auto ie = static_cast<std::size_t>(e - 1);
            rows.dir[i] = actsolve_direction(ctx, g, e, s, axis);
            if (slopes) rows.tilt[i] = actsolve_tiltrows(g.gridnorm[ie], g.gridxyz[ie][4] * kDegToRad);
            rows.weight[i] = g.gridwt[ie][0];
        }
        const int nsensor = ctx.sensortab.count[ss];
        if (nsensor > 0) {
            std::vector<int> ids(rows.entries.size());
            for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = g.gridtab[static_cast<std::size_t>(rows.entries[i] - 1)][1];
            std::int64_t found = 0;
            rows.weight = sensorweights(sensors, s, ids, found);
            if (diag > 0)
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

        // Statistics A and B.
        ActSurfaceReport r;
        r.slot = s;
        r.sid = sid;
        r.nat = nat;
        r.nact0 = nact0;
        r.ndt = ndt;
        r.sel = &data.sel;
        r.actids = &actids;
        r.lower = &lower;
        r.upper = &upper;
        r.stats.resize(nd);
        const int subt = ctx.fitopts.rbsub[ss];
        const int removal = subt == 0 ? 2 : subt == -1 ? 3 : 1;
        data.summary.ensure(s, ndt);
        for (std::int64_t d = 1; d <= ndt; ++d) {
            ActCaseStats& st = r.stats[static_cast<std::size_t>(d - 1)];
            const SurfStatsRec a = surfstats(ctx, SurfStatsCall{s, d, 1, 1, 1}, g, ranges, ra, data.rbres, data.fitaxes);
            st.rms[0] = st.rms[1] = a[0];
            st.pv[0] = st.pv[1] = a[1];
            st.mean[0] = st.mean[1] = a[4];
            st.slope[0] = st.slope[1] = a[5];
            if (subt != 1) {
                const SurfStatsRec b =
                    surfstats(ctx, SurfStatsCall{s, d, 1, removal, 2}, g, ranges, ra, data.rbres, data.fitaxes);
                st.rms[1] = b[0];
                st.pv[1] = b[1];
                st.mean[1] = b[4];
                st.slope[1] = b[5];
            }
            // The surface summary holds the input less its rigid body, in waves.
            data.summary.at(s, d, 3) = st.rms[1] / wavelength;
            data.summary.at(s, d, 4) = st.pv[1] / wavelength;
        }

        // Influence matrix and right-hand sides.
        const double area = ss < g.slotwt.size() ? g.slotwt[ss][0] : 0.0;
        const double h = sr.count >= 1 ? std::sqrt(std::max(area, 0.0) / static_cast<double>(sr.count)) : 0.0;
        r.spacing = h;
        ActGathered gth;
        actgather(ra, rows, used, slopes, gth);
        Eigen::MatrixXd hu, fu;
        actassemble(gth, rows.weight, 1.0 - slopefrac, slopefrac * h * h, slopes, hu, fu);
        gth = ActGathered{};
        std::vector<double> hmat(nn * nn, 0.0), fmat(nn * std::max<std::size_t>(nd, 1), 0.0);
        for (std::size_t cj = 0; cj < used.size(); ++cj) {
            const auto j = static_cast<std::size_t>(used[cj] - 1);
            for (std::size_t ci = 0; ci < used.size(); ++ci)
                hmat[static_cast<std::size_t>(used[ci] - 1) + j * nn] = hu(static_cast<Eigen::Index>(ci), static_cast<Eigen::Index>(cj));
            for (std::size_t d = 0; d < nd; ++d)
                fmat[j + d * nn] = -fu(static_cast<Eigen::Index>(cj), static_cast<Eigen::Index>(d));
        }
        const std::vector<double> h0 = hmat, f0 = fmat;

        if (data.derived.diaglevel > 0 && diag > 0) actcheck(ctx, s, actsolve_name(sid), hmat, nat);

        // Unbounded solve of every case at once: fmat becomes C.
        actunboundedsolve(ctx, hmat, nat, fmat, static_cast<int>(ndt), actids, actsolve_name(sid));
        const double eps = solcheck(h0.data(), nat, nat, fmat.data(), f0.data(), static_cast<int>(ndt));
        if (diag > 0) {
            ctx.io.writelist(ctx.units.screen, {"  Actuator Forces found for Surf =", s});
            ctx.io.writelist(ctx.units.screen, {"  Epsilon check on Solution Vect =", eps});
        }

        // Cases whose unbounded values leave a stroke bound, or that meet constraint rows,
        // get the bounded strokes of the deck's method.
        BoundedStepData bstep{s, sid, nact0, data.sel, lower, upper, h0, f0, fmat, r.stats, data.acecon, data.derived,
                              ra, g, sr.first, sr.count};
        boundedcases(ctx, bstep);

        // Correction of the surface's grids and of its segments' grids.
        Eigen::MatrixXd cu(static_cast<Eigen::Index>(used.size()), static_cast<Eigen::Index>(nd));
        for (std::size_t ci = 0; ci < used.size(); ++ci)
            for (std::size_t d = 0; d < nd; ++d)
                cu(static_cast<Eigen::Index>(ci), static_cast<Eigen::Index>(d)) = fmat[static_cast<std::size_t>(used[ci] - 1) + d * nn];
        std::vector<std::int64_t> fixentries = rows.entries;
        std::vector<std::array<double, 3>> fixdir = rows.dir;
        if (ss < segentries.size())
            for (std::int64_t e : segentries[ss]) {
                fixentries.push_back(e);
                fixdir.push_back(actsolve_direction(ctx, g, e, s, axis));
            }
        actcorrect(ra, fixentries, fixdir, used, cu);
        actsolve_curvature(ctx, s, data.curv, data.actcurv, used, fmat, nat);

        // Statistics C, report and files.
        for (std::int64_t d = 1; d <= ndt; ++d) {
            ActCaseStats& st = r.stats[static_cast<std::size_t>(d - 1)];
            const SurfStatsRec c = surfstats(ctx, SurfStatsCall{s, d, 2, 1, 1}, g, ranges, ra, data.rbres, data.fitaxes);
            st.rms[2] = c[0];
            st.pv[2] = c[1];
            st.mean[2] = c[4];
            st.slope[2] = c[5];
            st.slopemax = c[6];
        }
        r.c = &fmat;
        actsummarise(r, ctx.solreals.wavelength);
        if (diag > 0) writeacttables(ctx, r, data.stamp, slopefrac);
        for (std::int64_t d = 1; d <= ndt; ++d) {
            if (!cor1 && !cor2) break;
            std::string row = corrow(r, data.cases, d);
            if (cor2) ctx.io.write(ctx.units.cor2, row);
            if (cor1) cor1rows.emplace_back(d, std::move(row));
        }
        if (check)
            for (const std::string& l : checkcorrblock(r)) ctx.io.write(ctx.units.check, l);
        if (diag > 0) writeactvalues(ctx, r);
        if (check)
            for (const std::string& l : checkforceblocks(r)) ctx.io.write(ctx.units.check, l);
        if (diag > 0 && data.derived.ncon > 0) writeactconstraints(ctx, data.acecon, data.derived.ncon, ndt);

        if (ctx.outopts.act == 1) {
            if (ctx.outopts.actcols == 0) ctx.outopts.actcols = kActMatrixColumns;
            std::vector<std::string> colnames;
            colnames.reserve(nd);
            for (std::int64_t d = 1; d <= ndt; ++d) colnames.push_back(fmt_i(d, 13));
            const std::string tag = nsurf > 1 ? "act" + std::to_string(sid) : std::string("act");
            CsvMatrixHeader hd;
            hd.jobname = uptoblank(ctx.jobname);
            hd.tag = tag;
            hd.head1 = "    Act_Id";
            hd.head2 = data.stamp.date;
            hd.head3 = data.stamp.time;
            hd.soltype = ctx.runcontrol.soltype;
            csvmatrix(ctx, ctx.units.actmat, nat, static_cast<int>(ndt), fmat, actids, colnames, ctx.outopts.actcols, hd);
        }
        if (ctx.outopts.sub == 1 && ctx.runcontrol.feaprog == FeaProg::Nastran && ctx.io.isopen(ctx.units.subseq)) {
            std::vector<double> vals;
            for (std::int64_t d = 1; d <= ndt; ++d) {
                vals.clear();
                for (std::int64_t j = 1; j <= nact0; ++j)
                    if (actsrc[static_cast<std::size_t>(j - 1)] == srctype::kFea)
                        vals.push_back(fmat[static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(d - 1) * nn]);
                for (const std::string& l : subseqlines(ctx, d, sid, vals, nat)) ctx.io.write(ctx.units.subseq, l);
            }
        }
    }

    if (cor1) {
        std::stable_sort(cor1rows.begin(), cor1rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& row : cor1rows) ctx.io.write(ctx.units.cor1, row.second);
    }
}

}  // namespace marvex
