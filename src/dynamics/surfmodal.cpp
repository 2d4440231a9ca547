// The modal surface field of a slot and the peak-over-phase values (see surfmodal.hpp).
#include "dynamics/surfmodal.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "cases/resultsarray.hpp"
#include "common/geometry.hpp"
#include "common/parallel.hpp"

namespace marvex {

// Gathers the grids of each slot, reduces the slot's modal displacements to one of two forms, and
// evaluates that form for the modal factors of a step. slotmodalfield builds the form and sets
// gram; surfpeaksquare reads that flag and either works on G or hands U and the weights to the
// node loop. Both routes give the same peak up to rounding, so the choice changes cost, not
// meaning. Slot lists are indexed by slot number, and owners outside 1..nslot are dropped.
std::vector<std::vector<std::int64_t>> slotgridindex(std::span<const std::int32_t> owner, std::int64_t ngt, int nslot)
{
    std::vector<std::vector<std::int64_t>> idx(static_cast<std::size_t>(std::max(nslot, 0)) + 1);
    const std::int64_t n = std::min<std::int64_t>(ngt, static_cast<std::int64_t>(owner.size()));
    for (std::int64_t g = 0; g < n; ++g) {
        const int s = owner[static_cast<std::size_t>(g)];
        if (s >= 1 && s <= nslot) idx[static_cast<std::size_t>(s)].push_back(g);
    }
    return idx;
}

// The array runs by case, then grid, then stride values per grid. With ngt = 100 and stride = 6,
// case 2 and grid 5 start at (2·100 + 5)·6 = 1230, and place is added to that. m and g must be in
// range.
double normaldisp(const ResultsArray& ra, std::int64_t m, std::int64_t g)
{
    const int place = ra.slot[8];
    if (place < 0) return 0.0;
    return ra.dist[static_cast<std::size_t>((m * ra.ngt + g) * ra.stride + place)];
}

SlotModalField slotmodalfield(const ResultsArray& ra, std::span<const std::int64_t> grids,
                              std::span<const double> weight, int nmode, SlotFieldForm form)
{
    SlotModalField f;
    f.nmode = nmode;
    const auto ng = static_cast<std::int64_t>(grids.size());
    const auto nm = static_cast<std::size_t>(std::max(nmode, 0));
    f.diag.assign(nm, 0.0);
    // Equal counts stay with the direct form. For 500 grids and 20 modes G takes 400 values where
    // U would take 10000.
    f.gram = form == SlotFieldForm::Gram || (form == SlotFieldForm::Auto && ng > nmode);
    if (!f.gram) {
        f.u.assign(static_cast<std::size_t>(ng) * nm, 0.0);
        f.a.assign(static_cast<std::size_t>(ng), 0.0);
        for (std::int64_t i = 0; i < ng; ++i) f.a[static_cast<std::size_t>(i)] = weight[static_cast<std::size_t>(grids[static_cast<std::size_t>(i)])];
        for (std::size_t m = 0; m < nm; ++m)
            for (std::int64_t i = 0; i < ng; ++i) {
                const double w = normaldisp(ra, static_cast<std::int64_t>(m), grids[static_cast<std::size_t>(i)]);
                f.u[m * static_cast<std::size_t>(ng) + static_cast<std::size_t>(i)] = w;
                f.diag[m] += f.a[static_cast<std::size_t>(i)] * w * w;
            }
        return f;
    }
    // G over fixed blocks of grids; the block sums are added in block order.
    const auto part = rowblockparts<Eigen::MatrixXd>(static_cast<std::size_t>(ng), [&](std::size_t b0, std::size_t b1, Eigen::MatrixXd& gb) {
        const auto rows = static_cast<Eigen::Index>(b1 - b0);
        Eigen::MatrixXd ub(rows, static_cast<Eigen::Index>(nm));
        Eigen::VectorXd ab(rows);
        for (Eigen::Index r = 0; r < rows; ++r) ab(r) = weight[static_cast<std::size_t>(grids[b0 + static_cast<std::size_t>(r)])];
        for (std::size_t m = 0; m < nm; ++m) {
            // The lookup repeats the index formula of normaldisp, so a change of the array layout
            // must reach both.
            const int place = ra.slot[8];
            for (Eigen::Index r = 0; r < rows; ++r) {
                const std::int64_t g = grids[b0 + static_cast<std::size_t>(r)];
                ub(r, static_cast<Eigen::Index>(m)) =
                    place < 0 ? 0.0 : ra.dist[static_cast<std::size_t>((static_cast<std::int64_t>(m) * ra.ngt + g) * ra.stride + place)];
            }
        }
        gb.noalias() = ub.transpose() * (ab.asDiagonal() * ub);
    });
    // Starting from a full nm x nm zero matrix gives G its size even when there are no blocks to
    // add.
    Eigen::MatrixXd g = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(nm), static_cast<Eigen::Index>(nm));
    for (const Eigen::MatrixXd& gb : part) g += gb;
    f.g.assign(g.data(), g.data() + g.size());
    for (std::size_t m = 0; m < nm; ++m) f.diag[m] = f.g[m * nm + m];
    return f;
}

// The sum at phase θ is ½(Σ a|u|² + sa·cos 2θ − sb·sin 2θ), so it peaks where 2θ is the angle of
// (sa, −sb). Without grids the result is 0.
double surfpeaksquarenodes(std::span<const double> u, std::span<const double> a, std::int64_t ngrid, int nmode,
                           std::span<const std::complex<double>> q)
{
    const auto ng = static_cast<std::size_t>(std::max<std::int64_t>(ngrid, 0));
    std::vector<std::complex<double>> un(ng);
    for (int m = 0; m < nmode; ++m) {
        const std::complex<double> qm = q[static_cast<std::size_t>(m)];
        const double* col = u.data() + static_cast<std::size_t>(m) * ng;
        for (std::size_t n = 0; n < ng; ++n) un[n] += qm * col[n];
    }
    // Node magnitudes and phases (degrees), then the phase of the largest RMS.
    std::vector<double> mag2(ng), ph(ng);
    double sa = 0.0, sb = 0.0;
    for (std::size_t n = 0; n < ng; ++n) {
        mag2[n] = std::norm(un[n]);
        ph[n] = phasedeg(un[n]);
        sa += a[n] * mag2[n] * std::cos(ph[n] * 0.03490658503988659);
        sb += a[n] * mag2[n] * std::sin(ph[n] * 0.03490658503988659);
    }
    // The factor is half of 180/π because the sums hold doubled phases. One node with a = 1, |u|²
    // = 4 and phase 45 gives sa = 0, sb = 4 and θ = -45, hence s1 = 4 and s2 = 0.
    const double theta = atan2z(-sb, sa) * 28.64788975654116;
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t n = 0; n < ng; ++n) {
        const double c1 = std::cos((theta + ph[n]) * 0.017453292519943295);
        const double c2 = std::cos((theta + 90.0 + ph[n]) * 0.017453292519943295);
        s1 += a[n] * mag2[n] * c1 * c1;
        s2 += a[n] * mag2[n] * c2 * c2;
    }
    return std::max(0.0, s2 > s1 ? s2 : s1);
}

double surfpeaksquare(const SlotModalField& f, std::span<const std::complex<double>> q)
{
    if (!f.gram) {
        const auto ng = f.nmode > 0 ? static_cast<std::int64_t>(f.u.size()) / f.nmode : 0;
        return surfpeaksquarenodes(f.u, f.a, ng, f.nmode, q);
    }
    const auto nm = static_cast<std::size_t>(f.nmode);
    double herm = 0.0;                 // qᴴGq
    std::complex<double> sym = 0.0;    // qᵀGq
    for (std::size_t k = 0; k < nm; ++k) {
        std::complex<double> gq = 0.0;
        const double* col = f.g.data() + k * nm;
        for (std::size_t m = 0; m < nm; ++m) gq += col[m] * q[m];
        // G is real and symmetric, so the imaginary parts cancel over the whole sum and the real
        // part suffices.
        herm += (std::conj(q[k]) * gq).real();
        sym += q[k] * gq;
    }
    // One mode with G = 2 and q = 1 + i gives herm = 4 and |sym| = 4, so S = 4. The floor at 0
    // keeps a rounding error from putting a negative value under the square root in surfstep.
    return std::max(0.0, 0.5 * (herm + std::abs(sym)));
}

// Works like the node loop, with x and y as two nodes of weight 1. x = 3 with y = 4 peaks at 5,
// but with y = 4i only at 4, because the two are then never large together.
double vectorpeak(std::complex<double> x, std::complex<double> y)
{
    const double mx = std::abs(x), my = std::abs(y);
    const double px = atan2z(x.imag(), x.real()), py = atan2z(y.imag(), y.real());
    const double ap = mx * mx * std::cos(2.0 * px) + my * my * std::cos(2.0 * py);
    const double bp = -(mx * mx * std::sin(2.0 * px) + my * my * std::sin(2.0 * py));
    const double t = 0.5 * atan2z(bp, ap);
    const double v1 = std::hypot(mx * std::cos(px + t), my * std::cos(py + t));
    const double t2 = t + 1.5707963267948966;
    const double v2 = std::hypot(mx * std::cos(px + t2), my * std::cos(py + t2));
    return v2 > v1 ? v2 : v1;
}

double phasedeg(std::complex<double> z)
{
    double p = atan2z(z.imag(), z.real()) * 57.29577951308232;
    if (p < 0.0) p += 360.0;
    return p;
}

}  // namespace marvex
