// The dense numerics of one surface's actuator correction: the gather of the used
// actuators' and the disturbance cases' values along the correction direction (and their
// tilts) into dense arrays, the weighted normal equations H and F, and the correction of
// the results array by the solved actuator values. The work over node entries runs in
// fixed blocks summed in block order, so the results do not depend on the thread count.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <Eigen/Core>

namespace marvex {

struct ResultsArray;

// The node entries of one surface that enter H and F.
struct ActSlotRows {
    std::vector<std::int64_t> entries;          // 1-based node entries
    std::vector<double> weight;                 // fit weight of each entry
    std::vector<std::array<double, 3>> dir;     // unit correction direction
    // The tilt rows: for a rotation r the two tilt components are tilt[0..2]·r and
    // tilt[3..5]·r (filled only when slopes enter the fit).
    std::vector<std::array<double, 6>> tilt;
};

// Values of the used actuators (columns of ad, rx, ry) and of the disturbance cases
// (columns of z, dx, dy) at the entries (rows).
struct ActGathered {
    Eigen::MatrixXd ad, rx, ry;
    Eigen::MatrixXd z, dx, dy;
};

// used: the 1-based actuator cases that enter. slopes: gather the tilts as well.
void actgather(const ResultsArray& ra, const ActSlotRows& rows, const std::vector<int>& used, bool slopes,
               ActGathered& out);

// hu (nu × nu) = Σ w [wdisp·a aᵀ + wtilt·(ρx ρxᵀ + ρy ρyᵀ)] and fu (nu × ndt) the same with the
// disturbance's values; wtilt is used only when slopes is true.
void actassemble(const ActGathered& gth, const std::vector<double>& weight, double wdisp, double wtilt, bool slopes,
                 Eigen::MatrixXd& hu, Eigen::MatrixXd& fu);

// Adds the correction of the actuator values cu (nu × ndt, the used actuators' rows) to
// the six first-group values of every case at the entries, and writes the correction
// along dir (value 13) and the corrected displacement (value 14 = value 9 + value 13).
void actcorrect(ResultsArray& ra, const std::vector<std::int64_t>& entries, const std::vector<std::array<double, 3>>& dir,
                const std::vector<int>& used, const Eigen::MatrixXd& cu);

}  // namespace marvex
