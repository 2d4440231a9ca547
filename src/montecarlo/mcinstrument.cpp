// Line-of-sight and system wavefront-error trial results (see mcinstrument.hpp).
#include "montecarlo/mcinstrument.hpp"

#include <cmath>
#include <cstring>

#include "montecarlo/mcformat.hpp"
#include "montecarlo/mctrialsets.hpp"
#include "montecarlo/mcvariables.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "syswfe/lomio.hpp"

namespace marvex {

// Builds the two instrument-level blocks that the block writer prints. The line of sight needs
// only a rearrangement of quantities already accumulated per trial. The wavefront error takes two
// steps: mcreadwfe loads term values per load case from the scratch channel, then mcwfeblock turns
// them into influences per variable and superposes these for each trial. The term arrays are
// column-major, while the finished blocks are row-major.
McBlock mclosblock(const std::vector<double>& q0, const std::vector<double>& q, std::int64_t n)
{
    McBlock b;
    b.kind = McBlockKind::Los;
    b.labels = {"LI-Tx   ", "LI-Ty   ", "LI-Tv   ", "LO-Rx   ", "LO-Ry   ", "LO-Rv   "};
    // Picks entries 0, 1, 6 and 7 of the eight quantities and adds the resultant of each pair, so
    // 3 and 4 give 5. The nominal state and the trials share it, which keeps their columns alike.
    auto columns = [](const double* s, double* out) {
        out[0] = s[0];
        out[1] = s[1];
        out[2] = std::sqrt(s[0] * s[0] + s[1] * s[1]);
        out[3] = s[6];
        out[4] = s[7];
        out[5] = std::sqrt(s[6] * s[6] + s[7] * s[7]);
    };
    b.nominal.assign(6, 0.0);
    columns(q0.data(), b.nominal.data());
    b.n = n;
    b.values.assign(static_cast<std::size_t>(n) * 6, 0.0);
    // The input advances by 8 values per trial and the output by 6, so trial index 2 reads from 16
    // and writes from 12.
    for (std::int64_t i = 0; i < n; ++i) columns(q.data() + 8 * i, b.values.data() + 6 * i);
    return b;
}

namespace {

void mcwfe_skipwarning(RunContext& ctx, const std::string& why)
{
    writewarn(ctx, {" ", "  **Warning: Monte Carlo system WFE block skipped: " + why});
}

}  // namespace

bool mcreadwfe(RunContext& ctx, int unit, McWfeData& out)
{
    if (!ctx.io.isopen(unit)) {
        mcwfe_skipwarning(ctx, "no system WFE scratch data");
        return false;
    }
    // The counts first: rows and columns per surface from record 2, the case count from the
    // length of the first coefficient record; then the group through lomio.
    ctx.io.rewind(unit);
    std::vector<unsigned char> rec;
    std::int32_t head[4] = {0, 0, 0, 0};
    // The second read replaces the first record in rec, so head is filled from record 2. The size
    // test must come before the copy, which takes 16 bytes.
    if (!ctx.io.readrec(unit, rec) || !ctx.io.readrec(unit, rec) || rec.size() < sizeof(head)) {
        mcwfe_skipwarning(ctx, "the system WFE scratch channel holds no model");
        return false;
    }
    std::memcpy(head, rec.data(), sizeof(head));
    const int n = head[0], mxz = head[1];
    const int nsurf = std::max(ctx.cardcounts.nsurf, 0);
    int ncols = 0;
    if (n > 0) {
        // Two records per surface and row stand before the coefficients: 3 surfaces and 10 rows
        // give 60 records to pass, and the next read gets the first coefficient record.
        const std::int64_t skip = 2 * static_cast<std::int64_t>(nsurf) * n;
        bool ok = true;
        for (std::int64_t r = 0; r < skip && ok; ++r) ok = ctx.io.readrec(unit, rec);
        if (!ok || !ctx.io.readrec(unit, rec)) {
            mcwfe_skipwarning(ctx, "the system WFE scratch records end early");
            return false;
        }
        // A coefficient record holds one double per load case, so 160 bytes mean 20 cases.
        ncols = static_cast<int>(rec.size() / sizeof(double));
    }
    // The counting pass has moved the channel forward; lomio has to start again from the first
    // record, with the sizes found above already set in r.
    ctx.io.rewind(unit);
    LomRecord r;
    r.nsurf = nsurf;
    r.s = std::max(n, 0);
    r.ncols = ncols;
    r.n = n;
    r.mxz = mxz;
    r.create();
    lomio(ctx, LomDir::Read, r, unit);
    out.m = std::max(r.n, 0);
    out.l = std::max(r.nzpsys, 0);
    out.ncols = ncols;
    out.coef = r.coef;
    out.terms = r.terms;
    out.zwt = r.zwt;
    return true;
}

McBlock mcwfeblock(const McWfeData& w, const McSettings& set, const McTrials& t, const McVarList& v,
                   const McCaseMatch& match, const std::vector<double>& unit)
{
    McBlock b;
    b.kind = McBlockKind::Wfe;
    b.hasnominal = false;
    const std::size_t m = static_cast<std::size_t>(w.m);
    // Each label uses two term values, the cosine part at 2j and the sine part at 2j + 1, so m
    // values can serve at most m / 2 labels.
    const int l = std::min(w.l, w.m / 2);
    b.labels.push_back("SYS_WFE ");
    for (int j = 0; j < l; ++j) {
        const auto at = [&](std::size_t c) { return w.terms[static_cast<std::size_t>(j) + m * c]; };
        b.labels.push_back(mctermlabel(at(1), at(2), at(4) == 1, at(5) == 1));
    }
    // Case numbers count from 1 and columns from 0, hence c - 1.
    auto coef = [&](std::size_t k, std::int64_t c) { return w.coef[k + m * static_cast<std::size_t>(c - 1)]; };
    // Stays zero when no nominal case matched or its number lies beyond the channel's cases, so
    // nothing is then subtracted below.
    std::vector<double> w0(m, 0.0);
    if (match.nominal > 0 && match.nominal <= w.ncols)
        for (std::size_t k = 0; k < m; ++k) w0[k] = coef(k, match.nominal);
    // Per-unit influences of the variables on the term values (actuator cases have no
    // values on the channel).
    const std::size_t nvar = v.size();
    std::vector<double> inf(m * nvar, 0.0);
    for (std::size_t j = 0; j < nvar; ++j) {
        if (unit[j] == 0.0) continue;
        // The variable's kind sets how much of the nominal state is taken out of each matching
        // case. With a case value of 5, a nominal value of 2, a share of 1 and a unit factor of
        // 0.5, the influence is 1.5; several matching cases add up.
        const double sub = mcnominalshare(v.kind2[j]);
        for (std::int64_t c : match.dist[j]) {
            if (c > w.ncols) continue;
            for (std::size_t k = 0; k < m; ++k) inf[k + m * j] += (coef(k, c) - sub * w0[k]) * unit[j];
        }
    }
    b.n = t.n;
    const std::size_t ncol = b.labels.size();
    b.values.assign(static_cast<std::size_t>(t.n) * ncol, 0.0);
    std::vector<double> tw(m);
    for (std::int64_t i = 0; i < t.n; ++i) {
        std::fill(tw.begin(), tw.end(), 0.0);
        for (std::size_t j = 0; j < nvar; ++j) {
            // Only the departure from the variable's nominal value counts, so a trial with every
            // variable at nominal gives a row of zeros.
            const double dx = t.at(i, j) - v.nom[j];
            if (dx == 0.0) continue;
            for (std::size_t k = 0; k < m; ++k) tw[k] += dx * inf[k + m * j];
        }
        double* row = b.values.data() + static_cast<std::size_t>(i) * ncol;
        double s = 0.0;
        // The system value is the root of the summed squares of all scaled terms; scaled terms of
        // 3 and 4 give 5.
        for (std::size_t k = 0; k < m; ++k) s += (w.zwt[k] * tw[k]) * (w.zwt[k] * tw[k]);
        row[0] = std::sqrt(s);
        for (int j = 0; j < l; ++j) {
            const double c = tw[static_cast<std::size_t>(2 * j)], sn = tw[static_cast<std::size_t>(2 * j + 1)];
            // The amplitude of the pair does not depend on its orientation; the cosine row's
            // factor scales both parts.
            row[1 + j] = std::sqrt(c * c + sn * sn) * w.zwt[static_cast<std::size_t>(2 * j)];
        }
    }
    (void)set;
    return b;
}

void mcreportlosheader(RunContext& ctx)
{
    if (ctx.outopts.diagprt <= kDiagNone) return;
    reportlines(ctx, {"", "  " + std::string(78, '-'), "", "   Monte Carlo Results of Line-of-Sight = Los"});
}

void mcreportwfeheader(RunContext& ctx)
{
    if (ctx.outopts.diagprt <= kDiagNone) return;
    reportlines(ctx, {"", "  " + std::string(78, '-'), "", "   Monte Carlo Results of System WFE RMS: and Polynomial WFE RMS",
                      "   N,M are wave numbers,  WFE units = waves"});
    if (ctx.paramcopy.wfebias == 0) reportlines(ctx, {"   WFE due to Bias poly was ignored.To add use PARAM,WFEBIAS,YES"});
}

}  // namespace marvex
