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

namespace marvex {

namespace {

constexpr std::size_t kSysActiveActDiag = 34;  // PARAM ACTDIAG
constexpr std::size_t kSysActiveSysChk = 44;   // PARAM SYSCHK
constexpr std::size_t kSysActiveActMat = 59;   // PARAM ACTMAT

const std::string kSysActiveDash = "  " + std::string(78, '-');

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
    const Eigen::MatrixXd g = sysgainmatrix(h, m);
    const std::string name = std::string(uptoblank(ctx.jobname)) + "_act_matG.csv";
    const int u = ctx.units.geom;  // channel 69, opened and closed here
    ctx.io.close(u);
    if (!ctx.io.open(u, name, FileStatus::Unknown)) stoprun(ctx, {" **Error: output file cannot be created:", " " + name});
    ctx.io.rewind(u);
    for (const std::string& line : sysgainrows(g, cols.terms, cols.nzpsys)) ctx.io.write(u, line);
    ctx.io.close(u);
    if (ctx.reportopen()) ctx.io.write(rep, sysgainline(static_cast<int>(g.rows()), n));
}

}  // namespace

SysActiveResult sysactive(RunContext& ctx, SysActiveInput& in)
{
    const UnitTable& u = ctx.units;
    ResultsArray& ra = in.ra;
    const GridArrays& g = in.grids;
    const int rep = u.report;
    const int diag = ctx.outopts.diagprt;
    const int actdiag = diag > 0 ? ctx.iparam[kSysActiveActDiag] : 0;
    const bool syschk = ctx.iparam[kSysActiveSysChk] == 1;
    const bool actmat = ctx.iparam[kSysActiveActMat] == 1;
    const bool report = diag > 0 && ctx.reportopen();
    const int nsurf = std::max(ctx.cardcounts.nsurf, 0);
    const auto nat = static_cast<int>(std::max<std::int64_t>(ra.nat, 0));
    const auto ndt = static_cast<int>(std::max<std::int64_t>(ra.ndt, 0));
    const int ncol = 2 * std::max(ctx.syswfe.nzpsys, 0);
    const int mxz = std::max(in.mxz, 1);
    const int nlom = static_cast<int>(ctx.syspairs.size());
    const double lambda = ctx.solreals.wavelength;
    SysWfeState& st = ctx.syswfe;

    std::vector<int> sel(static_cast<std::size_t>(nat), 0);
    for (int a = 0; a < nat && static_cast<std::size_t>(a) < in.sel.size(); ++a) sel[static_cast<std::size_t>(a)] = in.sel[static_cast<std::size_t>(a)];
    std::vector<int> actids(static_cast<std::size_t>(nat), 0), actsrc(static_cast<std::size_t>(nat), 0);
    for (int a = 0; a < nat && static_cast<std::size_t>(a) < in.cases.act.size(); ++a) {
        actids[static_cast<std::size_t>(a)] = in.cases.act[static_cast<std::size_t>(a)].actsub;
        actsrc[static_cast<std::size_t>(a)] = in.cases.act[static_cast<std::size_t>(a)].actsrc;
    }
    std::int64_t natread = nat;
    while (natread > 0 && actsrc[static_cast<std::size_t>(natread - 1)] == srctype::kAugAct) --natread;

    // 1. Start.
    if (report)
        for (const std::string& l : sysactframe()) ctx.io.write(rep, l);
    if (diag > 0) ctx.io.writelist(u.screen, {"  Begin System Active Control "});
    sysactive_freshscratch(ctx, u.scr1, FileForm::Formatted);
    sysactive_freshscratch(ctx, u.xo2, FileForm::Unformatted);
    if (ctx.io.isopen(u.dynscr1)) ctx.io.rewind(u.dynscr1);

    // The influence fits of every slot, made once (they do not depend on the model).
    // fitpct (nsurf × nat, slot fastest): the fit error in percent, or for a slot without
    // polynomial the influence RMS in waves (it adds nothing to the fit error estimate).
    const std::vector<SlotRange> ranges = slotranges(g, ctx.cardcounts.nslot);
    std::vector<SysActSlotFit> fits(static_cast<std::size_t>(nsurf));
    std::vector<double> fitpct(static_cast<std::size_t>(nsurf) * static_cast<std::size_t>(nat), 0.0);
    std::vector<bool> haspoly(static_cast<std::size_t>(nsurf), false);
    for (int s = 1; s <= nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        std::vector<double> pct(static_cast<std::size_t>(nat), 0.0);
        for (int a = 1; a <= nat; ++a) {
            const std::size_t i = (ss - 1) * static_cast<std::size_t>(nat) + static_cast<std::size_t>(a - 1);
            pct[static_cast<std::size_t>(a - 1)] = i < in.actrms.size() && lambda != 0.0 ? in.actrms[i] / lambda : 0.0;
        }
        if (report && actdiag > 1) {
            reportlines(ctx, {"", kSysActiveDash});
            reportlines(ctx, {"", "  Begin Actuator Fit of Surface =" + fmt_i(s, 5)});
        }
        const FitSlotResult* fit = ss <= in.fits.size() && in.fits[ss - 1].fitted ? &in.fits[ss - 1] : nullptr;
        const SlotRange sr = ss < ranges.size() ? ranges[ss] : SlotRange{};
        SysActSlotFit& f = fits[ss - 1];
        if (fit) {
            const PolyFitSlot slot = polyfitslotbase(ctx, g, s, sr.first, sr.count);
            if (slot.input.family.type != 0) {
                haspoly[ss - 1] = true;
                actpolyfit(ctx, ActPolyFitInput{slot, *fit, ra, g, sel}, f.coef, pct);
                f.nzc = std::max(fit->nzc, 0);
                if (syschk && ctx.reportopen()) sysactive_fitprint(ctx, s, slot.input.family.type, *fit, f, nat);
            }
        }
        for (int a = 1; a <= nat; ++a)
            fitpct[(ss - 1) + static_cast<std::size_t>(nsurf) * static_cast<std::size_t>(a - 1)] = pct[static_cast<std::size_t>(a - 1)];
    }

    // 2. The models: ZACT, the weighted normal equations and the combination.
    Eigen::MatrixXd h = Eigen::MatrixXd::Zero(nat, nat), f = Eigen::MatrixXd::Zero(nat, ndt);
    Eigen::MatrixXd combcoef = Eigen::MatrixXd::Zero(ncol, ndt), combz = Eigen::MatrixXd::Zero(ncol, nat);
    Eigen::MatrixXd m;
    if (actmat) m = Eigen::MatrixXd::Zero(ncol, nat);
    std::vector<double> inrms(static_cast<std::size_t>(ndt), 0.0);
    SysColumns cols;
    std::vector<int> rbsub(static_cast<std::size_t>(nsurf) + 1, -1);
    for (int s = 1; s <= nsurf; ++s)
        rbsub[static_cast<std::size_t>(s)] = ctx.fitopts.rbsub[static_cast<std::size_t>(s)];
    auto readmodel = [&](int k) {
        LomRecord r;
        r.nsurf = nsurf;
        r.s = ncol;
        r.ncols = ndt;
        r.mxz = mxz;
        r.create();
        lomio(ctx, 2, r, u.dynscr1);
        if (r.l != k) {
            if (ctx.reportopen())
                for (const std::string& l :
                     {listdirected({"  ###klom=", r.l}), listdirected({"  ###jlom=", k}), listdirected({"  ###Error in reading LOM"})})
                    ctx.io.write(rep, l);
            syslomstop(ctx, r.l, k);
        }
        r.n = std::min(r.n, ncol);
        return r;
    };
    for (int k = 1; k <= nlom; ++k) {
        const LomRecord r = readmodel(k);
        if (k == 1) cols = sysactcolumns(r);
        const int n = r.n;
        const Eigen::MatrixXd zact = syszact(SysZactInput{r, st.lomnrb, st.lomnpol, rbsub, in.rbres.act, fits, sel});
        if (report && actdiag >= 3) {
            // The matrix as it stands after each slot.
            for (int s = 1; s <= nsurf; ++s) {
                std::vector<int> nrb(st.lomnrb), npol(st.lomnpol);
                for (std::size_t i = static_cast<std::size_t>(s) + 1; i < nrb.size(); ++i) nrb[i] = 0;
                for (std::size_t i = static_cast<std::size_t>(s) + 1; i < npol.size(); ++i) npol[i] = 0;
                const Eigen::MatrixXd part = syszact(SysZactInput{r, nrb, npol, rbsub, in.rbres.act, fits, sel});
                ctx.io.writelist(rep, {" "});
                ctx.io.writelist(rep, {"  ZACT matrix, surface =", s});
                for (Eigen::Index row = 0; row < part.rows(); ++row) {
                    std::string line = "  " + fmt_i(row + 1, 3);
                    for (Eigen::Index a = 0; a < part.cols(); ++a) {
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
        syszactwrite(ctx, k, zact);
        if (syschk && ctx.reportopen()) {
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
        const double w = static_cast<std::size_t>(k - 1) < st.lomweight.size() ? st.lomweight[static_cast<std::size_t>(k - 1)] : 1.0;
        const Eigen::Map<const Eigen::MatrixXd> syscoef(r.coef.data(), r.s, ndt);
        std::vector<double> zwt(static_cast<std::size_t>(n), 0.0);
        for (int j = 0; j < n && static_cast<std::size_t>(j) < r.zwt.size(); ++j) zwt[static_cast<std::size_t>(j)] = r.zwt[static_cast<std::size_t>(j)];
        sysnormaleqs(zact, zwt, syscoef, w, h, f);
        combcoef.topRows(n) += w * syscoef.topRows(n);
        combz.topRows(n) += w * zact;
        if (actmat)
            for (Eigen::Index row = 0; row < n; ++row) m.row(row) -= w * zwt[static_cast<std::size_t>(row)] * zact.row(row);
        if (nlom == 1)
            for (int c = 0; c < ndt && static_cast<std::size_t>(c) < r.rms.size(); ++c) inrms[static_cast<std::size_t>(c)] = r.rms[static_cast<std::size_t>(c)];
    }
    const int m0 = nlom == 1 ? 1 : 0;
    // The input RMS of a combination is the RMS of the combined input coefficients.
    if (nlom > 1) inrms = syscoefrms(cols, std::span<const double>(combcoef.data(), static_cast<std::size_t>(combcoef.size())), ndt);

    // 3. The gain matrix.
    if (actmat && nlom > 0) sysactive_gainfile(ctx, h, m, cols, ncol);

    // 4. The strokes.
    std::vector<double> hv(h.data(), h.data() + h.size()), fv(f.data(), f.data() + f.size());
    std::vector<int> boundstat(static_cast<std::size_t>(ndt), 1);
    ActSolveSysData sd{ndt, nat, natread, actids, sel, hv, fv, inrms, boundstat, in.acecon, in.ncon};
    if (nat > 0 && ndt > 0) actsolvesys(ctx, sd);
    for (double& v : fv) v += 0.0;  // a zero stroke prints as 0, not -0
    const Eigen::Map<const Eigen::MatrixXd> c(fv.data(), nat, ndt);

    // 5. The combined corrected WFE and the report values.
    if (diag >= 4 && ctx.reportopen())
        for (const std::string& l : sysstrokelisting(c)) ctx.io.write(rep, l);
    if (ctx.outopts.sub == 1 && ctx.runcontrol.feaprog == FeaProg::Nastran && ctx.io.isopen(u.subseq)) {
        std::vector<double> vals;
        for (int d = 1; d <= ndt; ++d) {
            vals.clear();
            for (std::int64_t a = 1; a <= natread; ++a)
                if (actsrc[static_cast<std::size_t>(a - 1)] == srctype::kFea) vals.push_back(c(a - 1, d - 1));
            for (const std::string& l : subseqsystemlines(ctx, d, vals, nat)) ctx.io.write(u.subseq, l);
        }
    }
    SysActuationTable tab;
    tab.stamp = RunStamp{in.banner.maker, in.banner.product, in.banner.version, in.banner.date, in.banner.time};
    tab.lambda = lambda;
    tab.inrms = inrms;
    tab.boundstat = boundstat;
    tab.limits = ctx.actctl.limits;
    tab.naug = ctx.cardcounts.arbaug;
    tab.actids = actids;
    tab.sel = sel;
    const Eigen::MatrixXd cm = c;
    tab.c = &cm;
    std::vector<double> fiterr(static_cast<std::size_t>(ndt), 0.0);
    for (int d = 0; d < ndt; ++d) {
        const SysStrokeRange sr = sysstrokerange(cm.col(d).data(), natread, sel);
        tab.smax.push_back(sr.max);
        tab.smin.push_back(sr.min);
        tab.sabs.push_back(sr.abs);
        fiterr[static_cast<std::size_t>(d)] = sysactfiterr(cm.col(d).data(), nat, fitpct, nsurf, haspoly);
    }
    SysActiveResult out;
    out.corrcoef = combcoef + combz * cm;
    SysResults corr;
    corr.create(ncol, ndt, 0);
    std::copy(out.corrcoef.data(), out.corrcoef.data() + out.corrcoef.size(), corr.syscoef.begin());
    sysderived(cols, corr);
    tab.corrrms = corr.sysrms;
    if (report)
        for (const std::string& l : sysactuationlines(tab)) ctx.io.write(rep, l);

    // 6. The combined outputs.
    SysCorrOutput o;
    o.stage = kWfeStageCombinedCorr;
    o.lomno = m0;
    if (m0 == 1 && !ctx.syspairs.empty()) {
        o.fld = ctx.syspairs[0][0];
        o.wvl = ctx.syspairs[0][1];
        if (!st.lomattr.empty()) o.attr = st.lomattr[0];
    }
    o.inrms = inrms;
    o.errest = fiterr;
    o.cases = in.caseinfo;
    o.lincomb = in.lincomb;
    o.banner = &in.banner;
    if (nlom > 0) syscorroutputs(ctx, cols, out.corrcoef, o);

    // 7. The outputs of each model of a combination.
    if (nlom > 1) {
        ctx.io.rewind(u.xo2);
        if (ctx.io.isopen(u.dynscr1)) ctx.io.rewind(u.dynscr1);
        for (int k = 1; k <= nlom; ++k) {
            const LomRecord r = readmodel(k);
            const Eigen::MatrixXd zact = syszactread(ctx, k, r.n, nat);
            const Eigen::Map<const Eigen::MatrixXd> syscoef(r.coef.data(), r.s, ndt);
            Eigen::MatrixXd coef = Eigen::MatrixXd::Zero(ncol, ndt);
            coef.topRows(r.n) = syscoef.topRows(r.n) + zact * cm;
            const std::vector<double> modelrms(r.rms.begin(), r.rms.begin() + std::min<std::ptrdiff_t>(ndt, static_cast<std::ptrdiff_t>(r.rms.size())));
            SysCorrOutput om = o;
            om.stage = kWfeStageCorrected;
            om.lomno = k;
            om.fld = ctx.syspairs[static_cast<std::size_t>(k - 1)][0];
            om.wvl = ctx.syspairs[static_cast<std::size_t>(k - 1)][1];
            om.attr = static_cast<std::size_t>(k - 1) < st.lomattr.size() ? st.lomattr[static_cast<std::size_t>(k - 1)] : std::array<double, 5>{};
            om.inrms = modelrms;
            syscorroutputs(ctx, cols, coef, om);
        }
    }

    // 8. The corrected surface data.
    std::vector<int> rbsubs(rbsub);
    syscorrectdata(ra, SysCorrectInput{g, nsurf, ctx.runcontrol.dispcomp == 1, rbsubs, in.rbres.dist, in.rbres.act, sel, cm});
    if (!in.actcurv.empty()) syscorrectcurv(in.curv, nsurf, in.actcurv, sel, cm);

    // 9. End.
    if (report) copyscr(ctx.io, u.scr1, rep);
    ctx.io.close(u.scr1);
    if (report && (ctx.outopts.sum1 == 1 || ctx.outopts.sum2 == 1) && ctx.io.isopen(u.sumwfe)) {
        ctx.io.writelist(rep, {" "});
        reportlines(ctx, {"", kSysActiveDash, kSysActiveDash});
        copyscr(ctx.io, u.sumwfe, rep);
    }

    out.strokes = cm;
    out.inrms = inrms;
    out.corrrms = corr.sysrms;
    out.boundstat = boundstat;
    return out;
}

}  // namespace marvex
