// Magnitudes, phases, statistics and residuals of a fitted slot.
#include "poly/fitresidual.hpp"
#include "fitviews/fittypes.hpp"
#include "poly/nodxtrace.hpp"
#include "common/angles.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/channels.hpp"
#include "poly/fitparallel.hpp"
#include "records/polytype.hpp"

// The residual loops are vectorised by OpenMP's simd pragmas, which the build turns on
// alone (-fopenmp-simd: no threads). The lanes of a sum are fixed when the engine is
// compiled, so every sum is the same at any thread count.
#if defined(_OPENMP) || defined(MARVEX_OPENMP_SIMD)
#define MARVEX_OMP_SIMD_STATS _Pragma("omp simd reduction(+ : sum)")
#define MARVEX_OMP_SIMD _Pragma("omp simd")
#else
#define MARVEX_OMP_SIMD_STATS
#define MARVEX_OMP_SIMD
#endif

namespace marvex {

int effectivem(int type, int m)
{
    if (isxyfamily(type) || islegcheb(type) || isgrleg(type)) return 0;
    return m;
}

namespace {

double fitresidual_atan2z(double y, double x) { return (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x); }

// The family's rule for the partial residuals after term (n, m).
enum class Partial { None, SetP, SetQ, SetBoth };

struct PartialRule {
    int type;
    bool flg() const { return isflg(type); }
    Partial after(int n, int m) const
    {
        if (iszernike(type)) {
            if (n <= 1 && m <= 1) return Partial::SetP;
            if (n == 2 && m == 0) return Partial::SetQ;
        } else if (isasphere(type)) {
            if (n == 0) return Partial::SetP;
            if (n == 2) return Partial::SetQ;
        } else if (isxyfamily(type) || islegcheb(type) || isgrleg(type)) {
            if (n == 0 && m == 1) return Partial::SetP;
            if (n == 0 && m == 2) return Partial::SetQ;
        }
        return Partial::None;
    }
};

// Columns of each term row: [first, last) into res.columns.
std::vector<std::pair<int, int>> termcolumns(const FitSlotResult& res)
{
    std::vector<std::pair<int, int>> span(static_cast<std::size_t>(res.nterms), {0, 0});
    int c = 0;
    for (int k = 0; k < res.nterms; ++k) {
        int first = c;
        while (c < static_cast<int>(res.columns.size()) && res.columns[static_cast<std::size_t>(c)].row == k) ++c;
        span[static_cast<std::size_t>(k)] = {first, c};
    }
    return span;
}

// Magnitude and phase of each term, then the negligible terms (below 1e-20 of the case's
// largest magnitude) and phases set to 0 with their coefficients.
void fitres_magphase(int type, FitSlotResult& res)
{
    const int nz = res.nzc, nt = res.nterms, ncase = res.ncases;
    for (int c = 0; c < ncase; ++c) {
        double G = 0.0;
        for (int k = 0; k < nt; ++k) {
            const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
            double A = res.coefat(2 * k, c), B = res.coefat(2 * k + 1, c);
            int m = effectivem(type, row.m);
            double mag, phase = 0.0;
            if (m >= 1) {
                mag = std::sqrt(A * A + B * B);
                if (mag > 0.0) phase = fitresidual_atan2z(B, A) * kRadToDeg / m;
            } else {
                mag = A;
            }
            res.magphase[static_cast<std::size_t>(2 * k + nz * c)] = mag;
            res.magphase[static_cast<std::size_t>(2 * k + 1 + nz * c)] = phase;
            G = std::max(G, std::abs(mag));
        }
        for (int k = 0; k < nt; ++k) {
            double& mag = res.magphase[static_cast<std::size_t>(2 * k + nz * c)];
            double& phase = res.magphase[static_cast<std::size_t>(2 * k + 1 + nz * c)];
            if (G * 1e-20 > std::abs(mag)) {
                mag = phase = 0.0;
                res.coefat(2 * k, c) = res.coefat(2 * k + 1, c) = 0.0;
            } else if (std::abs(phase) < 1e-20) {
                phase = 0.0;
                res.coefat(2 * k + 1, c) = 0.0;
            }
        }
    }
}

// What every block of the residual pass reads: the fit, its term columns and the
// coefficient of each column in data units per case.
struct FitResPass {
    const FitBasis& basis;
    const FitPoints& pts;
    const FitCaseData& data;
    const FitSlotResult& res;
    std::vector<std::pair<int, int>> spans;
    PartialRule rule;
    bool partial = false;
    std::vector<double> cdata;
    int nt = 0, ncase = 0;
    std::size_t per = 0;  // accumulators per chunk: per case, (data sum, min, max) then per term
};

// One block of points: its weights, data, term contribution and residual.
struct FitResBlock {
    Eigen::ArrayXd r, w, d, u;
    std::int64_t j0 = 0, len = 0;
    bool allpos = true;
    FitResBlock() : r(kFitBlock), w(kFitBlock), d(kFitBlock), u(kFitBlock) {}
};

// Weighted sum of squares and extremes of the block's entries with positive weight.
template <class V>
void fitres_accumulate(const FitResBlock& b, const V& v, double* t)
{
    const std::int64_t len = b.len;
    if (b.allpos) {
        auto wl = b.w.head(len);
        t[0] += (wl * v * v).sum();
        t[1] = std::min(t[1], v.minCoeff());
        t[2] = std::max(t[2], v.maxCoeff());
        return;
    }
    for (std::int64_t i = 0; i < len; ++i) {
        if (b.w(i) <= 0.0) continue;
        t[0] += b.w(i) * v(i) * v(i);
        t[1] = std::min(t[1], v(i));
        t[2] = std::max(t[2], v(i));
    }
}

// The partial residuals after term row of case c, by the family's rule.
void fitres_partials(const FitResPass& p, const FitResBlock& b, int c, const TermRow& row)
{
    const PartialRule& rule = p.rule;
    Partial what = rule.flg() ? Partial::None : rule.after(row.n, row.m);
    if (!rule.flg() && what == Partial::None) return;
    const FitCaseData& data = p.data;
    const std::int64_t first = p.pts.first + b.j0;
    for (std::int64_t i = 0; i < b.len; ++i) {
        if (b.w(i) <= 0.0) continue;
        double& P = data.partialp.at(first + i, c);
        double& Q = data.partialq.at(first + i, c);
        if (rule.flg()) {
            if (row.n == 0 && row.m == 0) Q = b.d(i) - b.u(i);
            else if (row.n == 0 && row.m == 1) P = b.d(i) - b.u(i), Q -= b.u(i);
            else if (row.n == 1 && row.m == 0) Q -= b.u(i);
            else if (row.n == 1 && row.m == 1) P -= b.u(i), Q -= b.u(i);
        } else if (what == Partial::SetP) {
            P = b.r(i);
        } else {
            Q = b.r(i);
        }
    }
}

// Term k of case c over the block in one fused pass: the term's contribution, the residual,
// and its weighted sum of squares and extremes into t.
void fitres_term(const FitResPass& p, FitResBlock& b, int c, int k, double* t)
{
    const std::int64_t j0 = b.j0, len = b.len;
    const auto [first, last] = p.spans[static_cast<std::size_t>(k)];
    const std::size_t nc = p.res.columns.size();
    const std::vector<double>& cdata = p.cdata;
    const FitBasis& basis = p.basis;
    auto rl = b.r.head(len);
    auto ul = b.u.head(len);
    const double* b1 = first < last ? basis.col(first) + j0 : nullptr;
    const double* b2 = last - first > 1 ? basis.col(first + 1) + j0 : nullptr;
    const double c1 = b1 ? cdata[static_cast<std::size_t>(first) + nc * c] : 0.0;
    const double c2 = b2 ? cdata[static_cast<std::size_t>(first + 1) + nc * c] : 0.0;
    double* rp = b.r.data();
    double* up = b.u.data();
    const double* wp = b.w.data();
    if (b1 == nullptr) {
        ul.setZero();
    } else if (b2 == nullptr) {
        MARVEX_OMP_SIMD
        for (std::int64_t i = 0; i < len; ++i) up[i] = c1 * b1[i];
    } else {
        MARVEX_OMP_SIMD
        for (std::int64_t i = 0; i < len; ++i) up[i] = c1 * b1[i] + c2 * b2[i];
    }
    for (int col = first + 2; col < last; ++col)
        ul += cdata[static_cast<std::size_t>(col) + nc * c] * Eigen::Map<const Eigen::ArrayXd>(basis.col(col) + j0, len);
    if (b.allpos) {
        double sum = 0.0;
        MARVEX_OMP_SIMD_STATS
        for (std::int64_t i = 0; i < len; ++i) {
            double ri = rp[i] - up[i];
            rp[i] = ri;
            sum += wp[i] * ri * ri;
        }
        t[0] += sum;
        t[1] = std::min(t[1], rl.minCoeff());
        t[2] = std::max(t[2], rl.maxCoeff());
    } else {
        rl -= ul;
        fitres_accumulate(b, rl, t);
    }
}

// Case c over the block: the data's statistics, then the residual after each term, the
// partial residuals and what the last term leaves.
void fitres_blockcase(const FitResPass& p, FitResBlock& b, int c, double* s)
{
    const FitCaseData& data = p.data;
    const std::int64_t first = p.pts.first + b.j0, len = b.len;
    for (std::int64_t i = 0; i < len; ++i) {
        double dj = b.w(i) > 0.0 ? data.data.at(first + i, c) : 0.0;
        b.d(i) = dj;
        if (p.partial && b.w(i) > 0.0) data.partialp.at(first + i, c) = data.partialq.at(first + i, c) = dj;
    }
    auto rl = b.r.head(len);
    rl = b.d.head(len);
    fitres_accumulate(b, rl, s);
    for (int k = 0; k < p.nt; ++k) {
        fitres_term(p, b, c, k, s + 3 * (k + 1));
        if (p.partial) fitres_partials(p, b, c, p.res.terms.rows[static_cast<std::size_t>(k)]);
    }
    if (!data.residual.present()) return;
    // what the last term leaves at each weighted entry
    for (std::int64_t i = 0; i < len; ++i)
        if (b.w(i) > 0.0) data.residual.at(first + i, c) = b.r(i);
}

// The sums of one chunk of blocks into its accumulators a.
void fitres_chunk(const FitResPass& p, const FitChunks& chunks, std::int64_t ch, double* a)
{
    for (std::size_t i = 0; i < p.per; i += 3) a[i] = 0.0, a[i + 1] = 1e20, a[i + 2] = -1e20;
    FitResBlock b;
    for (std::int64_t blk = chunks.firstblock(ch); blk < chunks.firstblock(ch + 1); ++blk) {
        b.j0 = chunks.blockbegin(blk);
        b.len = chunks.blockend(blk) - b.j0;
        b.allpos = true;
        for (std::int64_t i = 0; i < b.len; ++i) {
            b.w(i) = p.pts.w[static_cast<std::size_t>(b.j0 + i)];
            b.allpos = b.allpos && b.w(i) > 0.0;
        }
        for (int c = 0; c < p.ncase; ++c) fitres_blockcase(p, b, c, a + static_cast<std::size_t>(3) * (p.nt + 1) * c);
    }
}

// The chunk sums in chunk order.
std::vector<double> fitres_sumchunks(const std::vector<double>& acc, std::int64_t nchunks, std::size_t per)
{
    std::vector<double> tot(per);
    for (std::size_t i = 0; i < per; i += 3) tot[i] = 0.0, tot[i + 1] = 1e20, tot[i + 2] = -1e20;
    for (std::int64_t ch = 0; ch < nchunks; ++ch) {
        const double* a = acc.data() + static_cast<std::size_t>(ch) * per;
        for (std::size_t i = 0; i < per; i += 3) {
            tot[i] += a[i];
            tot[i + 1] = std::min(tot[i + 1], a[i + 1]);
            tot[i + 2] = std::max(tot[i + 2], a[i + 2]);
        }
    }
    return tot;
}

// RMS and PV of the data and after each term, per case; the corrected fit (stage 2) writes
// the data's into planes 5 and 6.
void fitres_stats(int stage, double L, const std::vector<double>& tot, FitSlotResult& res)
{
    const int nz = res.nzc, nt = res.nterms, ncase = res.ncases;
    for (int c = 0; c < ncase; ++c) {
        const double* s = tot.data() + static_cast<std::size_t>(3) * (nt + 1) * c;
        double rms = std::sqrt(s[0]) / L, pv = (s[2] - s[1]) / L;
        int plane = stage == kFitStageCorrected ? 4 : 0;
        res.fitstats[static_cast<std::size_t>(plane + 6 * c)] = rms;
        res.fitstats[static_cast<std::size_t>(plane + 1 + 6 * c)] = pv;
        for (int k = 0; k < nt; ++k) {
            const double* t = s + 3 * (k + 1);
            double trms = std::sqrt(t[0]) / L, tpv = (t[2] - t[1]) / L;
            res.termstats[static_cast<std::size_t>(2 * k + nz * c)] = trms;
            res.termstats[static_cast<std::size_t>(2 * k + 1 + nz * c)] = tpv;
            if (stage != kFitStageCorrected) {
                res.fitstats[static_cast<std::size_t>(4 + 6 * c)] = trms;
                res.fitstats[static_cast<std::size_t>(5 + 6 * c)] = tpv;
            }
        }
    }
}

}  // namespace

void fitresiduals(int type, int stage, const FitBasis& basis, const FitPoints& pts,
                  const FitCaseData& data, FitSlotResult& res)
{
    const int nz = res.nzc, nt = res.nterms, ncase = res.ncases;
    const double L = data.scale;
    res.rawcoef = res.coef;
    res.magphase.assign(static_cast<std::size_t>(nz) * ncase, 0.0);
    res.termstats.assign(static_cast<std::size_t>(nz) * ncase, 0.0);
    // The corrected fit writes planes 5 and 6 only: the statistics it was handed for the
    // others stay.
    if (stage != kFitStageCorrected || res.fitstats.size() != static_cast<std::size_t>(6) * ncase)
        res.fitstats.assign(static_cast<std::size_t>(6) * ncase, 0.0);

    fitres_magphase(type, res);

    // Statistics of the data and residuals after each term, by chunks of points.
    const std::int64_t n = basis.npts;
    FitResPass p{basis, pts, data, res, termcolumns(res), PartialRule{type}, false, {}, nt, ncase, 0};
    p.partial = data.partialp.present() && data.partialq.present();
    p.cdata.resize(static_cast<std::size_t>(res.columns.size()) * ncase);
    for (int c = 0; c < ncase; ++c)
        for (std::size_t i = 0; i < res.columns.size(); ++i)
            p.cdata[i + res.columns.size() * c] = res.coefat(res.places[i], c) * L;

    FitChunks chunks(n);
    p.per = static_cast<std::size_t>(3) * (nt + 1) * ncase;
    std::vector<double> acc(static_cast<std::size_t>(chunks.nchunks) * p.per);
    foreachblock(static_cast<std::size_t>(chunks.nchunks), [&](std::size_t ch) {
        fitres_chunk(p, chunks, static_cast<std::int64_t>(ch), acc.data() + ch * p.per);
    });
    fitres_stats(stage, L, fitres_sumchunks(acc, chunks.nchunks, p.per), res);
    res.maxterm = n > 0 && ncase > 0 ? nt : 0;
}

void writenodxtrace(ChannelTable& io, int unit, int slot, const FitBasis& basis,
                    const FitPoints& pts, const FitCaseData& data, const FitSlotResult& res)
{
    if (res.nterms < 1) return;
    const auto spans = termcolumns(res);
    const std::int64_t n = basis.npts;
    NodxBlock b;
    b.slot = slot;
    b.ncol = res.nterms + 1;
    for (std::int64_t j = 0; j < n; ++j)
        if (pts.w[static_cast<std::size_t>(j)] > 0.0) b.entry.push_back(pts.first + j + 1);
    b.npts = static_cast<int>(b.entry.size());
    const auto np = b.entry.size();
    b.value.resize(np * static_cast<std::size_t>(b.ncol));
    for (int c = 0; c < res.ncases; ++c) {
        b.lc = c + 1;
        std::size_t q = 0;
        for (std::int64_t j = 0; j < n; ++j) {
            if (pts.w[static_cast<std::size_t>(j)] <= 0.0) continue;
            double rj = data.data.at(pts.first + j, c);
            b.value[q] = rj;
            for (int k = 0; k < res.nterms; ++k) {
                for (int col = spans[static_cast<std::size_t>(k)].first; col < spans[static_cast<std::size_t>(k)].second; ++col)
                    rj -= res.coefat(res.places[static_cast<std::size_t>(col)], c) * data.scale * basis.col(col)[j];
                b.value[static_cast<std::size_t>(k + 1) * np + q] = rj;
            }
            ++q;
        }
        writenodxblock(io, unit, b);
    }
}

}  // namespace marvex

#undef MARVEX_OMP_SIMD_STATS
#undef MARVEX_OMP_SIMD
