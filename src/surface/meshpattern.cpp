// Grids and elements of the aperture mesher's patterns: hexagonal rings on ellipses and
// hexagons, polar rings (equal radial, arc or area steps), rectangular lattices and unit
// cylinders, over the whole aperture or over the first sector of a symmetric model.
#include "surface/meshpattern.hpp"
#include "common/angles.hpp"

#include <cmath>
#include <limits>


namespace marvex {

namespace {

constexpr double kMeshPatternPi = 3.14159265358979323846;
constexpr std::int64_t kMaxParam = 1000000;  // n and m beyond this would not fit the id range anyway
// Counts are worked out in 64 bits before they are compared with this limit. With n and m at their
// cap the largest product, 8 * n * m = 8e12 triangles of a whole rectangle, still fits.
constexpr std::int64_t kMaxIds = std::numeric_limits<std::int32_t>::max();

// The meshed part of the aperture.
enum class Part { Whole, Half, Sixth, Quadrant, Sector };

// Cylinders are whole at any section count. The last line takes any count left over as a sixth or
// a quadrant, so it relies on `symmetryrefused` having turned away the counts that have no such
// model.
Part partof(int shape, int nseg)
{
    if (nseg <= 1 || iscylpattern(shape)) return Part::Whole;
    // Must come before the test for 2: a polar half model is a sector of 180 degrees, not a Half.
    if (ispolarpattern(shape)) return Part::Sector;
    if (nseg == 2) return Part::Half;
    return isrectpattern(shape) ? Part::Quadrant : Part::Sixth;
}

// The codes whose ring radii depend on R; the others ignore it.
bool spherepattern(int shape)
{
    return shape == meshcode::kPolarqs || shape == meshcode::kPolarts || shape == meshcode::kPolarqc ||
           shape == meshcode::kPolartc;
}

bool knownshape(int shape)
{
    return shape == meshcode::kNone || shape == meshcode::kElli || shape == meshcode::kHex || isrectpattern(shape) ||
           ispolarpattern(shape) || iscylpattern(shape);
}

// A coordinate below 1e-9 in magnitude is exactly 0 (cos 90 degrees and the like).
double clean(double v)
{
    return std::abs(v) < 1e-9 ? 0.0 : v;
}

// A grid's position is its index in xyz, so the order of these calls is the numbering. The element
// code recomputes positions from that order, and a grid added out of turn would shift every later
// corner.
void addgrid(MeshPattern& p, double x, double y, double z)
{
    p.xyz.push_back({clean(x), clean(y), clean(z)});
}

// The fourth corner is filler, and 0 is also the position of a real grid, so readers must go by
// the corner count.
void tri(MeshPattern& p, std::int64_t a, std::int64_t b, std::int64_t c)
{
    p.elems.push_back({3, {a, b, c, 0}});
}

void quad(MeshPattern& p, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d)
{
    p.elems.push_back({4, {a, b, c, d}});
}

// One ring of points: position of its first point and its point count.
struct Ring {
    std::int64_t first = 0, count = 0;
};

// Position of point j of a ring; j wraps around a closed ring.
std::int64_t meshpattern_at(const Ring& r, std::int64_t j, bool closed)
{
    // On a closed ring the point after the last is the first again. An open ring ends in a grid of
    // its own on the cut edge and must not wrap.
    if (closed) j %= r.count;
    return r.first + j;
}

// Open rings have one point more than steps because both cut edges carry a grid: ring 2 has 12
// points whole, 7 in a half and 3 in a sixth.
std::int64_t ellipoints(int k, Part part)
{
    if (part == Part::Whole) return 6LL * k;
    if (part == Part::Half) return 3LL * k + 1;
    return k + 1;
}

int sextants(Part part)
{
    return part == Part::Whole ? 6 : part == Part::Half ? 3 : 1;
}

void ellirings(MeshPattern& p, const MeshShape& s, const std::vector<double>& r, Part part, std::vector<Ring>& rings)
{
    for (int k = 1; k <= s.n; ++k) {
        Ring ring{static_cast<std::int64_t>(p.xyz.size()), ellipoints(k, part)};
        double rk = r[static_cast<std::size_t>(k - 1)];
        for (std::int64_t j = 0; j < ring.count; ++j) {
            // Ring k steps by 60 / k degrees, so ring 2 has a point every 30. This is the angle
            // before y is scaled by b / a, so on a true ellipse it is not the polar angle of the
            // grid.
            double th = static_cast<double>(j) * 60.0 / k * kDegToRad;
            addgrid(p, rk * std::cos(th), (s.b / s.a) * rk * std::sin(th), 0.0);
        }
        rings.push_back(ring);
    }
}

void hexrings(MeshPattern& p, const MeshShape& s, const std::vector<double>& r, Part part, std::vector<Ring>& rings)
{
    const int sides = sextants(part);
    // For this shape b is a rotation in degrees, not a size, which is why `meshrefusal` lets it be
    // zero or negative.
    const double turn = s.b * kDegToRad;
    auto put = [&](double x, double y) {
        double rho = std::hypot(x, y), th = atan2z(y, x) + turn;
        addgrid(p, rho * std::cos(th), rho * std::sin(th), 0.0);
    };
    for (int k = 1; k <= s.n; ++k) {
        Ring ring{static_cast<std::int64_t>(p.xyz.size()), ellipoints(k, part)};
        double rk = r[static_cast<std::size_t>(k - 1)];
        auto corner = [&](int c) -> std::array<double, 2> {
            if (c % 6 == 0) return {rk, 0.0};
            double th = 60.0 * c * kDegToRad;
            return {rk * std::cos(th), rk * std::sin(th)};
        };
        for (int side = 0; side < sides; ++side) {
            auto c0 = corner(side), c1 = corner(side + 1);
            // Each side leaves out its end corner, because the next side starts there.
            for (int t = 0; t < k; ++t) {
                double f = static_cast<double>(t) / k;
                put(c0[0] + (c1[0] - c0[0]) * f, c0[1] + (c1[1] - c0[1]) * f);
            }
        }
        // An open part has no next side to supply the last corner, so it is added here. Ring 2 of
        // a half model gets 3 sides of 2 points plus this one, the 7 that `ellipoints` promised.
        if (part != Part::Whole) {
            auto c = corner(sides);
            put(c[0], c[1]);
        }
        rings.push_back(ring);
    }
}

void polarrings(MeshPattern& p, const MeshShape& s, const std::vector<double>& r, int nseg, Part part,
                std::vector<Ring>& rings)
{
    const bool whole = part == Part::Whole;
    // m divides the sector, not the full circle: with 4 sections and m = 3 the points lie at 0,
    // 30, 60 and 90 degrees.
    const double span = whole ? 360.0 : 360.0 / nseg;
    const std::int64_t count = whole ? s.m : static_cast<std::int64_t>(s.m) + 1;
    for (int k = 1; k <= s.n; ++k) {
        Ring ring{static_cast<std::int64_t>(p.xyz.size()), count};
        double rk = r[static_cast<std::size_t>(k - 1)];
        for (std::int64_t j = 0; j < count; ++j) {
            double th = static_cast<double>(j) * span / s.m * kDegToRad;
            addgrid(p, rk * std::cos(th), (s.b / s.a) * rk * std::sin(th), 0.0);
        }
        rings.push_back(ring);
    }
}

// Elements of the ring patterns: the centre fan, then ring by ring outwards.
void ringelements(MeshPattern& p, const MeshShape& s, Part part, const std::vector<Ring>& rings)
{
    // With n = 0 the pattern is the centre grid alone.
    if (rings.empty()) return;
    const bool closed = part == Part::Whole;
    const Ring& r1 = rings[0];
    const std::int64_t fan = closed ? r1.count : r1.count - 1;
    // Corner 0 is the centre grid, which `buildpattern` adds before any ring.
    for (std::int64_t j = 0; j < fan; ++j) tri(p, 0, meshpattern_at(r1, j, closed), meshpattern_at(r1, j + 1, closed));
    const bool hexlike = s.shape == meshcode::kElli || s.shape == meshcode::kHex;
    const bool quads = quadpattern(s.shape);
    for (int k = 2; k <= s.n; ++k) {
        const Ring& in = rings[static_cast<std::size_t>(k - 2)];
        const Ring& out = rings[static_cast<std::size_t>(k - 1)];
        if (hexlike) {
            for (int sx = 0; sx < sextants(part); ++sx) {
                for (int t = 0; t < k; ++t) {
                    // Both rings have a point on every sextant boundary, k - 1 steps apart on the
                    // inner ring and k on the outer. For k = 3 and sx = 1, t = 0 gives inner point
                    // 2 and outer point 3, both at 60 degrees.
                    std::int64_t pi = static_cast<std::int64_t>(sx) * (k - 1) + t, qi = static_cast<std::int64_t>(sx) * k + t;
                    tri(p, meshpattern_at(in, pi, closed), meshpattern_at(out, qi, closed), meshpattern_at(out, qi + 1, closed));
                    // Fills the gap between two outward triangles. There are k - 1 gaps, so a
                    // sextant of ring k has 2k - 1 triangles. Starting at the outer point keeps
                    // the same sense of rotation as the first triangle.
                    if (t < k - 1) tri(p, meshpattern_at(out, qi + 1, closed), meshpattern_at(in, pi + 1, closed), meshpattern_at(in, pi, closed));
                }
            }
            continue;
        }
        // Polar rings all have the same point count, so one j names the same spoke on both rings.
        const std::int64_t spokes = closed ? in.count : in.count - 1;
        for (std::int64_t j = 0; j < spokes; ++j) {
            std::int64_t pj = meshpattern_at(in, j, closed), pn = meshpattern_at(in, j + 1, closed);
            std::int64_t qj = meshpattern_at(out, j, closed), qn = meshpattern_at(out, j + 1, closed);
            if (quads) {
                quad(p, pj, qj, qn, pn);
            } else {
                tri(p, pj, qj, qn);
                tri(p, qn, pn, pj);
            }
        }
    }
}

void rectangle(MeshPattern& p, const MeshShape& s, Part part, bool elements)
{
    if (s.n < 1) return;
    const bool quadrant = part == Part::Quadrant;
    // n and m count cells from the centre to an edge, so a whole rectangle has 2n by 2m cells. A
    // half keeps the full x range and y from 0 up; a quadrant starts at 0 in both.
    const std::int64_t nx = quadrant ? s.n + 1LL : 2LL * s.n + 1;
    const std::int64_t ny = part == Part::Whole ? 2LL * s.m + 1 : s.m + 1LL;
    const std::int64_t io = quadrant ? 0 : s.n, jo = part == Part::Whole ? s.m : 0;
    const double x0 = quadrant ? 0.0 : -s.a, y0 = part == Part::Whole ? -s.b : 0.0;
    // Turns a lattice index into a grid position. The centre was created first, so nodes before it
    // in row order move up by one and later ones keep their index. For a whole rectangle with n =
    // m = 1 the origin is 4: index 3 becomes 4, index 4 becomes 0 and index 5 stays 5.
    auto pos = [&](std::int64_t i, std::int64_t j) -> std::int64_t {
        std::int64_t lin = j * nx + i, origin = jo * nx + io;
        if (lin == origin) return 0;
        return lin < origin ? lin + 1 : lin;
    };
    // Has to run i fastest, like the index in `pos`, and to skip the centre, which already exists.
    for (std::int64_t j = 0; j < ny; ++j)
        for (std::int64_t i = 0; i < nx; ++i)
            if (i != io || j != jo)
                addgrid(p, x0 + static_cast<double>(i) * s.a / s.n, y0 + static_cast<double>(j) * s.b / s.m, 0.0);
    if (!elements) return;
    const std::int64_t cx = nx - 1, cy = ny - 1;
    for (std::int64_t j = 1; j <= cy; ++j) {
        for (std::int64_t i = 1; i <= cx; ++i) {
            std::int64_t ll = pos(i - 1, j - 1), lr = pos(i, j - 1), ur = pos(i, j), ul = pos(i - 1, j);
            if (s.shape == meshcode::kRectq) {
                quad(p, ll, lr, ur, ul);
            } else if ((i <= cx / 2) == (j <= cy / 2)) {
                tri(p, ll, lr, ul);
                tri(p, lr, ur, ul);
            } else {
                tri(p, ll, lr, ur);
                tri(p, ll, ur, ul);
            }
        }
    }
}

void cylinder(MeshPattern& p, const MeshShape& s, bool elements)
{
    p.idoffset = 1;
    for (int i = 0; i <= s.n; ++i) {
        // With n = 0 there is a single ring at a, and the division by n must not be reached.
        double z = s.n == 0 ? s.a : s.a + i * (s.b - s.a) / s.n;
        for (int j = 0; j < s.m; ++j) {
            double th = j * (360.0 / s.m) * kDegToRad;
            addgrid(p, std::cos(th), std::sin(th), z);
        }
    }
    if (!elements) return;
    // Wraps j so that the last cell of a row closes onto the first point; i needs no wrap, as
    // there are n + 1 rings for n rows.
    auto P = [&](std::int64_t i, std::int64_t j) { return i * s.m + j % s.m; };
    for (std::int64_t i = 0; i < s.n; ++i) {
        for (std::int64_t j = 0; j < s.m; ++j) {
            if (s.shape == meshcode::kGrcqz) {
                // Goes round in angle first and then towards b, so by the right-hand rule the
                // normal points away from the axis when b is above a, and towards it when b is
                // below.
                quad(p, P(i, j), P(i, j + 1), P(i + 1, j + 1), P(i + 1, j));
            } else {
                tri(p, P(i, j), P(i, j + 1), P(i + 1, j + 1));
                tri(p, P(i, j), P(i + 1, j + 1), P(i + 1, j));
            }
        }
    }
}

}  // namespace

bool ispolarpattern(int shape)
{
    return shape >= meshcode::kPolarqr && shape <= meshcode::kPolartc;
}

bool isringpattern(int shape)
{
    return shape == meshcode::kElli || shape == meshcode::kHex || ispolarpattern(shape);
}

bool isrectpattern(int shape)
{
    return shape == meshcode::kRectq || shape == meshcode::kRectt;
}

bool iscylpattern(int shape)
{
    return shape == meshcode::kGrcqz || shape == meshcode::kGrctz;
}

bool quadpattern(int shape)
{
    // Among the polar codes the odd ones are the quadrilateral patterns, so a new code has to keep
    // that parity.
    return shape == meshcode::kRectq || shape == meshcode::kGrcqz || (ispolarpattern(shape) && shape % 2 == 1);
}

bool symmetryrefused(int shape, int nseg)
{
    if (nseg <= 1) return false;
    if (shape == meshcode::kElli || shape == meshcode::kHex) return nseg != 2 && nseg != 6;
    if (isrectpattern(shape)) return nseg != 2 && nseg != 4;
    return false;
}

std::string meshrefusal(const MeshShape& s, int nseg)
{
    if (!knownshape(s.shape)) return "Unknown mesh shape code";
    if (s.shape == meshcode::kNone) return "";
    if (s.n < 0 || s.m < 0) return "Mesh counts n and m must not be negative";
    if (s.n > kMaxParam || s.m > kMaxParam) return "Mesh counts n and m must not exceed " + std::to_string(kMaxParam);
    // A NaN compares false with everything and would slip past the size tests below.
    if (!std::isfinite(s.a) || !std::isfinite(s.b) || !std::isfinite(s.R)) return "Mesh sizes a, b and R must be numbers";
    if (symmetryrefused(s.shape, nseg)) return "Shape has no sector model for NSEG=" + std::to_string(nseg);
    if (iscylpattern(s.shape)) {
        // Asked even for n = 0, since a cylinder then still has one ring of m points.
        if (s.m < 3) return "Cylinder shapes need m of 3 or more";
        if (s.n >= 1 && s.a == s.b) return "Cylinder shapes need a first z a and a last z b that differ";
    } else if (s.n >= 1) {
        if (s.a <= 0.0) return "Mesh size a must be above 0";
        if (s.shape != meshcode::kHex && s.b <= 0.0) return "Mesh size b must be above 0";
        if (ispolarpattern(s.shape) && s.m < 3) return "Polar shapes need m of 3 or more";
        if (isrectpattern(s.shape) && s.m < 1) return "Rectangle shapes need m of 1 or more";
        if (spherepattern(s.shape) && s.R != 0.0 && std::abs(s.a) > std::abs(s.R))
            return "Sphere shapes need |a| not above |R|";
    }
    // Comes last because the counts mean something only for inputs that passed the tests above.
    MeshCounts c = meshcounts(s, nseg);
    if (c.grids > kMaxIds || c.elems > kMaxIds) return "Mesh too large: more than 2147483647 grids or elements";
    return "";
}

MeshCounts meshcounts(const MeshShape& s, int nseg)
{
    const std::int64_t n = s.n, m = s.m;
    if (s.shape == meshcode::kNone || n < 0 || m < 0) return {};
    Part part = partof(s.shape, nseg);
    // Handled before the n = 0 case: a cylinder without rows still has m grids and no centre grid.
    if (iscylpattern(s.shape)) return {m * (n + 1), (s.shape == meshcode::kGrcqz ? 1 : 2) * n * m};
    if (n == 0) return {1, 0};
    if (isrectpattern(s.shape)) {
        const std::int64_t f = s.shape == meshcode::kRectq ? 1 : 2;
        if (part == Part::Whole) return {(2 * n + 1) * (2 * m + 1), 4 * f * n * m};
        if (part == Part::Half) return {(2 * n + 1) * (m + 1), 2 * f * n * m};
        return {(n + 1) * (m + 1), f * n * m};
    }
    if (ispolarpattern(s.shape)) {
        std::int64_t grids = part == Part::Whole ? 1 + n * m : 1 + n * (m + 1);
        // The fan gives m triangles and each further ring m quadrilaterals or 2m triangles. For n
        // = 3 and m = 8 that is 24 or 40 elements.
        return {grids, quadpattern(s.shape) ? n * m : (2 * n - 1) * m};
    }
    // Sums the ring sizes of `ellipoints` plus the centre, and n * n triangles per sextant: n = 2
    // gives 19 grids and 24 elements.
    if (part == Part::Whole) return {1 + 3 * n * (n + 1), 6 * n * n};
    if (part == Part::Half) return {1 + n + 3 * n * (n + 1) / 2, 3 * n * n};
    return {1 + n + n * (n + 1) / 2, n * n};
}

std::vector<double> ringradii(const MeshShape& s)
{
    std::vector<double> r;
    if (!isringpattern(s.shape) || s.n < 1) return r;
    const int n = s.n;
    const double a = s.a, R = s.R;
    // Keeps the square root and the arcsine below within their domains; otherwise the flat
    // formulas apply.
    const bool curved = R != 0.0 && std::abs(a) <= std::abs(R);
    const double h = curved ? std::abs(R) - std::sqrt(R * R - a * a) : 0.0;
    r.resize(static_cast<std::size_t>(n));
    double zk = std::abs(R);
    for (int k = 1; k <= n; ++k) {
        double v;
        switch (s.shape) {
        case meshcode::kPolarqs:
        case meshcode::kPolarts:
            // Equal steps of arc from the apex. The sign of R cancels between the factor and the
            // arcsine.
            v = curved ? R * std::sin(k * std::asin(a / R) / n) : k * a / n;
            break;
        case meshcode::kPolarqc:
            if (curved) {
                // Equal steps in height cut a sphere into bands of equal area; h is the height of
                // the whole cap.
                double z = std::abs(R) - k * h / n;
                v = std::sqrt(std::max(0.0, R * R - z * z));
            } else {
                v = std::sqrt(k * (kMeshPatternPi * a * a / n) / kMeshPatternPi);
            }
            break;
        case meshcode::kPolarqa:
            v = std::sqrt(k * (kMeshPatternPi * a * a / n) / kMeshPatternPi);
            break;
        case meshcode::kPolartc:
            if (curved) {
                // The first ring holds half as many triangles as the others, so it takes one share
                // of the height and each later ring two, of 2n - 1 in all. zk carries over between
                // passes, so k must rise from 1.
                zk -= (k == 1 ? 1.0 : 2.0) * h / (2 * n - 1);
                v = std::sqrt(std::max(0.0, R * R - zk * zk));
            } else {
                // The same shares applied to a flat disc: with n = 2 the first ring encloses a
                // third of the area, at 0.577 a.
                v = a * std::sqrt((2.0 * k - 1.0) / (2.0 * n - 1.0));
            }
            break;
        case meshcode::kPolarta:
            v = a * std::sqrt((2.0 * k - 1.0) / (2.0 * n - 1.0));
            break;
        default:
            v = k * a / n;
            break;
        }
        r[static_cast<std::size_t>(k - 1)] = v;
    }
    return r;
}

MeshPattern buildpattern(const MeshShape& s, int nseg, bool elements)
{
    MeshPattern p;
    if (s.shape == meshcode::kNone) return p;
    MeshCounts c = meshcounts(s, nseg);
    p.xyz.reserve(static_cast<std::size_t>(c.grids));
    if (elements) p.elems.reserve(static_cast<std::size_t>(c.elems));
    if (iscylpattern(s.shape)) {
        cylinder(p, s, elements);
        return p;
    }
    // Must be the first grid, because the ring fan and the rectangle's `pos` both take position 0
    // as the centre.
    addgrid(p, 0.0, 0.0, 0.0);
    Part part = partof(s.shape, nseg);
    if (isrectpattern(s.shape)) {
        rectangle(p, s, part, elements);
        return p;
    }
    std::vector<double> r = ringradii(s);
    std::vector<Ring> rings;
    if (s.shape == meshcode::kElli) ellirings(p, s, r, part, rings);
    else if (s.shape == meshcode::kHex) hexrings(p, s, r, part, rings);
    else polarrings(p, s, r, nseg, part, rings);
    if (elements) ringelements(p, s, part, rings);
    return p;
}

}  // namespace marvex
