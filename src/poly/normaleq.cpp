// Normal equations by blocks of points: per block the weighted basis is formed once and
// multiplied into H and F with Eigen's dense products; the blocks of a chunk are summed in
// order by one thread and the chunks in order afterwards (fitparallel.hpp), so H and F do
// not depend on the number of threads.
#include "poly/normaleq.hpp"

#include <Eigen/Dense>

#include "poly/fitparallel.hpp"

namespace marvex {

void fitcolumns(const TermTab& tab, std::vector<FitColumn>& cols, std::vector<int>& places)
{
    cols.clear();
    places.clear();
    for (int k = 0; k < tab.nzc; ++k) {
        const TermRow& row = tab.rows[static_cast<std::size_t>(k)];
        if (row.a == 1) {
            cols.push_back({k, row.n, row.m, 0});
            places.push_back(2 * k);
        }
        if (row.b == 1) {
            cols.push_back({k, row.n, row.m, 1});
            places.push_back(2 * k + 1);
        }
    }
}

void normaleqs(const FitBasis& basis, const FitPoints& pts, const FitCaseData& data,
               double slopewt, double area, std::vector<double>& H, std::vector<double>& F)
{
    using Eigen::Dynamic;
    using Mat = Eigen::MatrixXd;
    const int nc = basis.ncol;
    const int ncase = data.ncases;
    const std::int64_t n = basis.npts;
    H.assign(static_cast<std::size_t>(nc) * nc, 0.0);
    F.assign(static_cast<std::size_t>(nc) * (ncase > 0 ? ncase : 0), 0.0);
    if (n == 0 || nc == 0) return;
    const bool slope = slopewt > 0.0 && !basis.gr.empty();
    const double vfac = 1.0 - slopewt;
    const double pfac = slope ? slopewt * area / static_cast<double>(n) : 0.0;
    const bool rhs = ncase > 0 && data.data.present();

    FitChunks chunks(n);
    std::vector<Mat> hc(static_cast<std::size_t>(chunks.nchunks)), fc(hc.size());
    MARVEX_OMP_PARALLEL_FOR
    for (std::int64_t ch = 0; ch < chunks.nchunks; ++ch) {
        Mat& Hc = hc[static_cast<std::size_t>(ch)];
        Mat& Fc = fc[static_cast<std::size_t>(ch)];
        Hc.setZero(nc, nc);
        Fc.setZero(nc, rhs ? ncase : 0);
        Mat wb, d, wg, ws;
        for (std::int64_t blk = chunks.firstblock(ch); blk < chunks.firstblock(ch + 1); ++blk) {
            const std::int64_t j0 = chunks.blockbegin(blk), len = chunks.blockend(blk) - j0;
            Eigen::Map<const Mat, 0, Eigen::OuterStride<>> B(basis.b.data() + j0, len, nc, Eigen::OuterStride<>(n));
            Eigen::VectorXd w(len);
            for (std::int64_t i = 0; i < len; ++i) {
                double wj = pts.w[static_cast<std::size_t>(j0 + i)];
                w(i) = wj > 0.0 ? wj : 0.0;
            }
            // H: the lower triangle by a symmetric rank update with sqrt(w) B; F: B' (w d)
            wb.noalias() = (vfac * w).cwiseSqrt().asDiagonal() * B;
            Hc.selfadjointView<Eigen::Lower>().rankUpdate(wb.transpose());
            if (rhs) {
                d.resize(len, ncase);
                for (int c = 0; c < ncase; ++c)
                    for (std::int64_t i = 0; i < len; ++i)
                        d(i, c) = w(i) > 0.0 ? vfac * w(i) * data.data.at(pts.first + j0 + i, c) : 0.0;
                Fc.noalias() += B.transpose() * d;
            }
            if (slope) {
                Eigen::Map<const Mat, 0, Eigen::OuterStride<>> Gr(basis.gr.data() + j0, len, nc, Eigen::OuterStride<>(n));
                Eigen::Map<const Mat, 0, Eigen::OuterStride<>> Gt(basis.gt.data() + j0, len, nc, Eigen::OuterStride<>(n));
                wg.noalias() = (pfac * w).asDiagonal() * Gr;
                ws.noalias() = (pfac * w).asDiagonal() * Gt;
                Hc.noalias() += wg.transpose() * Gr;
                Hc.noalias() += ws.transpose() * Gt;
                if (rhs && data.sloper.present() && data.slopet.present()) {
                    for (int c = 0; c < ncase; ++c)
                        for (std::int64_t i = 0; i < len; ++i)
                            d(i, c) = w(i) > 0.0 ? data.sloper.at(pts.first + j0 + i, c) : 0.0;
                    Fc.noalias() += wg.transpose() * d;
                    for (int c = 0; c < ncase; ++c)
                        for (std::int64_t i = 0; i < len; ++i)
                            d(i, c) = w(i) > 0.0 ? data.slopet.at(pts.first + j0 + i, c) : 0.0;
                    Fc.noalias() += ws.transpose() * d;
                }
            }
        }
    }
    Eigen::Map<Mat> Hm(H.data(), nc, nc);
    Eigen::Map<Mat> Fm(F.data(), nc, rhs ? ncase : 0);
    for (std::size_t ch = 0; ch < hc.size(); ++ch) {
        Hm.triangularView<Eigen::Lower>() += hc[ch];
        if (rhs) Fm += fc[ch];
    }
    Hm.triangularView<Eigen::StrictlyUpper>() = Hm.transpose();
}

}  // namespace marvex
