// The system wavefront analysis (see sysanal.hpp).
#include "syswfe/sysanal.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/warnings.hpp"
#include "syswfe/lomfile.hpp"
#include "syswfe/lomio.hpp"
#include "syswfe/plotwfe.hpp"
#include "syswfe/wfemesh.hpp"
#include "syswfe/wtable.hpp"
#include "syswfe/wfetables.hpp"

namespace marvex {

namespace {

constexpr int kSysanalMaxModels = 1000;

const std::string kSysanalDashRule = "  " + std::string(78, '-');

void sysanal_freshscratch(RunContext& ctx, int unit, FileForm form)
{
    ctx.io.close(unit);
    if (!ctx.io.open(unit, "", FileStatus::Scratch, form))
        stoprun(ctx, {" **Error: a scratch file can NOT be opened", listdirected({"   channel", unit})});
    ctx.io.rewind(unit);
}

// The lomrec group of one model.
void sysanal_lomrec(RunContext& ctx, int l, const SysColumns& cols, const LomModel& lom, const SysResults& res)
{
    const int u = ctx.units.dynscr1;
    if (!ctx.io.isopen(u)) return;
    LomRecord r;
    r.l = l;
    r.nsurf = lom.nsurf;
    r.s = cols.ncol;
    r.ncols = res.ncase;
    r.n = cols.ncol;
    r.mxz = lom.mxz;
    r.type = cols.type;
    r.nzpsys = cols.nzpsys;
    r.sensrb = lom.rb;
    r.senszn = lom.zn;
    r.coef = res.syscoef;
    r.magphase = res.sysmagphi;
    r.termrms = res.sysresrms;
    r.terms.assign(static_cast<std::size_t>(cols.ncol) * 6, 0);
    for (int j = 1; j <= cols.nzpsys; ++j) {
        const TermRow& t = cols.terms.rows[static_cast<std::size_t>(j - 1)];
        const int v[6] = {t.k, t.n, t.m, t.sym, t.a, t.b};
        for (std::size_t c = 0; c < 6; ++c) r.terms[static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(cols.ncol) * c] = v[c];
    }
    r.rms = res.sysrms;
    r.zwt = cols.zwt;
    r.surfrmsfrac = res.surfrmsfrac;
    lomio(ctx, LomDir::Write, r, u);
}

// A surface with SUBT NONE brings only its polynomial terms into the system wavefront: the
// rigid-body and curvature sensitivities a model gives it are not used, so a model of such
// sensitivities alone gives zeros. The warnings say so once per surface, whatever the
// number of models (a run analyses its system once).
void sysanal_rbunused(RunContext& ctx, const LomModel& lom, const SysStageData& data, std::vector<bool>& said)
{
    for (int s = 1; s <= std::min(data.nsurf, lom.nsurf); ++s) {
        const auto ss = static_cast<std::size_t>(s);
        if (data.rbsub[ss] != kRbsubNone || ss >= ctx.syswfe.lomnrb.size() || ctx.syswfe.lomnrb[ss] <= 0) continue;
        if (ss < said.size() && said[ss]) continue;
        bool given = false;
        for (int j = 1; j <= lom.ncol && !given; ++j)
            for (int p = 1; p <= 7 && !given; ++p) given = lom.rbat(s, j, p) != 0.0;
        if (!given) continue;
        if (said.size() <= ss) said.resize(ss + 1, false);
        said[ss] = true;
        writewarn(ctx, {" ", " **Warning: SUBT NONE on surface SID=" + fmt_i(ctx.surftab.id[ss], 8),
                        "   the system WFE takes only its polynomial terms: the rigid-body and",
                        "   curvature sensitivities of the linear optics model are not used"});
    }
}

// The settings every step of one analysis reads.
struct SysAnalRun {
    SysAnalRun(RunContext& c, const SysAnalInput& i) : ctx(c), in(i), data(*i.data) {}
    RunContext& ctx;
    const SysAnalInput& in;
    const SysStageData& data;
    int rep = 0, diag = 0, nsurf = 0, mxz = 1, nlom = 0, ncol = 0;
    SolType sol{};
    bool fitoract = false;
    bool optics = false;   // CODE V or Zemax is the optics program
    bool fromall = false;  // the models come from the optics program's arrays
};

// The report's header and the screen line.
void sysanal_header(SysAnalRun& run)
{
    RunContext& ctx = run.ctx;
    if (run.diag > 0 && ctx.reportopen()) {
        for (const std::string& line : {std::string(), kSysanalDashRule, kSysanalDashRule, std::string(),
                                        std::string("**Begin SYSTEM WFE analysis using Linear Optics Model"), std::string(),
                                        kSysanalDashRule, kSysanalDashRule})
            ctx.io.write(run.rep, line);
    }
    ctx.io.writelist(ctx.units.screen, {"  Begin System Analysis"});
}

// The model list: more models than the analysis holds stop the run.
int sysanal_modelcount(RunContext& ctx)
{
    const int nlom = static_cast<int>(std::min<std::size_t>(ctx.syspairs.size(), kSysanalMaxModels + 1));
    if (nlom > kSysanalMaxModels)
        stoprun(ctx, {"", "  **Exceeded limit on # of sysfldn x syswvln models per run =" + fmt_i(kSysanalMaxModels, 8),
                      listdirected({"   sysfldn entries =", ctx.sysopt.nfld, "  syswvln entries =", ctx.sysopt.nwvl})});
    return nlom;
}

// Models from the optics program, once per run.
void sysanal_fetchmodels(SysAnalRun& run, const SysColumns& cols)
{
    RunContext& ctx = run.ctx;
    const LomSource source = ctx.sysopt.lomsrc;
    if (source == LomSource::Optmod && run.optics) {
        createallmodels(ctx, run.nsurf, run.ncol, run.mxz, run.nlom);
        std::vector<int> nzp(static_cast<std::size_t>(run.nsurf) + 1, 0), ncoef(nzp);
        for (int s = 1; s <= run.nsurf; ++s) {
            ncoef[static_cast<std::size_t>(s)] = run.data.npolycols[static_cast<std::size_t>(s)];
            nzp[static_cast<std::size_t>(s)] = run.data.npolycols[static_cast<std::size_t>(s)] / 2;
        }
        calclom(ctx, cols, run.nsurf, run.mxz, run.nlom, nzp, ncoef, run.in.getlom);
    } else if (source == LomSource::Optmod) {
        writewarn(ctx, {" ", " **Warning: SYSWFE OPTMOD needs CODE V or Zemax as the optics program",
                        "   the linear optics model sensitivities are all zero"});
    }
    run.fromall = (source == LomSource::Optmod && run.optics) || source == LomSource::Fetched;
}

// Model k's sensitivities: from the optics program's arrays or from the model file.
void sysanal_loadmodel(SysAnalRun& run, const SysColumns& cols, const LomId& id, LomModel& lom)
{
    RunContext& ctx = run.ctx;
    const SysWfeState& st = ctx.syswfe;
    const int k = id.l, nsurf = run.nsurf, ncol = run.ncol, mxz = run.mxz;
    const auto plane = static_cast<std::size_t>(nsurf) * static_cast<std::size_t>(ncol);
    lom.clear();
    if (run.fromall && st.allnlom >= k && st.allncol == ncol && st.allnsurf == nsurf) {
        // All seven rigid-body planes of the model, the unfilled ones being 0.
        std::copy_n(st.sensrb.begin() + static_cast<std::ptrdiff_t>(plane * 7 * static_cast<std::size_t>(k - 1)),
                    static_cast<std::ptrdiff_t>(plane * 7), lom.rb.begin());
        for (int s = 1; s <= nsurf; ++s) {
            const int ps = std::min(run.data.npolycols[static_cast<std::size_t>(s)], std::min(mxz, st.allmxz));
            for (int j = 1; j <= ncol; ++j)
                for (int t = 1; t <= ps; ++t)
                    lom.znat(s, j, t) = st.senszn[static_cast<std::size_t>(s - 1) +
                                                  static_cast<std::size_t>(nsurf) *
                                                      (static_cast<std::size_t>(j - 1) +
                                                       static_cast<std::size_t>(ncol) *
                                                           (static_cast<std::size_t>(st.allmxz) * static_cast<std::size_t>(k - 1) +
                                                            static_cast<std::size_t>(t - 1)))];
        }
    } else if (ctx.sysopt.lomsrc == LomSource::File) {
        readlom(ctx, cols, id, lom);
    }
}

// The design equations of model k's system wavefront (models-only mode).
void sysanal_equations(SysAnalRun& run, const SysColumns& cols, const LomId& id, const LomModel& lom)
{
    const SysWfeState& st = run.ctx.syswfe;
    if (!run.in.eqn || !run.in.banner) return;
    WfeEqnModel m;
    m.lomno = id.l;
    m.fld = id.fld;
    m.wvl = id.wvl;
    m.attr = st.lomattr[static_cast<std::size_t>(id.l - 1)];
    m.lom = &lom;
    m.lomnrb = st.lomnrb;
    m.lomnpol = st.lomnpol;
    writewfeeqn(run.ctx, cols, m, *run.in.eqn, *run.in.banner);
}

// The tables, plots, mesh and summary rows of model k's system wavefront (fit and
// actuator-correction runs).
void sysanal_modeloutputs(SysAnalRun& run, const SysColumns& cols, const LomId& id, SysResults& res,
                          const std::vector<double>& errest)
{
    RunContext& ctx = run.ctx;
    const UnitTable& u = ctx.units;
    const int k = id.l, ncase = run.data.ncase;
    WfeTableInfo info;
    info.banner = run.in.banner;
    info.cases = run.in.cases;
    info.lincomb = run.in.lincomb;
    info.lomno = k;
    info.fld = id.fld;
    info.wvl = id.wvl;
    info.attr = ctx.syswfe.lomattr[static_cast<std::size_t>(k - 1)];
    wfepolywrite(ctx, kFitStageSystem, cols, res, 1.0, errest, info, u.scr1);
    if (run.diag > 0 && ctx.reportopen()) copyscr(ctx.io, u.scr1, run.rep);
    sysanal_freshscratch(ctx, u.scr1, FileForm::Formatted);
    if (ctx.outopts.sys == 1 || ctx.paramcopy.check > 0) {
        std::vector<int> subcase;
        for (const FitCaseInfo& c : run.in.cases) subcase.push_back(c.id);
        wfepolytab(ctx, WfeStage::Input, cols, res, subcase, k, u.cofwfe);
    }
    if (ctx.sysopt.wfeout != WfeOut::No) plotwfe(ctx, WfeStage::Input, ncase, cols, res.syscoef, 1.0, k);
    if (ctx.sysopt.wfemesh == 1) {
        wfemesh(ctx, WfeStage::Input, ncase, cols, res.syscoef, 1.0, k, res.sysmeshrms);
        rmstablerows(ctx, k, id.fld, id.wvl, res);
    }
    if (ctx.outopts.sum1 == 1 || ctx.outopts.sum2 == 1) {
        if (k == 1 && ctx.io.isopen(u.sumwfe)) {
            const RunBanner& b = *run.in.banner;
            ctx.io.write(u.sumwfe, "('$ ',A15,6X,A8,1X,A20,T60,A9,2X,A8)", {b.maker, b.product, b.version, headerdate(b.date), b.time});
        }
        std::vector<double> pow(static_cast<std::size_t>(ncase), 0.0);
        for (int c = 1; c <= ncase; ++c) pow[static_cast<std::size_t>(c - 1)] = run.ncol >= 5 ? res.sysresrms[res.jc(5, c)] : 0.0;
        lomwfetab(ctx, WfeStage::Input, k, id.fld, id.wvl, res.sysrms, pow, res.sysmeshrms, u.sumwfe);
    }
}

// The models: each one's sensitivities, its system coefficients and outputs, and its LOM
// record for the later stages.
void sysanal_models(SysAnalRun& run, const SysColumns& cols, const std::vector<double>& errest, LomModel& lom, SysResults& res)
{
    RunContext& ctx = run.ctx;
    SysWfeState& st = ctx.syswfe;
    std::vector<bool> rbunused;  // per slot: the unused rigid-body sensitivities were said
    for (int k = 1; k <= run.nlom; ++k) {
        const LomId id{k, ctx.syspairs[static_cast<std::size_t>(k - 1)][0], ctx.syspairs[static_cast<std::size_t>(k - 1)][1]};
        sysanal_loadmodel(run, cols, id, lom);
        if (ctx.outopts.sens == 1) writelom(ctx, *run.in.banner, cols, id, st.lomattr[static_cast<std::size_t>(k - 1)], lom);
        if (run.in.mode == SysAnalMode::ModelsOnly) {
            sysanal_equations(run, cols, id, lom);
            continue;
        }

        sysanal_rbunused(ctx, lom, run.data, rbunused);
        syscoefs(lom, st.lomnrb, st.lomnpol, run.data, run.mxz, res);
        sysderived(cols, res);
        if (run.fitoract) sysanal_modeloutputs(run, cols, id, res, errest);
        sysanal_lomrec(ctx, k, cols, lom, res);
        syscombrecords(ctx, cols, res);
    }
}

}  // namespace

int sysanal(RunContext& ctx, const SysAnalInput& in)
{
    const UnitTable& u = ctx.units;
    SysAnalRun run(ctx, in);
    run.rep = u.report;
    run.diag = ctx.outopts.diagprt;
    run.sol = ctx.runcontrol.soltype;
    run.fitoract = run.sol == SolType::Fit || run.sol == SolType::Act;
    run.nsurf = run.data.nsurf;
    run.mxz = std::max(in.mxz, 1);
    SysWfeState& st = ctx.syswfe;

    // 1. Header and the model list.
    sysanal_header(run);
    run.nlom = sysanal_modelcount(ctx);
    const int nsurf = run.nsurf, nlom = run.nlom;

    // 2. Fresh scratch files for the report tables.
    sysanal_freshscratch(ctx, u.scr1, FileForm::Formatted);
    sysanal_freshscratch(ctx, u.scr2, FileForm::Formatted);
    if (in.mode == SysAnalMode::Analysis) {
        sysanal_freshscratch(ctx, u.xo2, FileForm::Unformatted);
        ctx.io.setrecordmarker(u.xo2, 4);
    }

    // 3-4, 7. The system polynomial's terms, columns and zwt.
    const SysColumns cols = syscolumns(ctx, ctx.sysopt.fitwfe, ctx.sysopt.fitn, ctx.sysopt.fitm);
    run.ncol = cols.ncol;
    st.nzpsys = cols.nzpsys;

    // 5. Working arrays; the per-slot counts live for the run.
    if (st.lomnrb.size() < static_cast<std::size_t>(nsurf) + 1) st.lomnrb.resize(static_cast<std::size_t>(nsurf) + 1, 0);
    if (st.lomnpol.size() < static_cast<std::size_t>(nsurf) + 1) st.lomnpol.resize(static_cast<std::size_t>(nsurf) + 1, 0);
    if (st.lomattr.size() < static_cast<std::size_t>(nlom)) st.lomattr.resize(static_cast<std::size_t>(nlom), {});
    LomModel lom;
    lom.create(nsurf, run.ncol, run.mxz);
    SysResults res;
    res.create(run.ncol, run.data.ncase, nsurf);

    // 6. The estimate of the error in the residual RMS.
    std::vector<double> errest(static_cast<std::size_t>(std::max(run.data.ncase, 0)), 0.0);
    if (run.sol != SolType::Eqngen) errest = resrmserr(ctx, run.data, ctx.solreals.wavelength);

    // 8-9. The models.
    const OptProg prog = ctx.runcontrol.optprog;
    run.optics = prog == OptProg::Codev || prog == OptProg::Zemax;
    sysanal_fetchmodels(run, cols);
    sysanal_models(run, cols, errest, lom, res);

    // 10. The models of the optics program are kept for the rest of the run.
    LomSource& source = ctx.sysopt.lomsrc;
    if (source == LomSource::Optmod && run.optics) source = LomSource::Fetched;

    // 11. The RMS table to the report. The scratch channels start empty for whatever
    // writes to them next.
    if (run.fitoract) {
        if (run.diag > 0 && ctx.reportopen()) copyscr(ctx.io, u.scr2, run.rep);
        sysanal_freshscratch(ctx, u.scr2, FileForm::Formatted);
    }

    // 12. One model has the whole weight; several models of an actuator-correction run
    // are combined into one weighted response.
    if (nlom == 1) {
        st.lomweight.assign(1, 1.0);
    } else if (in.mode == SysAnalMode::Analysis && run.sol == SolType::Act && nlom > 1) {
        WfeTableInfo info;
        info.banner = in.banner;
        info.cases = in.cases;
        info.lincomb = in.lincomb;
        syscombine(ctx, cols, nlom, run.data.ncase, errest, info);
    }
    return run.ncol;
}

}  // namespace marvex
