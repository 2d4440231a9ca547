// CODE V surface polynomial block: the guards, the capability check, the prescription
// combination, and the standard Zernike, Fringe, extended Fringe, XY and odd-asphere
// coefficient blocks with their check-file copies.
#include "optics/covsps.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "optics/covcheck.hpp"
#include "optics/covlines.hpp"
#include "optics/opticsnames.hpp"
#include "optics/surpolyconv.hpp"
#include "poly/zrnindex.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

enum class CovBlock { None, Zernike, Fringe, ExtFringe, Xy, Asphere };

CovBlock covsps_block(int fit, int shape)
{
    auto among = [shape](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), shape) != l.end(); };
    if (fit == polytype::ZFR && among({polytype::FLAT, polytype::CONIC, polytype::ZFR, polytype::ASPH, polytype::ASPHE})) return CovBlock::Fringe;
    if (fit == polytype::ZFE && among({polytype::FLAT, polytype::CONIC, polytype::ZFE, polytype::ASPH, polytype::ASPHE})) return CovBlock::ExtFringe;
    if (isdisczernike(fit)) return CovBlock::Zernike;
    if (fit == polytype::ASPH || fit == polytype::ASPHE) return CovBlock::Asphere;
    if (fit == polytype::XY) return CovBlock::Xy;
    return CovBlock::None;
}

// Pairs of fit and prescription that CODE V writes as one surface.
bool covsps_combines(int fit, int shape)
{
    if (isdisczernike(fit)) return shape == polytype::ZRN || shape == polytype::ZFR || shape == polytype::ASPH || shape == polytype::ASPHE;
    if (fit == polytype::ASPH || fit == polytype::ASPHE) return shape == polytype::ASPH || shape == polytype::ASPHE;
    return fit == polytype::XY && shape == polytype::XY;
}

// What one block writes: the coefficient lines in order and the values of its check-file copy.
struct CovSpsOut {
    RunContext& ctx;
    int unit;
    std::string ref;

    void line(std::string_view name, double v) const { ctx.io.write(unit, covcoefline(ref, name, covvalue(v))); }
    void coef(int k, double v) const { line("C" + std::to_string(k), v); }
    void heading(const char* kind) const
    {
        ctx.io.write(unit, "!");
        ctx.io.write(unit, std::string("SPS ") + kind + " " + ref);
    }
};

// The refusal of a block whose terms CODE V cannot number: the warning for case 1, the
// two comment lines for every case.
void covsps_limit(RunContext& ctx, int lc, int sid, const std::string& reason)
{
    if (lc == 1) writewarn(ctx, {" ", " **Warning: " + reason, covtextint("   NO polynomials written for SID=", sid)});
    ctx.io.write(covunit(ctx), "! " + reason);
    ctx.io.write(covunit(ctx), "! NO polynomials written for SID=" + widenint(sid, 8));
}

const std::string kCovspsTermLimit = "CodeV limit = 66 terms Exceeded";
const std::string kCovspsAsphLimit = "CodeV ASPH limit: N=30 Exceeded";

struct CovSpsJob {
    RunContext& ctx;
    const CovSpsCall& call;
    const TermTab& tab;
    const std::vector<double>& coef;  // two per term row, prescription added
    int nrows = 0;
    int fit = 0;
    double scale = 1.0;  // waves to optics length units
    double f = 1.0;      // FE to optics length units
    int sid = 0;

    std::size_t at(int slot) const { return static_cast<std::size_t>(slot); }
    double conic() const { return ctx.surftab.conic[at(call.slot)]; }
    double normradius() const { return ctx.fitopts.normrad[at(call.slot)] * f; }
    double cosine(int j) const { return coef[static_cast<std::size_t>(2 * j)]; }
    double value(int j, int part) const { return coef[static_cast<std::size_t>(2 * j + part)]; }
    int maxorder() const
    {
        int n = 0;
        // Rows that are in the table but not in the fit (the Fringe table's 12th order past
        // its order limit) do not raise it.
        for (int j = 0; j < nrows; ++j) {
            const TermRow& t = tab.rows[static_cast<std::size_t>(j)];
            if (t.a == 1 || t.b == 1) n = std::max(n, t.n);
        }
        return n;
    }
    CovSpsOut out() const { return CovSpsOut{ctx, covunit(ctx), covsurfref(ctx, call.slot, call.names)}; }
};

// Standard Zernike order: per radial order n the cosine parts for m = n, n-2, .. and then
// the sine parts for m = n mod 2 (above 0), .., n.
bool covsps_zernike(const CovSpsJob& job, std::vector<FArg>& copy)
{
    RunContext& ctx = job.ctx;
    const int nmax = job.maxorder();
    const bool rms = job.fit == polytype::ZRN1 || job.fit == polytype::ZFR1;
    const bool debug = ctx.outopts.diagprt > 3 && ctx.reportopen();
    std::vector<double> w;
    for (int n = 0; n <= nmax; ++n) {
        std::vector<std::pair<int, int>> parts;  // (m, part)
        for (int m = n; m >= n % 2; m -= 2) parts.emplace_back(m, 0);
        for (int m = n % 2; m <= n; m += 2)
            if (m > 0) parts.emplace_back(m, 1);
        for (auto [m, part] : parts) {
            double v = 0.0;
            for (int j = 0; j < job.nrows; ++j) {
                const TermRow& t = job.tab.rows[static_cast<std::size_t>(j)];
                if (t.n != n || t.m != m) continue;
                const double g = !rms ? 1.0 : m == 0 ? std::sqrt(n + 1.0) : std::sqrt(2.0 * (n + 1.0));
                v = job.value(j, part) * g;
                break;
            }
            w.push_back(v);
            if (debug) {
                ctx.io.write(ctx.units.report, listdirected({part == 1 ? " sin-----------------" : " cos-----------------"}));
                ctx.io.write(ctx.units.report, "(2X,A,3I5,1PE13.5)", {"fitted :", n, m, static_cast<int>(w.size()), v});
            }
        }
    }
    if (static_cast<int>(w.size()) > kCovZrnPositions) {
        covsps_limit(ctx, job.call.lc, job.sid, kCovspsTermLimit);
        return false;
    }
    const CovSpsOut o = job.out();
    o.heading("ZRN");
    o.coef(1, job.conic());
    for (std::size_t k = 0; k < w.size(); ++k) {
        const double v = w[k] * job.scale;
        o.coef(static_cast<int>(k) + 2, v);
        copy.emplace_back(v);
    }
    o.coef(69, job.normradius());
    return true;
}

// Fringe (37 positions) or extended Fringe (72 positions) numbering of the
// fitted parts; a part that the numbering does not hold is dropped.
std::vector<double> covsps_fringe(const CovSpsJob& job, ZrnNumbering code, int npos)
{
    std::vector<double> w(static_cast<std::size_t>(npos) + 1, 0.0);
    const int nmax = job.maxorder();
    for (int j = 0; j < job.nrows; ++j) {
        const TermRow& t = job.tab.rows[static_cast<std::size_t>(j)];
        for (int part = 0; part <= 1; ++part) {
            if ((part == 0 ? t.a : t.b) != 1) continue;
            const int k = zrnindex(job.tab, j + 1, nmax, part, code);
            if (k >= 1 && k <= npos) w[static_cast<std::size_t>(k)] = job.value(j, part) * job.scale;
        }
    }
    return w;
}

bool covsps_write(const CovSpsJob& job, CovBlock block, std::vector<FArg>& copy)
{
    const int n = job.nrows;
    switch (block) {
    case CovBlock::Zernike: return covsps_zernike(job, copy);
    case CovBlock::Fringe: {
        const std::vector<double> w = covsps_fringe(job, ZrnNumbering::Fringe, 37);
        const CovSpsOut o = job.out();
        o.heading("ZFR");
        o.coef(1, job.conic());
        o.line("C2", job.normradius());
        for (int k = 1; k <= 37; ++k) {
            o.coef(k + 3, w[static_cast<std::size_t>(k)]);
            copy.emplace_back(w[static_cast<std::size_t>(k)]);
        }
        return true;
    }
    case CovBlock::ExtFringe: {
        const std::vector<double> w = covsps_fringe(job, ZrnNumbering::ExtFringe, 72);
        const auto ss = static_cast<std::size_t>(job.call.slot);
        const CovSpsOut o = job.out();
        o.heading("ZFE");
        o.line("XOFFSET", job.ctx.surftab.offx[ss] * job.f);
        o.line("YOFFSET", job.ctx.surftab.offy[ss] * job.f);
        o.line("NRADIUS", job.normradius());
        for (int k = 1; k <= 72; ++k) {
            o.coef(k + 8, w[static_cast<std::size_t>(k)]);
            copy.emplace_back(w[static_cast<std::size_t>(k)]);
        }
        return true;
    }
    case CovBlock::Xy: {
        // Term j of the fit (1, x, y, x^2, xy, y^2, ..) is CODE V's coefficient Cj; the
        // constant goes with the rigid-body z decenter.
        if (n > kCovXyTerms) {
            covsps_limit(job.ctx, job.call.lc, job.sid, kCovspsTermLimit);
            return false;
        }
        const CovSpsOut o = job.out();
        o.heading("XYP");
        o.coef(1, job.conic());
        for (int j = 2; j <= n; ++j) {
            const double v = job.cosine(j - 1) * job.scale;
            o.coef(j, v);
            copy.emplace_back(v);
        }
        o.coef(68, job.normradius());
        return true;
    }
    case CovBlock::Asphere: {
        const bool even = job.fit == polytype::ASPHE;
        if (n > (even ? kCovAsphEvenTerms : kCovAsphTerms)) {
            covsps_limit(job.ctx, job.call.lc, job.sid, kCovspsAsphLimit);
            return false;
        }
        const CovSpsOut o = job.out();
        o.heading("ODD");
        o.coef(1, job.conic());
        for (int j = 2; j <= n; ++j) {
            const double v = job.cosine(j - 1) * job.scale;
            if (even) {
                // Even powers r^2, r^4, ..: the odd powers between them are 0.
                o.coef(2 * (j - 1), 0.0);
                o.coef(2 * (j - 1) + 1, v);
            } else {
                o.coef(j, v);
            }
            copy.emplace_back(v);
        }
        if (!even) job.ctx.io.write(o.unit, covcoefline(o.ref, "C32", fmt_i(n - 1, 3)));
        o.coef(33, job.normradius());
        return true;
    }
    case CovBlock::None: break;
    }
    return false;
}

}  // namespace

void covsps(RunContext& ctx, SurpolyCache& cache, const CovSpsCall& call)
{
    // 1-4. Guards.
    if (ctx.paramcopy.omacwrt == Omacwrt::SubOnly) return;
    if (call.slot < 1 || call.slot > static_cast<int>(kMaxSlots)) return;
    const auto ss = static_cast<std::size_t>(call.slot);
    const int fit = call.terms != nullptr ? ctx.fitopts.fittype[ss] : 0;
    if (fit == polytype::NONE || call.sagflag == 0) return;
    if (ctx.model.nodcnt.perslot[ss] < 2) return;

    const SurfTab& st = ctx.surftab;
    const int shape = st.geomtype[ss], sid = st.id[ss];
    const int radcor = ctx.runcontrol.radcor;
    const int unit = covunit(ctx);

    // 5-6. What CODE V can carry; the check-file tag.
    if (!totalposradcor(radcor)) {
        const CovCheckInput in{st.opticid[ss], fit, shape, ctx.fitopts.maxn[ss], ctx.fitopts.maxm[ss], radcor,
                               isoffaxis(st.fcidmode[ss])};
        if (covcheck(ctx, in).refused) return;
        if (covcheckfile(ctx))
            ctx.io.write(ctx.units.check, "$ COVSPS  " + widenint(call.slot, 8) + widenint(call.lc, 8));
    }
    const CovBlock block = covsps_block(fit, shape);
    if (block == CovBlock::None) return;

    const TermTab& tab = *call.terms;
    const int nrows = std::max(0, std::min({tab.nzc, static_cast<int>(tab.rows.size()), static_cast<int>(call.coef.size() / 2)}));
    std::vector<double> coef(call.coef.begin(), call.coef.begin() + 2 * nrows);

    // 7-10. The prescription added to the fit.
    if (!totalposradcor(radcor) && covsps_combines(fit, shape)) {
        // Its messages go into the file as comments: CODE V reads every other line as a command.
        SurpolyStatus status = SurpolyStatus::Converted;
        surpolyconv(ctx, cache, SurpolyCall{call.slot, call.terms, call.rmax, unit, "!"}, coef, status);
        if (status != SurpolyStatus::Converted) return;
        if (call.lc == 1) {
            writewarn(ctx, {" ", " **Warning: Fitted Poly added to Prescription",
                            covtextint("   when written to SEQ file for SID=", sid)});
            if (block == CovBlock::Xy) writewarn(ctx, {"   Exception: Odd-Asphere poly can NOT be", "   by Zernikes"});
        }
        ctx.io.write(unit, "! Prescription polynomials renormalized to Fnorm,");
        ctx.io.write(unit, "! scaled to optics units, and added to fitted");
        ctx.io.write(unit, "! disturbance polynomial coefficients the for the");
        ctx.io.write(unit, "! following data");
    }

    const double f = ctx.optunitfactor;
    const double lambda = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    const CovSpsJob job{ctx, call, tab, coef, nrows, fit, lambda * f, f, sid};
    std::vector<FArg> copy;
    if (!covsps_write(job, block, copy)) return;

    if (covcheckfile(ctx)) {
        if (copy.empty())
            ctx.io.write(ctx.units.check, "");
        else
            ctx.io.write(ctx.units.check, "(6(1PE16.8),',')", copy);
    }
}

}  // namespace marvex
