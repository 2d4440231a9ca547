// The harmonic and random response of the surfaces (see freqresp.hpp). The per-step
// arithmetic lives in surfstep/surfmodal; this file runs the phases and writes the lines
// of the report and the files.
#include "dynamics/freqresp.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "dynamics/dyncsv.hpp"
#include "dynamics/losfreq.hpp"
#include "dynamics/psdinput.hpp"
#include "dynamics/surfmodal.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Computes the harmonic response of each surface and segment, and in a random run the PSD
// response, and writes both to the report and the files. freqresp drives the work: it reads the
// modal factors, fixes the outputs in a FreqRespOut, then takes the slots in turn and steps
// through the frequencies, gathering peaks and sums. Headings, step rows and summaries are written
// as they arise, so the order of the calls is the layout of the files. The tables covering several
// surfaces wait until the slot loop has ended. The line-of-sight response comes last and reuses
// the same frequencies, input PSD and factors.
std::string freqresp_jobfile(const RunContext& ctx, const char* suffix)
{
    return std::string(uptoblank(ctx.jobname)) + suffix;
}

// "," with seven blanks and the label, for each component in turn.
std::string freqresp_cells()
{
    std::string s;
    for (std::string_view l : kSurfCompLabel) s += ",       " + std::string(l);
    return s;
}

// The row takes as many values as it is given: 12 for the real/imaginary or magnitude/phase file,
// one per component for the others. The order must match the heading that freqresp_surfheadings
// wrote for that file.
std::string freqresp_csvrow(double f, std::span<const double> v)
{
    std::string s = fmt_f(f, 10, 4);
    for (double x : v) s += "," + dyncsvreal(x, 12, 5);
    return s;
}

// "$ FRFRBPK " style check records: the tag with slot and 1, then components 1-5 and 11.
void freqresp_checkrecord(RunContext& ctx, const char* tag, int slot, const std::array<double, kSurfComps>* rows[],
                          int nrows)
{
    const int unit = ctx.units.check;
    ctx.io.write(unit, std::string(tag) + fmt_i(slot, 8) + fmt_i(1, 8));
    // The array of pointers carries no length here, so nrows must not exceed the number of rows
    // the caller set up.
    for (int r = 0; r < nrows; ++r) {
        const std::array<double, kSurfComps>& v = *rows[r];
        ctx.io.write(unit, "(1P,6E16.8,',')", {v[0], v[1], v[2], v[3], v[4], v[10]});
    }
}

// Holds the output choices of one run, set once in freqresp, so that headings, rows and summaries
// of a file are switched by the same flag. The context is held by reference and must outlive the
// object.
struct FreqRespOut {
    RunContext& ctx;
    bool rand = false;
    bool harmfile = false, randfile = false, frfnfile = false, modefile = false, segfile = false, check = false;
    // Selects real and imaginary parts over magnitude and phase. Both the heading and the step
    // rows read it, which keeps the columns and their titles in agreement.
    bool imag = false;
    bool report = false;
    int diag = 0;
    int firstseg = 0;  // first segment slot (0: none)
};

void freqresp_titles(RunContext& ctx, int unit)
{
    // Title lines are numbered from 1, so the count itself is a valid index.
    for (int i = 1; i <= ctx.titles.count; ++i)
        ctx.io.write(unit, "$ " + padto(ctx.titles.line[static_cast<std::size_t>(i)], 80));
}

// Does the writing that happens once per run before the first slot: it opens and heads the segment
// file, and introduces the peak tables of a harmonic run. The flags of o must be set before this
// call.
void freqresp_setup(FreqRespOut& o, double nsigma)
{
    RunContext& ctx = o.ctx;
    if (o.segfile) {
        const int seg = ctx.units.segdyn;
        // The channel is released first, so that the open below starts a new connection.
        ctx.io.close(seg);
        const std::string name = freqresp_jobfile(ctx, "_seg_dyn.csv");
        std::string why;
        if (!ctx.io.open(seg, name, FileStatus::Unknown, FileForm::Formatted, &why))
            stoprun(ctx, {" **Error: cannot open " + name + ": " + why});
        freqresp_titles(ctx, seg);
        ctx.io.write(seg, "$ Units=," + std::string(unitname(ctx.runcontrol.lenunit)) + ",  S-RMS=,  waves");
        std::string cols = "$   SID ,";
        if (o.rand) {
            ctx.io.write(seg, "$ N-sigma RB motion in RBCID system: N-sigma=" + fmt_f(nsigma, 6, 3));
            ctx.io.write(seg, "$ Segment RB motion = Relative = SegmentRB - ParentRB");
            // Components 8 and 9 are left out of the segment file. The same index list appears
            // wherever that file is written, in freqresp_harmsummary and freqresp_randtables, and
            // the lists must be changed together.
            for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 10}) cols += std::string(kSurfCompWide[static_cast<std::size_t>(c)]) + ",";
        } else {
            ctx.io.write(seg, "$ Peak in RB motion in RBCID system");
            ctx.io.write(seg, "$ Segment RB motion = Relative = SegmentRB - ParentRB");
            // A harmonic row holds two groups, the peaks and then their frequencies, so the marker
            // and the nine titles are written twice. With the SID this makes 21 cells, as in the
            // line built by freqresp_harmsummary.
            for (int rep = 0; rep < 2; ++rep) {
                cols += fmt_a("  Max", 6) + ",";
                for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 10}) cols += std::string(kSurfCompWide[static_cast<std::size_t>(c)]) + ",";
            }
        }
        ctx.io.write(seg, cols);
    }
    if (!o.rand && o.report) {
        const int rep = ctx.units.report;
        ctx.io.write(rep, "");
        ctx.io.write(rep, "");
        ctx.io.write(rep, "  " + std::string(78, '-'));
        ctx.io.write(rep, "");
        ctx.io.write(rep, "  Peak responses from Harmonic transfer functions");
        ctx.io.write(rep, "  For more detailed results, use OUTDYN");
        ctx.io.write(rep, "    ");
    }
}

// Starts the block of one slot in each active response file. It has to run before the first
// frequency step, because the step rows follow directly under these column titles.
void freqresp_surfheadings(FreqRespOut& o, int slot, int sid)
{
    RunContext& ctx = o.ctx;
    const auto ss = static_cast<std::size_t>(slot);
    const int rbsub = ctx.fitopts.rbsub[ss], powsub = ctx.fitopts.powsub[ss];
    const std::string sidtext = "for SID=" + fmt_i(sid, 8);
    const char* before = "$ S-RMS = Surface rms BEFORE BFP removed (Waves)";
    const char* after = "$ S-RMS = Surface rms AFTER BFP removed (Waves)";
    const char* rocnote = "$ S-RMS = Surface rms AFTER RoC/Pow removed (Waves)";
    const std::string columns = "      Freq" + freqresp_cells();
    // These lines are shared by the three files; the lines on net motion and surface RMS are added
    // separately because the real/imaginary or magnitude/phase file holds only the six rigid-body
    // components.
    auto common = [&](int unit) {
        ctx.io.write(unit, "$ RBCID Coordinate System used for X Y Z");
        ctx.io.write(unit, "$ Rigid Body Translations (FE units): RB-Tx...");
        ctx.io.write(unit, "$ Rigid Body Rotations (Radians): RB-Rx...");
    };
    if (o.harmfile) {
        const int u = ctx.units.dyntran;
        ctx.io.write(u, "");
        ctx.io.write(u, "$ Transfer Function peak over Phaser Results " + sidtext);
        common(u);
        ctx.io.write(u, "$ Net RB Trans of Tx Ty (FE units): RB-Tv");
        ctx.io.write(u, "$ Net RB Tilt of Rx Ry (Radians): RB-Rv");
        ctx.io.write(u, "$ RoC/CoC Change (FE units): d-RoC d-CoC");
        // In this file a setting below kRbsubDec gets neither remark.
        if (rbsub == kRbsubDec) ctx.io.write(u, before);
        else if (rbsub > kRbsubDec) ctx.io.write(u, after);
        if (powsub > kPowsubNone) ctx.io.write(u, rocnote);
        ctx.io.write(u, columns);
    }
    if (o.frfnfile) {
        const int u = ctx.units.dynfrfn;
        ctx.io.write(u, "");
        ctx.io.write(u, std::string(o.imag ? "$ Transfer Function - Real & Imag Results " : "$ Transfer Function - Mag & Phase Results ") + sidtext);
        common(u);
        ctx.io.write(u, o.imag ? "$ Real & Imag in FE unis" : "$ Mag in FE units, Pha in degrees");
        std::string cols = "      Freq";
        // Each of the six components takes two adjacent columns, the order in which freqresp fills
        // its 12 values.
        for (int c = 0; c < 6; ++c) {
            const std::string l(kSurfCompLabel[static_cast<std::size_t>(c)]);
            cols += o.imag ? ",  " + l + " Real,  " + l + " Imag" : ",   " + l + " Mag,   " + l + " Pha";
        }
        ctx.io.write(u, cols);
    }
    if (o.randfile) {
        const int u = ctx.units.dynrand;
        ctx.io.write(u, "");
        ctx.io.write(u, "$ PSD Response Function " + sidtext);
        common(u);
        ctx.io.write(u, "$ Net RB Trans of Tx Ty (FE units): RB-Tv");
        ctx.io.write(u, "$ Net RB Tilt of Rx Ry (Radians): RB-Rv");
        ctx.io.write(u, "$ RoC/CoC Change (FE units): d-RoC,d-CoC");
        // Unlike the transfer function heading, this one prints a remark for any setting: AFTER
        // above kRbsubDec and BEFORE otherwise.
        ctx.io.write(u, rbsub > kRbsubDec ? after : before);
        if (powsub > kPowsubNone) ctx.io.write(u, rocnote);
        ctx.io.write(u, columns);
    }
}

// "   Maximum" with the cells, then the peaks and their frequencies.
void freqresp_maxblock(RunContext& ctx, int unit, const std::array<double, kSurfComps>& peak,
                       const std::array<double, kSurfComps>& freq)
{
    ctx.io.write(unit, "");
    ctx.io.write(unit, "   Maximum" + freqresp_cells());
    std::string p = "      Peak", f = "      Freq";
    // Both lines are built in one pass, so a peak and the frequency where it occurred share a
    // column.
    for (std::size_t c = 0; c < kSurfComps; ++c) {
        p += "," + dyncsvreal(peak[c], 12, 5);
        f += "," + dyncsvreal(freq[c], 12, 5);
    }
    ctx.io.write(unit, p);
    ctx.io.write(unit, f);
}

// Writes what is known once the last frequency of a slot has been processed. Random runs call it
// too, since they also produce transfer functions, but the segment line and the report table are
// kept for harmonic runs; a random run writes its own versions of these.
void freqresp_harmsummary(FreqRespOut& o, const FreqRespSlot& r, int sid)
{
    RunContext& ctx = o.ctx;
    if (o.harmfile) freqresp_maxblock(ctx, ctx.units.dyntran, r.peak, r.peakfreq);
    if (o.check) {
        const std::array<double, kSurfComps>* rows[] = {&r.peak, &r.peakfreq};
        freqresp_checkrecord(ctx, "$ FRFRBPK ", r.slot, rows, 2);
    }
    if (o.segfile && !o.rand) {
        std::string line = fmt_i(sid, 8) + ",  Peak";
        for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 10}) line += "," + dyncsvreal(r.peak[static_cast<std::size_t>(c)], 13, 6);
        line += ",  Freq";
        for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 10}) line += "," + dyncsvreal(r.peakfreq[static_cast<std::size_t>(c)], 13, 6);
        ctx.io.write(ctx.units.segdyn, line);
    }
    if (!o.rand && o.report && o.diag > kDiagNone) {
        const int rep = ctx.units.report;
        // The remark appears once, ahead of the first segment. Slots count from 1, so firstseg = 0
        // matches none of them when the run has no segments.
        if (r.slot == o.firstseg) {
            ctx.io.write(rep, "");
            ctx.io.write(rep, "  Segment RB motion = Relative = SegmentRB - ParentRB");
        }
        ctx.io.write(rep, "");
        std::string head = "     SID    RB";
        for (int c : {6, 7, 10}) head += "       " + std::string(kSurfCompLabel[static_cast<std::size_t>(c)]);
        ctx.io.write(rep, head);
        ctx.io.write(rep, "(I8,'  Peak',1P,3E12.4)", {sid, r.peak[6], r.peak[7], r.peak[10]});
        ctx.io.write(rep, "(8X,'  Freq',1P,3E12.4)", {r.peakfreq[6], r.peakfreq[7], r.peakfreq[10]});
    }
    // The combined line needs the parameter at exactly 1 as well as the file, and it relies on
    // combrms having been set before this call.
    if (o.harmfile && ctx.iparam[kParamCombrms] == 1) {
        const int u = ctx.units.dyntran;
        ctx.io.write(u, "");
        ctx.io.write(u, "  Combined" + freqresp_cells());
        std::string line = "       RMS";
        for (double v : r.combrms) line += "," + dyncsvreal(v, 12, 5);
        ctx.io.write(u, line);
    }
}

// Writes the PSD peaks, spectral moments and mode shares of one slot. acc must still hold the sums
// of this slot, so the call has to come before freqresp resets it for the next one.
void freqresp_randsummary(FreqRespOut& o, const FreqRespSlot& r, const RandAcc& acc, int sid,
                          std::span<const int> modeno, std::span<const double> modefreq)
{
    RunContext& ctx = o.ctx;
    // The shares are shown for eight components, a different selection from that of the segment
    // file. Heading and rows of both the report table and the mode file loop over this one list,
    // so a change here reaches all four.
    static constexpr int kShareComps[] = {0, 1, 2, 3, 4, 5, 8, 10};
    if (o.randfile) {
        const int u = ctx.units.dynrand;
        freqresp_maxblock(ctx, u, acc.maxpsd, acc.maxfreq);
    }
    if (o.check) {
        const std::array<double, kSurfComps>* rows[] = {&acc.maxpsd, &acc.maxfreq};
        freqresp_checkrecord(ctx, "$ PSDRBPK ", r.slot, rows, 2);
    }
    if (o.randfile) {
        const int u = ctx.units.dynrand;
        ctx.io.write(u, "");
        ctx.io.write(u, "$ Spectral Moments of PSD");
        ctx.io.write(u, "    Moment" + freqresp_cells());
        // The moments are stored by position and not by order: index 3 holds the moment of order
        // 4, which is why the row label is taken from this list.
        static constexpr int kOrder[] = {0, 1, 2, 4};
        for (std::size_t k = 0; k < 4; ++k) {
            std::string line = "    SpecM" + fmt_i(kOrder[k], 1);
            for (std::size_t c = 0; c < kSurfComps; ++c) line += "," + dyncsvreal(acc.mom[0][c][k], 12, 5);
            ctx.io.write(u, line);
        }
        std::string line = "    NSigma";
        for (double v : r.rand.d) line += "," + dyncsvreal(v, 12, 5);
        ctx.io.write(u, line);
    }
    // The number of share rows decides how many modes are listed. A mode number or frequency
    // missing from a shorter list prints as 0.
    const std::size_t nm = r.rand.share.size();
    if (o.report && o.diag > kDiagNone) {
        const int rep = ctx.units.report;
        ctx.io.write(rep, "");
        ctx.io.write(rep, "  Each modes % contribution to PSD for SID=" + fmt_i(sid, 8));
        // A blank before every share, so that a mode's 100.000 does not run into the column
        // before it.
        std::string head = "  Mode      Freq";
        for (int c : kShareComps) head += "   " + std::string(kSurfCompLabel[static_cast<std::size_t>(c)]);
        ctx.io.write(rep, head);
        for (std::size_t m = 0; m < nm; ++m) {
            std::string line = "  " + fmt_i(m < modeno.size() ? modeno[m] : 0, 4) + " " +
                               fmt_f(m < modefreq.size() ? modefreq[m] : 0.0, 9, 2);
            for (int c : kShareComps) line += " " + fmt_f(r.rand.share[m][static_cast<std::size_t>(c)], 7, 3);
            ctx.io.write(rep, line);
        }
    }
    if (o.modefile) {
        const int u = ctx.units.dynmode;
        ctx.io.write(u, "$ Each modes % contribution to PSD for SID=" + fmt_i(sid, 8));
        std::string head = "$ Mode,    Freq ";
        for (int c : kShareComps) head += ",  " + std::string(kSurfCompLabel[static_cast<std::size_t>(c)]);
        ctx.io.write(u, head);
        for (std::size_t m = 0; m < nm; ++m) {
            std::string line = fmt_i(m < modeno.size() ? modeno[m] : 0, 6) + "," +
                               fmt_f(m < modefreq.size() ? modefreq[m] : 0.0, 9, 2) + ",";
            for (int c : kShareComps) line += fmt_f(r.rand.share[m][static_cast<std::size_t>(c)], 7, 3) + ",";
            ctx.io.write(u, line);
        }
    }
}

// The tables that collect every surface of a random run.
void freqresp_randtables(FreqRespOut& o, const FreqRespResult& res, double nsigma, const RunStamp& stamp)
{
    RunContext& ctx = o.ctx;
    if (o.report && o.diag > kDiagNone) {
        const int rep = ctx.units.report;
        ctx.io.write(rep, "");
        ctx.io.write(rep, "  Random Analysis Results: ");
        for (const std::string& l :
             {"N-sigma = N*RMS,  N-sigma=" + fmt_f(nsigma, 6, 3), std::string("Zero-Xs => upward zero crossings/unit time"),
              std::string("RBCID Coordinate System used for X,Y,Z"), std::string("Rigid Body Translations (FE units): RB-Tx,..."),
              std::string("Rigid Body Rotations (Radians): RB-Rx,..."), std::string("Net RB Trans of Tx,Ty (FE units): RB-Tv"),
              std::string("Net RB Tilt of Rx,Ry (Radians): RB-Rv"), std::string("S-RMS = Surface RMS (Waves) after any subtractions")})
            ctx.io.write(rep, "     " + l);
        ctx.io.write(rep, "");
        ctx.io.write(rep, std::string(27, ' ') + "<---Displacement--->     <Velocity>    <Accel>");
        ctx.io.write(rep, "       SID    Item         N-sigma      Zero-Xs      N-sigma      N-sigma");
        bool first = true;
        for (const FreqRespSlot& r : res.slots) {
            // The separating line goes between slots only, not directly under the column titles.
            if (!first) ctx.io.writelist(rep, {"  "});
            first = false;
            if (r.slot == o.firstseg) {
                ctx.io.write(rep, "");
                ctx.io.write(rep, "     Segment RB is delta away from Parent RB");
            }
            const int sid = ctx.surftab.id[static_cast<std::size_t>(r.slot)];
            for (std::size_t c = 0; c < kSurfComps; ++c)
                ctx.io.write(rep, "(2X,I8,4X,A5,4X,1P,4E13.4)",
                             {sid, kSurfCompLabel[c], r.rand.d[c], r.rand.z[c], r.rand.v[c], r.rand.a[c]});
        }
    }
    // Both summary files get the same content. The switch and the channel are picked together, so
    // one file can be written while the other is off.
    for (int which : {2, 1}) {
        const int unit = which == 2 ? ctx.units.sum2 : ctx.units.sum1;
        const int on = which == 2 ? ctx.outopts.sum2 : ctx.outopts.sum1;
        if (on <= 0 || !ctx.io.isopen(unit)) continue;
        ctx.io.write(unit, stampline(stamp));
        ctx.io.write(unit, "N-sigma ," + fmt_f(nsigma, 8, 3));
        ctx.io.write(unit, "$ ");
        ctx.io.write(unit, "$ Surface N-sigma random response results");
        std::string head = "SID     ";
        for (std::string_view l : kSurfCompLabel) head += "," + std::string(l) + "        ";
        ctx.io.write(unit, head);
        for (const FreqRespSlot& r : res.slots) {
            std::string line = fmt_i(ctx.surftab.id[static_cast<std::size_t>(r.slot)], 8);
            for (double v : r.rand.d) line += "," + dyncsvreal(v, 13, 6);
            ctx.io.write(unit, line);
        }
    }
    if (o.check)
        for (const FreqRespSlot& r : res.slots) {
            // Only the N-sigma values are written here, so the record has a single row, unlike the
            // peak records, which add a row of frequencies.
            const std::array<double, kSurfComps>* rows[] = {&r.rand.d};
            freqresp_checkrecord(ctx, "$ PSDRB   ", r.slot, rows, 1);
        }
    // As soon as the run has a segment, the rows cover each processed slot, the surfaces included.
    // Without segments the file keeps only its heading in a random run.
    if (o.segfile && ctx.cardcounts.nseg > 0)
        for (const FreqRespSlot& r : res.slots) {
            std::string line = fmt_i(ctx.surftab.id[static_cast<std::size_t>(r.slot)], 8) + ",";
            // Each value is followed by a comma, including the last, in step with the titles
            // written by freqresp_setup.
            for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 10}) line += dyncsvreal(r.rand.d[static_cast<std::size_t>(c)], 13, 6) + ",";
            ctx.io.write(ctx.units.segdyn, line);
        }
}

// With DIAGPRT at its lowest setting this returns at once, which suppresses the warning and the
// screen line along with the report lines.
void freqresp_closing(FreqRespOut& o)
{
    RunContext& ctx = o.ctx;
    if (o.diag <= kDiagNone) return;
    writewarn(ctx, {" ", "  **Warning: Freq Resp & Random Analysis assumes Eigenvectors are",
                    "   Normalized to Generalized Mass = 1.0"});
    if (o.report) {
        ctx.io.write(ctx.units.report, "");
        ctx.io.write(ctx.units.report, " End Harmonic/Random Analysis");
    }
    ctx.io.write(ctx.units.screen, "  End Harmonic/Random Analysis");
    if (o.report && ctx.outopts.dynmaxtf != DynSel::None) {
        ctx.io.write(ctx.units.report, "");
        ctx.io.write(ctx.units.report, " Dynamic response results in following file");
        ctx.io.write(ctx.units.report, freqresp_jobfile(ctx, "_dyn_harm.csv"));
    }
}

}  // namespace

void readmodalfactors(RunContext& ctx, int nmode, int nstep, std::vector<double>& freq,
                      std::vector<std::complex<float>>& q)
{
    const int scr = ctx.units.modalscr;
    const auto nm = static_cast<std::size_t>(std::max(nmode, 0));
    const auto ns = static_cast<std::size_t>(std::max(nstep, 0));
    freq.assign(ns, 0.0);
    q.assign(nm * ns, {});
    // With no modes or no steps there is nothing to read, so the channel need not even be open.
    // The frequencies returned are then zeros, one per step.
    if (nm == 0 || ns == 0) return;
    // The code after each call assumes that this does not return.
    auto fault = [&](std::int64_t line, const char* what) {
        stoprun(ctx, {" **Error: modal-factor scratch file (channel " + std::to_string(scr) + "), line " +
                          std::to_string(line) + ": " + what});
    };
    if (!ctx.io.isopen(scr)) fault(0, "the file is not open");
    ctx.io.rewind(scr);
    std::string line;
    std::int64_t lineno = 0;
    for (std::size_t s = 0; s < ns; ++s)
        for (std::size_t m = 0; m < nm; ++m) {
            ++lineno;
            if (!ctx.io.read(scr, line)) fault(lineno, "fewer lines than steps times modes");
            double v[3] = {0.0, 0.0, 0.0};
            // Each line has three fields of 17 characters, starting at columns 1, 18 and 35: the
            // frequency, then the real and imaginary parts. Values that are not finite are refused
            // as well, because they would spread into the sums of every later step.
            for (int k = 0; k < 3; ++k)
                if (!readreal(column(line, static_cast<std::size_t>(17 * k + 1), 17), 0, v[k]) || !std::isfinite(v[k]))
                    fault(lineno, "a number cannot be read");
            // The frequency is repeated on each mode's line of a step, and the value kept is that
            // of the last mode.
            freq[s] = v[0];
            q[s * nm + m] = {static_cast<float>(v[1]), static_cast<float>(v[2])};
        }
}

// Returns the frequencies, the input PSD and one entry per processed slot in slot order.
// in.results is dereferenced without a test and must point to the results array.
FreqRespResult freqresp(RunContext& ctx, const FreqRespIn& in)
{
    FreqRespResult res;
    const int ndt = std::max(in.ndt, 0);
    const auto nm = static_cast<std::size_t>(ndt);
    std::vector<std::complex<float>> qf;
    readmodalfactors(ctx, ndt, in.nstep, res.freq, qf);
    const std::size_t nstep = res.freq.size();

    const bool rand = ctx.runcontrol.soltype == SolType::Rand;
    // The PSD has one value per response frequency. It stays zero in a harmonic run, where the
    // line-of-sight step still receives it.
    res.psd.assign(nstep, 0.0);
    if (rand) psdinputstep(ctx, res.freq, res.psd);
    const double nsigma = ctx.dyninp.nsigma;

    FreqRespOut o{ctx};
    o.rand = rand;
    o.diag = ctx.outopts.diagprt;
    o.report = ctx.reportopen();
    // A response file is written only if its option selects surfaces and its channel is open, so a
    // file that was not opened is passed over quietly.
    o.harmfile = dynselsurf(ctx.outopts.dynmaxtf) && ctx.io.isopen(ctx.units.dyntran);
    o.randfile = rand && dynselsurf(ctx.outopts.outdyn) && ctx.io.isopen(ctx.units.dynrand);
    o.frfnfile = dynselsurf(ctx.outopts.dyntf) && ctx.io.isopen(ctx.units.dynfrfn);
    o.imag = ctx.outopts.dynform == DynForm::Imag;
    o.modefile = rand && dynselsurf(ctx.outopts.dynnsig) && ctx.io.isopen(ctx.units.dynmode);
    // No open channel is required for this one, because freqresp_setup opens the file itself.
    o.segfile = ctx.outopts.seg == 1;
    o.check = ctx.paramcopy.check > 0 && ctx.io.isopen(ctx.units.check);
    const int nsurf = ctx.cardcounts.nsurf, nseg = ctx.cardcounts.nseg;
    // Segment slots follow the surface slots: with 5 surfaces and 3 segments the first segment is
    // slot 6 and the loop below ends at slot 8.
    o.firstseg = nseg > 0 ? nsurf + 1 : 0;
    freqresp_setup(o, nsigma);

    // The wavelength turns surface RMS values into waves; a run always has one above 0.
    const double lambda = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    const ResultsArray& ra = *in.results;
    const auto index = slotgridindex(in.slotofgrid, ra.ngt, in.nslot);
    // The slots processed: surfaces and segments; the datum slots follow them.
    const int lastslot = std::min(in.nslot, nsurf + nseg);
    if (ra.ngt > 0 && ndt > 0) ra.row(ctx, RowGroup::DistSecond, ndt, ra.ngt, 3);  // the last position read stays within the array

    std::vector<std::complex<double>> q(nm);
    SurfStepOut step;
    RandAcc acc;
    std::array<double, kSurfComps> sd{};
    std::array<double, kSurfComps> sumsq{};
    for (int s = 1; s <= lastslot; ++s) {
        if (o.diag > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Freq/Random Resp calc for Surface =", s});
        const auto ss = static_cast<std::size_t>(s);
        const int sid = ctx.surftab.id[ss];
        // A new record per slot starts the peaks afresh, whereas step, acc and sumsq are declared
        // outside the loop to reuse their storage and have to be cleared or overwritten.
        FreqRespSlot r;
        r.slot = s;
        sumsq.fill(0.0);
        acc.reset(ndt);
        freqresp_surfheadings(o, s, sid);

        const SlotModalField field = slotmodalfield(ra, index[ss], in.areawt, ndt);
        SurfSlotModes modes;
        // The tables hold ndt entries per slot, slot after slot: with 4 modes, slot 3 uses entries
        // 8 to 11. A table too short for this slot is not touched.
        const std::size_t base = (ss - 1) * nm;
        if (in.modalrb.size() >= base + nm) modes.rb = in.modalrb.subspan(base, nm);
        if (in.curv.size() >= base + nm) modes.curv = in.curv.subspan(base, nm);
        std::vector<std::array<double, 6>> zerorb;
        // Missing rigid-body motion is replaced by zeros. modes.rb is only a view, so zerorb is
        // declared outside this block to stay alive through the frequency loop; field must last as
        // long for the same reason.
        if (modes.rb.size() < nm) {
            zerorb.assign(nm, {});
            modes.rb = zerorb;
        }
        modes.field = &field;

        for (std::size_t j = 0; j < nstep; ++j) {
            const double f = res.freq[j];
            // The first step has no predecessor, so its width is 0 and freq[j - 1] is not read.
            // The other widths are the distance to the step before: 10 Hz followed by 12 Hz gives
            // 2.
            const double df = j == 0 ? 0.0 : f - res.freq[j - 1];
            // The stored single-precision factors are widened, so that the step arithmetic is done
            // in double precision.
            for (std::size_t m = 0; m < nm; ++m) q[m] = std::complex<double>(qf[j * nm + m]);
            surfstep(modes, q, lambda, step);
            if (o.frfnfile) {
                std::array<double, 12> v{};
                for (std::size_t c = 0; c < 6; ++c) {
                    // The two parts of a component sit side by side: component 2 fills places 4
                    // and 5, matching the paired titles in the heading.
                    v[2 * c] = o.imag ? step.h[c].real() : step.mag[c];
                    v[2 * c + 1] = o.imag ? step.h[c].imag() : step.pha[c];
                }
                ctx.io.write(ctx.units.dynfrfn, freqresp_csvrow(f, v));
            }
            if (o.harmfile) ctx.io.write(ctx.units.dyntran, freqresp_csvrow(f, step.mag));
            for (std::size_t c = 0; c < kSurfComps; ++c) {
                // The strict comparison keeps the first step when two steps share the same peak,
                // so the reported frequency is the earlier one in the file.
                if (step.mag[c] > r.peak[c]) {
                    r.peak[c] = step.mag[c];
                    r.peakfreq[c] = f;
                }
                sumsq[c] += step.mag[c] * step.mag[c];
            }
            if (rand) {
                // This uses the step result just computed and must follow surfstep for the same
                // frequency. The sd values it returns are the row written to the random file.
                randstep(acc, step, f, df, res.psd[j], sd);
                if (o.randfile) ctx.io.write(ctx.units.dynrand, freqresp_csvrow(f, sd));
            }
        }
        // A sine of amplitude A has an RMS of A divided by the square root of 2, and the squares
        // of the steps add. Magnitudes 3 and 4 give 5 times 0.7071, or about 3.54. The sum takes
        // each step once, whatever the frequency spacing.
        for (std::size_t c = 0; c < kSurfComps; ++c) r.combrms[c] = std::sqrt(sumsq[c]) * 0.7071067811865476;
        freqresp_harmsummary(o, r, sid);
        if (rand) {
            // The accumulators are reduced here, before the next slot resets them. The result is
            // kept in r because freqresp_randtables needs it for each slot after the loop.
            r.rand = randsummary(acc, nsigma);
            freqresp_randsummary(o, r, acc, sid, in.modeno, in.modefreq);
        }
        // r is moved from here, so it must not be used after this line.
        res.slots.push_back(std::move(r));
    }
    if (rand) freqresp_randtables(o, res, nsigma, in.stamp);

    // The line-of-sight step gets the factors as read from the scratch channel, not the
    // double-precision copy, which holds only the last step.
    if (ctx.sysopt.losflag == 1) {
        LosFreqIn lin;
        lin.coef = in.lostab;
        lin.rbres = in.rbres;
        lin.curv = in.curv;
        lin.ndt = ndt;
        lin.modeno = in.modeno;
        lin.modefreq = in.modefreq;
        losfreqresp(ctx, lin, res.freq, res.psd, qf);
    }
    freqresp_closing(o);
    return res;
}

}  // namespace marvex
