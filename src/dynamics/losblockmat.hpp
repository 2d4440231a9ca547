// The line-of-sight block matrix of a dynamics run. A block is the parent surfaces (every
// surface with its own motion) or one segment (the segment's parent with the segment's
// relative motion, every other surface with its own). Its matrix B holds, for each of the
// eight coefficient positions c (LITX, LITY, -, LIRX, LIRY, -, LORX, LORY) and mode m,
//     B(c, m) = Σ over the block's terms (s, r) and d = 1..6 of C(s, d, c)·φ(r, m, d)
//               (+ C(s, 7, c)·ρ(r, m) with 3DROC),
// C the coefficient table, φ the motion of slot r in mode m and ρ its change of radius of
// curvature. Built once per block, it turns a step's modal coordinates into the block's
// line of sight at 8 × modes operations instead of surfaces × 7 × 8 × modes.
#pragma once

#include <array>
#include <complex>
#include <span>
#include <vector>

#include "los/loscoeftab.hpp"

namespace marvex {

// One surface of a block: the slot whose coefficients are used and the slot whose motion
// multiplies them (both 1-based).
struct LosBlockTerm {
    int coefslot = 0;
    int motionslot = 0;
};

struct LosBlockMat {
    int nmode = 0;
    std::vector<double> v;  // kLosPositions x nmode, position fastest: v[m*8 + (c-1)]

    double at(int pos, int mode) const  // pos 1..8, mode 1..nmode
    {
        return v[static_cast<std::size_t>(mode - 1) * kLosPositions + static_cast<std::size_t>(pos - 1)];
    }
};

// The terms of block b: b = 0 the parent surfaces 1..nsurf with their own motion; b = k
// (1..nseg) the same surfaces, the parent of segment k moving as the segment's slot
// nsurf + k. parentof[k-1] is the parent slot of segment k.
std::vector<LosBlockTerm> losblockterms(int nsurf, std::span<const int> parentof, int block);

// The block matrix. motion: per slot and mode the rigid-body motion Tx..Rz, index
// (slot-1)*nmode + (mode-1); rho: the change of radius of curvature, same index (read only
// with roc3d; may be empty otherwise). A slot beyond the coefficient table or the motion
// arrays contributes nothing.
LosBlockMat losblockmat(const LosCoefTab& coef, std::span<const std::array<double, 6>> motion,
                        std::span<const double> rho, int nmode, std::span<const LosBlockTerm> terms, bool roc3d);

// The block's line of sight for real modal coordinates q (one per mode): the nine
// components LI-TX, LI-TY, LI-TV, LI-RX, LI-RY, LI-RV, LO-RX, LO-RY, LO-RV, the vector
// components the lengths of their final pairs.
std::array<double, 9> losblockstep(const LosBlockMat& b, std::span<const double> q);

// The eight complex positions for complex modal factors (positions 3 and 6 are the sums of
// the coefficient table's vector places, normally 0).
std::array<std::complex<double>, kLosPositions> losblockstep(const LosBlockMat& b,
                                                             std::span<const std::complex<double>> q);

}  // namespace marvex
