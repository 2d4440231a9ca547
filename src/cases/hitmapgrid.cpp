// Hit-map pixel geometry and interpolation.
#include "cases/hitmapgrid.hpp"

#include <algorithm>
#include <cmath>

namespace marvex {

std::string hitgeometry(const HitEntry& e, HitGeom& g)
{
    if (e.nx < 2 || e.ny < 2) return "hit map needs at least 2 pixels along x and y (nx, ny)";
    g.nx = e.nx;
    g.ny = e.ny;
    const bool corner = e.pixmode == HitPlace::Corner;
    // With corner placement xo and xe are the outer edges, so nx pixels share the span; otherwise
    // they are the first and last centres, nx - 1 steps apart. For xo = 0, xe = 10, nx = 5 the
    // first gives dx 2 and x1 1, the second dx 2.5, x1 0 and edges at -1.25 and 11.25. With xo
    // above xe, dx stays negative and only the edges are sorted.
    g.dx = (e.xe - e.xo) / (corner ? e.nx : e.nx - 1);
    g.dy = (e.ye - e.yo) / (corner ? e.ny : e.ny - 1);
    if (g.dx == 0.0 || g.dy == 0.0 || !std::isfinite(g.dx) || !std::isfinite(g.dy))
        return "hit map extents give a zero pixel spacing";
    if (corner) {
        g.x1 = e.xo + g.dx / 2.0;
        g.y1 = e.yo + g.dy / 2.0;
        g.xlo = std::min(e.xo, e.xe), g.xhi = std::max(e.xo, e.xe);
        g.ylo = std::min(e.yo, e.ye), g.yhi = std::max(e.yo, e.ye);
    } else {
        g.x1 = e.xo;
        g.y1 = e.yo;
        const double a = e.xo - g.dx / 2.0, b = e.xe + g.dx / 2.0;
        const double c = e.yo - g.dy / 2.0, d = e.ye + g.dy / 2.0;
        g.xlo = std::min(a, b), g.xhi = std::max(a, b);
        g.ylo = std::min(c, d), g.yhi = std::max(c, d);
    }
    return "";
}

double hitnodatalim(const HitEntry& e)
{
    // The grid holds scaled values, so the marker is scaled too, and the factor puts the limit
    // just below it so that the marker itself fails the test. Scale 1 and no-data 32767 give about
    // 32763.7.
    return std::fabs(static_cast<double>(0.9999f) * e.scale * std::fabs(e.nodata));
}

bool hitinterp(const HitGeom& g, const std::vector<double>& grid, double lim, double p, double q, double& value,
               HitSample& s)
{
    value = 0.0;
    s = HitSample{};
    if (!(p >= g.xlo && p <= g.xhi && q >= g.ylo && q <= g.yhi)) return false;
    // A point in the outer half pixel moves to the nearest line of edge centres, so the map is
    // held constant there, not extrapolated.
    p = std::min(std::max(p, g.xlo + std::fabs(g.dx) / 2.0), g.xhi - std::fabs(g.dx) / 2.0);
    q = std::min(std::max(q, g.ylo + std::fabs(g.dy) / 2.0), g.yhi - std::fabs(g.dy) / 2.0);
    const double fi = std::clamp((p - g.x1) / g.dx, 0.0, static_cast<double>(g.nx - 1));
    const double fj = std::clamp((q - g.y1) / g.dy, 0.0, static_cast<double>(g.ny - 1));
    int i = static_cast<int>(fi) + 1, j = static_cast<int>(fj) + 1;
    // A point on the last centre would start a cell past the grid; stepping back one keeps i + 1
    // within nx and gives u = 1.
    if (i >= g.nx) i = g.nx - 1;
    if (j >= g.ny) j = g.ny - 1;
    const double u = std::clamp((p - g.x1 - (i - 1) * g.dx) / g.dx, 0.0, 1.0);
    const double v = std::clamp((q - g.y1 - (j - 1) * g.dy) / g.dy, 0.0, 1.0);
    s.i = i, s.j = j, s.u = u, s.v = v;

    const auto at = [&](int jj, int ii) {
        return grid[static_cast<std::size_t>(jj - 1) * static_cast<std::size_t>(g.nx) + static_cast<std::size_t>(ii - 1)];
    };
    const double c[4] = {at(j, i), at(j, i + 1), at(j + 1, i + 1), at(j + 1, i)};
    for (int k = 0; k < 4; ++k) {
        s.valid[k] = std::fabs(c[k]) < lim;
        if (s.valid[k]) ++s.nvalid;
    }
    double w[4] = {0.0, 0.0, 0.0, 0.0};
    if (s.nvalid == 4) {
        w[0] = (1 - u) * (1 - v), w[1] = u * (1 - v), w[2] = u * v, w[3] = (1 - u) * v;
    } else if (s.nvalid == 3) {
        // With one corner missing the value lies on the plane through the other three, and the
        // weights still sum to 1. Without corner 3, u = 0.75 and v = 0.25 give 0.25, 0.5 and 0.25
        // for corners 0 to 2.
        if (!s.valid[3]) w[0] = 1 - u, w[1] = u - v, w[2] = v;
        else if (!s.valid[0]) w[1] = 1 - v, w[2] = u + v - 1, w[3] = 1 - u;
        else if (!s.valid[1]) w[0] = 1 - v, w[2] = u, w[3] = v - u;
        else w[0] = 1 - u - v, w[1] = u, w[3] = v;
    } else {
        return false;
    }
    for (int k = 0; k < 4; ++k)
        if (s.valid[k]) value += w[k] * c[k];
    return true;
}

}  // namespace marvex
