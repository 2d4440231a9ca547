// Optical systems of the line-of-sight tests: a thick singlet focused at its paraxial back
// focus, a flat mirror before an image plane, and a folded system (a 45-degree fold
// mirror before a tilted, decentred singlet and a tilted, decentred image plane).
#pragma once

#include <algorithm>
#include <cmath>

#include "los/loscoef.hpp"
#include "lostest.hpp"

namespace marvex::lostest {

// The singlet: R1 = 100, R2 = -100, thickness 10, index 1.5 (material 1).
inline constexpr double kSingletFocal = 6000.0 / 59.0;      // lensmaker's focal length, 101.695
inline constexpr double kSingletBackFocus = 5800.0 / 59.0;  // paraxial back focus, 98.305

// Adds the singlet along the z axis of a frame with axes `axes` whose origin (the front
// vertex) is `origin`, with vertex frames first, first + 1 and first + 2. Returns the slot
// of its first surface.
inline int addsinglet(LosRun& run, int first, const Mat3& axes, const Vec3& origin)
{
    const Vec3 z = {axes[6], axes[7], axes[8]};
    auto along = [&](double d) { return Vec3{origin[0] + d * z[0], origin[1] + d * z[1], origin[2] + d * z[2]}; };
    run.addcs(first, axes, origin);
    run.addcs(first + 1, axes, along(10.0));
    run.addcs(first + 2, axes, along(10.0 + kSingletBackFocus));
    const int s = run.addsurf(101, first, polytype::CONIC, 100.0, 0.0, 1, 1.5);
    run.addsurf(102, first + 1, polytype::CONIC, -100.0, 0.0, 0, 1.0);
    run.addsurf(103, first + 2, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    return s;
}

// The folded system. The physical chief ray starts at (0, 0, -5) along +z in basic; the
// fold sends it along +y.
inline void addfolded(LosRun& run)
{
    run.addcs(1, turnedaxes(M_PI / 4, 0.0, 0.0), {0.0, 0.0, 0.0});
    run.addsurf(100, 1, polytype::FLAT, 0.0, 0.0, -1, 1.0);
    const Mat3 lens = turnedaxes(-M_PI / 2 + 0.02, 0.015, 0.0);
    const Vec3 z = {lens[6], lens[7], lens[8]};
    const Vec3 v1 = {0.2, 20.0, -0.1};
    run.addcs(2, lens, v1);
    run.addcs(3, lens, {v1[0] + 10 * z[0], v1[1] + 10 * z[1], v1[2] + 10 * z[2]});
    const double b = 10.0 + kSingletBackFocus;
    run.addcs(4, turnedaxes(-M_PI / 2 - 0.03, -0.02, 0.1), {v1[0] + b * z[0] + 0.3, v1[1] + b * z[1], v1[2] + b * z[2] + 0.1});
    run.addsurf(101, 2, polytype::CONIC, 100.0, 0.0, 1, 1.5);
    run.addsurf(102, 3, polytype::CONIC, -100.0, 0.0, 0, 1.0);
    run.addsurf(103, 4, polytype::FLAT, 0.0, 0.0, 0, 1.0);
}

// Puts the physical start ray (point p, direction d in basic) on the LOSRAY card in system
// `cs` (axes, origin), which the run gets under that id.
inline void losray(LosRun& run, int cs, const Mat3& axes, const Vec3& origin, const Vec3& p, const Vec3& d)
{
    if (cs != 0) run.addcs(cs, axes, origin);
    run.ctx.sysopt.raycs = cs;
    run.ctx.sysopt.raypos = applyt(axes, {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]});
    run.ctx.sysopt.raydir = applyt(axes, d);
}

// Largest |value| of the printed positions (1, 2, 4, 5, 7, 8) of dofs 1..6 of slots 1..n.
inline double largestcoef(const LosCoefTab& tab, int n)
{
    double m = 0.0;
    for (int s = 1; s <= n; ++s)
        for (int k = 1; k <= 6; ++k)
            for (int c : {1, 2, 4, 5, 7, 8}) m = std::max(m, std::abs(tab.at(s, k, c)));
    return m;
}

// Largest |value| of the printed positions of a 6 x 8 table.
inline double largestentry(const LosDofTab& t)
{
    double m = 0.0;
    for (int k = 1; k <= 6; ++k)
        for (int c : {1, 2, 4, 5, 7, 8}) m = std::max(m, std::abs(t.at(k, c)));
    return m;
}

}  // namespace marvex::lostest
