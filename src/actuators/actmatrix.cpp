// Gather, normal equations and correction of one surface (see actmatrix.hpp).
#include "actuators/actmatrix.hpp"

#include <algorithm>
#include <cstddef>

#include "cases/resultsarray.hpp"
#include "common/parallel.hpp"
#include "fitviews/resultsview.hpp"

namespace marvex {

namespace {

constexpr std::size_t kActCorrectRows = 256;  // entries per dense product of the correction
// Columns of H per block of the assembly (the last block takes the remainder as well). A
// column of the product comes out the same to the bit whichever block of columns it is
// computed in: the library's product sums each entry over the depth in blocks set by the
// depth alone, and treats columns in groups of four from the first column of the product,
// which every block keeps by starting at a multiple of four.
constexpr Eigen::Index kActAssembleColumns = 64;

}  // namespace

void actgather(const ResultsArray& ra, const ActSlotRows& rows, const std::vector<int>& used, bool slopes,
               ActGathered& out)
{
    const auto ng = static_cast<Eigen::Index>(rows.entries.size());
    const auto nu = static_cast<Eigen::Index>(used.size());
    const auto nd = static_cast<Eigen::Index>(ra.ndt);
    out.ad.resize(ng, nu);
    out.z.resize(ng, nd);
    if (slopes) {
        out.rx.resize(ng, nu);
        out.ry.resize(ng, nu);
        out.dx.resize(ng, nd);
        out.dy.resize(ng, nd);
    } else {
        out.rx.resize(0, 0);
        out.ry.resize(0, 0);
        out.dx.resize(0, 0);
        out.dy.resize(0, 0);
    }
    // Blocks of kRowBlock entries, each cut into pieces of kActAssembleColumns actuators
    // and one piece of the disturbance cases: every piece fills its own stretch of rows
    // of its own columns.
    const int p9 = planeplace(ra, 9);
    const std::size_t nrows = rowblocks(static_cast<std::size_t>(ng));
    const Eigen::Index ncol = (nu + kActAssembleColumns - 1) / kActAssembleColumns;
    const auto pieces = static_cast<std::size_t>(ncol) + 1;
    foreachblock(nrows * pieces, [&](std::size_t t) {
        const std::size_t b = (t / pieces) * kRowBlock, e = std::min(static_cast<std::size_t>(ng), b + kRowBlock);
        const auto q = static_cast<Eigen::Index>(t % pieces);
        if (q < ncol) {
            for (Eigen::Index c = q * kActAssembleColumns; c < std::min(nu, (q + 1) * kActAssembleColumns); ++c) {
                const int j = used[static_cast<std::size_t>(c)];
                double* ac = out.ad.col(c).data();
                for (std::size_t i = b; i < e; ++i) {
                    const double* u = sixvalues(ra, true, j, rows.entries[i]);
                    const std::array<double, 3>& n = rows.dir[i];
                    ac[i] = u[0] * n[0] + u[1] * n[1] + u[2] * n[2];
                }
                if (!slopes) continue;
                double* xc = out.rx.col(c).data();
                double* yc = out.ry.col(c).data();
                for (std::size_t i = b; i < e; ++i) {
                    const double* u = sixvalues(ra, true, j, rows.entries[i]);
                    const std::array<double, 6>& tl = rows.tilt[i];
                    xc[i] = tl[0] * u[3] + tl[1] * u[4] + tl[2] * u[5];
                    yc[i] = tl[3] * u[3] + tl[4] * u[4] + tl[5] * u[5];
                }
            }
            return;
        }
        for (Eigen::Index d = 0; d < nd; ++d) {
            double* zc = out.z.col(d).data();
            for (std::size_t i = b; i < e; ++i) {
                const double* r = sixvalues(ra, false, d + 1, rows.entries[i]);
                zc[i] = p9 >= 0 ? r[p9] : 0.0;
            }
            if (!slopes) continue;
            double* xc = out.dx.col(d).data();
            double* yc = out.dy.col(d).data();
            for (std::size_t i = b; i < e; ++i) {
                const double* r = sixvalues(ra, false, d + 1, rows.entries[i]);
                const std::array<double, 6>& tl = rows.tilt[i];
                xc[i] = tl[0] * r[3] + tl[1] * r[4] + tl[2] * r[5];
                yc[i] = tl[3] * r[3] + tl[4] * r[4] + tl[5] * r[5];
            }
        }
    });
}

void actassemble(const ActGathered& gth, const std::vector<double>& weight, double wdisp, double wtilt, bool slopes,
                 Eigen::MatrixXd& hu, Eigen::MatrixXd& fu)
{
    const Eigen::Index ng = gth.ad.rows(), nu = gth.ad.cols(), nd = gth.z.cols();
    const bool tilts = slopes && wtilt != 0.0;
    // Each block of kRowBlock entries adds its own part of H and F, joined in block order;
    // the columns of a part's H are computed in blocks of their own (see kActAssembleColumns)
    // and its F in one more, all of them on the cores.
    const std::size_t nparts = rowblocks(static_cast<std::size_t>(ng));
    const Eigen::Index ncol = std::max<Eigen::Index>(1, nu / kActAssembleColumns);
    const auto pieces = static_cast<std::size_t>(ncol) + 1;
    struct Part {
        Eigen::MatrixXd h, f;
    };
    std::vector<Part> parts(nparts);
    for (Part& part : parts) part.h.resize(nu, nu);
    foreachblock(nparts * pieces, [&](std::size_t t) {
        const std::size_t p = t / pieces;
        const auto q = static_cast<Eigen::Index>(t % pieces);
        const std::size_t b = p * kRowBlock, e = std::min(static_cast<std::size_t>(ng), b + kRowBlock);
        const auto b0 = static_cast<Eigen::Index>(b), nb = static_cast<Eigen::Index>(e - b);
        const Eigen::Map<const Eigen::VectorXd> w(weight.data() + b, nb);
        Part& part = parts[p];
        if (q == ncol) {
            const Eigen::VectorXd wd = w * wdisp;
            const Eigen::MatrixXd wa = wd.asDiagonal() * gth.ad.middleRows(b0, nb);
            part.f.noalias() = wa.transpose() * gth.z.middleRows(b0, nb);
            if (tilts) {
                const Eigen::VectorXd wt = w * wtilt;
                const Eigen::MatrixXd wx = wt.asDiagonal() * gth.rx.middleRows(b0, nb);
                const Eigen::MatrixXd wy = wt.asDiagonal() * gth.ry.middleRows(b0, nb);
                part.f.noalias() += wx.transpose() * gth.dx.middleRows(b0, nb);
                part.f.noalias() += wy.transpose() * gth.dy.middleRows(b0, nb);
            }
            return;
        }
        const Eigen::Index c0 = q * kActAssembleColumns, nc = q + 1 == ncol ? nu - c0 : kActAssembleColumns;
        auto hq = part.h.middleCols(c0, nc);
        const Eigen::VectorXd wd = w * wdisp;
        const Eigen::MatrixXd wa = wd.asDiagonal() * gth.ad.block(b0, c0, nb, nc);
        hq.noalias() = gth.ad.middleRows(b0, nb).transpose() * wa;
        if (tilts) {
            const Eigen::VectorXd wt = w * wtilt;
            const Eigen::MatrixXd wx = wt.asDiagonal() * gth.rx.block(b0, c0, nb, nc);
            const Eigen::MatrixXd wy = wt.asDiagonal() * gth.ry.block(b0, c0, nb, nc);
            hq.noalias() += gth.rx.middleRows(b0, nb).transpose() * wx;
            hq.noalias() += gth.ry.middleRows(b0, nb).transpose() * wy;
        }
    });
    hu = Eigen::MatrixXd::Zero(nu, nu);
    fu = Eigen::MatrixXd::Zero(nu, nd);
    for (const Part& part : parts) {
        hu += part.h;
        fu += part.f;
    }
}

void actcorrect(ResultsArray& ra, const std::vector<std::int64_t>& entries, const std::vector<std::array<double, 3>>& dir,
                const std::vector<int>& used, const Eigen::MatrixXd& cu)
{
    const auto nu = static_cast<Eigen::Index>(used.size());
    const auto nd = static_cast<Eigen::Index>(ra.ndt);
    if (entries.empty() || nd == 0) return;
    const int p9 = planeplace(ra, 9), p13 = planeplace(ra, 13), p14 = planeplace(ra, 14);
    forrowblocks(entries.size(), [&](std::size_t b, std::size_t e) {
        Eigen::MatrixXd u, corr;
        for (std::size_t s0 = b; s0 < e; s0 += kActCorrectRows) {
            const std::size_t s1 = std::min(e, s0 + kActCorrectRows);
            const auto nb = static_cast<Eigen::Index>(s1 - s0);
            u.resize(6 * nb, nu);
            for (Eigen::Index c = 0; c < nu; ++c) {
                double* uc = u.col(c).data();
                const int j = used[static_cast<std::size_t>(c)];
                for (Eigen::Index i = 0; i < nb; ++i) {
                    const double* v = sixvalues(ra, true, j, entries[s0 + static_cast<std::size_t>(i)]);
                    for (int k = 0; k < 6; ++k) uc[6 * i + k] = v[k];
                }
            }
            if (nu > 0) corr.noalias() = u * cu;
            else corr = Eigen::MatrixXd::Zero(6 * nb, nd);
            for (Eigen::Index d = 0; d < nd; ++d) {
                const double* cc = corr.col(d).data();
                for (Eigen::Index i = 0; i < nb; ++i) {
                    const std::size_t ie = s0 + static_cast<std::size_t>(i);
                    double* r = sixvalues(ra, false, d + 1, entries[ie]);
                    const double* dc = cc + 6 * i;
                    for (int k = 0; k < 6; ++k) r[k] += dc[k];
                    const std::array<double, 3>& n = dir[ie];
                    const double along = dc[0] * n[0] + dc[1] * n[1] + dc[2] * n[2];
                    if (p13 >= 0) r[p13] = along;
                    if (p14 >= 0) r[p14] = (p9 >= 0 ? r[p9] : 0.0) + along;
                }
            }
        }
    });
}

}  // namespace marvex
