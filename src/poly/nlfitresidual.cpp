// Magnitudes, statistics and residuals of one case of the nonlinear-path fit. The term
// values come from the basis evaluated at the case's deformed positions (the values the
// single-term evaluator gives for the same coefficients); the slopes of the residual field
// from the single-term evaluator.
#include "poly/nlfitresidual.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "poly/fitresfield.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "fitviews/resultsview.hpp"
#include "shapes/polybasis.hpp"
#include "surface/gridarrays.hpp"
#include "common/angles.hpp"

namespace marvex {

namespace {

// Takes the stored coefficients of one case and removes the fitted terms from the data one after
// another, keeping statistics after each removal. Magnitudes come first because the largest one
// decides which terms are negligible, and the cleared coefficients are then the ones the residual
// loop uses. That loop carries a running residual per entry, so the order of the term rows decides
// what each statistic and partial residual means. Coefficients are stored divided by the scale:
// they are multiplied by it to act on the data, and the statistics are divided by it again.
double nlfit_atan2z(double y, double x) { return (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x); }

// Which partial residuals a term sets once its value has been removed.
struct Milestone {
    bool p = false, q = false;
};

// Chooses by family which terms trigger a copy of the running residual. For a Zernike family the
// terms (0,0) and (1,1) set p and (2,0) sets q; a family outside the three branches sets neither.
Milestone milestone(int t, int n, int m)
{
    Milestone ms;
    if (iszernike(t)) {
        ms.p = n <= 1 && m <= 1;
        ms.q = n == 2 && m == 0;
    } else if (isasphere(t)) {
        ms.p = n == 1;
        ms.q = n == 2;
    } else if ((t >= polytype::XY && t <= polytype::CHBY1) || isgrleg(t)) {
        ms.p = n == 0 && m == 1;
        ms.q = n == 0 && m == 2;
    }
    return ms;
}

// The term's columns: [first, last) into res.columns.
std::pair<int, int> termspan(const FitSlotResult& res, int k, int& next)
{
    // next carries over from term to term, so the calls must go through k in ascending order and
    // res.columns must be grouped by row in that order. A term without columns gets an empty span
    // and contributes 0.
    const int first = next;
    while (next < static_cast<int>(res.columns.size()) && res.columns[static_cast<std::size_t>(next)].row == k) ++next;
    return {first, next};
}

}  // namespace

void nlmagphase(int type, int m, double a, double b, double& mag, double& phase)
{
    phase = 0.0;
    // These families, and terms with m = 0, have no phase, so the magnitude is A with its sign.
    // Otherwise A = 3, B = 4, m = 2 gives magnitude 5 and phase 53.13 / 2 = 26.57 degrees.
    if (isxyfamily(type) || islegcheb(type) || isgrleg(type) || m == 0) {
        mag = a;
        return;
    }
    mag = std::sqrt(a * a + b * b);
    if (mag > 1e-20) phase = nlfit_atan2z(b, a) * kRadToDeg / m;
}

void nlresidualcase(RunContext& ctx, const NlResidualCase& in, ResultsArray& ra, FitSlotResult& res)
{
    const int t = in.fam.type;
    const int c = in.c, nz = res.nzc, nt = res.nterms;
    const double L = in.scale;
    const FitPoints& pts = *in.pts;
    const FitBasis& basis = *in.basis;
    auto mp = [&](int place) -> double& { return res.magphase[static_cast<std::size_t>(place + nz * c)]; };
    auto ts = [&](int place) -> double& { return res.termstats[static_cast<std::size_t>(place + nz * c)]; };
    auto fs = [&](int plane) -> double& { return res.fitstats[static_cast<std::size_t>(plane + 6 * c)]; };

    // 1-2: magnitude and phase, then the negligible terms.
    double mmax = 0.0;
    for (int k = 0; k < nt; ++k) {
        const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
        nlmagphase(t, row.m, res.coefat(2 * k, c), res.coefat(2 * k + 1, c), mp(2 * k), mp(2 * k + 1));
        mmax = std::max(mmax, std::abs(mp(2 * k)));
    }
    // A separate pass, since mmax is known only after all terms are done. When every magnitude is
    // 0 the strict comparison clears nothing.
    for (int k = 0; k < nt; ++k) {
        if (std::abs(mp(2 * k)) < mmax * 1e-20) {
            mp(2 * k) = mp(2 * k + 1) = 0.0;
            res.coefat(2 * k, c) = res.coefat(2 * k + 1, c) = 0.0;
        }
    }
    // The phase is in degrees. Where nlmagphase leaves it at 0, as for the families without a
    // phase, this also sets B to 0 before the residual is formed.
    for (int k = 0; k < nt; ++k) {
        if (std::abs(mp(2 * k + 1)) < 1e-6) {
            mp(2 * k + 1) = 0.0;
            res.coefat(2 * k + 1, c) = 0.0;
        }
    }

    // 3: statistics of the data over the used entries.
    const std::int64_t n = static_cast<std::int64_t>(pts.x.size());
    const int p9 = planeplace(ra, 9), p10 = planeplace(ra, 10), p11 = planeplace(ra, 11), p12 = planeplace(ra, 12);
    std::vector<double> r(static_cast<std::size_t>(n), 0.0), d(r.size(), 0.0);
    double sum = 0.0, dmin = 1e20, dmax = -1e20;
    for (std::int64_t j = 0; j < n; ++j) {
        const double w = pts.w[static_cast<std::size_t>(j)];
        if (!(w > 0.0)) continue;
        // Entries are counted from 1 in the results array and from 0 in pts, hence the + 1. Value
        // 9 is also what nlpolyfit hands to the normal equations, so the residual starts from the
        // fitted data.
        const double dj = sixvalues(ra, false, c + 1, pts.first + j + 1)[p9];
        d[static_cast<std::size_t>(j)] = r[static_cast<std::size_t>(j)] = dj;
        sum += w * dj * dj;
        dmin = std::min(dmin, dj);
        dmax = std::max(dmax, dj);
    }
    // With weights that sum to 1 this is the RMS about zero; the mean is not subtracted.
    fs(0) = std::sqrt(sum) / L;
    fs(1) = (dmax - dmin) / L;

    // Slopes of the residual field: only the family and geometry pairs that have one.
    const bool graz = isgrazing(in.surgeom);
    const FieldSlopes fieldmode = !in.field ? FieldSlopes::None : fieldslopes(in.surgeom, t);
    const bool axialargs = isflg(t) || (graz && isgrleg(t));
    const bool norm = in.dispcomp == DispComp::Norm;

    // 4: the residual, term by term.
    int next = 0;
    const bool flg = isflg(t);
    for (int k = 0; k < nt; ++k) {
        const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
        const auto [first, last] = termspan(res, k, next);
        const double ak = row.a * res.coefat(2 * k, c), bk = row.b * res.coefat(2 * k + 1, c);
        const Milestone ms = milestone(t, row.n, row.m);
        double tsum = 0.0, rmin = 1e20, rmax = -1e20;
        for (std::int64_t j = 0; j < n; ++j) {
            const auto sj = static_cast<std::size_t>(j);
            const double w = pts.w[sj];
            if (!(w > 0.0)) continue;
            const std::int64_t e = pts.first + j + 1;
            double a = 0.0;
            for (int col = first; col < last; ++col) {
                const FitColumn& fc = res.columns[static_cast<std::size_t>(col)];
                const double coef = fc.part == FitPart::Cos ? ak : bk;
                a += coef * L * basis.col(col)[j];
            }
            // Index 0 records the data before any term is removed; the records below use k + 1 for
            // the residual after term k.
            if (in.traceunit > 0 && k == 0) ctx.io.writelist(in.traceunit, {in.slot, c + 1, 0, static_cast<long long>(e), r[sj]});
            r[sj] -= a;
            tsum += w * r[sj] * r[sj];
            rmin = std::min(rmin, r[sj]);
            rmax = std::max(rmax, r[sj]);
            if (in.traceunit > 0) ctx.io.writelist(in.traceunit, {in.slot, c + 1, k + 1, static_cast<long long>(e), r[sj]});
            double* u = sixvalues(ra, false, c + 1, e);
            u[p12] = r[sj];
            if (flg) {
                // These partial residuals leave out only chosen terms, so they start from the
                // untouched data d, not from r. The term that assigns, (0,1) here and (0,0) below,
                // must come before the terms that subtract, or their part is overwritten.
                if (row.n == 0 && row.m == 1) u[p10] = d[sj] - a;
                else if (row.n == 1 && row.m == 1) u[p10] -= a;
                if (row.n == 0 && row.m == 0) u[p11] = d[sj] - a;
                else if (row.n <= 1 && row.m <= 1) u[p11] -= a;
            } else {
                // A later milestone term overwrites the earlier copy, so the residual after the
                // last matching term remains.
                if (ms.p) u[p10] = r[sj];
                if (ms.q) u[p11] = r[sj];
            }
            // Must stay below the residual updates: a term with zero coefficients still needs its
            // statistics and its milestone copies, but cannot change the field.
            if (fieldmode == FieldSlopes::None || (ak == 0.0 && bk == 0.0)) continue;
            // 5: the residual field.
            const double x = pts.x[sj], y = pts.y[sj];
            const double rr = std::sqrt(x * x + y * y);
            const double thdeg = rr > 1e-10 ? std::atan2(y, x) * kRadToDeg : 0.0;
            double X = x, Y = y, rad = 0.0, Ln = in.fam.rn;
            if (axialargs) X = pts.z[sj], Y = thdeg;
            ShapeDerivs sd;
            polybasis(t, row.n, row.m, ak * L, bk * L, X, Y, rad, Ln, in.fam.r2, in.fam.qbfs, sd);
            std::array<double, 3> dir{0.0, 0.0, 1.0};
            if (norm && in.g != nullptr) dir = in.g->gridnorm[static_cast<std::size_t>(e - 1)];
            if (fieldmode == FieldSlopes::Planar) {
                // Dividing by the z component turns a deviation along the normal into a shift
                // along z: a = 0.4 with dir[2] = 0.8 gives 0.5. Without normals dir[2] is 1 and a
                // is used as it is.
                if (std::abs(dir[2]) > 1e-20) u[2] -= a / dir[2];
                u[3] -= sd.zy;
                u[4] += sd.zx;
            } else {
                if (norm) {
                    u[0] -= dir[0] * a;
                    u[1] -= dir[1] * a;
                } else {
                    const double th = thdeg * 0.017453292519943295;
                    u[0] += a * std::cos(th);
                    u[1] += a * std::sin(th);
                }
                u[3] -= sd.zy;
                u[4] += sd.zx;
                u[5] -= sd.zt;
            }
        }
        ts(2 * k) = std::sqrt(tsum) / L;
        ts(2 * k + 1) = (rmax - rmin) / L;
        // Each low-order term overwrites the pair, so the statistics after the last of them in row
        // order are kept.
        if (row.n < 2 && row.m <= 1) {
            fs(2) = ts(2 * k);
            fs(3) = ts(2 * k + 1);
        }
    }
}

}  // namespace marvex
