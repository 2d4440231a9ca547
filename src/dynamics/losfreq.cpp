// The passes of the dynamic line of sight (see losfreq.hpp).
#include "dynamics/losfreq.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "dynamics/losharm.hpp"
#include "dynamics/losmtf.hpp"
#include "dynamics/losrand.hpp"
#include "dynamics/losreport.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Runs one pass over all frequency steps for the parent surfaces (k = 0), then one per segment.
// Pass 0 must come first, because its random jitter is handed to the heading of each later pass.
// qf is indexed step * modes + mode and needs an entry for every step in freq.
void losfreqresp(RunContext& ctx, const LosFreqIn& in, std::span<const double> freq, std::span<const double> psd,
                 std::span<const std::complex<float>> qf)
{
    const bool rand = ctx.runcontrol.soltype == SolType::Rand;
    const double t = ctx.sysopt.inttime;
    const int ndt = std::max(in.ndt, 0);
    const auto nm = static_cast<std::size_t>(ndt);
    const std::size_t nstep = freq.size();
    const int nsurf = ctx.cardcounts.nsurf, nseg = ctx.cardcounts.nseg;

    LosOut o = losoutsetup(ctx, rand, t != 0.0);
    loswritestart(o, in.modeno);
    LosMtf mtf;
    mtfinput(ctx, mtf, !rand, std::vector<double>(freq.begin(), freq.end()));
    if (o.diag > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Freq/Random Resp calc for LoS"});
    if (rand && t == 0.0) writewarn(ctx, {"  ", "  **Warning: Integration time = 0.0 All motion = Jitter, NO Drift"});
    if (rand && t < 0.0)
        writewarn(ctx, {"  ", "  **Warning: Integration time =" + fmt_e(t, 12, 4, 0, 1) + " < 0: All motion = Drift, NO Jitter"});

    LosPassInput pin;
    pin.coef = in.coef;
    pin.rbres = in.rbres;
    pin.curv = in.curv;
    pin.ndt = ndt;
    pin.nsurf = nsurf;
    pin.datumslot = ctx.datumslot;
    pin.roc3d = ctx.sysopt.roc3d == 1;
    pin.surfcomp = o.losrsurf ? o.comp : LosComp::None;

    // Sized once and refilled at each step, widening the single-precision factors to double.
    std::vector<std::complex<double>> q(nm);
    LosStepOut st;
    LosRandAcc acc;
    // These keep their zeros in a harmonic run, where no random step fills them, yet are still
    // passed to the writers.
    LosVec parentjit{}, jit{}, drf{};
    double w = 0.0;  // carried from step to step and pass to pass
    for (int k = 0; k <= nseg; ++k) {
        // Segment slots follow the surfaces: with nsurf = 5, segment 2 is slot 7. The surface and
        // segment tables are read here with 1-based indices.
        const int segslot = k == 0 ? 0 : nsurf + k;
        const int sid = k == 0 ? 0 : ctx.surftab.id[static_cast<std::size_t>(segslot)];
        const std::string_view label = k == 0 ? std::string_view{} : ctx.surftab.label[static_cast<std::size_t>(segslot)];
        loswritepasshead(o, k, sid, label, parentjit);
        const bool harmmtfon = !rand && k == 0 && mtf.on;
        if (harmmtfon) harmmtfheader(ctx, mtf);

        // Both slots must be set before losmodalvectors reads pin; the other fields hold for every
        // pass.
        pin.segslot = segslot;
        pin.parentslot = k == 0 ? 0 : ctx.segtab.parent[static_cast<std::size_t>(k)];
        const LosPassModes pm = losmodalvectors(pin);
        LosPassPeaks pk;
        LosVec sumsq{};
        // Peaks, square sums and the accumulator start afresh for each pass, so no block's totals
        // leak into the next.
        acc.reset(ndt, o.drift);
        for (std::size_t j = 0; j < nstep; ++j) {
            const double f = freq[j];
            // The first step has no predecessor and gets a zero width.
            const double df = j == 0 ? 0.0 : f - freq[j - 1];
            // The previous weight is an argument, so steps must be taken in list order.
            w = losjitterweight(t, f, w);
            for (std::size_t m = 0; m < nm; ++m) q[m] = std::complex<double>(qf[j * nm + m]);
            losstep(pm, q, k == 0 && o.losrmode, o.comp, st);
            for (std::size_t c = 0; c < kLosComps; ++c) {
                // The strict comparison keeps the earliest frequency when equal peaks occur.
                if (st.mag[c] > pk.peak[c]) {
                    pk.peak[c] = st.mag[c];
                    pk.freq[c] = f;
                }
                sumsq[c] += st.mag[c] * st.mag[c];
            }
            // A step beyond the end of psd counts as zero input.
            if (rand) losrandstep(acc, st, f, df, j < psd.size() ? psd[j] : 0.0, w, jit, drf);
            loswritestep(o, k, f, st, jit, drf);
            if (harmmtfon) harmmtf(ctx, mtf, static_cast<int>(j) + 1, f, loscompvalue(st.mag, mtf.comp));
        }
        if (harmmtfon) harmmtffile(ctx, mtf);
        // The factor 1/sqrt(2) turns sinusoid amplitudes into RMS values: steps of magnitude 3 and
        // 4 combine to 5 * 0.7071 = 3.54.
        for (std::size_t c = 0; c < kLosComps; ++c) pk.combrms[c] = std::sqrt(sumsq[c]) * 0.7071067811865476;
        const LosRandSummary rs = rand ? losrandsummary(acc, o.nsigma) : LosRandSummary{};
        loswritepassend(o, k, sid, pk, acc, rs, in.modeno, in.modefreq);
        if (rand && k == 0) {
            parentjit = rs.part[kLosJitter].d;
            // The random MTF needs the jitter of the whole pass, so it is evaluated once after the
            // steps, whereas the harmonic MTF is evaluated at every step.
            if (mtf.on) randmtf(ctx, mtf, loscompvalue(parentjit, mtf.comp));
        }
    }
    loswriteend(o);
}

}  // namespace marvex
