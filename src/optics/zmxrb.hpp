// Zemax rigid-body commands (`zmxrb`): one optic's rigid-body motion for one case as the
// "before" coordinate-break decentres and tilts of its surface, the axial motion as a
// transfer of thickness from the preceding surface, and the change of radius of
// curvature as a curvature command, appended to the macro open on the macro channel.
#pragma once

#include <array>
#include <span>

#include "optics/opticsnames.hpp"
#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;

// How a rigid-body call is written (`ZmxRbCall.mode`): with the surface's polynomial, which
// hands its constant term to the axial motion, or alone (before a grid of modified data).
enum class ZmxRbMode : int { WithPolynomial = 0, Alone = 1 };
constexpr int codeof(ZmxRbMode m) { return static_cast<int>(m); }

struct ZmxRbCall {
    OptFileKind kind = OptFileKind::Surface;  // file kind of the macro: the surface files may address through surf_pntr
    int lc = 1;       // case (or Monte Carlo trial); warnings go to the warnings file for 1
    int slot = 1;
    ZmxRbMode mode = ZmxRbMode::WithPolynomial;
    std::array<double, 6> motion{};  // T1, T2, T3 (FE length), R1, R2, R3 (radians) in VCID
    double droc = 0.0;               // change of radius of curvature (FE length)
    std::span<const double> coef;    // the slot's fitted coefficients, two per term row, waves
    const TermTab* terms = nullptr;  // the slot's fitted term rows (nullptr: not fitted)
    int marker = 0;   // combination by optic: 0 alone, +s carries the optic, -m written with m
};

void zmxrb(RunContext& ctx, const ZmxRbCall& call);

}  // namespace marvex
