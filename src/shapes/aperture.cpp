// Aperture and obstruction tests.
#include "shapes/aperture.hpp"
#include "common/angles.hpp"

#include <cmath>

namespace marvex {

namespace {

// The angle condition of the sector shapes (angle 0 at the origin).
bool inangle(double x, double y, double W, double d2)
{
    // The absolute value makes the sector symmetric about the x axis, so d2 is a half-angle in
    // degrees: with W = 1, d2 = 30 accepts -30 to 30.
    double angle = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x);
    return std::abs(angle) * kRadToDeg <= W * d2;
}

bool inhexagon(double x, double y, double d1, double d2, double tol)
{
    // The slack applies to the triangle weights below, which have no unit, and grows with d1: tol
    // 0.01 and d1 2 allow -0.02 to 1.02.
    const double lo = -tol * d1, hi = 1.0 + tol * d1;
    // The hexagon is tested as six triangles from its centre, with corners at distance d1 and
    // angles d2 + 60k. The point is written as alpha·p + beta·q and lies in the triangle when both
    // weights and their sum are within 0 to 1. For d1 1, d2 0 and the point (0.5, 0.2), k = 0
    // gives alpha 0.385 and beta 0.231, sum 0.615: inside.
    for (int k = 0; k < 6; ++k) {
        double a0 = (d2 + 60.0 * k) * kDegToRad, a1 = (d2 + 60.0 * (k + 1)) * kDegToRad;
        double px = d1 * std::cos(a0), py = d1 * std::sin(a0);
        double qx = d1 * std::cos(a1), qy = d1 * std::sin(a1);
        double det = px * qy - py * qx;
        if (det == 0.0) continue;  // a hexagon of size 0 contains nothing
        double alpha = (x * qy - y * qx) / det;
        double beta = (px * y - py * x) / det;
        if (alpha >= lo && alpha <= hi && beta >= lo && beta <= hi && alpha + beta >= lo &&
            alpha + beta <= hi)
            return true;
    }
    return false;
}

bool contains(int kind, const ApertureEntry& e, const AperPoint& p, double tol)
{
    const auto& c = e.frame == AperFrame::Vcid ? p.vcid : p.fcid;
    double ca = std::cos(e.rot * kDegToRad), sa = std::sin(e.rot * kDegToRad);
    double dx = c[0] - e.x0, dy = c[1] - e.y0;
    // Turns the offset by -rot into the shape's own axes: with rot 90, an offset of (0, 1) becomes
    // x = 1, y = 0. The third coordinate is passed on unshifted.
    double x = dx * ca + dy * sa;
    double y = dy * ca - dx * sa;
    return inshape(kind, e.shape, e.d1, e.d2, tol, x, y, c[2]) == 1;
}

// The AND/OR walk over the entries of slot s; `want` maps "inside the shape" to the
// condition being combined (inside for apertures, outside for obstructions).
bool combine(int kind, int s, const AperPoint& p, double tol,
             const std::vector<ApertureEntry>& table, bool want)
{
    // An Or joins the current group and an And closes it, so Or binds tighter than And: First A,
    // Or B, And C means (A or B) and C. Table order therefore matters. A slot with no entries
    // gives false for either value of want.
    bool group = false, running = true;
    for (const ApertureEntry& e : table) {
        if (e.slot != s) continue;
        bool hit = contains(kind, e, p, tol) == want;
        if (e.logic == AperLogic::First) {
            group = hit;
        } else if (e.logic == AperLogic::And) {
            running = running && group;
            group = hit;
        } else if (e.logic == AperLogic::Or) {
            group = group || hit;
        }
    }
    // The last group has not been folded into running by any And, so it is combined here.
    return group && running;
}

}  // namespace

int inshape(int kind, int shape, double d1, double d2, double tol, double x, double y, double z)
{
    // W scales the limits of most shapes: tol 0.01 widens an aperture to 1.01 and narrows an
    // obstruction to 0.99.
    double W = kind == kAperture ? 1.0 + tol : kind == kObstruction ? 1.0 - tol : 0.0;
    bool inside = false;
    switch (shape) {
    case kAperNone:
        inside = true;
        break;
    case kAperElli:
        if (d1 != 0.0 && d2 != 0.0) {  // an ellipse without area contains nothing
            double u = x / d1, v = y / d2;
            // W bounds a sum of squares here, so the semi-axes grow only by its square root.
            inside = u * u + v * v <= W;
        }
        break;
    case kAperRect:
        inside = std::abs(x) <= W * d1 && std::abs(y) <= W * d2;
        break;
    case kAperHex:
        inside = inhexagon(x, y, d1, d2, tol);
        break;
    case kAperSect:
        inside = std::sqrt(x * x + y * y) <= W * d1 && inangle(x, y, W, d2);
        break;
    case kAperAxial:
        // One-sided: any z below the limit counts as inside.
        inside = z <= W * d1;
        break;
    case kAperAxialSect:
        inside = z <= W * d1 && inangle(x, y, W, d2);
        break;
    default:
        break;
    }
    return inside ? 1 : 0;
}

int inaper(int s, const AperPoint& p, double tol, const std::vector<ApertureEntry>& apertab,
           bool hasaper, const std::vector<ApertureEntry>& obsttab, bool hasobst)
{
    bool inside = !hasaper || combine(kAperture, s, p, tol, apertab, true);
    bool clear = !hasobst || combine(kObstruction, s, p, tol, obsttab, false);
    // An obstruction takes precedence, so a point that is both obstructed and outside the aperture
    // returns kInObstruction.
    if (!clear) return kInObstruction;
    return inside ? kInClear : kOutsideAperture;
}

}  // namespace marvex
