// Jones calculus of the stress-optic integrator: the step matrix of a thin linear retarder
// whose axes are the principal directions of a step's impermeability change, its product
// along a path segment, the reduction of the product to retardance, axis orientation and
// ellipticity through its polar decomposition, and the Jones matrix file <job>_jones.csv.
#pragma once

#include <array>
#include <complex>
#include <span>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;

// J(1,1), J(1,2), J(2,1), J(2,2).
using JonesMat = std::array<std::complex<double>, 4>;

inline constexpr JonesMat kJonesIdentity{std::complex<double>(1.0, 0.0), {}, {}, std::complex<double>(1.0, 0.0)};
inline constexpr int kJonesFileCases = 20;  // cases written per line of the Jones file

// Multiplies the step of a retarder onto j from the left: theta (radians) is the angle from
// x_r to the axis of dn1, dn2 the index change across it, over the length ds; the phase of
// an axis is 2 pi dn ds / lambda. phi1 and phi2 receive the two phases (for the trace).
void jonesstep(double theta, double dn1, double dn2, double ds, double lambda, JonesMat& j, double& phi1,
               double& phi2);

struct JonesAnalysis {
    double delta = 0.0;  // retardance, degrees, 0 .. 180
    double cao = 0.0;    // azimuth of the axis of larger phase from +y_r, degrees, -90.001 .. 89.999
    double elp = 0.0;    // ellipticity of the eigenpolarisation, -1 .. 1
};

// Reduces j to the retarder of its unitary polar factor.
JonesAnalysis jonesanalysis(const JonesMat& j);

// The trace lines of one step (print level above 3).
void jonestrace(int gid, double theta, double phi1, double phi2, const JonesMat& j, std::vector<std::string>& out);

// Opens <job>_jones.csv on its channel and writes the comment lines and the column header
// for min(ncases, 20) cases.
void jonesopen(RunContext& ctx, long ncases);

// One line of the Jones file: the lens id, the entrance grid, the segment's start and the
// path's exit point in the entrance VCID, and the matrices of the first 20 cases.
std::string jonesline(int lensid, int gid, const std::array<double, 3>& start, const std::array<double, 3>& exit,
                      std::span<const JonesMat> cases);

}  // namespace marvex
