// Area shares and normals of surface elements.
#include "surface/meshgeom.hpp"
#include "common/angles.hpp"
#include "records/polytype.hpp"

#include <algorithm>
#include <cmath>

namespace marvex {

namespace {

constexpr double kPi = 3.14159265358979323846;

Vec3 sub(const Vec3& a, const Vec3& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// The length of the result is twice the area of the triangle spanned by a and b, which is why the
// area formulas below halve it.
Vec3 meshgeom_cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double norm(const Vec3& a)
{
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

// A zero vector comes back unchanged, so a collapsed triangle or corner gives a zero normal
// instead of a division by zero.
Vec3 unit(const Vec3& a)
{
    double len = norm(a);
    if (len == 0.0) return a;
    return {a[0] / len, a[1] / len, a[2] / len};
}

// Corner and mid-side triangles, 1-based node numbers; the first n/2 are the corners'.
constexpr int kTri6[4][3] = {{1, 4, 6}, {2, 5, 4}, {3, 6, 5}, {4, 5, 6}};
// The first four triangles cut off the corners and the last two split the remaining mid-side
// quadrilateral 5-6-7-8. A corner triangle begins with its own corner and keeps the element's node
// order, so its normal follows the element's orientation.
constexpr int kTri8[6][3] = {{1, 5, 8}, {2, 6, 5}, {3, 7, 6}, {4, 8, 7}, {5, 6, 8}, {7, 8, 6}};

// Edges of triangle (a, b, c): P_b - P_a and P_c - P_a, flattened for projected areas.
void edges(const std::array<Vec3, kMaxElemNodes>& p, const int* t, int flag, Vec3& e1, Vec3& e2)
{
    const Vec3& pa = p[static_cast<std::size_t>(t[0] - 1)];
    e1 = sub(p[static_cast<std::size_t>(t[1] - 1)], pa);
    e2 = sub(p[static_cast<std::size_t>(t[2] - 1)], pa);
    // With both z components removed, the cross product has just its z part left, and half its
    // length is the area projected on the x-y plane.
    if (flag == 0) {
        e1[2] = 0.0;
        e2[2] = 0.0;
    }
}

// Area of the frustum (true) or the flat ring (projected) swept by the line from node k
// to point m revolved about the axis; (r, z) pairs.
void ringshare(double rk, double zk, double rm, double zm, double& a, double& b)
{
    // Adds to the totals instead of setting them, because a mid-side node collects two rings. From
    // r = 1 to r = 2 at constant z, both areas are 3 pi, about 9.42. A rise of 1 in z lifts the
    // true area to about 13.33 and leaves the projected one unchanged.
    a += kPi * (rk + rm) * std::sqrt((rm - rk) * (rm - rk) + (zm - zk) * (zm - zk));
    b += kPi * (rk + rm) * std::fabs(rm - rk);
}

// Needs the shares cleared beforehand, since ringshare accumulates. Node columns 0 and 2 are taken
// as radius and axial position. Normals are left at zero, and a node count other than 2 or 3 adds
// no area.
void axisymmetric(ElemView e, std::span<const std::array<double, 10>> xyz, ElemShares& out)
{
    int n = e.nn();
    auto rz = [&](int j, double& r, double& z) {
        const auto& row = xyz[static_cast<std::size_t>(e.grid(j) - 1)];
        r = row[0];
        z = row[2];
    };
    double r1, z1, r2, z2;
    rz(1, r1, z1);
    rz(2, r2, z2);
    if (n == 2) {
        // Each end node gets the ring from itself to the midpoint. For a flat line from r = 0 to r
        // = 2, node 1 gets pi and node 2 gets 3 pi, together the disc area 4 pi.
        double rm = 0.5 * (r1 + r2), zm = 0.5 * (z1 + z2);
        ringshare(r1, z1, rm, zm, out.a[0], out.b[0]);
        ringshare(r2, z2, rm, zm, out.a[1], out.b[1]);
    } else if (n == 3) {
        double r3, z3;
        rz(3, r3, z3);
        // Node 3 lies between the ends, so the line is cut halfway on either side of it. With
        // radii 0, 2 and 1 for nodes 1, 2 and 3 at constant z, the shares are 0.25 pi, 1.75 pi and
        // 2 pi, again 4 pi in total.
        double rm1 = 0.5 * (r1 + r3), zm1 = 0.5 * (z1 + z3);
        double rm2 = 0.5 * (r3 + r2), zm2 = 0.5 * (z3 + z2);
        ringshare(r1, z1, rm1, zm1, out.a[0], out.b[0]);
        ringshare(r2, z2, rm2, zm2, out.a[1], out.b[1]);
        ringshare(r3, z3, rm2, zm2, out.a[2], out.b[2]);
        ringshare(r3, z3, rm1, zm1, out.a[2], out.b[2]);
    }
}

// Bilinear quadrilateral: projected shares by 2 x 2 Gauss integration of the shape
// functions over the X-Y map, true shares the same distribution scaled to the true area.
void quad4(const std::array<Vec3, kMaxElemNodes>& p, ElemShares& out)
{
    constexpr double g = 0.57735026918962576;  // 1/sqrt(3)
    constexpr double xi[4] = {-1, 1, 1, -1}, eta[4] = {-1, -1, 1, 1};
    const double gp[2] = {-g, g};
    for (double s : gp) {
        for (double t : gp) {
            double dxs = 0, dys = 0, dxt = 0, dyt = 0;
            std::array<double, 4> shape{};
            for (int i = 0; i < 4; ++i) {
                auto ui = static_cast<std::size_t>(i);
                shape[ui] = 0.25 * (1 + xi[i] * s) * (1 + eta[i] * t);
                double ds = 0.25 * xi[i] * (1 + eta[i] * t), dt = 0.25 * eta[i] * (1 + xi[i] * s);
                dxs += ds * p[ui][0];
                dys += ds * p[ui][1];
                dxt += dt * p[ui][0];
                dyt += dt * p[ui][1];
            }
            // The absolute value keeps the shares positive when the corners run clockwise in the
            // x-y plane.
            double det = std::fabs(dxs * dyt - dys * dxt);
            // Gauss weights are 1 for the 2 x 2 rule, so no factor appears. The shape functions
            // sum to 1 at each point, so the shares add up to the integrated projected area: a
            // unit square has det = 0.25 at four points and gives each corner 0.25.
            for (std::size_t i = 0; i < 4; ++i) out.b[i] += shape[i] * det;
        }
    }
    // The true area is that of the two triangles on either side of the diagonal from corner 1 to
    // corner 3, which also defines it for a warped element.
    double area = 0.5 * norm(meshgeom_cross(sub(p[1], p[0]), sub(p[2], p[0]))) + 0.5 * norm(meshgeom_cross(sub(p[2], p[0]), sub(p[3], p[0])));
    double bsum = out.b[0] + out.b[1] + out.b[2] + out.b[3];
    // An element standing on edge to the x-y plane has no projected distribution to scale:
    // its true shares stay 0 like its projected ones.
    if (bsum != 0.0) {
        // A unit square tilted by 60 degrees has projected shares of 0.125, summing to 0.5.
        // Scaling by area / bsum = 2 gives true shares of 0.25.
        for (std::size_t i = 0; i < 4; ++i) out.a[i] = out.b[i] * area / bsum;
    }
    constexpr int nb[4][2] = {{1, 3}, {2, 0}, {3, 1}, {0, 2}};  // (next, previous) corner
    // The normal is taken at each corner from its two adjacent edges, so the corners of a warped
    // element can have different normals. Next minus previous order makes it follow the element's
    // node order.
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3& pi = p[i];
        out.n[i] = unit(meshgeom_cross(sub(p[static_cast<std::size_t>(nb[i][0])], pi), sub(p[static_cast<std::size_t>(nb[i][1])], pi)));
    }
}

}  // namespace

// Handles elements with mid-side nodes. flag 0 gives projected areas and flag 1 true areas;
// normals are computed only for flag 1 with a target array. Other node counts leave both outputs
// zeroed.
void elemarea(int n, int flag, const std::array<Vec3, kMaxElemNodes>& p, std::array<double, kMaxElemNodes>& s,
              std::array<Vec3, kMaxElemNodes>* normals)
{
    s.fill(0.0);
    if (normals) normals->fill(Vec3{});
    if (n != 6 && n != 8) return;
    const int(*tri)[3] = n == 6 ? kTri6 : kTri8;
    int ntri = n == 6 ? 4 : 6, ncorner = n / 2;
    double area = 0.0;
    Vec3 e1, e2;
    for (int k = 0; k < ntri; ++k) {
        edges(p, tri[k], flag, e1, e2);
        area += 0.5 * norm(meshgeom_cross(e1, e2));
    }
    // The fractions add up to the whole area: 3/12 + 3/4 for six nodes and 4/12 + 4/6 for eight.
    // An area of 12 gives corners of 1 with mid-side nodes of 3, or corners of 1 with mid-side
    // nodes of 2.
    double corner = area / 12.0, mid = n == 6 ? area / 4.0 : area / 6.0;
    for (int k = 0; k < n; ++k) s[static_cast<std::size_t>(k)] = k < ncorner ? corner : mid;
    if (flag != 1 || !normals) return;
    auto& nv = *normals;
    for (int k = 0; k < ncorner; ++k) {
        edges(p, tri[k], 1, e1, e2);
        nv[static_cast<std::size_t>(k)] = unit(meshgeom_cross(e1, e2));
    }
    // Runs after the corner loop because it averages finished corner normals. Mid-side node
    // ncorner + k lies between corners k and k + 1, and the modulo closes the ring: for six nodes,
    // the last one averages corners 3 and 1.
    for (int k = 0; k < ncorner; ++k) {
        const Vec3& c1 = nv[static_cast<std::size_t>(k)];
        const Vec3& c2 = nv[static_cast<std::size_t>((k + 1) % ncorner)];
        nv[static_cast<std::size_t>(ncorner + k)] = {(c1[0] + c2[0]) / 2, (c1[1] + c2[1]) / 2, (c1[2] + c2[2]) / 2};
    }
}

void meshgeom(ElemView e, int geomtype, std::span<const std::array<double, 10>> gridxyz, int axisym,
              ElemShares& out)
{
    // Clears just the entries the previous call filled, which keeps reuse of one ElemShares cheap.
    // This depends on out.filled covering all entries that may be nonzero; the clamp keeps the
    // loop inside the arrays.
    for (std::size_t k = 0; k < static_cast<std::size_t>(std::clamp(out.filled, 0, kMaxElemNodes)); ++k) {
        out.a[k] = out.b[k] = 0.0;
        out.n[k] = {0.0, 0.0, 0.0};
    }
    // Stays 0 on the early returns below, which tells the caller that the element has no shares.
    out.filled = 0;
    int n = e.nn();
    if (n < 1 || n > kMaxElemNodes) return;
    // Node references are 1-based rows of gridxyz. All of them are checked before any share is
    // computed, so one bad reference rejects the element as a whole.
    for (int j = 1; j <= n; ++j) {
        int pos = e.grid(j);
        if (pos < 1 || static_cast<std::size_t>(pos) > gridxyz.size()) return;
    }
    out.filled = n;
    if (axisym == 1) {
        axisymmetric(e, gridxyz, out);
        return;
    }
    std::array<Vec3, kMaxElemNodes> p{};
    // These surface types are developed onto a plane: arc length r * theta becomes x, the axial
    // position y and the radius z. The projected area is then measured on the developed surface
    // instead of the x-y plane. At r = 100 and theta = 90 degrees, x is about 157.08.
    bool unrolled = geomtype == polytype::GRCONIC || isflg(geomtype);
    double theta1 = gridxyz[static_cast<std::size_t>(e.grid(1) - 1)][kNodeFitTheta];
    for (int j = 1; j <= n; ++j) {
        const auto& row = gridxyz[static_cast<std::size_t>(e.grid(j) - 1)];
        auto uj = static_cast<std::size_t>(j - 1);
        if (unrolled) {
            double theta = row[kNodeFitTheta];
            // Angles are brought to the same side of the 180 degree cut as node 1, or an element
            // across the cut would stretch around the whole circumference. With node 1 at 179, a
            // node at -179 becomes 181 and the span is 2 degrees instead of 358.
            if (theta1 >= 90.0 && theta < -90.0) theta += 360.0;
            else if (theta1 <= -90.0 && theta >= 90.0) theta -= 360.0;
            p[uj] = {row[kNodeFitR] * theta * kDegToRad, row[kNodeFitZ], row[kNodeFitR]};
        } else {
            p[uj] = {row[kNodeX], row[kNodeY], row[kNodeZ]};
        }
    }
    if (n == 3) {
        Vec3 c = meshgeom_cross(sub(p[1], p[0]), sub(p[2], p[0]));
        // Each node takes a third of the triangle. The z component of the cross product alone
        // gives the projected part, and its absolute value makes the share independent of the node
        // order.
        double a = norm(c) * 0.5 / 3.0, b = std::fabs(c[2]) * 0.5 / 3.0;
        Vec3 u = unit(c);
        for (std::size_t i = 0; i < 3; ++i) {
            out.a[i] = a;
            out.b[i] = b;
            out.n[i] = u;
        }
    } else if (n == 4) {
        quad4(p, out);
    } else if (n >= 5) {
        // Two passes over the same points: the first fills the projected shares, the second the
        // true shares and the normals.
        elemarea(n, 0, p, out.b, nullptr);
        elemarea(n, 1, p, out.a, &out.n);
    }
}

}  // namespace marvex
