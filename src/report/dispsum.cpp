// Displacement summary: report table, the two comma-separated summary files, the check
// blocks and the RMS scratch.
#include "report/dispsum.hpp"

#include <string>

#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"
#include "rigidbody/slotranges.hpp"
#include "rigidbody/surfstats.hpp"
#include "rigidbody/tablecols.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The six figures of a comma-separated line: DS-RMS, DS-PTV, DS-Max, DS-Min, DS-Avg and
// SlopV-RMS, kept per slot and case until the sum1 file is written.
using DispSumFigures = std::array<double, 6>;

// The order here is the order of the last six fields of a comma-separated line, so it must agree
// with the final labels in dispsum_csvheader.
DispSumFigures dispsum_figures(const SurfStatsRec& r) { return {r[0], r[1], r[2], r[3], r[4], r[5]}; }

// Writes the title block that says which corrections the figures include. SumKind values without a
// case of their own get the actuator-corrected title.
void dispsum_reportheader(RunContext& ctx, SumKind code, bool slopes)
{
    const int rep = ctx.units.report;
    auto line = [&](std::string_view s) { ctx.io.write(rep, s); };
    line("");
    line(fmt("(2X,78('-'))"));
    line("");
    switch (code) {
    case SumKind::Input:
        line("  INPUT SURFACE: Displacement data summary");
        // A radcor equal to kRadcorLin prints both lines, a larger value only the second, a
        // smaller one neither.
        if (ctx.runcontrol.radcor == kRadcorLin) line("     AFTER radial correction");
        if (ctx.runcontrol.radcor >= kRadcorLin) line("     BEFORE any Rigid-Body, RoC or Power subtractions");
        break;
    case SumKind::Modified:
        line("  MODIFIED SURFACE: Displacement data summary");
        line("     AFTER radial correction");
        line("     AFTER any Rigid-Body, RoC or Power subtractions");
        break;
    case SumKind::Fitted:
        line("  INPUT SURFACE: Displacement data summary");
        line("     AFTER fitted polynomials subtracted");
        break;
    default:
        line("  ACTUATOR CORRECTED SURFACE: Displacement data summary");
        break;
    }
    line("     Results are in FE Units =" + padto(ctx.unitnames[0], 2));
    line("     SID = Surface Id, Lid = Loadcase#");
    line(ctx.runcontrol.dispcomp == DispComp::Norm ? "     DS = Surface NORMAL displacement component"
                                      : "     DS = Surface SAG displacement component");
    line("     Warning: Slope-RMS is ONLY meaningful if FE data includes slopes");
    if (slopes) {
        line("     Err-Tot=weighted error of DS & Slope using SLPFIT");
        line("     SlopV=vector sum of Slop1 and Slop2");
        line("     Slop1=Slope in R conv, or Z for XRay");
        line("     Slop2=Slope in T=Circumf direction");
        line("     Slope-Abs=max absolute value of slope error");
    }
}

// The headings mirror the report writes in dispsum. Without slopes the sixth column is st[5]; with
// slopes it is st[11], and st[5] moves to the start of a second line that carries st[5] to st[10].
void dispsum_columnheader(RunContext& ctx, bool slopes)
{
    const int rep = ctx.units.report;
    ctx.io.write(rep, "");
    if (!slopes) {
        ctx.io.write(rep, "     SID LID     DS-RMS     DS-PTV     DS-Max     DS-Min     DS-Avg  Slope-RMS");
        return;
    }
    ctx.io.write(rep, "     SID LID     DS-RMS     DS-PTV     DS-Max     DS-Min     DS-Avg    Err-Tot");
    ctx.io.write(rep, "              SlopV-RMS  SlopV-Abs  Slop1-RMS  Slop1-Abs  Slop2-RMS  Slop2-Abs");
}

// Writes the stamp, the title and the column names of a sum1 or sum2 file; both files get the same
// header because their lines come from the same dispsum_line.
void dispsum_csvheader(RunContext& ctx, int unit, SumKind code, const RunStamp& stamp)
{
    ctx.io.write(unit, stampline(stamp));
    if (code == SumKind::Modified) {
        ctx.io.write(unit, "$ MODIFIED SURFACE SUMMARY: Displacement data summary");
        ctx.io.write(unit, "$ AFTER radial correction: AFTER any Rigid-Body: RoC or Power subtractions selected by user");
        ctx.io.write(unit, "$ See fit file for subtraction options selected for each surface");
        ctx.io.write(unit, "$ All results including RMS reported in FE units = " + padto(ctx.unitnames[0], 2));
    } else {
        ctx.io.write(unit, "$ ACTUATOR CORRECTED SURFACE SUMMARY: Displacement data summary");
    }
    // A value below -1 prints no frame line, although dispsum_rbcolumns treats it like -1 and
    // takes the target from offframecid.
    const int cs = ctx.iparam[kParamOutsmcs];
    if (cs == -1) ctx.io.write(unit, "$ R-B motion reported in surface VCID or FCID");
    else if (cs >= 0) ctx.io.write(unit, "$ R-B motion converted to Coord Sys CID=" + fmt_i(cs, 8));
    // Thirteen labels of exactly five characters, cut out by position: k = 0 gives RB-Tx, k = 6
    // gives d-RoC, and position 60 gives Slope. A label of another length would shift those after
    // it.
    static constexpr std::string_view kLabels = "RB-TxRB-TyRB-TzRB-RxRB-RyRB-Rzd-RoC  RMS  P-V  Max  Min  AvgSlope";
    std::string cols = "$ LID, Subcase, Step#,     StepVal,     SID,";
    // Each column is 6 + 5 + 5 = 16 characters before its comma, the width dispsum_line passes to
    // csvreal. The last label stands outside the loop so that the line does not end in a comma.
    for (std::size_t k = 0; k < 12; ++k) cols += "      " + std::string(kLabels.substr(5 * k, 5)) + "     ,";
    cols += "      " + std::string(kLabels.substr(60, 5));
    ctx.io.write(unit, cols);
}

// The rigid-body columns of slot s in case c: the motion of the slot's vertex in its VCID,
// or carried to the origin of the system the deck asks for (PARAM OUTSMCS, else the FCID
// of a slot that reports in its fit frame) in that system's axes.
Vec6 dispsum_rbcolumns(RunContext& ctx, const RbRes& rb, int s, std::int64_t c)
{
    const auto ss = static_cast<std::size_t>(s);
    Vec6 m{};
    // A slot or case beyond the stored results keeps the zero motion instead of reading outside
    // the table.
    if (s <= rb.dist.nslot && c <= rb.dist.ncase) m = rb.dist.at(s, c);
    const int vcid = ctx.surftab.vcid[ss];
    const int cs = ctx.iparam[kParamOutsmcs];
    int target = vcid;
    if (cs >= 0) target = cs;
    else target = offframecid(ctx.surftab, ss);
    // The motion of a system's own origin in its own axes is the motion itself.
    if (target == vcid) return m;
    Vec6 out{};
    rbtransform(ctx, target, Vec3{0.0, 0.0, 0.0}, vcid, m, out);
    return out;
}

// A case without a row (a table shorter than the results array) reads as zeros.
const CaseRow& dispsum_caserow(const CaseTab& tab, std::int64_t lc)
{
    // Static because a reference to it is returned and has to outlive the call.
    static const CaseRow none{};
    return lc >= 1 && static_cast<std::size_t>(lc) <= tab.dist.size() ? tab.row(static_cast<int>(lc)) : none;
}

// The first element of the stored curvature result, or 0 for a slot or case beyond the table; the
// test has to precede the lookup.
double dispsum_droc(const CurvRes& curv, int s, std::int64_t c)
{
    if (s > curv.nslot || c > curv.ncase) return 0.0;
    return curv.rocres(s, c)[0];
}

// Joins 18 fields: case, subcase, step, step value, surface id, six motions, the radius change and
// six figures. The order and count match the names written by dispsum_csvheader, so the two must
// be changed together.
std::string dispsum_line(std::int64_t c, const CaseRow& row, int sid, const Vec6& rbc, double droc,
                         const DispSumFigures& f)
{
    std::string l;
    // Fields at their nominal widths take 39 + 13 * 16 = 247 characters, and 17 commas make 264,
    // so the string normally does not reallocate.
    l.reserve(270);
    l += csvint(c, 5);
    l += ',';
    l += csvint(row.subcase, 8);
    l += ',';
    l += csvint(row.step, 6);
    l += ',';
    l += csvreal(row.stepval, 12, 5);
    l += ',';
    l += csvint(sid, 8);
    for (double v : rbc) l += ',' + csvreal(v, 16, 9);
    l += ',' + csvreal(droc, 16, 9);
    for (double v : f) l += ',' + csvreal(v, 16, 9);
    return l;
}

// RmsStart starts the RMS scratch empty; RmsAdd adds after whatever it holds.
void dispsum_rmsscratch(RunContext& ctx, SumKind code)
{
    const int u = ctx.units.statscr;
    // RmsAdd also lands here when the scratch is not open yet, so a first call with it behaves
    // like RmsStart.
    if (code == SumKind::RmsStart || !ctx.io.isopen(u)) {
        ctx.io.close(u);
        ctx.io.open(u, "", FileStatus::Scratch);
        ctx.io.rewind(u);
        return;
    }
    std::string skip;
    // Reading up to the end leaves the channel behind the last record, where the next writes
    // belong; the text read is discarded.
    while (ctx.io.read(u, skip)) {
    }
}

}  // namespace

// Calls surfstats once for each slot and case and passes the result to every output that is
// switched on. The loops run slots outside and cases inside, the order of the report and sum2;
// sum1 needs the opposite order, so its figures are held back and written in a second pass.
// Channels have to be open before the call, since an output whose channel is closed is skipped
// without a message.
void dispsum(RunContext& ctx, SumKind code, const DispSumData& d)
{
    // The two RMS codes only feed the scratch: report, lines and check are all false for them.
    const bool rms = code == SumKind::RmsStart || code == SumKind::RmsAdd;
    if (rms) dispsum_rmsscratch(ctx, code);

    const int nslot = ctx.cardcounts.nslot;
    const std::int64_t ndt = d.ra.ndt;
    const bool slopes = ctx.fitopts.real3any == 1;
    const bool report = !rms && ctx.outopts.diagprt > kDiagNone && ctx.reportopen();
    // Input is left out, so an input summary reaches the report and the check blocks but neither
    // comma-separated file.
    const bool lines = code == SumKind::Modified || code == SumKind::Fitted || code == SumKind::Corrected;
    const bool sum2 = lines && ctx.outopts.sum2 == 1 && ctx.io.isopen(ctx.units.sum2);
    const bool sum1 = lines && ctx.outopts.sum1 == 1 && ctx.io.isopen(ctx.units.sum1);
    const bool check = !rms && ctx.paramcopy.check > 0 && ctx.io.isopen(ctx.units.check);

    if (report) dispsum_reportheader(ctx, code, slopes);
    // Fitted is not in this test: its lines go into the same files without a header of their own.
    if (code == SumKind::Modified || code == SumKind::Corrected) {
        if (sum2) dispsum_csvheader(ctx, ctx.units.sum2, code, d.stamp);
        if (sum1) dispsum_csvheader(ctx, ctx.units.sum1, code, d.stamp);
    }
    if (report) dispsum_columnheader(ctx, slopes);

    SurfStatsCall call;
    // These settings hold for the whole run of loops; only slot and lc change between calls.
    call.rbsel = kStatsRemoveNothing;
    call.fitsel = code == SumKind::Corrected ? kStatsCorrected : kStatsDisturbance;
    // Fitted and the two RMS codes take the other source, kStatsFromBlock1.
    call.source = code == SumKind::Input || code == SumKind::Modified || code == SumKind::Corrected ? kStatsStoredFit
                                                                                                   : kStatsFromBlock1;
    // Worked out once for all slots and shared by every surfstats call below.
    const std::vector<SlotRange> ranges = slotranges(d.g, nslot);
    std::vector<DispSumFigures> kept;
    // One entry per slot and case, allocated only when sum1 is written.
    if (sum1) kept.resize(static_cast<std::size_t>(nslot) * static_cast<std::size_t>(ndt));

    const int rep = ctx.units.report;
    for (int j = 1; j <= nslot; ++j) {
        const int sid = ctx.surftab.id[static_cast<std::size_t>(j)];
        call.slot = j;
        for (std::int64_t i = 1; i <= ndt; ++i) {
            call.lc = i;
            const SurfStatsRec st = surfstats(ctx, call, d.g, ranges, d.ra, d.rb, d.fitaxes);
            if (rms) {
                // A scratch record is slot, case and DS-RMS, in slot-major order; a reader has to
                // expect that sequence.
                ctx.io.writelist(ctx.units.statscr, {j, static_cast<long long>(i), st[0]});
                continue;
            }
            if (report) {
                ctx.io.write(rep, "(A,1P,6E11.3)", {sidcasecols(sid, i), st[0], st[1], st[2], st[3], st[4],
                                                    slopes ? st[11] : st[5]});
                if (slopes) ctx.io.write(rep, "(12X,1P,6E11.3)", {st[5], st[6], st[7], st[8], st[9], st[10]});
            }
            // The motion and radius change are needed only by the lines and the check block, so a
            // report-only call stops here and avoids the transformation.
            if (!lines && !check) continue;
            const Vec6 rbc = dispsum_rbcolumns(ctx, d.rb, j, i);
            const double droc = dispsum_droc(d.curv, j, i);
            if (sum2) ctx.io.write(ctx.units.sum2, dispsum_line(i, dispsum_caserow(d.cases, i), sid, rbc, droc, dispsum_figures(st)));
            // Laid out case by case, the order in which the second pass reads: with 3 slots, case
            // 2 of slot 1 is element 3, right after the three slots of case 1. The read below must
            // use the same formula.
            if (sum1) kept[static_cast<std::size_t>((i - 1) * nslot + (j - 1))] = dispsum_figures(st);
            if (check) {
                const int ck = ctx.units.check;
                // A check block is three records: the slot and case numbers, the six motions, then
                // the radius change with the first five figures. It uses the slot number j, not
                // the surface id.
                ctx.io.write(ck, "(A10,2I8)", {"$ OUTSUM  ", j, static_cast<long long>(i)});
                ctx.io.write(ck, "(1P,6E16.8,',')", {rbc[0], rbc[1], rbc[2], rbc[3], rbc[4], rbc[5]});
                ctx.io.write(ck, "(1P,6E16.8,',')", {droc, st[0], st[1], st[2], st[3], st[4]});
            }
        }
    }

    // The sum1 file: every slot of case 1, then of case 2, ..., the texts of the sum2 lines.
    if (!sum1) return;
    // Only the surfstats figures were kept. Motion and radius change are derived again from the
    // same inputs, so they equal those of the first pass.
    for (std::int64_t i = 1; i <= ndt; ++i) {
        const CaseRow& row = dispsum_caserow(d.cases, i);
        for (int j = 1; j <= nslot; ++j) {
            const int sid = ctx.surftab.id[static_cast<std::size_t>(j)];
            ctx.io.write(ctx.units.sum1, dispsum_line(i, row, sid, dispsum_rbcolumns(ctx, d.rb, j, i),
                                                      dispsum_droc(d.curv, j, i),
                                                      kept[static_cast<std::size_t>((i - 1) * nslot + (j - 1))]));
        }
    }
}

}  // namespace marvex
