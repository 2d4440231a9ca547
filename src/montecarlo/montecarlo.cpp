// The Monte Carlo tolerance analysis entry (see montecarlo.hpp).
#include "montecarlo/montecarlo.hpp"

#include <random>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "los/loscoeftab.hpp"
#include "optics/opticsnames.hpp"
#include "montecarlo/mcblocks.hpp"
#include "montecarlo/mcformat.hpp"
#include "montecarlo/mcinstrument.hpp"
#include "montecarlo/mcoptics.hpp"
#include "montecarlo/mctrialsets.hpp"
#include "montecarlo/mcvariables.hpp"
#include "montecarlo/readmccon.hpp"
#include "poly/fitsensitivity.hpp"
#include "poly/polyfit.hpp"
#include "poly/polyfitslot.hpp"
#include "rigidbody/slotranges.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Runs the Monte Carlo analysis from its settings to the closed result files: variables are
// matched to load cases, trial sets are drawn, and each surface slot except the datum becomes a
// block of trial results that is written and then reduced to statistics. The fitter runs once
// beforehand and leaves per-slot parts, which the slot loop moves out and combines with the
// trials. The slots share the accepted trials, the unit factors and the line-of-sight arrays, so
// the line-of-sight block can be written only after the last slot.
void montecarlo_open(RunContext& ctx, int unit, const std::string& name)
{
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Replace, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: Monte Carlo file cannot be opened: " + name, "   " + why});
}

// The fitter's map of every fitted slot, turned into coefficient parts of the influences.
std::vector<McSlotFit> montecarlo_fits(RunContext& ctx, const McInput& in, const McVarList& v, const McCaseMatch& match,
                                       const std::vector<double>& unit, const McSettings& set, int nslot)
{
    // Indexed by slot number, so entry 0 stays unused. Without a fit or without grids the default
    // entries are returned, and the caller can still index every slot.
    std::vector<McSlotFit> fits(static_cast<std::size_t>(nslot) + 1);
    if (ctx.outopts.fitany != 1 || in.data.grids == nullptr) return fits;
    const GridArrays& g = *in.data.grids;
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    std::vector<PolyFitSlot> slots;
    for (int s = 1; s <= nslot; ++s) {
        const SlotRange& sr = ranges[static_cast<std::size_t>(s)];
        slots.push_back(polyfitslotbase(ctx, g, s, sr.first, sr.count));
    }
    PolyFitCall call;
    call.stage = kFitStageSensitivity;
    call.settings.mxz = std::max(in.mxz, 1);
    call.settings.nseg = std::max(ctx.runcontrol.nseg, 1);
    call.settings.symmtype = ctx.runcontrol.symmtype;
    call.settings.diagprt = ctx.outopts.diagprt;
    call.settings.stage = kFitStageSensitivity;
    call.run.soltype = ctx.runcontrol.soltype;
    // The fitted parts reach fits through this callback while polyfit works, not through results.
    // It captures by reference, so call must not outlive this function.
    call.slotmap = [&](const FitSensitivity& sens, const FitSlotResult& res) {
        // A slot without terms keeps its default entry.
        if (sens.slot < 1 || sens.slot > nslot || res.terms.nzc == 0) return;
        fits[static_cast<std::size_t>(sens.slot)] = mcslotfit(ctx, in.data, v, match, unit, set, sens, res.terms);
    };
    std::vector<FitSlotResult> results;
    polyfit(ctx, call, slots, results);
    return fits;
}

std::vector<std::string> montecarlo_labels(const McSlotLinear& lin)
{
    // These labels are paired with the columns of the slot's trial results, so both must keep the
    // same order. A fitted slot with 3 terms gets 8 + 3 = 11 labels, an unfitted one just these 8.
    std::vector<std::string> l = {"RB-T1   ", "RB-T2   ", "RB-T3   ", "RB-R1   ", "RB-R2   ", "RB-R3   ", "Sur-RMS ", "Sur-P-V "};
    if (!lin.fit.fitted) return l;
    for (int k = 0; k < lin.fit.terms.nzc; ++k) {
        const TermRow& t = lin.fit.terms.rows[static_cast<std::size_t>(k)];
        l.push_back(mctermlabel(t.n, t.m, t.a == 1, t.b == 1));
    }
    return l;
}

}  // namespace

void montecarlo(RunContext& ctx, const McInput& in)
{
    const McSettings set = mcsettings(ctx);
    // This return comes before the files are opened, so a skipped analysis neither creates nor
    // replaces one.
    if (set.ntrials <= 0) {
        writewarn(ctx, {" ", "  **Warning: MONTE YES with 0 trials: the Monte Carlo analysis is skipped"});
        return;
    }
    const std::string stem = jobstem(ctx);
    const int gam = ctx.units.mcgam, mco = ctx.units.mcmco, cump = ctx.units.mccump;
    montecarlo_open(ctx, gam, stem + "_gam.csv");
    montecarlo_open(ctx, mco, stem + "_mco.csv");
    montecarlo_open(ctx, cump, stem + "_cump.csv");
    const McFiles files{mco, cump};

    const McVarList v = mcvarlist(ctx);
    // The trial sets and one block's columns stay in memory: their size is checked first.
    const std::uint64_t bytes = static_cast<std::uint64_t>(set.ntrials) * (v.size() + 16) * sizeof(double);
    // For 100000 trials and 24 variables the need is 100000 x (24 + 16) x 8 = 32000000 bytes. An
    // answer of 0 for the available memory skips the check.
    const std::uint64_t avail = availablebytes(ctx, bytes);
    if (avail > 0 && bytes > avail)
        stoprun(ctx, {" **Error: Monte Carlo trials need " + std::to_string(bytes) + " bytes (" + std::to_string(set.ntrials) +
                          " trials x " + std::to_string(v.size()) + " variables); " + std::to_string(avail) + " bytes are available"});
    mcreportheader(ctx, set, v);
    reportlines(ctx, {"", "  Random seed        =" + fmt_i(static_cast<std::int64_t>(in.seed), 9)});
    std::mt19937_64 gen(in.seed);

    const ResultsArray& ra = *in.data.results;
    const McCaseMatch match = mcmatchcases(ctx, v, *in.cases, ra.ndt, ra.nat, set);
    // The factors need the finished match, which has already stopped the run on a zero difference.
    // With Nom_Val 2 and Var_Val 4 the factor is 1 / (4 - 2) = 0.5.
    const std::vector<double> unit = mcunitfactors(v, match);

    // The head goes out before the drawing, because mcdrawtrials writes to the same channel.
    mcwritegamhead(ctx, gam, v);
    McConTab con;
    const bool constrained = ctx.cardcounts.mccon > 0 && set.usecon == 1;
    if (constrained) {
        con = readmccon(ctx, ctx.cardcounts.mccon, v.id);
        mcreportconstraints(ctx, con);
    }
    // A null table means an unconstrained draw. From here on trials.n, the number of sets kept,
    // sizes the results instead of the number asked for.
    const McTrials trials = mcdrawtrials(ctx, set, v, constrained ? &con : nullptr, gen, gam);
    if (trials.n == 0) {
        writewarn(ctx, {" ", "  **Warning: no Monte Carlo trial set met the constraints: no trial results are written"});
    } else {
        mcvariablestatistics(ctx, set, v, trials, gam);
        const int nslot = ctx.cardcounts.nslot;
        std::vector<McSlotFit> fits = montecarlo_fits(ctx, in, v, match, unit, set, nslot);
        const std::vector<SlotRange> ranges = slotranges(*in.data.grids, nslot);
        const bool los = ctx.sysopt.losflag == 1 && in.data.lostab != nullptr;
        // Eight values per trial and eight for the nominal state, zeroed once here because the
        // slot loop passes the same two arrays to each slot.
        std::vector<double> losq(los ? static_cast<std::size_t>(trials.n) * 8 : 0, 0.0), losq0(8, 0.0);
        std::vector<McSlotLinear> linear;
        for (int s = 1; s <= nslot; ++s) {
            if (s == ctx.datumslot) continue;
            McSlotLinear lin;
            lin.slot = s;
            lin.sid = ctx.surftab.id[static_cast<std::size_t>(s)];
            // The entry is moved out, so a slot's fit can be taken from fits only once.
            lin.fit = std::move(fits[static_cast<std::size_t>(s)]);
            if (set.diagprt > kDiagNone)
                reportlines(ctx, {"", "  " + std::string(78, '-'), "",
                                  "   Monte Carlo Results of Surface#=" + fmt_i(s, 5) + "  SID=" + fmt_i(lin.sid, 8)});
            mcslotrigidbody(in.data, v, match, unit, s, lin);
            const SlotRange& sr = ranges[static_cast<std::size_t>(s)];
            if (set.diagprt > kDiagHigh) mclistinfluences(ctx, in.data, v, match, unit, sr.first, sr.count);
            const McMeasured meas = mcmeasured(ctx, in.data, v, match, unit, s, sr.first, sr.count, true);
            std::array<double, 48> lc{};
            const bool carries = los && s <= ctx.cardcounts.nsurf && s <= in.data.lostab->nslot;
            // Stored by rows of six: i = 2, j = 1 lands at index 6 and i = 8, j = 6 at 47, the
            // last of the 48. A slot that carries no coefficients passes a null pointer instead.
            if (carries)
                for (int i = 1; i <= 8; ++i)
                    for (int j = 1; j <= 6; ++j) lc[static_cast<std::size_t>((j - 1) + 6 * (i - 1))] = in.data.lostab->at(s, j, i);
            McSlotColumns cols = mcslottrials(set, trials, v, lin, meas, carries ? lc.data() : nullptr, &losq, losq0.data());
            McBlock b;
            b.sid = lin.sid;
            b.labels = montecarlo_labels(lin);
            b.nominal = std::move(cols.nominal);
            b.n = trials.n;
            b.values = std::move(cols.values);
            mcwriteblocklines(ctx, files, b);
            mcblockstatistics(ctx, set, files, b);
            // This must stay last in the loop, since the labels and the trial columns above still
            // read lin. The datum slot is missing from linear, so a position there is not a slot
            // number.
            linear.push_back(std::move(lin));
        }
        if (los) {
            mcreportlosheader(ctx);
            const McBlock b = mclosblock(losq0, losq, trials.n);
            mcwriteblocklines(ctx, files, b);
            mcblockstatistics(ctx, set, files, b);
        }
        McWfeData wfe;
        // The flag is tested first, so the scratch channel is read only when the system wavefront
        // error was asked for.
        if (ctx.paramcopy.syswfe == 1 && mcreadwfe(ctx, ctx.units.dynscr1, wfe)) {
            mcreportwfeheader(ctx);
            const McBlock b = mcwfeblock(wfe, set, trials, v, match, unit);
            mcwriteblocklines(ctx, files, b);
            mcblockstatistics(ctx, set, files, b);
        }
        if (set.optfiles == 1 && in.optics != nullptr) mcopticsfiles(ctx, set, trials, v, linear, *in.optics);
    }
    // Disposal: the case files only with write-cases YES, the table only when asked for.
    const CloseMode cases = set.writecsv == McWriteCsv::No ? CloseMode::Delete : CloseMode::Keep;
    ctx.io.close(mco, cases);
    ctx.io.close(gam, cases);
    ctx.io.close(cump, set.writecump == 1 ? CloseMode::Keep : CloseMode::Delete);
}

}  // namespace marvex
