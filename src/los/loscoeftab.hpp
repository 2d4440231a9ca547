// The line-of-sight coefficient tables.
//
// `loscoeftab` holds, per surface slot, rigid-body degree of freedom (1 Tx, 2 Ty, 3 Tz,
// 4 Rx, 5 Ry, 6 Rz, 7 dRoC) and position (the `loscomp` codes 1 LITX .. 8 LORY), the
// change of the line of sight per unit motion of that surface in its own vertex frame.
// The ray-trace sensitivities and the coefficient cards fill it; the per-case line of
// sight, the equations, the dynamics and the Monte Carlo analysis read it. The slot index
// varies fastest, then the degree of freedom, then the position, so a column of one
// position and dof is contiguous over the slots.
//
// `LosDofTab` is the 6 x 8 table of a whole-body or a source motion: for each unit
// motion Tx .. Rz (dof 1..6) the change of the eight positions. The rigid-body checks
// (`losrbtab`) and the source sensitivities use it.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace marvex {

inline constexpr int kLosDofs = 7;       // Tx, Ty, Tz, Rx, Ry, Rz, dRoC
inline constexpr int kLosPositions = 8;  // LITX, LITY, (LITV), LIRX, LIRY, (LIRV), LORX, LORY

struct LosCoefTab {
    int nslot = 0;
    std::vector<double> v;  // nslot x 7 x 8, slot fastest

    LosCoefTab() = default;
    explicit LosCoefTab(int slots)
        : nslot(slots), v(static_cast<std::size_t>(slots > 0 ? slots : 0) * kLosDofs * kLosPositions, 0.0)
    {
    }

    // slot 1..nslot, dof 1..7, pos 1..8
    std::size_t index(int slot, int dof, int pos) const
    {
        return static_cast<std::size_t>(slot - 1) +
               static_cast<std::size_t>(nslot) * (static_cast<std::size_t>(dof - 1) +
                                                  static_cast<std::size_t>(kLosDofs) * static_cast<std::size_t>(pos - 1));
    }
    double& at(int slot, int dof, int pos) { return v[index(slot, dof, pos)]; }
    double at(int slot, int dof, int pos) const { return v[index(slot, dof, pos)]; }
};

struct LosDofTab {
    std::array<double, 6 * kLosPositions> v{};  // dof fastest

    double& at(int dof, int pos) { return v[static_cast<std::size_t>((dof - 1) + 6 * (pos - 1))]; }
    double at(int dof, int pos) const { return v[static_cast<std::size_t>((dof - 1) + 6 * (pos - 1))]; }
};

}  // namespace marvex
