// Line of sight per load case: `losreport`.
//
// Applies the coefficient table to the rigid-body motion of every surface in every case
// of the call and reports the image-space and object-space line of sight of the
// instrument with its maxima, the racking of each segment against its parent, the share
// of each surface (`<job>_loss_surf.csv`), the check lines and the `EQNEXT` design
// response. The case count is the rigid-body table's: nothing past it is read.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "los/loscoeftab.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;

// The case set a call reports; NoReport (the line-of-sight step of equation generation)
// makes the coefficients only.
enum class LosMode : int {
    NoReport = -1,
    Static = 0,    // static load cases
    Adaptive = 1,  // adaptively corrected static load cases
    Modes = 2,     // mode shape vectors
};

constexpr int codeof(LosMode m) { return static_cast<int>(m); }

struct LosReportIn {
    LosMode mode = LosMode::Static;
    const LosCoefTab* coef = nullptr;
    const RbSet* rb = nullptr;            // slot x case motions; its case count is the call's
    const CurvRes* curv = nullptr;        // dRoC per slot and case (rocres column 1), 3DROC only
    std::span<const int> modeno;          // per case (index case-1): mode number of Modes
    std::string date, time;               // the report's date (11) and time (8) stamps
};

// What a call hands back: the extremes and the design response.
struct LosReportOut {
    std::array<double, 9> maxabs{};       // positions 1..9 (index pos-1), -1e20 without cases
    // Totals T(case, pos) of the call: (case-1)*9 + pos-1.
    std::vector<double> totals;
};

// dr3id and dresp are the design-response identifier (read; replaced under DR3TEST by the
// first EQNEXT entry's) and value (left as passed when no entry matches).
LosReportOut losreport(RunContext& ctx, const LosReportIn& in, int& dr3id, double& dresp);

}  // namespace marvex
