// What one array point writes: `pointvalues` turns the interpolated vector of a point
// (T1, T2, T3, R1, R2, R3 in the vertex frame, FE units and radians) into the values the
// array files take: the written component (sag, normal or radial), the surface sign, the
// conversion into waves, phase or optics units by format, the nominal grating phase of a
// diffractive surface; `zmxslopes` gives the slopes and twist of the Zemax grid lines.
#pragma once

#include <array>

#include "records/rec_cases.hpp"

namespace marvex {

struct RunContext;

using ArrVec = std::array<double, 6>;

// The case-independent part of a point's conversion: the unit direction of the written
// component at the point and whether the surface shape missed it (NORM only).
struct PointDirection {
    std::array<double, 3> e{0.0, 0.0, 1.0};
    int miss = 0;  // 1: the point lies outside the shape's domain (the sag direction stands)
};

// The direction of the written component at (xv, yv) of slot s for request component
// sagnorm, in the array interpolation run.
PointDirection pointdirection(const RunContext& ctx, int s, DispComp sagnorm, double xv, double yv);

// The nominal phase (waves) of the diffractive slot s at (xv, yv): the phase polynomial of a
// phase surface, or m (g . x) / D' across the lines of a linear grating; 0 for a surface
// without either.
double gratingphase(const RunContext& ctx, int s, double xv, double yv);

// vout of a point of the array interpolation run: data kind, request format, slot, the
// point's position and direction, and vraw.
ArrVec pointvalues(const RunContext& ctx, int kind, int fmt, int s, double xv, double yv, const PointDirection& dir,
                   const ArrVec& vraw);

// vout of a point of the hit-map run (data kinds 6 OPD, 7 BIRE, 8 CAO) from its vraw (the
// path value in component 3, FE length units; the angle in degrees for CAO): CAO arrays of
// the birefringence solution keep the angle; otherwise GRDINT, OASIS and CSV take values 1
// to 3 over the wavelength and ZDAT and ZGARR times 2 pi over it (value 6 divided), BIRE
// arrays of the birefringence solution then times the birefringence factor (waves to
// nm/cm). vraw itself is turned into waves (every component over the wavelength) for the
// trace and the FE outputs, except for those CAO arrays.
ArrVec hitpointvalues(const RunContext& ctx, int kind, int fmt, ArrVec& vraw);

// The factor from waves of the run's wavelength to nm/cm.
double birefactor(const RunContext& ctx);

// Zemax slope X, slope Y and twist from vout: -tan vout(5), tan vout(4), tan vout(6); all 0
// with PARAM ZEROSLP YES; each below PARAM ROTZERO in magnitude set to 0.
std::array<double, 3> zmxslopes(const RunContext& ctx, const ArrVec& vout);

// The slopes and twist of a Zemax grid line of an array turned by `rotang` degrees: the
// vertex-frame slopes of `zmxslopes` turned into derivatives along the array's own x and y,
// the axes along which the file's points run (the twist as given). ROTZERO applies after
// the turn.
std::array<double, 3> zmxarrayslopes(const RunContext& ctx, const ArrVec& vout, double rotang);

}  // namespace marvex
