// The lines of the dynamic line of sight (see losreport.hpp).
#include "dynamics/losreport.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "dynamics/dyncsv.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Turns the line-of-sight values of a harmonic or random run into text lines for the report and
// for the response, segment, summary and check files. losoutsetup settles once, in a LosOut, which
// outputs are wanted, and the later calls test those switches before they write. The calls belong
// in the order loswritestart, then for each pass loswritepasshead, loswritestep per frequency and
// loswritepassend, and at last loswriteend. The text carried from call to call is the drift block:
// begun in the pass heading, extended by the steps, written and emptied at the end of the pass.
constexpr std::array<int, 6> kLosReportComps = {0, 1, 2, 6, 7, 8};  // LI-TX, LI-TY, LI-TV, LO-RX, LO-RY, LO-RV
// Each component listed here takes two columns in the transfer-function file, so a row there is
// the frequency and 4 x 2 = 8 values. loswritepasshead and loswritestep both walk this list, which
// keeps headings and values in step.
constexpr std::array<int, 4> kLosFrfnComps = {0, 1, 6, 7};          // LI-TX, LI-TY, LO-RX, LO-RY

// Makes an owning string of the label, because a string_view cannot be joined to a std::string
// with +. The index is not checked, so c must be a valid component number.
std::string losreport_label(int c) { return std::string(kLosCompLabel[static_cast<std::size_t>(c)]); }

// "," with seven blanks and the label, for each component in turn.
std::string losreport_cells()
{
    // Seven blanks and a five-character label fill 12 columns, the width losreport_row gives each
    // value, so headings stand over their numbers.
    std::string s;
    for (std::string_view l : kLosCompLabel) s += ",       " + std::string(l);
    return s;
}

// The frequency takes 10 columns, like the "      Freq" that starts the heading lines, and every
// component follows with its comma in front, so the row has no trailing comma.
std::string losreport_row(double f, const LosVec& v)
{
    std::string s = fmt_f(f, 10, 4);
    for (double x : v) s += "," + dyncsvreal(x, 12, 5);
    return s;
}

// The title lines count from 1, so element 0 of the array is passed over; with a count of zero
// nothing is written. The "$ " marks them as comment lines like the other headings.
void losreport_titles(RunContext& ctx, int unit)
{
    for (int i = 1; i <= ctx.titles.count; ++i)
        ctx.io.write(unit, "$ " + padto(ctx.titles.line[static_cast<std::size_t>(i)], 80));
}

// Opens a file named from the job name and the suffix and heads it with the run titles. If the
// open fails, the run is stopped with the file name and the reason that open returned.
void losreport_open(RunContext& ctx, int unit, const char* suffix)
{
    // The unit is closed first so that a file still connected to it does not stand in the way of
    // the new one.
    ctx.io.close(unit);
    const std::string name = std::string(uptoblank(ctx.jobname)) + suffix;
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: cannot open " + name + ": " + why});
    losreport_titles(ctx, unit);
}

// Heading lines for a segment pass. Callers use an empty list instead for the parent pass (k = 0),
// whose values are not relative to anything.
std::vector<std::string> losreport_relative(int sid, std::string_view label)
{
    return {"", "$ Relative LOS = Delta LOS away from Parent LOS",
            "$ Segment SID =" + fmt_i(sid, 8) + "  " + padto(label, 16)};
}

// Writes the lines in order; an empty list writes nothing, which lets callers pass the relative
// heading without testing the pass number.
void losreport_lines(RunContext& ctx, int unit, const std::vector<std::string>& lines)
{
    for (const std::string& l : lines) ctx.io.write(unit, l);
}

// The heading lines shared by the response tables after their first line.
std::vector<std::string> losreport_psdhead(const char* first)
{
    // The jitter and drift tables differ only in the title given as first; the last line names the
    // columns that losreport_row fills.
    return {"",
            first,
            "$ FP Surface Coordinate System used for X Y",
            "$ LI => Line of sight in Image Space",
            "$ LO => Line of sight in Object Space",
            "$ TX,TY => Translations (FE units)",
            "$ RX,RY => Rotations (Radians)",
            "$ TV,RV => Vector sum in XY plane",
            "      Freq" + losreport_cells()};
}

// Builds the Peak and Freq rows in one loop, so that each peak stands directly above the frequency
// at which it was found. The lines are returned, not written, because the drift ones must go to
// the held block.
std::vector<std::string> losreport_maxblock(const LosVec& peak, const LosVec& freq)
{
    std::string p = "      Peak", f = "      Freq";
    for (std::size_t c = 0; c < kLosComps; ++c) {
        p += "," + dyncsvreal(peak[c], 12, 5);
        f += "," + dyncsvreal(freq[c], 12, 5);
    }
    return {"", "   Maximum" + losreport_cells(), p, f};
}

// Lays out one row per spectral moment and one column per component, then the N-sigma row. part
// picks the moments (0 jitter, 1 drift), while nsig is handed in separately, so the caller must
// pass values of the same part.
std::vector<std::string> losreport_moments(const char* title, const LosRandAcc& acc, int part, const LosVec& nsig)
{
    std::vector<std::string> out = {"", title, "    Moment" + losreport_cells()};
    // Orders of the stored moments: the storage index is not the order, since index 3 holds order
    // 4 and there is no order 3. Row r = 3 is thus labelled SpecM4.
    static constexpr int kOrder[] = {0, 1, 2, 4};
    const auto pp = static_cast<std::size_t>(part);
    for (std::size_t r = 0; r < 4; ++r) {
        std::string line = "    SpecM" + fmt_i(kOrder[r], 1);
        for (std::size_t c = 0; c < kLosComps; ++c) line += "," + dyncsvreal(acc.mom[pp][0][c][r], 12, 5);
        out.push_back(line);
    }
    std::string line = "    NSigma";
    for (double v : nsig) line += "," + dyncsvreal(v, 12, 5);
    out.push_back(line);
    return out;
}

// A tagged check-file block: the tag with a and b, then rows of the six base components.
void losreport_check(RunContext& ctx, const char* tag, int a, int b, std::initializer_list<const LosVec*> rows)
{
    // The caller must have tested the check switch, as the unit is written here without a test.
    // The rows skip indices 2, 5 and 8, which leaves six values to fill the 6E16.8 format.
    const int unit = ctx.units.check;
    ctx.io.write(unit, std::string(tag) + fmt_i(a, 8) + fmt_i(b, 8));
    for (const LosVec* v : rows)
        ctx.io.write(unit, "(1P,6E16.8,',')", {(*v)[0], (*v)[1], (*v)[3], (*v)[4], (*v)[6], (*v)[7]});
}

// Writes the percentage of each mode in the PSD, one row per mode, to two places with their own
// conditions: the report for the parent pass only, and the mode file for every pass.
void losreport_shares(LosOut& o, int k, const char* what, const std::vector<LosVec>& share, std::span<const int> modeno,
                      std::span<const double> modefreq)
{
    RunContext& ctx = o.ctx;
    // Leaving segment passes out of the report also keeps this table from breaking into the list
    // of segment rows that loswritepassend adds one pass at a time.
    const bool rep = o.report && o.diag > kDiagNone && k == 0;
    const int rp = ctx.units.report, mf = ctx.units.dynmode;
    if (rep) {
        ctx.io.write(rp, "");
        ctx.io.write(rp, std::string("  Each modes % contribution to LoS ") + what + " PSD");
        std::string head = "  Mode      Freq";
        for (std::string_view l : kLosCompLabel) head += "  " + std::string(l);
        ctx.io.write(rp, head);
    }
    if (o.modefile) {
        ctx.io.write(mf, std::string("$ Each modes % contribution to LoS ") + what + " PSD");
        std::string head = "$ Mode,    Freq ";
        for (std::string_view l : kLosCompLabel) head += ",  " + std::string(l);
        ctx.io.write(mf, head);
    }
    for (std::size_t m = 0; m < share.size(); ++m) {
        // The number of rows follows share. If the mode lists are shorter, the extra rows show
        // mode 0 and frequency 0 instead of reading past the end.
        const int no = m < modeno.size() ? modeno[m] : 0;
        const double fr = m < modefreq.size() ? modefreq[m] : 0.0;
        if (rep) {
            std::string line = "  " + fmt_i(no, 4) + " " + fmt_f(fr, 9, 2);
            for (double v : share[m]) line += fmt_f(v, 7, 3);
            ctx.io.write(rp, line);
        }
        if (o.modefile) {
            std::string line = fmt_i(no, 6) + "," + fmt_f(fr, 9, 2) + ",";
            for (double v : share[m]) line += fmt_f(v, 7, 3) + ",";
            ctx.io.write(mf, line);
        }
    }
}

// Writes the full result table to the report, one row per component with displacement, zero
// crossings, velocity and acceleration. It does not test whether the report is open; its callers
// do.
void losreport_results(LosOut& o, const char* title, const char* item, int twidth, const LosRandPart& p)
{
    RunContext& ctx = o.ctx;
    const int rp = ctx.units.report;
    ctx.io.write(rp, "");
    ctx.io.write(rp, std::string("  ") + title);
    // Every entry is made a std::string because a braced list in a range-for needs a single
    // element type, and the first entry is already a joined string.
    for (const std::string& l :
         {"N-sigma = N*RMS:  N-sigma=" + fmt_f(o.nsigma, 6, 3), std::string("Zero-Xs => upward zero crossings/unit time"),
          std::string("FP Surface Coordinate System used for X Y"), std::string("LI      => Line of sight in Image Space"),
          std::string("LO      => Line of sight in Object Space"), std::string("TX,TY   => Translation in X,Y (FE units)"),
          std::string("RX,RY   => Rotations about X,Y (Radians)"), std::string("TV,RV   => Vector sum in XY plane")})
        ctx.io.write(rp, "     " + l);
    ctx.io.write(rp, "");
    // twidth is the number of decimals in a field 10 wide, not the width. Drift passes 7 and
    // jitter 6, so 0.05 prints as 0.0500000 or 0.050000.
    ctx.io.write(rp, "     Results weighted for integration time (sec) =" + fmt_f(o.inttime, 10, twidth));
    ctx.io.write(rp, "");
    ctx.io.write(rp, "                           <---Displacement--->     <Velocity>    <Accel>");
    ctx.io.write(rp, "       SID    Item         N-sigma      Zero-Xs      N-sigma      N-sigma");
    for (std::size_t c = 0; c < kLosComps; ++c)
        ctx.io.write(rp, "(2X,A8,4X,A5,4X,1P,4E13.4)", {item, kLosCompLabel[c], p.d[c], p.z[c], p.v[c], p.a[c]});
}

// Writes one N-sigma row with its own heading to each summary file that is switched on. It runs at
// the end of every random pass, so a segment pass adds another block.
void losreport_sums(LosOut& o, const char* title, const LosVec& d)
{
    RunContext& ctx = o.ctx;
    for (int which : {2, 1}) {
        const int unit = which == 2 ? ctx.units.sum2 : ctx.units.sum1;
        const int on = which == 2 ? ctx.outopts.sum2 : ctx.outopts.sum1;
        // A file needs both its option and an open unit; one that fails the test is skipped
        // without stopping the other.
        if (on <= 0 || !ctx.io.isopen(unit)) continue;
        ctx.io.write(unit, "$ ");
        ctx.io.write(unit, title);
        // The first cell has no comma in front. A label of five characters and eight blanks give
        // 13 columns, the width of the values below.
        std::string head = losreport_label(0) + "        ";
        for (std::size_t c = 1; c < kLosComps; ++c) head += "," + std::string(kLosCompLabel[c]) + "        ";
        ctx.io.write(unit, head);
        std::string line = dyncsvreal(d[0], 13, 6);
        for (std::size_t c = 1; c < kLosComps; ++c) line += "," + dyncsvreal(d[c], 13, 6);
        ctx.io.write(unit, line);
    }
}

}  // namespace

// Gathers the switches before anything is written. Channel states are read here only, so a channel
// opened after this call stays unused and one closed after it would still be written to.
LosOut losoutsetup(RunContext& ctx, bool rand, bool drift)
{
    // The context is held by reference and must outlive the returned object.
    LosOut o{ctx};
    const OutOpts& op = ctx.outopts;
    o.rand = rand;
    // Drift exists only in a random run, so later code can test drift without testing rand as
    // well.
    o.drift = rand && drift;
    o.harmfile = dynselsys(op.dynmaxtf) && ctx.io.isopen(ctx.units.dyntran);
    // A harmonic run's channel 93 writes to the harmonic file.
    o.randfile = dynselsys(op.outdyn) &&
                 (ctx.io.isopen(ctx.units.dynrand) || (!rand && ctx.io.isopen(ctx.units.dyntran)));
    // Only the Mag and Imag forms give this file; with another form the switch stays off even if
    // the field asks for it. imag below then chooses between the two layouts.
    o.frfnfile = dynselsurf(op.dyntf) && (op.dynform == DynForm::Mag || op.dynform == DynForm::Imag) && ctx.io.isopen(ctx.units.dynfrfn);
    o.imag = op.dynform == DynForm::Imag;
    // Mode shares come from the random results, so a harmonic run leaves this off whatever the
    // option says.
    o.modefile = rand && dynselsys(op.dynnsig) && ctx.io.isopen(ctx.units.dynmode);
    o.segfile = op.seg == 1 && ctx.io.isopen(ctx.units.segdyn);
    o.check = ctx.paramcopy.check > 0 && ctx.io.isopen(ctx.units.check);
    o.report = ctx.reportopen();
    // The combined RMS rows have no file of their own: loswritepassend puts them in the harmonic
    // file, so this switch has effect only together with harmfile.
    o.combrms = ctx.iparam[kParamCombrms] == 1;
    // These two switches do not look at the channel, because loswritestart opens both files
    // itself.
    o.losrmode = op.losrmode == 1;
    o.losrsurf = op.losrsurf == 1;
    o.diag = op.diagprt;
    o.comp = losorimage(op.losrcomp);
    o.nsurf = ctx.cardcounts.nsurf;
    o.nsigma = ctx.dyninp.nsigma;
    o.inttime = ctx.sysopt.inttime;
    return o;
}

// Must run once, before the first pass, since loswritestep later writes to the two files opened
// here. modeno gives the mode columns and must have the order of the percentages in each step.
void loswritestart(LosOut& o, std::span<const int> modeno)
{
    RunContext& ctx = o.ctx;
    const std::string lab = losreport_label(static_cast<int>(losindex(o.comp)));
    if (o.losrmode) {
        const int u = ctx.units.losrmode;
        losreport_open(ctx, u, "_losr_mode.csv");
        ctx.io.write(u, "$ LOS modal contribution in Harmonic analysis");
        ctx.io.write(u, "$ Col 1  = Forcing freq (Hz)");
        ctx.io.write(u, "$ Col 2  = LOS comp =" + lab);
        ctx.io.write(u, "$ Col N  = Mode_LoS/Total_LoS as percent");
        // Two fixed columns, frequency and total, come first, then one per mode: modes 1, 2 and 5
        // give five columns in all.
        std::string cols = "      Freq,      " + lab + ",";
        for (int no : modeno) cols += fmt_i(no, 6) + ",";
        ctx.io.write(u, cols);
    }
    if (o.losrsurf) {
        // Opened once: every pass appends its block, so the parent's contributions stay.
        const int u = ctx.units.losrsurf;
        losreport_open(ctx, u, "_losr_surf.csv");
        ctx.io.write(u, "$ LOS Surface contribution in Harmonic analysis");
        ctx.io.write(u, "$ Col 1  = Forcing freq (Hz)");
        ctx.io.write(u, "$ Col 2  = Total_LoS" + std::string(kLosCompWide[losindex(o.comp)]));
        ctx.io.write(u, "$ Col 3+ = Surface SID & component contibution");
        ctx.io.write(u, "$ % based on magn(not sign) not add to 100");
        ctx.io.write(u, "$ used to show relative importance only");
    }
    if (o.segfile) {
        const int u = ctx.units.segdyn;
        ctx.io.write(u, "$ LOS Jitter results");
        // The segment file has a different row in each kind of run: N-sigma values alone in a
        // random run, peaks and then their frequencies in a harmonic one. The column heading below
        // splits in the same way.
        if (o.rand) ctx.io.write(u, "$ N-sigma LOS motion: N-sigma=" + fmt_f(o.nsigma, 6, 3));
        else ctx.io.write(u, "$ Peak responses from transfer functions");
        ctx.io.write(u, "$ SID=0=LOS due to parent surface motion");
        ctx.io.write(u, "$ SID>0=LOS due to segment relative");
        ctx.io.write(u, "$ Segment Relative = SegmentRB - ParentRB");
        // Eight characters, matching the 8-wide SID that starts each row in loswritepassend.
        std::string cols = "$   SID ";
        if (o.rand) {
            for (std::string_view l : kLosCompWide) cols += "," + std::string(l);
            cols += ",";
        } else {
            cols += ",";
            for (int rep = 0; rep < 2; ++rep) {
                cols += "  Peak,";
                for (std::string_view l : kLosCompWide) cols += std::string(l) + ",";
            }
        }
        ctx.io.write(u, cols);
    }
}

// Writes the headings that the step rows of this pass will follow, so it must come before the
// first loswritestep. The label is used only for k >= 1, and parentjit only for k = 1.
void loswritepasshead(LosOut& o, int k, int sid, std::string_view label, const LosVec& parentjit)
{
    RunContext& ctx = o.ctx;
    // The segment table of the report is begun once, at the first segment pass. Its SID 0 row
    // comes from the parent pass, and loswritepassend adds one row for each segment. A run with no
    // segment pass gets no such table.
    if (o.rand && k == 1 && o.report) {
        const int rp = ctx.units.report;
        ctx.io.write(rp, "");
        ctx.io.write(rp, "");
        ctx.io.write(rp, "  " + std::string(78, '-'));
        ctx.io.write(rp, "");
        for (const char* l : {"  LOS JITTER results caused by segment relative", "  For more complete results, use OUTDYN",
                              "  N-sigma LOS motion", "  SID=0=LOS due to parent surface motion",
                              "  SID>0=LOS due to segment relative", "  Segment Relative = SegmentRB - ParentRB"})
            ctx.io.write(rp, l);
        std::string head = "     SID";
        // Seven blanks and a five-character label make the 12 columns of the values below.
        for (int c : kLosReportComps) head += "       " + losreport_label(c);
        ctx.io.write(rp, head);
        std::string row = fmt_i(0, 8);
        for (int c : kLosReportComps) row += fmt_e(parentjit[static_cast<std::size_t>(c)], 12, 4, 0, 1);
        ctx.io.write(rp, row);
    }
    // Empty for the parent pass, so the sections below start directly with their own headings.
    const std::vector<std::string> rel = k >= 1 ? losreport_relative(sid, label) : std::vector<std::string>{};
    if (o.harmfile) {
        const int u = ctx.units.dyntran;
        losreport_lines(ctx, u, rel);
        losreport_lines(ctx, u, {"", "$ LoS Transfer Function peak over phaser Results ",
                                 "$ FP Surface Coordinate System used for X Y", "$ LI => Line of sight in Image Space",
                                 "$ TX,TY => Translations (FE units)", "$ RX,RY => Rotations (Radians)",
                                 "$ TV,RV => Vector sum in XY plane", "      Freq" + losreport_cells()});
    }
    if (o.randfile) {
        losreport_lines(ctx, ctx.units.dynrand, rel);
        losreport_lines(ctx, ctx.units.dynrand, losreport_psdhead("$ LoS JITTER PSD Response Function "));
    }
    if (o.frfnfile) {
        const int u = ctx.units.dynfrfn;
        ctx.io.write(u, "");
        ctx.io.write(u, std::string(o.imag ? "$ LOS Transfer Function - Real & Imag Results "
                                           : "$ LOS Transfer Function - Mag & Phase Results ") +
                            "for SID=" + fmt_i(sid, 8));
        losreport_lines(ctx, u, {"$ LI => Line of sight in Image Space", "$ LO => Line of sight in Object Space",
                                 "$ TX,TY => Translations (FE units)", "$ RX,RY => Rotations (Radians)",
                                 o.imag ? "$ Real,Imag in FE units" : "$ Mag in FE units, Pha in degrees"});
        std::string cols = "      Freq";
        // Two headings per component in the order in which loswritestep writes the pair: real then
        // imaginary, or magnitude then phase.
        for (int c : kLosFrfnComps) {
            const std::string l = losreport_label(c);
            cols += o.imag ? ",  " + l + " Real,  " + l + " Imag" : ",   " + l + " Mag,   " + l + " Pha";
        }
        ctx.io.write(u, cols);
    }
    // Each pass starts with an empty block, so lines left from an earlier pass cannot reach this
    // one.
    o.driftblock.clear();
    if (o.drift) {
        o.driftblock = rel;
        // The list is a temporary that lives until the loop ends, so its strings can be moved into
        // the block instead of copied.
        for (std::string& l : losreport_psdhead("$ LoS DRIFT PSD Response Function ")) o.driftblock.push_back(std::move(l));
    }
    if (o.losrsurf) {
        const int u = ctx.units.losrsurf;
        losreport_lines(ctx, u, rel);
        std::string cols = "      Freq,      " + losreport_label(static_cast<int>(losindex(o.comp))) + ",";
        // Six columns per surface, with the surfaces counted from 1. A surface with ID 12 heads
        // its second column "  12C2", and three surfaces give 18 columns. The percentages of a
        // step must come in this order, surface by surface.
        for (int s = 1; s <= o.nsurf; ++s)
            for (int d = 1; d <= 6; ++d) cols += fmt_i(ctx.surftab.id[static_cast<std::size_t>(s)], 4) + "C" + fmt_i(d, 1) + ",";
        ctx.io.write(u, cols);
    }
}

// Adds one row to each table that is switched on. The component order is that of the headings from
// loswritepasshead. jit and drf matter only in a random run.
void loswritestep(LosOut& o, int k, double f, const LosStepOut& st, const LosVec& jit, const LosVec& drf)
{
    RunContext& ctx = o.ctx;
    if (o.frfnfile) {
        std::string line = fmt_f(f, 10, 4);
        for (int c : kLosFrfnComps) {
            const auto cc = static_cast<std::size_t>(c);
            line += "," + dyncsvreal(o.imag ? st.h[cc].real() : st.mag[cc], 12, 5);
            line += "," + dyncsvreal(o.imag ? st.h[cc].imag() : st.pha[cc], 12, 5);
        }
        ctx.io.write(ctx.units.dynfrfn, line);
    }
    if (o.harmfile) ctx.io.write(ctx.units.dyntran, losreport_row(f, st.mag));
    // The magnitude of the component chosen for the contribution files; both print it as the total
    // in column 2, ahead of the percentages.
    const double total = st.mag[losindex(o.comp)];
    // Modal percentages are written for the parent pass alone, so the file stays a single table
    // under the one heading from loswritestart.
    if (k == 0 && o.losrmode) {
        std::string line = fmt_f(f, 10, 4) + "," + dyncsvreal(total, 11, 4) + ",";
        for (double v : st.modepct) line += fmt_f(v, 6, 2) + ",";
        ctx.io.write(ctx.units.losrmode, line);
    }
    if (o.rand && o.randfile) {
        ctx.io.write(ctx.units.dynrand, losreport_row(f, jit));
        // The drift row is kept back because it would otherwise alternate with the jitter rows in
        // the same file. It is stored only when the random file is on, the one place the block is
        // written to.
        if (o.drift) o.driftblock.push_back(losreport_row(f, drf));
    }
    if (o.losrsurf) {
        std::string line = fmt_f(f, 10, 4) + "," + dyncsvreal(total, 11, 4) + ",";
        for (double v : st.surfpct) line += fmt_f(v, 6, 1) + ",";
        ctx.io.write(ctx.units.losrsurf, line);
    }
}

// Closes the tables of a pass. The harmonic peaks come first for both kinds of run, then the
// random results. In the random-response file jitter precedes drift, but in the report, mode and
// summary files the drift results come first.
void loswritepassend(LosOut& o, int k, int sid, const LosPassPeaks& pk, const LosRandAcc& acc,
                     const LosRandSummary& rs, std::span<const int> modeno, std::span<const double> modefreq)
{
    RunContext& ctx = o.ctx;
    const int rp = ctx.units.report;
    if (o.harmfile) losreport_lines(ctx, ctx.units.dyntran, losreport_maxblock(pk.peak, pk.freq));
    if (o.check) losreport_check(ctx, "$ LOSPEAK ", k, 1, {&pk.peak, &pk.freq});
    if (!o.rand && o.segfile) {
        std::string line = fmt_i(sid, 8) + ",  Peak";
        for (double v : pk.peak) line += "," + dyncsvreal(v, 13, 6);
        line += ",  Freq";
        for (double v : pk.freq) line += "," + dyncsvreal(v, 13, 6);
        ctx.io.write(ctx.units.segdyn, line);
    }
    // In a harmonic run each pass gets its own small table of peaks. A random run leaves it out
    // and reports N-sigma values further down.
    if (!o.rand && o.report && o.diag > kDiagNone) {
        ctx.io.write(rp, "");
        ctx.io.write(rp, k == 0 ? std::string("  Peak LOS from parent surfaces")
                                : "  Peak LOS from segment relative  SID=" + fmt_i(sid, 8));
        std::string head = "  LOS ", peak = "  Peak", freq = "  Freq";
        for (int c : kLosReportComps) {
            const auto cc = static_cast<std::size_t>(c);
            head += "       " + losreport_label(c);
            peak += fmt_e(pk.peak[cc], 12, 4, 0, 1);
            freq += fmt_e(pk.freq[cc], 12, 4, 0, 1);
        }
        losreport_lines(ctx, rp, {head, peak, freq});
    }
    if (o.combrms && o.harmfile) {
        const int u = ctx.units.dyntran;
        ctx.io.write(u, "");
        ctx.io.write(u, "  Combined" + losreport_cells());
        std::string line = "       RMS";
        for (double v : pk.combrms) line += "," + dyncsvreal(v, 12, 5);
        ctx.io.write(u, line);
    }
    // Nothing above this line reads acc or rs, so a harmonic run may hand over objects that were
    // not filled.
    if (!o.rand) return;

    const LosRandPart& jit = rs.part[kLosJitter];
    const LosRandPart& drf = rs.part[kLosDrift];
    // Index 0 of acc is jitter and index 1 drift, here and in the calls below; each must be paired
    // with the matching summary part, jit or drf.
    if (o.randfile) losreport_lines(ctx, ctx.units.dynrand, losreport_maxblock(acc.peak[0], acc.peakfreq[0]));
    if (o.check) losreport_check(ctx, "$ PSDJITR ", 0, 0, {&acc.peak[0], &acc.peakfreq[0]});
    if (o.randfile)
        losreport_lines(ctx, ctx.units.dynrand, losreport_moments("$ Spectral Moments of JITTER PSD", acc, 0, jit.d));
    // The block already holds the heading and the step rows; the maxima and the moments are added
    // before it is written, so the drift section has the same layout as the jitter section.
    if (o.drift) {
        for (std::string& l : losreport_maxblock(acc.peak[1], acc.peakfreq[1])) o.driftblock.push_back(std::move(l));
        if (o.check) losreport_check(ctx, "$ PSDDRIF ", 0, 0, {&acc.peak[1], &acc.peakfreq[1]});
        for (std::string& l : losreport_moments("$ Spectral Moments of DRIFT PSD", acc, 1, drf.d))
            o.driftblock.push_back(std::move(l));
        // Written only now, after the jitter maxima and moments above, so that the two sections do
        // not mix.
        if (o.randfile) losreport_lines(ctx, ctx.units.dynrand, o.driftblock);
        o.driftblock.clear();
        losreport_shares(o, k, "DRIFT", drf.share, modeno, modefreq);
        if (o.report && o.diag > kDiagNone && k == 0)
            losreport_results(o, "LoS DRIFT Random Analysis Results: ", "   DRIFT", 7, drf);
        losreport_sums(o, "$ LOS DRIFT N-sigma random response results", drf.d);
        if (o.check) losreport_check(ctx, "$ JITRMS  ", 0, 0, {&jit.d});
    }
    o.driftblock.clear();
    losreport_shares(o, k, "JITTER", jit.share, modeno, modefreq);
    if (o.report && o.diag > kDiagNone && k == 0)
        losreport_results(o, "LoS JITTER Random Analysis Results: ", "  JITTER", 6, jit);
    losreport_sums(o, "$ LOS JITTER N-sigma random response results", jit.d);
    if (o.check) losreport_check(ctx, "$ JITPSD  ", 0, 0, {&jit.d});
    // Adds this segment to the table begun in loswritepasshead at k = 1. The detailed sections
    // above are limited to k = 0, so they put nothing between these rows.
    if (k >= 1 && o.report) {
        std::string row = fmt_i(sid, 8);
        for (int c : kLosReportComps) row += fmt_e(jit.d[static_cast<std::size_t>(c)], 12, 4, 0, 1);
        ctx.io.write(rp, row);
    }
    if (o.segfile) {
        std::string line = fmt_i(sid, 8) + ",";
        for (double v : jit.d) line += dyncsvreal(v, 13, 6) + ",";
        ctx.io.write(ctx.units.segdyn, line);
    }
}

// Closes only the two files that loswritestart opened; the other units were open before and are
// left as they are.
void loswriteend(LosOut& o)
{
    if (o.losrmode) o.ctx.io.close(o.ctx.units.losrmode);
    if (o.losrsurf) o.ctx.io.close(o.ctx.units.losrsurf);
}

}  // namespace marvex
