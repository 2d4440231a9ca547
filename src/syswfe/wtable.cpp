// The weighted combination of the linear optics models (see wtable.hpp).
#include "syswfe/wtable.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/warnings.hpp"
#include "syswfe/plotwfe.hpp"
#include "syswfe/syspoly.hpp"
#include "syswfe/wfemesh.hpp"
#include "syswfe/wfetables.hpp"

namespace marvex {

namespace {

// Normalises one list of weights in place: a negative weight stops the run, a list that
// sums to 0 takes equal weights.
void wtable_normalise(RunContext& ctx, std::vector<double>& w, const std::vector<int>& numbers, const char* what)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        // The finite test is needed as well, since NaN is not below 0 and would pass the first
        // comparison, then spread through the sum to every weight.
        if (w[i] < 0.0 || !std::isfinite(w[i]))
            stoprun(ctx, {"", std::string(" **Error: negative ") + what + " weight of a linear optics model",
                          fmt("(A,A,A,I8,A,1P,E12.4)", {"   ", what, " number =", numbers[i], "   weight =", w[i]}),
                          "   weights of the combined response must be 0 or above"});
        sum += w[i];
    }
    // An empty list is left alone, which also keeps the equal weights below from dividing by a
    // size of 0.
    if (w.empty()) return;
    if (!(sum > 0.0)) {
        writewarn(ctx, {" ", std::string(" **Warning: the ") + what + " weights of the linear optics models sum to 0;",
                        "   the combined response weights them equally"});
        for (double& v : w) v = 1.0 / static_cast<double>(w.size());
        return;
    }
    // Keeps the ratios and makes the sum 1: weights 1 and 3 become 0.25 and 0.75.
    for (double& v : w) v /= sum;
}

// One record of doubles from channel 71, or a stop.
void wtable_readrow(RunContext& ctx, std::vector<unsigned char>& buf, std::size_t nbytes)
{
    const int u = ctx.units.xo2;
    // The exact length test matters because the caller copies values out of buf at fixed offsets;
    // a shorter record would be read past its end.
    if (!ctx.io.readrec(u, buf) || buf.size() != nbytes)
        stoprun(ctx, {" **Error: the per-model system WFE records (channel 71) end early or are damaged",
                      "   the weighted combination of the linear optics models can NOT continue"});
}

}  // namespace

// Expects the models as a full grid with the wavelength running fastest, so model (i - 1) x nwvl +
// j belongs to field point i and wavelength j, and nlom is a multiple of nwvl. The first model of
// each field point supplies the field weight, and the models of the first field point supply the
// wavelength weights. lomattr and syspairs need an entry for each model.
LomWeights lomweights(RunContext& ctx, int nlom)
{
    SysWfeState& st = ctx.syswfe;
    LomWeights lw;
    const int nwvl = std::max(ctx.sysopt.nwvl, 1);
    const int nfld = nlom / nwvl;
    lw.nfld = nfld;
    lw.nwvl = nwvl;
    auto attr = [&st](int model) -> std::array<double, 5>& { return st.lomattr[static_cast<std::size_t>(model - 1)]; };
    auto pair = [&ctx](int model) { return ctx.syspairs[static_cast<std::size_t>(model - 1)]; };

    std::vector<double> f(static_cast<std::size_t>(nfld)), w(static_cast<std::size_t>(nwvl));
    std::vector<int> fnum(f.size()), wnum(w.size());
    for (int i = 1; i <= nfld; ++i) {
        f[static_cast<std::size_t>(i - 1)] = attr((i - 1) * nwvl + 1)[2];
        fnum[static_cast<std::size_t>(i - 1)] = pair((i - 1) * nwvl + 1)[0];
    }
    for (int j = 1; j <= nwvl; ++j) {
        w[static_cast<std::size_t>(j - 1)] = attr(j)[4];
        wnum[static_cast<std::size_t>(j - 1)] = pair(j)[1];
    }
    // Field points fill the first nfld rows and wavelengths the rest. The three columns are the
    // weight as given, the weight as a share of its sum, and the final weight.
    lw.wtable.assign(static_cast<std::size_t>(nfld + nwvl), {0.0, 0.0, 0.0});
    // The given weights are stored now because wtable_normalise overwrites f and w in place.
    for (int i = 0; i < nfld; ++i) lw.wtable[static_cast<std::size_t>(i)][0] = f[static_cast<std::size_t>(i)];
    for (int j = 0; j < nwvl; ++j) lw.wtable[static_cast<std::size_t>(nfld + j)][0] = w[static_cast<std::size_t>(j)];
    wtable_normalise(ctx, f, fnum, "field point");
    wtable_normalise(ctx, w, wnum, "wavelength");
    for (int i = 0; i < nfld; ++i) lw.wtable[static_cast<std::size_t>(i)][1] = f[static_cast<std::size_t>(i)];
    for (int j = 0; j < nwvl; ++j) lw.wtable[static_cast<std::size_t>(nfld + j)][1] = w[static_cast<std::size_t>(j)];

    // The products of all pairs sum to 1.
    double g = 0.0;
    for (double fi : f)
        for (double wj : w) g += fi * wj;
    // Each list is divided by the square root of the sum, so that every product is divided by the
    // sum itself. After the normalising above the sum is 1 apart from rounding, and this step
    // takes out that remainder.
    g = std::sqrt(g);
    for (double& v : f) v /= g;
    for (double& v : w) v /= g;
    for (int i = 0; i < nfld; ++i) lw.wtable[static_cast<std::size_t>(i)][2] = f[static_cast<std::size_t>(i)];
    for (int j = 0; j < nwvl; ++j) lw.wtable[static_cast<std::size_t>(nfld + j)][2] = w[static_cast<std::size_t>(j)];

    const bool rep = ctx.reportopen();
    const int r = ctx.units.report;
    if (rep) ctx.io.write(r, "(/,/,2X,'Combining multiple LOMs for Weighted response')", {});
    if (rep && ctx.outopts.diagprt > 0) {
        ctx.io.write(r, "(/,2X,'Field point weight',/,2X,'   knt','  Field#','     Wt-in','  Wt-ratio','   Wt-Norm',7X,'X-ang',7X,'Y-ang')",
                     {});
        for (int i = 1; i <= nfld; ++i) {
            const auto& t = lw.wtable[static_cast<std::size_t>(i - 1)];
            const auto& a = attr((i - 1) * nwvl + 1);
            ctx.io.write(r, "(2X,I6,I8,3F10.6,2(1P,E12.4))", {i, fnum[static_cast<std::size_t>(i - 1)], t[0], t[1], t[2], a[0], a[1]});
        }
        ctx.io.write(r, "(/,2X,'Wavelength weight',/,2X,'   knt','  Wvlen#','     Wt-in','  Wt-ratio','   Wt-Norm',9X,'Wvl')", {});
        for (int j = 1; j <= nwvl; ++j) {
            const auto& t = lw.wtable[static_cast<std::size_t>(nfld + j - 1)];
            ctx.io.write(r, "(2X,I6,I8,3F10.6,2(1P,E12.4))", {j, wnum[static_cast<std::size_t>(j - 1)], t[0], t[1], t[2], attr(j)[3]});
        }
    }

    // Model weights; the models keep their normalised field-point and wavelength weights.
    lw.lomweight.assign(static_cast<std::size_t>(nlom), 0.0);
    if (rep) ctx.io.write(r, "(/,2X,'LOM data',/,2X,'LOM-Id','  Field#','  WvLen#',2X,'    LOM-Wt','       Sum')", {});
    double running = 0.0;
    for (int k = 1; k <= nlom; ++k) {
        // Undoes the model numbering: with nwvl = 3, model 5 gives i = 4 / 3 + 1 = 2 and j = 4 % 3
        // + 1 = 2.
        const int i = (k - 1) / nwvl + 1, j = (k - 1) % nwvl + 1;
        const double wk = f[static_cast<std::size_t>(i - 1)] * w[static_cast<std::size_t>(j - 1)];
        lw.lomweight[static_cast<std::size_t>(k - 1)] = wk;
        // Replaces the given weights in the shared state, so this must stay after the reads of
        // attr above. A second call would start from the normalised values and arrive at the same
        // model weights, apart from rounding.
        attr(k)[2] = f[static_cast<std::size_t>(i - 1)];
        attr(k)[4] = w[static_cast<std::size_t>(j - 1)];
        // The printed running sum should end at 1 in the last row, a quick check of the weights in
        // the report.
        running += wk;
        if (rep) ctx.io.write(r, "(2X,I6,I8,I8,2X,2F10.6)", {k, pair(k)[0], pair(k)[1], wk, running});
    }
    st.lomweight = lw.lomweight;
    return lw;
}

void syscombrecords(RunContext& ctx, const SysColumns& cols, const SysResults& res)
{
    // Appends the block of one model: ncol term records of six integers, then ncol records each
    // for the coefficients, the magnitudes and phases, and the residual RMS. With ncol = 10 that
    // is 40 records. syscombine reads the blocks back in the same order, so a change here needs
    // the same change there.
    const int u = ctx.units.xo2;
    if (!ctx.io.isopen(u)) return;
    const int ncol = cols.ncol;
    for (int r = 1; r <= ncol; ++r) {
        // Rows past the last term are written as zeros, which keeps the number of term records at
        // ncol for every model and lets the reader skip them by count.
        std::int32_t row[6] = {0, 0, 0, 0, 0, 0};
        if (r <= cols.nzpsys) {
            const TermRow& t = cols.terms.rows[static_cast<std::size_t>(r - 1)];
            const std::int32_t v[6] = {t.k, t.n, t.m, t.sym, t.a, t.b};
            std::memcpy(row, v, sizeof row);
        }
        ctx.io.writerec(u, row, sizeof row);
    }
    std::vector<double> col(static_cast<std::size_t>(res.ncase));
    for (const std::vector<double>* a : {&res.syscoef, &res.sysmagphi, &res.sysresrms}) {
        for (int j = 1; j <= ncol; ++j) {
            // One record holds a single column over all cases, so its length is ncase doubles; the
            // reader checks for that length.
            for (int c = 1; c <= res.ncase; ++c) col[static_cast<std::size_t>(c - 1)] = (*a)[res.jc(j, c)];
            ctx.io.writerec(u, col.data(), col.size() * sizeof(double));
        }
    }
}

std::vector<double> syscoefrms(const SysColumns& cols, std::span<const double> coef, int ncase)
{
    // coef holds ncol values for each case, one case after the other. Each coefficient times its
    // zwt is an RMS contribution, and these add as a root sum square: contributions 3 and 4 give
    // 5. syscombine applies this to the combined coefficients because RMS values do not add
    // linearly: coefficients 2 and -2 weighted by 0.5 each cancel to 0, though both models have an
    // RMS above 0.
    std::vector<double> rms(static_cast<std::size_t>(std::max(ncase, 0)), 0.0);
    const auto ncol = static_cast<std::size_t>(cols.ncol);
    for (std::size_t c = 0; c < rms.size(); ++c) {
        double sum = 0.0;
        for (std::size_t j = 0; j < ncol; ++j) {
            const double v = cols.zwt[j] * coef[j + ncol * c];
            sum += v * v;
        }
        rms[c] = std::sqrt(sum);
    }
    return rms;
}

SysResults syscombine(RunContext& ctx, const SysColumns& cols, int nlom, int ncase, const std::vector<double>& errest,
                const WfeTableInfo& info)
{
    const UnitTable& u = ctx.units;
    const LomWeights lw = lomweights(ctx, nlom);

    // Weighted sums of the models' coefficients, magnitudes and phases, residual RMS.
    SysResults comb;
    comb.create(cols.ncol, ncase, 0);
    const std::size_t rowbytes = static_cast<std::size_t>(std::max(ncase, 0)) * sizeof(double);
    std::vector<unsigned char> buf;
    // The records were written up to the end of the channel, so reading has to start again from
    // the first model.
    if (ctx.io.isopen(u.xo2)) ctx.io.rewind(u.xo2);
    for (int k = 1; k <= nlom && ctx.io.isopen(u.xo2); ++k) {
        const double wk = lw.lomweight[static_cast<std::size_t>(k - 1)];
        // The term records are read only to move past them; the terms used here come from cols.
        for (int r = 1; r <= cols.ncol; ++r) wtable_readrow(ctx, buf, 6 * sizeof(std::int32_t));
        for (std::vector<double>* a : {&comb.syscoef, &comb.sysmagphi, &comb.sysresrms}) {
            for (int j = 1; j <= cols.ncol; ++j) {
                wtable_readrow(ctx, buf, rowbytes);
                for (int c = 1; c <= ncase; ++c) {
                    double v = 0.0;
                    // Copied byte by byte because buf is a plain byte buffer, which should not be
                    // read through a double pointer.
                    std::memcpy(&v, buf.data() + static_cast<std::size_t>(c - 1) * sizeof(double), sizeof v);
                    (*a)[comb.jc(j, c)] += wk * v;
                }
            }
        }
    }
    // The per-case total RMS of the combined response is that of the combined coefficients.
    comb.sysrms = syscoefrms(cols, comb.syscoef, ncase);

    // The combined outputs: model 0, stage 3.
    ctx.io.close(u.scr1);
    if (!ctx.io.open(u.scr1, "", FileStatus::Scratch, FileForm::Formatted))
        stoprun(ctx, {" **Error: a scratch file can NOT be opened", listdirected({"   channel", u.scr1})});
    ctx.io.rewind(u.scr1);
    // A copy keeps the banner, cases and titles of the caller, while the model number, field,
    // wavelength and attributes are cleared because the combination belongs to no single model.
    WfeTableInfo ci = info;
    ci.lomno = 0;
    ci.fld = ci.wvl = 0;
    ci.attr = {};
    wfepolywrite(ctx, kFitStageSystem, cols, comb, 1.0, errest, ci, u.scr1);
    if (ctx.outopts.sys == 1 || ctx.paramcopy.check > 0) {
        std::vector<int> subcase;
        for (const FitCaseInfo& c : info.cases) subcase.push_back(c.id);
        wfepolytab(ctx, WfeStage::Combined, cols, comb, subcase, 0, u.cofwfe);
    }
    if (ctx.sysopt.wfeout != WfeOut::No) plotwfe(ctx, WfeStage::Combined, ncase, cols, comb.syscoef, 1.0, 0);
    // comb.sysmeshrms is passed here and handed on to lomwfetab below, so the mesh step has to
    // stay ahead of the summary.
    if (ctx.sysopt.wfemesh == 1) wfemesh(ctx, WfeStage::Combined, ncase, cols, comb.syscoef, 1.0, 0, comb.sysmeshrms);
    if (ctx.outopts.sum1 == 1 || ctx.outopts.sum2 == 1) {
        std::vector<double> pow(static_cast<std::size_t>(ncase), 0.0);
        // Column 5 is the cosine part of the third term; its residual RMS is given as the value
        // without power. With fewer than five columns there is no such entry and 0 is passed.
        for (int c = 1; c <= ncase; ++c) pow[static_cast<std::size_t>(c - 1)] = cols.ncol >= 5 ? comb.sysresrms[comb.jc(5, c)] : 0.0;
        lomwfetab(ctx, WfeStage::Combined, 0, 0, 0, comb.sysrms, pow, comb.sysmeshrms, u.sumwfe);
    }
    // The copy must come before the close, since a scratch file does not survive it.
    if (ctx.outopts.diagprt > 0 && ctx.reportopen()) copyscr(ctx.io, u.scr1, u.report);
    ctx.io.close(u.scr1);
    return comb;
}

}  // namespace marvex
