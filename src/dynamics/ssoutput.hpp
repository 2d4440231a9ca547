// The state-space model of a dynamics run: a linear time-invariant model of the structure
// in modal coordinates for the control engineer. States are the modal displacements and
// velocities of the run's N modes (unit generalised mass, each mode with its own natural
// frequency and total damping ratio), inputs the ResVec load cases of the modal-force
// matrix and the degrees of freedom of the SSXFOR nodes, outputs the responses of the
// SSRESP card (displacements, optionally velocities and accelerations). `ssoutput` reads
// the state-space scratch file of the modal set-up, builds the rows and writes
// dx/dt = A x + B u, y = C x + D u to `<job>_ss_matA.csv` .. `<job>_ss_matD.csv` with the
// meaning of every row and column in the report.
#pragma once

#include <cstdint>
#include <vector>

#include "dynamics/ssresprows.hpp"

namespace marvex {

struct RunContext;

// The model as the files are written from it: per mode its angular frequency and damping
// ratio, the response rows and the forced-DOF rows (`ssforcemat`, nforce x ndt,
// row-major), and with velocities and accelerations the feed-through D = resp * force^T
// (nresp x nforce, row-major). No 2N x 2N array is held.
struct SsModel {
    int ndt = 0, nresp = 0, nforce = 0, ncolres = 0;
    bool accel = false;  // SSRESP field 5: velocity and acceleration rows, and D
    std::vector<double> omega, omega2, zeta;
    SsRespMat resp;
    std::vector<double> force, feed;

    const double* forcerow(int f) const { return force.data() + static_cast<std::size_t>(f - 1) * static_cast<std::size_t>(ndt); }
};

// Rows and columns of matrix 'A', 'B', 'C' or 'D' of the model.
std::int64_t ssmatrows(const SsModel& m, char which);
std::int64_t ssmatcols(const SsModel& m, char which);
// Sets row r (1-based) of matrix `which` in row[0 .. ssmatcols-1], which holds zeros on entry.
void ssmatrow(const SsModel& m, char which, std::int64_t r, double* row);

// Steps 1 to 9 of the state-space output: the heading, the scratch file, the response rows,
// the ResVec columns and the forced DOF, with their report lines.
SsModel ssbuildmodel(RunContext& ctx, const SsModeData& md);

// Sizes and bytes of the files written, for the caller's report and the benchmarks.
struct SsOutputSizes {
    int nmode = 0, nresp = 0, nforce = 0, ncolres = 0;
    int crows = 0;  // rows of C (nresp, or 3 nresp with velocities and accelerations)
    std::int64_t bytes = 0;
};

// The matrix files and their report lines; returns the bytes written.
std::int64_t sswritemodel(RunContext& ctx, const SsModel& m);

// The whole state-space output: ssbuildmodel, then sswritemodel.
SsOutputSizes ssoutput(RunContext& ctx, const SsModeData& md);

}  // namespace marvex
