// The line-of-sight block matrix (see losblockmat.hpp).
#include "dynamics/losblockmat.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace marvex {

// Pairs each surface's coefficients with a motion slot. The coefficient slot is the surface itself
// in every block; only the motion slot of the segment's parent is redirected. With nsurf = 3,
// parentof = {2} and block = 1 the terms are (1,1), (2,4) and (3,3).
std::vector<LosBlockTerm> losblockterms(int nsurf, std::span<const int> parentof, int block)
{
    std::vector<LosBlockTerm> t;
    t.reserve(static_cast<std::size_t>(nsurf > 0 ? nsurf : 0));
    // Parent 0 matches no surface, so block 0 or a block past the end of parentof leaves every
    // surface with its own motion.
    const int parent =
        block > 0 && static_cast<std::size_t>(block) <= parentof.size() ? parentof[static_cast<std::size_t>(block - 1)] : 0;
    for (int s = 1; s <= nsurf; ++s) t.push_back({s, block > 0 && s == parent ? nsurf + block : s});
    return t;
}

LosBlockMat losblockmat(const LosCoefTab& coef, std::span<const std::array<double, 6>> motion,
                        std::span<const double> rho, int nmode, std::span<const LosBlockTerm> terms, bool roc3d)
{
    LosBlockMat b;
    b.nmode = nmode > 0 ? nmode : 0;
    const auto nm = static_cast<std::size_t>(b.nmode);
    // Zeroed first because the terms add into the columns, and a skipped term must leave no trace.
    b.v.assign(nm * kLosPositions, 0.0);
    for (const LosBlockTerm& t : terms) {
        if (t.coefslot < 1 || t.coefslot > coef.nslot || t.motionslot < 1) continue;
        const std::size_t base = static_cast<std::size_t>(t.motionslot - 1) * nm;
        // The slot's whole run of modes must be present, otherwise the term is dropped. Slot 3
        // with 2 modes reads entries 4 and 5, so motion needs at least 6.
        if (motion.size() < base + nm) continue;
        const bool withrho = roc3d && rho.size() >= base + nm;
        std::array<std::array<double, kLosDofs>, kLosPositions> c{};
        // The coefficients do not depend on the mode, so they are fetched once per term, ahead of
        // the mode loop.
        for (int p = 1; p <= kLosPositions; ++p)
            for (int d = 1; d <= kLosDofs; ++d)
                c[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(d - 1)] = coef.at(t.coefslot, d, p);
        for (std::size_t m = 0; m < nm; ++m) {
            const std::array<double, 6>& phi = motion[base + m];
            const double r = withrho ? rho[base + m] : 0.0;
            double* col = &b.v[m * kLosPositions];
            for (std::size_t p = 0; p < kLosPositions; ++p) {
                double sum = 0.0;
                for (std::size_t d = 0; d < 6; ++d) sum += c[p][d] * phi[d];
                // Index 6 is the seventh degree of freedom, the change of radius of curvature.
                if (withrho) sum += c[p][6] * r;
                col[p] += sum;
            }
        }
    }
    return b;
}

std::array<double, 9> losblockstep(const LosBlockMat& b, std::span<const double> q)
{
    std::array<double, 9> out{};
    // A q shorter than the mode count drops the trailing modes instead of reading past its end.
    const std::size_t nm = std::min(static_cast<std::size_t>(b.nmode), q.size());
    for (std::size_t m = 0; m < nm; ++m) {
        const double qm = q[m];
        const double* col = &b.v[m * kLosPositions];
        for (std::size_t p = 0; p < kLosPositions; ++p) out[p] += qm * col[p];
    }
    out[8] = std::sqrt(out[6] * out[6] + out[7] * out[7]);
    // Places 2 and 5 already hold sums from the coefficient table's vector places; the lengths
    // overwrite them. Components 3 and 4 give 5.
    out[2] = std::sqrt(out[0] * out[0] + out[1] * out[1]);
    out[5] = std::sqrt(out[3] * out[3] + out[4] * out[4]);
    return out;
}

std::array<std::complex<double>, kLosPositions> losblockstep(const LosBlockMat& b,
                                                             std::span<const std::complex<double>> q)
{
    std::array<std::complex<double>, kLosPositions> out{};
    const std::size_t nm = std::min(static_cast<std::size_t>(b.nmode), q.size());
    for (std::size_t m = 0; m < nm; ++m) {
        const std::complex<double> qm = q[m];
        const double* col = &b.v[m * kLosPositions];
        for (std::size_t p = 0; p < kLosPositions; ++p) out[p] += qm * col[p];
    }
    return out;
}

}  // namespace marvex
