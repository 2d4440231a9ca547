// The curvature-change results of every surface slot and disturbance case, kept for the
// subtractions and the later phases (the optics program writers read `rocres`):
//   rocres   (slot, case, 3): the on-axis change of radius and the axial shift of the
//            centre of curvature (on power-subtraction slots the power and bias
//            amplitudes), and the power estimate;
//   roc3dres (slot, case, 4): the off-axis dRoC, dCoCz, dCoCx, dCoCy;
//   powcoef  (slot, case, 2): the bias and power amplitudes of the power fit, in the
//            first two coefficient places of the slot's fit.
// All in FE length units.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace marvex {

struct CurvRes {
    int nslot = 0;
    std::int64_t ncase = 0;
    std::vector<std::array<double, 3>> roc;    // (slot-1)*ncase + (case-1)
    std::vector<std::array<double, 4>> roc3d;
    std::vector<std::array<double, 2>> powcoef;

    // Sizes the tables for slots 1..slots and cases 1..cases, all values 0.
    void create(int slots, std::int64_t cases)
    {
        nslot = slots;
        ncase = cases;
        const auto n = static_cast<std::size_t>(slots) * static_cast<std::size_t>(cases);
        roc.assign(n, {});
        roc3d.assign(n, {});
        powcoef.assign(n, {});
    }
    std::size_t index(int slot, std::int64_t lc) const { return static_cast<std::size_t>((slot - 1) * ncase + (lc - 1)); }
    std::array<double, 3>& rocres(int slot, std::int64_t lc) { return roc[index(slot, lc)]; }
    const std::array<double, 3>& rocres(int slot, std::int64_t lc) const { return roc[index(slot, lc)]; }
    std::array<double, 4>& roc3dres(int slot, std::int64_t lc) { return roc3d[index(slot, lc)]; }
    const std::array<double, 4>& roc3dres(int slot, std::int64_t lc) const { return roc3d[index(slot, lc)]; }
};

}  // namespace marvex
