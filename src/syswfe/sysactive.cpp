// The system active control (see sysactive.hpp). The influence fits do not depend on the
// model, so they are made once per slot before the model loop and serve every model. The
// influence matrices go to channel 71, one group per model, and are read back one model at
// a time for the per-model outputs.
#include "syswfe/sysactive.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "actuators/acecon.hpp"
#include "actuators/actfiles.hpp"
#include "actuators/actsolvesys.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "poly/polyfitslot.hpp"
#include "records/polytype.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"
#include "rigidbody/slotranges.hpp"
#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/warnings.hpp"
#include "surface/gridarrays.hpp"
#include "syswfe/actpolyfit.hpp"
#include "syswfe/lomio.hpp"
#include "syswfe/sysactmath.hpp"
#include "syswfe/sysactout.hpp"
#include "syswfe/sysactreport.hpp"
#include "syswfe/syspoly.hpp"
#include "syswfe/wfemesh.hpp"
#include "syswfe/wtable.hpp"
#include "run/openoutput.hpp"

namespace marvex {

namespace {

// Two blanks and 78 dashes, so the rule is 80 columns wide.
const std::string kSysActiveDash = "  " + std::string(78, '-');

// The unit is closed first so that whatever an earlier step left open on it is dropped. A failed
// open stops the run, so callers can write to the unit without a check of their own. The record
// marker length applies to unformatted files only and is set before the first record is written.
void sysactive_freshscratch(RunContext& ctx, int unit, FileForm form)
{
    ctx.io.close(unit);
    if (!ctx.io.open(unit, "", FileStatus::Scratch, form))
        stoprun(ctx, {" **Error: a scratch file can NOT be opened", listdirected({"   channel", unit})});
    if (form == FileForm::Unformatted) ctx.io.setrecordmarker(unit, 4);
    ctx.io.rewind(unit);
}

// The fitted coefficients of every actuator on one slot (PARAM SYSCHK).
void sysactive_fitprint(RunContext& ctx, int s, int ptype, const FitSlotResult& fit, const SysActSlotFit& f, int nat)
{
    const int rep = ctx.units.report;
    for (int a = 1; a <= nat; ++a) {
        ctx.io.write(rep, "");
        ctx.io.write(rep, "  ###actfit: ks,kl,ptyp=" + fmt_i(s, 5) + fmt_i(a, 5) + fmt_i(ptype, 5));
        for (int j = 1; j <= fit.terms.nzc && static_cast<std::size_t>(j) <= fit.terms.rows.size(); ++j) {
            const TermRow& t = fit.terms.rows[static_cast<std::size_t>(j - 1)];
            // Coefficient p of actuator a, from an array that stores f.nzc values per actuator,
            // one actuator after the other. Term j owns the pair 2j-1 (A) and 2j (B): with nzc =
            // 10, actuator 3 and term 2, p is 3 and 4 and the indices are 22 and 23. A coefficient
            // outside the array prints as 0. The caller must have set f.nzc before, since it is
            // the stride here.
            auto cf = [&](int p) {
                const std::size_t i = static_cast<std::size_t>(p - 1) + static_cast<std::size_t>(f.nzc) * static_cast<std::size_t>(a - 1);
                return p <= f.nzc && i < f.coef.size() ? f.coef[i] : 0.0;
            };
            ctx.io.write(rep, "  j,n,m,A,B=" + fmt_i(j, 5) + fmt_i(t.n, 5) + fmt_i(t.m, 5) + fmt_e(cf(2 * j - 1), 12, 4, 0, 1) +
                                  fmt_e(cf(2 * j), 12, 4, 0, 1));
        }
    }
}

// The gain matrix file and its report line.
void sysactive_gainfile(RunContext& ctx, const Eigen::MatrixXd& h, const Eigen::MatrixXd& m, const SysColumns& cols, int n)
{
    const int rep = ctx.units.report;
    if (ctx.reportopen()) reportlines(ctx, {"", "", "  Begin write Act Matrices"});
    // The gain matrix needs the normal matrix and M summed over all models, so this runs after the
    // model loop. It does not need the strokes.
    const Eigen::MatrixXd g = sysgainmatrix(h, m);
    const std::string name = std::string(uptoblank(ctx.jobname)) + "_act_matG.csv";
    const int u = ctx.units.geom;  // channel 69, opened and closed here
    ctx.io.close(u);
    openoutput(ctx, u, name);
    ctx.io.rewind(u);
    for (const std::string& line : sysgainrows(g, cols.terms, cols.nzpsys)) ctx.io.write(u, line);
    ctx.io.close(u);
    if (ctx.reportopen()) ctx.io.write(rep, sysgainline(static_cast<int>(g.rows()), n));
}

// The settings and actuator lists every step of one control reads.
struct SysActRun {
    // Only references to the context and the input are kept, so both must outlive the run object.
    SysActRun(RunContext& c, SysActiveInput& i) : ctx(c), in(i) {}
    RunContext& ctx;
    SysActiveInput& in;
    int rep = 0, diag = 0, actdiag = 0;
    // `report` already combines DIAGPRT above 0 with an open report file; `syschk` does not, so
    // its users test reportopen() themselves.
    bool syschk = false, actmat = false, report = false;
    int nsurf = 0, nat = 0, ndt = 0, ncol = 0, mxz = 1, nlom = 0;
    double lambda = 0.0;
    std::vector<int> sel;     // per actuator: 1 takes part
    ActCaseIds acts;          // ids, source codes and the count read before the augmentation
    // Element 0 is unused and stays -1, so a slot number indexes the vector directly.
    std::vector<int> rbsub;   // SUBT field 2 per slot (index s)
};

// The influence fits of every slot. fitpct (nsurf × nat, slot fastest): the fit error in
// percent, or for a slot without polynomial the influence RMS in waves (it adds nothing to
// the fit error estimate).
struct SysActFits {
    // One entry per slot at index s-1. A slot without a polynomial keeps its default entry, and
    // the vector stays full length so that the index still matches the slot.
    std::vector<SysActSlotFit> fits;
    std::vector<double> fitpct;
    std::vector<bool> haspoly;
};

// The sums over the models: the normal equations, the weighted input coefficients and
// ZACT of the combination, the gain matrix's M, and the input RMS per case.
struct SysActSums {
    // Sizes: h is nat × nat, f is nat × ndt, combcoef is ncol × ndt, and combz and m are ncol ×
    // nat. m is sized only when PARAM ACTMAT is 1 and must not be touched otherwise.
    Eigen::MatrixXd h, f, combcoef, combz, m;
    std::vector<double> inrms;
    // Column description taken from the first model and used for the combination and for every
    // model's outputs.
    SysColumns cols;
};

// Reads the options and counts once, so that all later steps agree on the sizes. Negative counts
// become 0, which turns the loops over them into no-ops and keeps the vector and matrix sizes
// valid.
SysActRun sysactive_setup(RunContext& ctx, SysActiveInput& in)
{
    SysActRun run{ctx, in};
    ResultsArray& ra = in.ra;
    run.rep = ctx.units.report;
    run.diag = ctx.outopts.diagprt;
    // ACTDIAG has an effect only while DIAGPRT is above 0; with DIAGPRT 0 it counts as 0, whatever
    // its card says.
    run.actdiag = run.diag > 0 ? ctx.iparam[kParamActdiag] : 0;
    run.syschk = ctx.iparam[kParamSyschk] == 1;
    run.actmat = ctx.iparam[kParamActmat] == 1;
    run.report = run.diag > 0 && ctx.reportopen();
    run.nsurf = std::max(ctx.cardcounts.nsurf, 0);
    run.nat = static_cast<int>(std::max<std::int64_t>(ra.nat, 0));
    run.ndt = static_cast<int>(std::max<std::int64_t>(ra.ndt, 0));
    // Each polynomial term has two coefficients, A and B, so 11 terms give 22 columns.
    run.ncol = 2 * std::max(ctx.syswfe.nzpsys, 0);
    run.mxz = std::max(in.mxz, 1);
    run.nlom = static_cast<int>(ctx.syspairs.size());
    run.lambda = ctx.solreals.wavelength;

    // Actuators start as not taking part, so one that in.sel has no entry for is left out of the
    // control instead of being read past the end.
    run.sel.assign(static_cast<std::size_t>(run.nat), 0);
    for (int a = 0; a < run.nat && static_cast<std::size_t>(a) < in.sel.size(); ++a)
        run.sel[static_cast<std::size_t>(a)] = in.sel[static_cast<std::size_t>(a)];
    run.acts = actcaseids(in.cases, run.nat);
    run.rbsub.assign(static_cast<std::size_t>(run.nsurf) + 1, -1);
    for (int s = 1; s <= run.nsurf; ++s)
        run.rbsub[static_cast<std::size_t>(s)] = ctx.fitopts.rbsub[static_cast<std::size_t>(s)];
    return run;
}

// The report frame, the screen line and fresh scratch channels.
void sysactive_start(SysActRun& run)
{
    RunContext& ctx = run.ctx;
    const UnitTable& u = ctx.units;
    if (run.report)
        for (const std::string& l : sysactframe()) ctx.io.write(run.rep, l);
    if (run.diag > 0) ctx.io.writelist(u.screen, {"  Begin System Active Control "});
    // scr1 collects formatted text that sysactive_finish copies to the report. xo2 is rewound
    // before the influence matrices are read back, so it has to start empty here, before the model
    // loop writes its groups.
    sysactive_freshscratch(ctx, u.scr1, FileForm::Formatted);
    sysactive_freshscratch(ctx, u.xo2, FileForm::Unformatted);
    // The model loop reads the LOM records in sequence and expects model 1 first, so the channel
    // must stand at its start.
    if (ctx.io.isopen(u.dynscr1)) ctx.io.rewind(u.dynscr1);
}

// The influence fits of every slot, made once (they do not depend on the model).
SysActFits sysactive_slotfits(SysActRun& run)
{
    // Must run while in.ra still holds the uncorrected data, because actpolyfit reads it.
    // sysactive_finish, which applies the strokes to in.ra, therefore comes last.
    RunContext& ctx = run.ctx;
    SysActiveInput& in = run.in;
    const GridArrays& g = in.grids;
    const int nsurf = run.nsurf, nat = run.nat;
    const std::vector<SlotRange> ranges = slotranges(g, ctx.cardcounts.nslot);
    SysActFits out;
    out.fits.resize(static_cast<std::size_t>(nsurf));
    out.fitpct.assign(static_cast<std::size_t>(nsurf) * static_cast<std::size_t>(nat), 0.0);
    out.haspoly.assign(static_cast<std::size_t>(nsurf), false);
    for (int s = 1; s <= nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        std::vector<double> pct(static_cast<std::size_t>(nat), 0.0);
        for (int a = 1; a <= nat; ++a) {
            // in.actrms runs actuator fastest, while fitpct below runs slot fastest. With nat = 4,
            // nsurf = 5, slot 2 and actuator 3, the value is read at 1·4 + 2 = 6 and stored at 1 +
            // 5·2 = 11.
            const std::size_t i = (ss - 1) * static_cast<std::size_t>(nat) + static_cast<std::size_t>(a - 1);
            // The starting value is the influence RMS in waves. It stays in place for a slot
            // without a polynomial fit. A missing entry or a zero wavelength gives 0 instead of an
            // invalid read or a division by zero.
            pct[static_cast<std::size_t>(a - 1)] = i < in.actrms.size() && run.lambda != 0.0 ? in.actrms[i] / run.lambda : 0.0;
        }
        if (run.report && run.actdiag > 1) {
            reportlines(ctx, {"", kSysActiveDash});
            reportlines(ctx, {"", "  Begin Actuator Fit of Surface =" + fmt_i(s, 5)});
        }
        // A slot that was not fitted gets a null pointer and skips the whole fit block. Its
        // haspoly flag stays false, which tells sysactfiterr that its fitpct values are waves and
        // not percent.
        const FitSlotResult* fit = ss <= in.fits.size() && in.fits[ss - 1].fitted ? &in.fits[ss - 1] : nullptr;
        // The ranges are indexed by slot number, the fits by slot number minus one.
        const SlotRange sr = ss < ranges.size() ? ranges[ss] : SlotRange{};
        SysActSlotFit& f = out.fits[ss - 1];
        if (fit) {
            const PolyFitSlot slot = polyfitslotbase(ctx, g, s, sr.first, sr.count);
            if (slot.input.family.type != polytype::NONE) {
                out.haspoly[ss - 1] = true;
                actpolyfit(ctx, ActPolyFitInput{slot, *fit, in.ra, g, run.sel}, f.coef, pct);
                // Set before the listing below, which uses it as the stride of f.coef.
                f.nzc = std::max(fit->nzc, 0);
                if (run.syschk && ctx.reportopen()) sysactive_fitprint(ctx, s, slot.input.family.type, *fit, f, nat);
            }
        }
        for (int a = 1; a <= nat; ++a)
            out.fitpct[(ss - 1) + static_cast<std::size_t>(nsurf) * static_cast<std::size_t>(a - 1)] = pct[static_cast<std::size_t>(a - 1)];
    }
    return out;
}

// Model k's LOM record from channel 89; another model number stops the run.
LomRecord sysactive_readmodel(SysActRun& run, int k)
{
    // Reads the next record on the channel, not record k by position. Callers must rewind first
    // and then ask for 1, 2, 3 and so on; the number stored in the record is checked against k to
    // catch a wrong position. The sizes are set before create() because they describe the record
    // to be read.
    RunContext& ctx = run.ctx;
    LomRecord r;
    r.nsurf = run.nsurf;
    r.s = run.ncol;
    r.ncols = run.ndt;
    r.mxz = run.mxz;
    r.create();
    lomio(ctx, LomDir::Read, r, ctx.units.dynscr1);
    if (r.l != k) {
        if (ctx.reportopen())
            for (const std::string& l :
                 {listdirected({"  ###klom=", r.l}), listdirected({"  ###jlom=", k}), listdirected({"  ###Error in reading LOM"})})
                ctx.io.write(run.rep, l);
        syslomstop(ctx, r.l, k);
    }
    // Callers add r.n rows into matrices of ncol rows, so a larger count would run past their end.
    r.n = std::min(r.n, run.ncol);
    return r;
}

// ZACT as it stands after each slot (PARAM ACTDIAG 3 and above).
void sysactive_zactbyslot(SysActRun& run, const LomRecord& r, const SysActFits& fits)
{
    RunContext& ctx = run.ctx;
    const SysWfeState& st = ctx.syswfe;
    const int rep = run.rep;
    for (int s = 1; s <= run.nsurf; ++s) {
        // Works on copies of the per-slot counts. Those of the slots after s are set to 0, so
        // syszact builds the matrix from slots 1 to s only. With three slots, the listing for slot
        // 2 has the third one cleared, and the listing for slot 3 covers all of them.
        std::vector<int> nrb(st.lomnrb), npol(st.lomnpol);
        for (std::size_t i = static_cast<std::size_t>(s) + 1; i < nrb.size(); ++i) nrb[i] = 0;
        for (std::size_t i = static_cast<std::size_t>(s) + 1; i < npol.size(); ++i) npol[i] = 0;
        const Eigen::MatrixXd part = syszact(SysZactInput{r, nrb, npol, run.rbsub, run.in.rbres.act, fits.fits, run.sel});
        ctx.io.writelist(rep, {" "});
        ctx.io.writelist(rep, {"  ZACT matrix, surface =", s});
        for (Eigen::Index row = 0; row < part.rows(); ++row) {
            std::string line = "  " + fmt_i(row + 1, 3);
            for (Eigen::Index a = 0; a < part.cols(); ++a) {
                // Six values per line; continuation lines start with five blanks, the width of the
                // row label. Ten actuators take a line of six and a line of four.
                if (a > 0 && a % 6 == 0) {
                    ctx.io.write(rep, line);
                    line = std::string(5, ' ');
                }
                line += fmt_e(part(row, a), 11, 4, 0, 1);
            }
            ctx.io.write(rep, line);
        }
    }
}

// The model's whole ZACT (PARAM SYSCHK).
void sysactive_zactlisting(SysActRun& run, const Eigen::MatrixXd& zact)
{
    RunContext& ctx = run.ctx;
    const int rep = run.rep;
    reportlines(ctx, {"", "", "  ZACT = Zernikes at FP for each actuator"});
    for (Eigen::Index row = 0; row < zact.rows(); ++row) {
        ctx.io.write(rep, "");
        std::string line = fmt_i(row + 1, 5);
        for (Eigen::Index a = 0; a < zact.cols(); ++a) {
            if (a > 0 && a % 5 == 0) {
                ctx.io.write(rep, line);
                line = std::string(5, ' ');
            }
            line += fmt_e(zact(row, a), 12, 4, 0, 1);
        }
        ctx.io.write(rep, line);
    }
}

// Model k of weight w added to the sums.
void sysactive_addmodel(SysActRun& run, int k, const LomRecord& r, const Eigen::MatrixXd& zact, SysActSums& sums)
{
    const SysWfeState& st = run.ctx.syswfe;
    const int n = r.n, ndt = run.ndt;
    // A model without a weight entry counts with weight 1.
    const double w = static_cast<std::size_t>(k - 1) < st.lomweight.size() ? st.lomweight[static_cast<std::size_t>(k - 1)] : 1.0;
    // A view on the record's array, one column of r.s values per case; it is valid only while r
    // lives.
    const Eigen::Map<const Eigen::MatrixXd> syscoef(r.coef.data(), r.s, ndt);
    // Padded with zeros to n entries, so a coefficient without a weight of its own contributes
    // nothing to the gain matrix's M.
    std::vector<double> zwt(static_cast<std::size_t>(n), 0.0);
    for (int j = 0; j < n && static_cast<std::size_t>(j) < r.zwt.size(); ++j) zwt[static_cast<std::size_t>(j)] = r.zwt[static_cast<std::size_t>(j)];
    sysnormaleqs(zact, zwt, syscoef, w, sums.h, sums.f);
    // Coefficients and influence are summed with the same model weight, so the strokes can later
    // be applied to the combination as to a single model. Rows beyond n get nothing from this
    // model.
    sums.combcoef.topRows(n) += w * syscoef.topRows(n);
    sums.combz.topRows(n) += w * zact;
    // M carries the minus sign: with w = 0.5, a coefficient weight of 4 and an influence of 0.1,
    // the entry changes by -0.2.
    if (run.actmat)
        for (Eigen::Index row = 0; row < n; ++row) sums.m.row(row) -= w * zwt[static_cast<std::size_t>(row)] * zact.row(row);
    // With a single model the RMS stored in its record is used as it is. RMS values do not add
    // linearly, so a combination gets its own from the summed coefficients after the loop.
    if (run.nlom == 1)
        for (int c = 0; c < ndt && static_cast<std::size_t>(c) < r.rms.size(); ++c) sums.inrms[static_cast<std::size_t>(c)] = r.rms[static_cast<std::size_t>(c)];
}

// The models: ZACT, the weighted normal equations and the combination.
SysActSums sysactive_models(SysActRun& run, const SysActFits& fits)
{
    RunContext& ctx = run.ctx;
    const SysWfeState& st = ctx.syswfe;
    const int nat = run.nat, ndt = run.ndt, ncol = run.ncol;
    SysActSums sums;
    sums.h = Eigen::MatrixXd::Zero(nat, nat);
    sums.f = Eigen::MatrixXd::Zero(nat, ndt);
    sums.combcoef = Eigen::MatrixXd::Zero(ncol, ndt);
    sums.combz = Eigen::MatrixXd::Zero(ncol, nat);
    if (run.actmat) sums.m = Eigen::MatrixXd::Zero(ncol, nat);
    sums.inrms.assign(static_cast<std::size_t>(ndt), 0.0);
    for (int k = 1; k <= run.nlom; ++k) {
        const LomRecord r = sysactive_readmodel(run, k);
        if (k == 1) sums.cols = sysactcolumns(r);
        const Eigen::MatrixXd zact = syszact(SysZactInput{r, st.lomnrb, st.lomnpol, run.rbsub, run.in.rbres.act, fits.fits, run.sel});
        if (run.report && run.actdiag >= 3) sysactive_zactbyslot(run, r, fits);
        // Written in model order with r.n rows. sysactive_modeloutputs reads the groups back in
        // the same order and with the same row count.
        syszactwrite(ctx, k, zact);
        if (run.syschk && ctx.reportopen()) sysactive_zactlisting(run, zact);
        sysactive_addmodel(run, k, r, zact, sums);
    }
    // The input RMS of a combination is the RMS of the combined input coefficients.
    if (run.nlom > 1)
        sums.inrms = syscoefrms(sums.cols, std::span<const double>(sums.combcoef.data(), static_cast<std::size_t>(sums.combcoef.size())), ndt);
    return sums;
}

// The strokes of every case (nat × ndt) from the system actuator solver.
Eigen::MatrixXd sysactive_strokes(SysActRun& run, const SysActSums& sums, std::vector<StrokeFlag>& boundstat)
{
    SysActiveInput& in = run.in;
    const int nat = run.nat, ndt = run.ndt;
    // The solver gets copies, since fv goes in as the right-hand side and comes out as the
    // strokes, while the caller's sums must stay unchanged.
    std::vector<double> hv(sums.h.data(), sums.h.data() + sums.h.size()), fv(sums.f.data(), sums.f.data() + sums.f.size());
    ActSolveSysData sd{ndt, nat, run.acts.nread, run.acts.ids, run.sel, hv, fv, sums.inrms, boundstat, in.acecon, in.ncon};
    // Without actuators or cases there is nothing to solve, and the result is a matrix with no
    // entries.
    if (nat > 0 && ndt > 0) actsolvesys(run.ctx, sd);
    // In IEEE arithmetic -0.0 + 0.0 is +0.0 and every other value is unchanged. Compiler options
    // that ignore signed zeros may remove this step.
    for (double& v : fv) v += 0.0;  // a zero stroke prints as 0, not -0
    // The return type makes this a copy, so the strokes do not depend on fv after the return.
    return Eigen::Map<const Eigen::MatrixXd>(fv.data(), nat, ndt);
}

// The stroke listing (DIAGPRT 4 and above) and the NASTRAN SUBSEQ entries of the strokes.
void sysactive_strokefiles(SysActRun& run, const Eigen::MatrixXd& c)
{
    RunContext& ctx = run.ctx;
    const UnitTable& u = ctx.units;
    if (run.diag >= 4 && ctx.reportopen())
        for (const std::string& l : sysstrokelisting(c)) ctx.io.write(run.rep, l);
    if (ctx.outopts.sub == 1 && ctx.runcontrol.feaprog == FeaProg::Nastran && ctx.io.isopen(u.subseq)) {
        std::vector<double> vals;
        for (int d = 1; d <= run.ndt; ++d) {
            feastrokes(run.acts.src, run.acts.nread, c.col(d - 1).data(), vals);
            for (const std::string& l : subseqsystemlines(ctx, d, vals, run.nat)) ctx.io.write(u.subseq, l);
        }
    }
}

// TABLE-ACTUATION without its corrected RMS: the run's stamp and settings and the stroke
// ranges of each case. Returns the fit error estimate of each case.
std::vector<double> sysactive_actuation(SysActRun& run, const SysActSums& sums, const std::vector<StrokeFlag>& boundstat,
                                        const SysActFits& fits, const Eigen::MatrixXd& cm, SysActuationTable& tab)
{
    RunContext& ctx = run.ctx;
    const RunBanner& b = run.in.banner;
    tab.stamp = RunStamp{b.maker, b.product, b.version, b.date, b.time};
    tab.lambda = run.lambda;
    tab.inrms = sums.inrms;
    tab.boundstat = boundstat;
    tab.limits = ctx.actctl.limits;
    tab.naug = ctx.cardcounts.arbaug;
    tab.actids = run.acts.ids;
    tab.sel = run.sel;
    // Only the address is stored, so the stroke matrix must outlive the table.
    tab.c = &cm;
    std::vector<double> fiterr(static_cast<std::size_t>(run.ndt), 0.0);
    for (int d = 0; d < run.ndt; ++d) {
        // The range covers the actuators read before the augmentation, while the fit error below
        // runs over all nat actuators. The results are appended, so the table must arrive with
        // these lists empty for entry d to belong to case d.
        const SysStrokeRange sr = sysstrokerange(cm.col(d).data(), run.acts.nread, run.sel);
        tab.smax.push_back(sr.max);
        tab.smin.push_back(sr.min);
        tab.sabs.push_back(sr.abs);
        fiterr[static_cast<std::size_t>(d)] = sysactfiterr(cm.col(d).data(), run.nat, fits.fitpct, run.nsurf, fits.haspoly);
    }
    return fiterr;
}

// The corrected coefficients of the combination and their derived values.
SysResults sysactive_corrected(SysActRun& run, const SysActSums& sums, const Eigen::MatrixXd& cm, SysActiveResult& out)
{
    // The correction is linear: a coefficient of 0.30 with an influence of -0.05 per unit stroke
    // and a stroke of 4 becomes 0.30 - 0.20 = 0.10.
    out.corrcoef = sums.combcoef + sums.combz * cm;
    SysResults corr;
    corr.create(run.ncol, run.ndt, 0);
    std::copy(out.corrcoef.data(), out.corrcoef.data() + out.corrcoef.size(), corr.syscoef.begin());
    sysderived(sums.cols, corr);
    return corr;
}

// The outputs of the combination (or of the only model). Returns their settings, which the
// outputs of each model start from.
SysCorrOutput sysactive_combinedoutputs(SysActRun& run, const SysActSums& sums, const std::vector<double>& fiterr,
                                        const Eigen::MatrixXd& corrcoef)
{
    RunContext& ctx = run.ctx;
    const SysWfeState& st = ctx.syswfe;
    // Model number 0 stands for a combination. A single model is reported as number 1 with its own
    // pair and attributes.
    const int m0 = run.nlom == 1 ? 1 : 0;
    SysCorrOutput o;
    o.stage = WfeStage::CombinedCorr;
    o.lomno = m0;
    if (m0 == 1 && !ctx.syspairs.empty()) {
        o.fld = ctx.syspairs[0][0];
        o.wvl = ctx.syspairs[0][1];
        if (!st.lomattr.empty()) o.attr = st.lomattr[0];
    }
    o.inrms = sums.inrms;
    o.errest = fiterr;
    o.cases = run.in.caseinfo;
    o.lincomb = run.in.lincomb;
    o.banner = &run.in.banner;
    // Without models no output is made, but the settings are still returned.
    if (run.nlom > 0) syscorroutputs(ctx, sums.cols, corrcoef, o);
    return o;
}

// The outputs of each model of a combination, its LOM record and ZACT read back.
void sysactive_modeloutputs(SysActRun& run, const SysColumns& cols, const Eigen::MatrixXd& cm, const SysCorrOutput& o)
{
    RunContext& ctx = run.ctx;
    const UnitTable& u = ctx.units;
    const SysWfeState& st = ctx.syswfe;
    const int ndt = run.ndt;
    // The model loop left both channels behind their last record. Without these rewinds the first
    // read would not find model 1.
    ctx.io.rewind(u.xo2);
    if (ctx.io.isopen(u.dynscr1)) ctx.io.rewind(u.dynscr1);
    for (int k = 1; k <= run.nlom; ++k) {
        const LomRecord r = sysactive_readmodel(run, k);
        const Eigen::MatrixXd zact = syszactread(ctx, k, r.n, run.nat);
        const Eigen::Map<const Eigen::MatrixXd> syscoef(r.coef.data(), r.s, ndt);
        // Starts from zero so that rows beyond the model's own n are defined. Every model gets the
        // same strokes, since one set of actuators serves them all.
        Eigen::MatrixXd coef = Eigen::MatrixXd::Zero(run.ncol, ndt);
        coef.topRows(r.n) = syscoef.topRows(r.n) + zact * cm;
        const std::vector<double> modelrms(r.rms.begin(), r.rms.begin() + std::min<std::ptrdiff_t>(ndt, static_cast<std::ptrdiff_t>(r.rms.size())));
        // The copy keeps what is common to all models, such as the cases, the banner and the fit
        // error, which depends on the strokes and not on the model. The fields set below replace
        // the rest.
        SysCorrOutput om = o;
        om.stage = WfeStage::Corrected;
        om.lomno = k;
        // nlom is the size of syspairs, so k - 1 is in range; the attribute list may be shorter,
        // and a missing entry becomes zeros.
        om.fld = ctx.syspairs[static_cast<std::size_t>(k - 1)][0];
        om.wvl = ctx.syspairs[static_cast<std::size_t>(k - 1)][1];
        om.attr = static_cast<std::size_t>(k - 1) < st.lomattr.size() ? st.lomattr[static_cast<std::size_t>(k - 1)] : std::array<double, 5>{};
        om.inrms = modelrms;
        syscorroutputs(ctx, cols, coef, om);
    }
}

// The corrected surface data, then the report tables of the scratch channels.
void sysactive_finish(SysActRun& run, const Eigen::MatrixXd& cm)
{
    RunContext& ctx = run.ctx;
    SysActiveInput& in = run.in;
    const UnitTable& u = ctx.units;
    std::vector<int> rbsubs(run.rbsub);
    syscorrectdata(in.ra, SysCorrectInput{in.grids, run.nsurf, ctx.runcontrol.dispcomp == DispComp::Norm, rbsubs, in.rbres.dist, in.rbres.act,
                                          run.sel, cm});
    // Curvatures are corrected only when the actuators' influence on them was supplied.
    if (!in.actcurv.empty()) syscorrectcurv(in.curv, run.nsurf, in.actcurv, run.sel, cm);

    // The copy comes before the close, because a scratch file loses its content when it is closed.
    // The close itself happens even when nothing is reported.
    if (run.report) copyscr(ctx.io, u.scr1, run.rep);
    ctx.io.close(u.scr1);
    if (run.report && (ctx.outopts.sum1 == 1 || ctx.outopts.sum2 == 1) && ctx.io.isopen(u.sumwfe)) {
        ctx.io.writelist(run.rep, {" "});
        reportlines(ctx, {"", kSysActiveDash, kSysActiveDash});
        copyscr(ctx.io, u.sumwfe, run.rep);
    }
}

}  // namespace

SysActiveResult sysactive(RunContext& ctx, SysActiveInput& in)
{
    SysActRun run = sysactive_setup(ctx, in);
    sysactive_start(run);
    const SysActFits fits = sysactive_slotfits(run);
    const SysActSums sums = sysactive_models(run, fits);
    if (run.actmat && run.nlom > 0) sysactive_gainfile(ctx, sums.h, sums.m, sums.cols, run.ncol);

    // Every case starts as unbounded, and the solver is handed this vector to record its status
    // in.
    std::vector<StrokeFlag> boundstat(static_cast<std::size_t>(run.ndt), StrokeFlag::Unbounded);
    const Eigen::MatrixXd cm = sysactive_strokes(run, sums, boundstat);
    sysactive_strokefiles(run, cm);
    SysActuationTable tab;
    const std::vector<double> fiterr = sysactive_actuation(run, sums, boundstat, fits, cm, tab);
    SysActiveResult out;
    const SysResults corr = sysactive_corrected(run, sums, cm, out);
    // The table was filled before the corrected RMS was known, so this must be set before the
    // table is printed.
    tab.corrrms = corr.sysrms;
    if (run.report)
        for (const std::string& l : sysactuationlines(tab)) ctx.io.write(run.rep, l);

    const SysCorrOutput o = sysactive_combinedoutputs(run, sums, fiterr, out.corrcoef);
    // With one model the combined outputs already describe it, so the pass over the models is
    // needed only from two models on.
    if (run.nlom > 1) sysactive_modeloutputs(run, sums.cols, cm, o);
    sysactive_finish(run, cm);

    out.strokes = cm;
    out.inrms = sums.inrms;
    out.corrrms = corr.sysrms;
    out.boundstat = boundstat;
    return out;
}

}  // namespace marvex
