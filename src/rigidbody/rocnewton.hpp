// The best-sphere Newton fit shared by the three-dimensional curvature change and the
// off-axis fit of the radius-and-power calculation: per slot and case it finds the
// curvature c of the changed conic, the axial bias T and the lateral shift (a, b) of its
// vertex that best explain the axial node displacements, by Newton's method on the
// weighted sum of squares (second-derivative terms included). The symmetry of the model
// decides which of the four unknowns move.
#pragma once

#include <array>
#include <vector>

#include "records/symmetry.hpp"

namespace marvex {

struct RunContext;

// One node of the fit: its point in the vertex frame, its axial displacement and its
// weight (above 0).
struct RocPoint {
    double x = 0.0, y = 0.0, u = 0.0, w = 0.0;
};

enum class RocStatus { Converged, NotConverged, Singular };

struct RocFit {
    double c = 0.0, t = 0.0, a = 0.0, b = 0.0;  // curvature, bias, lateral shift
    double rho = 0.0;                           // weighted RMS residual of the last pass
    int passes = 0;                             // 11 when the fit did not converge
    RocStatus status = RocStatus::Converged;
};

// Switches of c, T, a, b (1 solved, 0 held) under the model symmetry: the bias and the
// curvature move with the axial translation of the rigid-body rule table, the shifts with
// the lateral translations. withaxi = false drops the axisymmetric row.
std::array<int, 4> rocflags(int nseg, SymmType symmtype, int axisym, bool withaxi);

// Fits the conic of constant k against base radius r0 (0: flat), starting from the radius
// rstart (curvature 1/rstart, or 0 when rstart is 0). Passes 1 and 2 always solve; from
// pass 3 the fit converges when the RMS changes by less than 1e-12 or by a relative 1e-6;
// pass 11 ends it unconverged. At print level above 3 the passes are traced in the report.
RocFit rocfit3d(RunContext& ctx, const std::vector<RocPoint>& pts, double r0, double k, double rstart,
                const std::array<int, 4>& flags);

}  // namespace marvex
