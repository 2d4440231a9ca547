// The intermediate layers of a lens: `conicfit` fits the vertex curvature and conic
// constant of a layer between the entrance and the exit profile so that it passes through
// an edge point and a half-radius point interpolated between the two, and `asphint`
// intersects the chord of a path, in the meridional (r, z) half-plane, with a layer conic
// z = Zoff + c r^2 / (1 + sqrt(1 - (1 + k) c^2 r^2)).
#pragma once

#include <string>
#include <vector>

namespace marvex {

struct RunContext;

struct ConicFitResult {
    double c = 0.0;     // vertex curvature
    double k = 0.0;     // conic constant
    double redg = 0.0;  // edge radius of the layer
    double zedg = 0.0;  // edge sag relative to the layer vertex
    int status = 0;     // 0 fitted; 1 no convergence in 1000 iterations, or no usable step
};

// re, ze: entrance edge radius and sag; rx, zx: exit edge radius and sag relative to the
// exit vertex; he, hx: the sags at half the edge radii; f the layer's fraction of the
// thickness; c0 the starting curvature.
ConicFitResult conicfit(double re, double ze, double rx, double zx, double he, double hx, double f, double c0);

struct AsphIntResult {
    double r = 0.0;  // radius of the crossing (the starting radius when not found)
    double z = 0.0;  // height of the crossing
    int status = 0;  // 0 found; 1 negative root argument or no convergence; 2 tangent chord or radius 0
    // The error lines of a negative root argument, for the report and for the screen.
    std::vector<std::string> reportlines, screenlines;
};

// The crossing without writing: the error lines stay in the result, for a caller that
// writes its lines in an order of its own.
AsphIntResult asphintlines(double r1, double z1, double r2, double z2, double zoff, double c, double k, double rstart);

// Crossing of the chord (r1, z1)-(r2, z2) with the layer (Zoff, c, k), Newton's method on
// the radius from rstart. A negative root argument writes the error lines to the report
// (when open) and the screen. z is set only when status is 0.
AsphIntResult asphint(RunContext& ctx, double r1, double z1, double r2, double z2, double zoff, double c, double k,
                      double rstart);

}  // namespace marvex
