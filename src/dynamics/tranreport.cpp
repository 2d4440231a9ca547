// The lines of the transient response (see tranreport.hpp).
#include "dynamics/tranreport.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/fortran_format.hpp"
#include "dynamics/dyncsv.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Formats the transient results of surfaces and line of sight for the history file, the segment
// file, the check file, the report and the screen. tranoutopts turns the run's settings into one
// TranOut, and the other writers take their switches and the Time width from it. A surface or a
// line-of-sight block is written as a head, one row per time and an end call that takes the
// finished peaks. The segment file must be opened by tranopensegfile before any head or end call
// writes to it. The position of a name in these tables is the index of its value in rows and
// peaks.
constexpr std::array<std::string_view, kTranSurfQty> kTranSurfNames = {
    "RB-Tx", "RB-Ty", "RB-Tz", "RB-Rx", "RB-Ry", "RB-Rz", "RB-Tv", "RB-Rv", "d-RoC", "d-CoC", "S-RMS"};
// The index lists in tranlosend count on this order: image space at 0 to 5 with the vector sums at
// 2 and 5, object space at 6 to 8 with its sum at 8.
constexpr std::array<std::string_view, kTranLosComps> kTranLosNames = {"LI-TX", "LI-TY", "LI-TV", "LI-RX", "LI-RY",
                                                                       "LI-RV", "LO-RX", "LO-RY", "LO-RV"};
// The quantities of the segment file's surface rows and their 13-character cells.
constexpr std::array<int, 9> kTranSegQty = {0, 1, 2, 3, 4, 5, 6, 7, 10};
// These cells pair one to one with kTranSegQty, which skips the curvature changes 8 and 9, so the
// ninth cell heads quantity 10. Change both together.
constexpr std::array<std::string_view, 9> kTranSegSurfCells = {"   RB-TX     ", "   RB-TY     ", "   RB-TZ     ",
                                                               "   RB-RX     ", "   RB-RY     ", "   RB-RZ     ",
                                                               "   RB-TV     ", "   RB-RV     ", "   S-RMS     "};

// A comma, seven blanks and the name, for every name.
template <std::size_t N>
std::string tranreport_cells(const std::array<std::string_view, N>& names)
{
    // Seven blanks and a five-character name make 12 characters, the width tranreport_csvrow asks
    // for, so names stand above their values.
    std::string s;
    for (std::string_view n : names) s += ",       " + std::string(n);
    return s;
}

std::string tranreport_csvrow(std::string head, std::span<const double> v)
{
    for (double x : v) head += "," + dyncsvreal(x, 12, 5);
    return head;
}

// The summary of a history: the largest values and their times, the smallest and theirs.
template <std::size_t N>
void tranreport_summary(RunContext& ctx, const std::array<std::string_view, N>& names, const TranPeaks<N>& p)
{
    // The leads of these rows are ten characters wide like the "   Maximum" cell, so the block
    // lines up by itself and does not depend on the width of the Time column.
    const int u = ctx.units.dyntran;
    ctx.io.write(u, "");
    ctx.io.write(u, "   Maximum" + tranreport_cells(names));
    ctx.io.write(u, tranreport_csvrow("       Max", p.max));
    ctx.io.write(u, tranreport_csvrow("      Time", p.maxt));
    ctx.io.write(u, "");
    ctx.io.write(u, tranreport_csvrow("       Min", p.min));
    ctx.io.write(u, tranreport_csvrow("      Time", p.mint));
}

// The two peak rows of the segment file: SID, "   Max" and the largest values with their
// times, then the same for the smallest values.
template <std::size_t N>
void tranreport_segrows(RunContext& ctx, int sid, std::span<const int> which, const TranPeaks<N>& p)
{
    // The first pass writes the largest values, the second the smallest. which picks and orders
    // the quantities, and its entries must be below N. Nine quantities give 21 cells: SID, tag,
    // nine values, "  Time" and nine times.
    for (int pass = 0; pass < 2; ++pass) {
        const std::array<double, N>& v = pass == 0 ? p.max : p.min;
        const std::array<double, N>& t = pass == 0 ? p.maxt : p.mint;
        std::string line = fmt_i(sid, 8) + "," + (pass == 0 ? "   Max" : "   Min");
        for (int c : which) line += "," + dyncsvreal(v[static_cast<std::size_t>(c)], 13, 6);
        line += ",  Time";
        for (int c : which) line += "," + dyncsvreal(t[static_cast<std::size_t>(c)], 13, 6);
        ctx.io.write(ctx.units.segdyn, line);
    }
}

// "$   SID ," and twice "  Peak," with the nine cells, each followed by a comma.
template <std::size_t N>
std::string tranreport_segcells(const std::array<std::string_view, N>& cells)
{
    // The cells match a row of tranreport_segrows: eight characters for the SID, six for "   Max"
    // or "  Time", then the names. The second "  Peak," therefore stands over the "  Time" tag.
    std::string s = "$   SID ,";
    for (int rep = 0; rep < 2; ++rep) {
        s += "  Peak,";
        for (std::string_view c : cells) s += std::string(c) + ",";
    }
    return s;
}

// The Time cell of a history row (1PEw.d with the run's digits) and the heading cell above
// it, "Time" right-aligned in the same width.
int tranreport_timewidth(const TranOut& o) { return o.timedigits + 6; }

// The six extra characters of the width hold the sign, the point and a four-character exponent.
// Five digits give width 11 with 4 decimals, as in " 1.2345E+00".
std::string tranreport_timecell(const TranOut& o, double time)
{
    return dyncsvreal(time, tranreport_timewidth(o), o.timedigits - 1);
}

// The blanks are the width less the four letters of the word, so 5 digits give 7 blanks.
std::string tranreport_timehead(const TranOut& o)
{
    return std::string(static_cast<std::size_t>(tranreport_timewidth(o) - 4), ' ') + "Time";
}

// A check record: the tag with the number and 1, then rows of six values.
void tranreport_check(RunContext& ctx, const char* tag, int num, std::initializer_list<std::array<double, 6>> rows)
{
    const int unit = ctx.units.check;
    ctx.io.write(unit, std::string(tag) + fmt_i(num, 8) + fmt_i(1, 8));
    for (const std::array<double, 6>& v : rows) ctx.io.write(unit, "(1P,6E16.8,',')", {v[0], v[1], v[2], v[3], v[4], v[5]});
}

// Copies six chosen entries in the order of which, so {0, 1, 2, 3, 4, 10} puts quantity 10 in the
// sixth place. The indices are not checked against N.
template <std::size_t N>
std::array<double, 6> tranreport_pick(const std::array<double, N>& v, const std::array<int, 6>& which)
{
    std::array<double, 6> out{};
    for (std::size_t k = 0; k < 6; ++k) out[k] = v[static_cast<std::size_t>(which[k])];
    return out;
}

}  // namespace

// Finds the digits the Time column needs so that neighbouring times do not print alike. A largest
// time of 2.5 and a smallest gap of 0.01 give a ratio of 250, floor(log10) = 2 and so 4 digits
// before the limits are applied.
int trantimedigits(std::span<const double> times)
{
    double top = 0.0, gap = 0.0;
    for (std::size_t j = 0; j < times.size(); ++j) {
        top = std::max(top, std::fabs(times[j]));
        const double d = j > 0 ? std::fabs(times[j] - times[j - 1]) : 0.0;
        // Repeated times have no gap and are skipped; they could not be told apart with any number
        // of digits. Only neighbours in the list are compared.
        if (d > 0.0 && (gap == 0.0 || d < gap)) gap = d;
    }
    // An empty list, a single time or equal times leave the gap at 0, and the ratio below would
    // divide by it.
    if (!(gap > 0.0) || !(top > 0.0)) return kTranTimeDigitsMin;
    // With p significant digits a value below 10^(e+1) is written to 10^(e-p+1), e the
    // exponent of the largest time; two times a gap apart print apart when the gap exceeds
    // that, which p = floor(log10(top / gap)) + 2 ensures.
    const double need = std::floor(std::log10(top / gap)) + 2.0;
    // The limits are applied while the value is still a double, so a huge ratio is cut down before
    // the conversion to int.
    return static_cast<int>(std::clamp(need, static_cast<double>(kTranTimeDigitsMin), static_cast<double>(kTranTimeDigitsMax)));
}

TranOut tranoutopts(RunContext& ctx, std::span<const double> times)
{
    TranOut o;
    o.timedigits = trantimedigits(times);
    const DynSel f1 = ctx.outopts.dynmaxtf;
    // Both history switches need the file to be open already, and the selection then decides
    // between surfaces and line of sight. The open state is read once here, so open the history
    // and check files before this call.
    const bool histfile = ctx.io.isopen(ctx.units.dyntran);
    o.surffile = histfile && dynselsurf(f1);
    o.losfile = histfile && dynselsys(f1);
    o.segfile = ctx.outopts.seg == 1;
    o.check = ctx.paramcopy.check > 0 && ctx.io.isopen(ctx.units.check);
    o.report = ctx.reportopen();
    o.diag = ctx.outopts.diagprt;
    // Segment slots follow the nsurf surfaces: 12 surfaces put the first segment at slot 13. The
    // value 0 means there are no segments.
    o.firstseg = ctx.cardcounts.nseg > 0 ? ctx.cardcounts.nsurf + 1 : 0;
    return o;
}

void tranopensegfile(RunContext& ctx)
{
    const int seg = ctx.units.segdyn;
    // Closing first frees the unit from a file it may still hold, so that the open below attaches
    // this job's file.
    ctx.io.close(seg);
    const std::string name = std::string(uptoblank(ctx.jobname)) + "_seg_dyn.csv";
    std::string why;
    if (!ctx.io.open(seg, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: cannot open " + name + ": " + why});
    // Title lines count from 1, so entry 0 of the array is not written.
    for (int i = 1; i <= ctx.titles.count; ++i)
        ctx.io.write(seg, "$ " + padto(ctx.titles.line[static_cast<std::size_t>(i)], 80));
    std::string units = "$ Units=,";
    units.append(unitname(ctx.runcontrol.lenunit)).append(",  S-RMS=,  waves");
    ctx.io.write(seg, units);
    ctx.io.write(seg, "$ Peak in RB motion in RBCID system");
    ctx.io.write(seg, "$ Segment RB motion = Relative = SegmentRB - ParentRB");
    // This heading serves the surface rows only; tranloshead adds a second one for the
    // line-of-sight rows that follow in the same file.
    ctx.io.write(seg, tranreport_segcells(kTranSegSurfCells));
}

void tranreportheading(RunContext& ctx, const TranOut& o)
{
    if (!o.report) return;
    const int rep = ctx.units.report;
    ctx.io.write(rep, "");
    ctx.io.write(rep, "");
    ctx.io.write(rep, "  " + std::string(78, '-'));
    ctx.io.write(rep, "");
    ctx.io.write(rep, "  Peak responses from Transient response");
    ctx.io.write(rep, "  For more detailed results use OUTDYN");
    ctx.io.write(rep, "    ");
}

void transurfhead(RunContext& ctx, const TranOut& o, int slot)
{
    // The screen line depends on the diagnostics level alone and appears even when no surface
    // history is written.
    if (o.diag > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Transient Resp calc for Surface =", slot});
    if (!o.surffile) return;
    const int u = ctx.units.dyntran;
    const auto ss = static_cast<std::size_t>(slot);
    // The test for firstseg > 0 is needed because with 0, the mark for no segments, every slot
    // would pass the second comparison.
    if (o.firstseg > 0 && slot >= o.firstseg) ctx.io.write(u, "$ Segment RB motion = Relative = SegmentRB - ParentRB");
    ctx.io.write(u, "");
    ctx.io.write(u, "$ Transient Response Results for SID=" + fmt_i(ctx.surftab.id[ss], 8));
    ctx.io.write(u, "$ RBCID Coordinate System used for X Y Z");
    ctx.io.write(u, "$ Rigid Body Translations (FE units): RB-Tx...");
    ctx.io.write(u, "$ Rigid Body Rotations (Radians): RB-Rx...");
    ctx.io.write(u, "$ Net RB Trans of Tx Ty (FE units): RB-Tv");
    ctx.io.write(u, "$ Net RB Tilt of Rx Ry (Radians): RB-Rv");
    ctx.io.write(u, "$ RoC/CoC Change (FE units): d-RoC d-CoC");
    // Rigid-body subtraction NONE (-1) or DEC (0): the RMS holds the rigid-body motion.
    ctx.io.write(u, ctx.fitopts.rbsub[ss] <= kRbsubDec ? "$ S-RMS = Surface rms BEFORE BFP removed (Waves)"
                                               : "$ S-RMS = Surface rms AFTER BFP removed (Waves)");
    // This line comes in addition to the rigid-body line above, so a slot with both subtractions
    // gets two S-RMS notes.
    if (ctx.fitopts.powsub[ss] != kPowsubNone) ctx.io.write(u, "$ S-RMS = Surface rms AFTER RoC/Pow removed (Waves)");
    ctx.io.write(u, "");
    ctx.io.write(u, tranreport_timehead(o) + tranreport_cells(kTranSurfNames) + ",");
}

// The row is written without looking at surffile, so the caller must test it. vals has to follow
// the order of kTranSurfNames, since nothing but position ties a value to its heading.
void transurfrow(RunContext& ctx, const TranOut& o, double time, std::span<const double> vals)
{
    ctx.io.write(ctx.units.dyntran, tranreport_csvrow(tranreport_timecell(o, time), vals));
}

// Each output has its own switch and draws on the same peaks, so any one can be off without
// affecting the others. Call it after the last time of the slot, when p is complete.
void transurfend(RunContext& ctx, const TranOut& o, int slot, const TranSurfPeaks& p)
{
    const int sid = ctx.surftab.id[static_cast<std::size_t>(slot)];
    if (o.surffile) tranreport_summary(ctx, kTranSurfNames, p);
    if (o.check) {
        // The check record holds five rigid-body components and S-RMS; RB-Rz, the two vector sums
        // and the curvature changes are left out.
        static constexpr std::array<int, 6> kPick = {0, 1, 2, 3, 4, 10};
        tranreport_check(ctx, "$ TRANSPK ", slot,
                         {tranreport_pick(p.max, kPick), tranreport_pick(p.maxt, kPick), tranreport_pick(p.min, kPick),
                          tranreport_pick(p.mint, kPick)});
    }
    if (o.segfile) tranreport_segrows(ctx, sid, kTranSegQty, p);
    if (o.report && o.diag > kDiagNone) {
        const int rep = ctx.units.report;
        // Equality rather than >= prints the note only ahead of the first segment's table, whereas
        // transurfhead repeats it for each segment.
        if (slot == o.firstseg) {
            ctx.io.write(rep, "");
            ctx.io.write(rep, "  Segment RB motion = Relative = SegmentRB - ParentRB");
        }
        ctx.io.write(rep, "");
        std::string head = "     SID    RB";
        // The four rows below read the same indices 6, 7 and 10, so a change of the columns must
        // be made in all five places.
        for (int q : {6, 7, 10}) head += "       " + std::string(kTranSurfNames[static_cast<std::size_t>(q)]);
        ctx.io.write(rep, head);
        ctx.io.write(rep, "(I8,'   Max',1P,3E12.4)", {sid, p.max[6], p.max[7], p.max[10]});
        ctx.io.write(rep, "(8X,'  Time',1P,3E12.4)", {p.maxt[6], p.maxt[7], p.maxt[10]});
        ctx.io.write(rep, "(I8,'   Min',1P,3E12.4)", {sid, p.min[6], p.min[7], p.min[10]});
        ctx.io.write(rep, "(8X,'  Time',1P,3E12.4)", {p.mint[6], p.mint[7], p.mint[10]});
    }
}

// Block 0 is the line of sight from the parent surfaces and later blocks belong to segments.
// segslot is read only for block > 0, where it indexes the surface table.
void tranloshead(RunContext& ctx, const TranOut& o, int block, int segslot)
{
    if (o.losfile) {
        const int u = ctx.units.dyntran;
        if (block > 0) {
            const auto ss = static_cast<std::size_t>(segslot);
            ctx.io.write(u, "");
            ctx.io.write(u, "$ Relative LOS = delta away from Parent LOS");
            ctx.io.write(u, "$ Segment SID=" + fmt_i(ctx.surftab.id[ss], 8) + "  " + padto(ctx.surftab.label[ss], 16));
        }
        ctx.io.write(u, "");
        for (const char* l : {"$ LoS Transient Response Results ", "$ FP Surface Coordinate System used for X Y",
                              "$ LI => Line of sight in Image Space", "$ LO => Line of sight in Object Space",
                              "$ TX,TY => Translations (FE units)", "$ RX,RY => Rotations (Radians)",
                              "$ TV,RV => Vector sum in XY plane"})
            ctx.io.write(u, l);
        ctx.io.write(u, "");
        ctx.io.write(u, tranreport_timehead(o) + tranreport_cells(kTranLosNames));
    }
    // The segment file gets this heading once, and the rows of later blocks go below it. Block 0
    // must therefore come first, after the surface rows are done.
    if (block == 0 && o.segfile) {
        const int seg = ctx.units.segdyn;
        for (const char* l : {"$ LOS Jitter results caused by segment racking", "$ For more complete results use OUTDYN",
                              "$ Peak responses from transient response", "$ SID=0=LOS due to parent surface motion",
                              "$ SID>0=LOS due to segment relative", "$ Segment Relative = SegmentRB - ParentRB"})
            ctx.io.write(seg, l);
        static constexpr std::array<std::string_view, kTranLosComps> kWide = {
            "   LI-TX     ", "   LI-TY     ", "   LI-TV     ", "   LI-RX     ", "   LI-RY     ",
            "   LI-RV     ", "   LO-RX     ", "   LO-RY     ", "   LO-RV     "};
        ctx.io.write(seg, tranreport_segcells(kWide));
    }
}

// As with transurfrow, the caller must test losfile first, and vals must follow kTranLosNames.
void tranlosrow(RunContext& ctx, const TranOut& o, double time, std::span<const double> vals)
{
    ctx.io.write(ctx.units.dyntran, tranreport_csvrow(tranreport_timecell(o, time), vals));
}

void tranlosend(RunContext& ctx, const TranOut& o, int block, int segslot, const TranLosPeaks& p)
{
    // SID 0 marks the parent rows, as the notes in the segment file explain to its reader.
    const int sid = block > 0 ? ctx.surftab.id[static_cast<std::size_t>(segslot)] : 0;
    if (o.losfile) tranreport_summary(ctx, kTranLosNames, p);
    if (o.check) {
        // The vector sums 2, 5 and 8 are left out, which leaves the six X and Y components. Unlike
        // the surface record, this one holds the largest values and their times but not the
        // smallest.
        static constexpr std::array<int, 6> kPick = {0, 1, 3, 4, 6, 7};
        tranreport_check(ctx, "$ LOSPEAK ", block, {tranreport_pick(p.max, kPick), tranreport_pick(p.maxt, kPick)});
    }
    if (o.segfile) {
        // Listing all indices lets the line of sight share tranreport_segrows with the surfaces,
        // which leave quantities out.
        static constexpr std::array<int, kTranLosComps> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        tranreport_segrows(ctx, sid, kAll, p);
    }
    if (o.report && o.diag > kDiagNone) {
        const int rep = ctx.units.report;
        ctx.io.write(rep, "");
        ctx.io.write(rep, block == 0 ? std::string("  Peak LOS from parent surfaces")
                                     : "  Peak LOS from segment relative  SID=" + fmt_i(sid, 8));
        // The report shows the image-space translations and the object-space rotations, each with
        // its vector sum; the image-space rotations 3 to 5 do not appear here. Heading and rows
        // both use this list and so stay in step.
        static constexpr std::array<int, 6> kShown = {0, 1, 2, 6, 7, 8};
        std::string head = "  LOS ";
        for (int c : kShown) head += "       " + std::string(kTranLosNames[static_cast<std::size_t>(c)]);
        ctx.io.write(rep, head);
        const std::array<double, 6> rows[4] = {tranreport_pick(p.max, kShown), tranreport_pick(p.maxt, kShown),
                                               tranreport_pick(p.min, kShown), tranreport_pick(p.mint, kShown)};
        // The tags pair by position with rows, where each set of values is followed by its times.
        static constexpr const char* kHead[4] = {"   Max", "  Time", "   Min", "  Time"};
        for (int r = 0; r < 4; ++r) {
            std::string line = kHead[r];
            for (double v : rows[r]) line += fmt_e(v, 12, 4, 0, 1);
            ctx.io.write(rep, line);
        }
    }
}

void tranclosing(RunContext& ctx, const TranOut& o)
{
    // With diagnostics off nothing is written here, neither the warning about mass normalization
    // nor the end line on the screen.
    if (o.diag <= kDiagNone) return;
    writewarn(ctx, {"", " **Warning: Transient Analysis assumes Eigenvectors are", "   Normalized to Generalized Mass = 1.0"});
    if (o.report) {
        const int rep = ctx.units.report;
        ctx.io.write(rep, "");
        ctx.io.write(rep, " End Transient Analysis");
        // The file is named only when some history was selected, with the job name cut at its
        // first blank as in tranopensegfile.
        if (ctx.outopts.dynmaxtf != DynSel::None) {
            ctx.io.write(rep, " Time history results in following file");
            ctx.io.write(rep, std::string(uptoblank(ctx.jobname)) + "_dyn_tran.csv");
        }
    }
    ctx.io.write(ctx.units.screen, "  End Transient Analysis");
}

}  // namespace marvex
