// Normal equations by blocks of points: per block the weighted basis is formed once and
// multiplied into H and F with Eigen's dense products; the blocks of a chunk are summed in
// order by one thread and the chunks in order afterwards (fitparallel.hpp), so H and F do
// not depend on the number of threads.
#include "poly/normaleq.hpp"

#include <Eigen/Dense>

#include <cmath>

#include "poly/fitparallel.hpp"
#include "fitviews/normframe.hpp"

namespace marvex {

void fitcolumns(const TermTab& tab, std::vector<FitColumn>& cols, std::vector<int>& places)
{
    cols.clear();
    places.clear();
    for (int k = 0; k < tab.nzc; ++k) {
        const TermRow& row = tab.rows[static_cast<std::size_t>(k)];
        if (row.a == 1) {
            cols.push_back({k, row.n, row.m, FitPart::Cos});
            places.push_back(2 * k);
        }
        if (row.b == 1) {
            cols.push_back({k, row.n, row.m, FitPart::Sin});
            places.push_back(2 * k + 1);
        }
    }
}

namespace {

// The radial and tangential slope targets of entry j in case c: given directly, or the
// tilts of the node's rotation about the two tangent directions of its normal frame
// (normal along z, so the tangents are the radial and circumferential directions).
void slopetargets(const FitCaseData& data, const FitPoints& pts, std::int64_t j, int c, double& sr, double& st)
{
    if (data.sloper.present() && data.slopet.present()) {
        sr = data.sloper.at(pts.first + j, c);
        st = data.slopet.at(pts.first + j, c);
        return;
    }
    const double* rot = &data.rotation.at(pts.first + j, c);
    const std::array<double, 3> om = normframe({0.0, 0.0, 1.0}, pts.theta[static_cast<std::size_t>(j)], {rot[0], rot[1], rot[2]});
    sr = -std::tan(om[1]);
    st = std::tan(om[0]);
}

}  // namespace

void normaleqs(const FitBasis& basis, const FitPoints& pts, const FitCaseData& data,
               double slopewt, double area, std::vector<double>& H, std::vector<double>& F, double rn)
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
    // The basis slopes are per unit of the normalised coordinate; divided by rn they are
    // per unit length like the slope data, so values and slopes describe one surface.
    const double lscale = rn > 0.0 ? rn : 1.0;
    const double gscale = 1.0 / lscale;
    const double pfac = slope ? slopewt * area / static_cast<double>(n) * gscale * gscale : 0.0;
    const bool rhs = ncase > 0 && data.data.present();
    const bool slopedata = (data.sloper.present() && data.slopet.present()) ||
                           (data.rotation.present() && pts.theta.size() == pts.w.size());

    FitChunks chunks(n);
    std::vector<Mat> hc(static_cast<std::size_t>(chunks.nchunks)), fc(hc.size());
    foreachblock(static_cast<std::size_t>(chunks.nchunks), [&](std::size_t uch) {
        const auto ch = static_cast<std::int64_t>(uch);
        Mat& Hc = hc[static_cast<std::size_t>(ch)];
        Mat& Fc = fc[static_cast<std::size_t>(ch)];
        Hc.setZero(nc, nc);
        Fc.setZero(nc, rhs ? ncase : 0);
        Mat wb, d, dt, wg, ws;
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
                if (rhs && slopedata) {
                    dt.resize(len, ncase);
                    for (int c = 0; c < ncase; ++c)
                        for (std::int64_t i = 0; i < len; ++i) {
                            double sr = 0.0, st = 0.0;
                            if (w(i) > 0.0) slopetargets(data, pts, j0 + i, c, sr, st);
                            d(i, c) = sr * lscale;
                            dt(i, c) = st * lscale;
                        }
                    Fc.noalias() += wg.transpose() * d;
                    Fc.noalias() += ws.transpose() * dt;
                }
            }
        }
    });
    Eigen::Map<Mat> Hm(H.data(), nc, nc);
    Eigen::Map<Mat> Fm(F.data(), nc, rhs ? ncase : 0);
    for (std::size_t ch = 0; ch < hc.size(); ++ch) {
        Hm.triangularView<Eigen::Lower>() += hc[ch];
        if (rhs) Fm += fc[ch];
    }
    Hm.triangularView<Eigen::StrictlyUpper>() = Hm.transpose();
}

}  // namespace marvex
