// Fitted polynomials on array points (see polyarray.hpp).
#include "arrays/polyarray.hpp"

#include <Eigen/Dense>
#include <cmath>

#include "poly/fitparallel.hpp"
#include "shapes/polybasis.hpp"

namespace marvex {

// Splits the polynomial evaluation into a part that depends on the points and one that depends on
// the case. The first routine fills matrices with a row for each point and a column for each
// nonzero cosine or sine part; the second multiplies them by the case's scaled coefficients. The
// place list ties the two together, so the 2i and 2i+1 numbering must match the order of the
// coefficients passed in.
PolyArrayBasis polyarraybasis(const PolyFitAt& fit, std::span<const double> x, std::span<const double> y,
                              bool slopes)
{
    PolyArrayBasis b;
    b.npts = static_cast<std::int64_t>(std::min(x.size(), y.size()));
    b.slopes = slopes;
    int nt = fit.nt;
    if (static_cast<std::size_t>(std::max(nt, 0)) > fit.terms.size()) nt = static_cast<int>(fit.terms.size());
    struct Column {
        int term;
        bool sine;
    };
    std::vector<Column> cols;
    for (int i = 0; i < nt; ++i) {
        const TermRow& t = fit.terms[static_cast<std::size_t>(i)];
        // Columns and places are numbered apart: if term 0 has only b and term 1 has both, the
        // three columns get places 1, 2 and 3.
        if (t.a != 0) cols.push_back({i, false}), b.place.push_back(2 * i);
        if (t.b != 0) cols.push_back({i, true}), b.place.push_back(2 * i + 1);
    }
    b.ncol = static_cast<int>(cols.size());
    const auto n = static_cast<std::size_t>(b.npts) * cols.size();
    b.z.assign(n, 0.0);
    if (slopes) b.zx.assign(n, 0.0), b.zy.assign(n, 0.0), b.zxy.assign(n, 0.0);
    FitChunks chunks(b.npts);
    foreachblock(static_cast<std::size_t>(chunks.nblocks), [&](std::size_t ublk) {
        const auto blk = static_cast<std::int64_t>(ublk);
        for (std::int64_t j = chunks.blockbegin(blk); j < chunks.blockend(blk); ++j) {
            for (std::size_t c = 0; c < cols.size(); ++c) {
                const TermRow& t = fit.terms[static_cast<std::size_t>(cols[c].term)];
                double r = 0.0, l1 = fit.l1;
                ShapeDerivs d;
                // One factor is passed as 0 so that each column holds the cosine or the sine part
                // alone.
                polybasis(fit.ptype, t.n, t.m, cols[c].sine ? 0.0 : t.a, cols[c].sine ? t.b : 0.0,
                          x[static_cast<std::size_t>(j)], y[static_cast<std::size_t>(j)], r, l1, fit.l2, 1.0, d);
                // The index depends on the point j, so blocks with different points write
                // different elements.
                const std::size_t at = static_cast<std::size_t>(j) + c * static_cast<std::size_t>(b.npts);
                b.z[at] = d.z;
                if (slopes) b.zx[at] = d.zx, b.zy[at] = d.zy, b.zxy[at] = d.zxy;
            }
        }
    });
    return b;
}

void polyarrayeval(const PolyArrayBasis& b, std::span<const double> coef, double lambda, std::vector<ArrVec>& out)
{
    out.assign(static_cast<std::size_t>(b.npts), ArrVec{});
    if (b.npts == 0) return;
    Eigen::VectorXd c = Eigen::VectorXd::Zero(b.ncol);
    for (int k = 0; k < b.ncol; ++k) {
        const auto p = static_cast<std::size_t>(b.place[static_cast<std::size_t>(k)]);
        // A place beyond the end of coef counts as a zero coefficient.
        c[k] = p < coef.size() ? coef[p] * lambda : 0.0;
    }
    using Map = Eigen::Map<const Eigen::MatrixXd>;
    auto column = [&](const std::vector<double>& m) -> Eigen::VectorXd {
        // Without columns the matrices are empty, so the result is zeros, one for each point.
        if (b.ncol == 0) return Eigen::VectorXd::Zero(b.npts);
        return Map(m.data(), b.npts, b.ncol) * c;
    };
    const Eigen::VectorXd w = column(b.z);
    for (std::int64_t j = 0; j < b.npts; ++j) out[static_cast<std::size_t>(j)][2] = w[j];
    // Elements 3 to 5 keep the zeros from the assign above.
    if (!b.slopes) return;
    const Eigen::VectorXd wx = column(b.zx), wy = column(b.zy), wxy = column(b.zxy);
    for (std::int64_t j = 0; j < b.npts; ++j) {
        ArrVec& v = out[static_cast<std::size_t>(j)];
        v[3] = std::atan(wy[j]);
        v[4] = -std::atan(wx[j]);
        v[5] = std::atan(wxy[j]);
    }
}

}  // namespace marvex
