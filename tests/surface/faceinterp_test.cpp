// Enclosing-face interpolation on small patches: exact reproduction of smooth fields by
// the three schemes, points inside, on edges, just outside and on corners, the search's
// choice on shared edges, the angle wrap of (z, theta) slots and the fallbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "surface/faceinterp.hpp"
#include "facepatch.hpp"

namespace marvex::testpatch {
namespace {

FaceResult interp(const Patch& p, const FaceIndex& ix, double x, double y, InterpMethod method, int kind = 1,
                  int format = 1)
{
    FaceSearchState st;
    FaceCall call;
    call.method = method;
    call.kind = kind;
    call.format = format;
    call.field = field6(p);
    if (kind >= 6) {
        call.field.base = p.res.data() + (kind == 8 ? 13 : 8);
        call.field.ncomp = 1;
    }
    std::array<double, 2> pt{x, y};
    return faceinterp(ix, st, pt, call, {});
}

struct Where {
    const char* name;
    double x, y;
};
const Where kPoints[] = {
    {"interior", 0.3, 0.45},  {"interior2", 1.7, 1.2},   {"edge", 1.0, 0.4},       {"diagonal", 0.6, 0.6},
    {"outside", 2.0009, 0.7}, {"below", 1.3, -0.0009},   {"corner", 1.0, 1.0},     {"patchcorner", 0.0, 2.0},
};

TEST(FaceInterp, LinearFieldsReproducedByLinearAndIso)
{
    Field f = planefield();
    for (int nn : {3, 4, 6, 8}) {
        Patch p = patch(nn);
        fill(p, f);
        FaceIndex ix = index(p);
        for (InterpMethod method : {InterpMethod::Linear, InterpMethod::Iso}) {
            for (const Where& w : kPoints) {
                SCOPED_TRACE(::testing::Message() << "nn=" << nn << " method=" << codeof(method) << " at " << w.name);
                FaceResult r = interp(p, ix, w.x, w.y, method);
                ASSERT_EQ(r.notfound, 0);
                EXPECT_NEAR(r.val[0], 2.0 + w.x - w.y, 1e-12);
                EXPECT_NEAR(r.val[1], 3.0 * w.x + w.y, 1e-12);
                EXPECT_NEAR(r.val[2], f.w(w.x, w.y), 1e-12);
                EXPECT_NEAR(r.val[3], std::atan(-3.0), 1e-12);
                EXPECT_NEAR(r.val[4], -std::atan(2.0), 1e-12);
                EXPECT_NEAR(r.val[5], w.x + 2.0 * w.y, 1e-12);
            }
        }
    }
}

TEST(FaceInterp, PointsBeyondTheToleranceAreNotFound)
{
    Patch p = patch(4);
    fill(p, planefield());
    FaceIndex ix = index(p);
    for (auto [x, y] : {std::pair{2.0011, 0.5}, std::pair{0.5, -0.0011}, std::pair{-0.5, 1.0}, std::pair{9.0, 9.0}}) {
        FaceResult r = interp(p, ix, x, y, InterpMethod::Linear);
        EXPECT_EQ(r.notfound, 1);
        for (double v : r.val) EXPECT_EQ(v, 0.0);
    }
}

TEST(FaceInterp, CubicReproducesPlanesAndQuadratics)
{
    // Triangles and quadrilaterals: the plate cubics take the normal component and the
    // rotations from values and slopes; a plane and a quadratic are inside their bases.
    // 6- and 8-node faces use the element polynomial, which holds every quadratic.
    for (const Field& f : {planefield(), quadfield()}) {
        for (int nn : {3, 4, 6, 8}) {
            Patch p = patch(nn);
            fill(p, f);
            FaceIndex ix = index(p);
            for (const Where& w : kPoints) {
                SCOPED_TRACE(::testing::Message() << "nn=" << nn << " at " << w.name);
                FaceResult r = interp(p, ix, w.x, w.y, InterpMethod::Cubic);
                ASSERT_EQ(r.notfound, 0);
                EXPECT_NEAR(r.val[2], f.w(w.x, w.y), 1e-9);
                if (nn >= 6) continue;  // quadratic faces interpolate the nodal rotations
                EXPECT_NEAR(r.val[3], std::atan(f.wy(w.x, w.y)), 1e-9);
                EXPECT_NEAR(r.val[4], -std::atan(f.wx(w.x, w.y)), 1e-9);
            }
        }
    }
}

TEST(FaceInterp, IsoReproducesQuadraticsOnQuadraticFaces)
{
    Field f = quadfield();
    for (int nn : {6, 8}) {
        Patch p = patch(nn);
        fill(p, f);
        FaceIndex ix = index(p);
        for (const Where& w : kPoints) {
            FaceResult r = interp(p, ix, w.x, w.y, InterpMethod::Iso);
            ASSERT_EQ(r.notfound, 0);
            EXPECT_EQ(r.scheme, FaceScheme::ElemPoly);
            EXPECT_NEAR(r.val[2], f.w(w.x, w.y), 1e-12) << nn << " " << w.name;
        }
    }
}

TEST(FaceInterp, CornerPointTakesTheCornerValuesWithoutCubic)
{
    Patch p = patch(3);
    fill(p, quadfield());
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (double& v : p.res) v = u(rng);  // rough data: a cubic would not pass through the corner exactly
    FaceIndex ix = index(p);
    FaceResult r = interp(p, ix, 1.0, 1.0, InterpMethod::Cubic);
    ASSERT_EQ(r.notfound, 0);
    std::size_t e = 4;  // entry 5 is the lattice point (1, 1)
    for (int c = 0; c < 6; ++c) EXPECT_DOUBLE_EQ(r.val[static_cast<std::size_t>(c)], p.res[18 * e + static_cast<std::size_t>(c)]);
}

TEST(FaceInterp, OpticalPathKindsGiveOneValue)
{
    Patch p = patch(4);
    Field f = planefield();
    fill(p, f);
    FaceIndex ix = index(p);
    for (int kind : {6, 8}) {
        FaceResult r = interp(p, ix, 0.25, 1.5, InterpMethod::Linear, kind);
        double want = (kind == 8 ? 2.0 : 1.0) * f.w(0.25, 1.5);
        EXPECT_NEAR(r.val[2], want, 1e-12);
        EXPECT_EQ(r.val[0], 0.0);
        EXPECT_EQ(r.val[5], 0.0);
    }
    FaceResult none = interp(p, ix, 0.25, 1.5, InterpMethod::Linear, 20);
    EXPECT_EQ(none.notfound, 0);
    for (double v : none.val) EXPECT_EQ(v, 0.0);
}

TEST(FaceInterp, GridFormatsCarryTheCrossSlope)
{
    // w = x y has the cross slope 1 everywhere.
    Field f{[](double x, double y) { return x * y; }, [](double, double y) { return y; }, [](double x, double) { return x; }};
    Patch p = patch(3);
    fill(p, f);
    FaceIndex ix = index(p);
    FaceResult lin = interp(p, ix, 0.7, 0.2, InterpMethod::Linear, 1, arrfmt::kZdat);
    EXPECT_NEAR(lin.val[5], std::atan(1.0), 1e-12);
    FaceResult other = interp(p, ix, 0.7, 0.2, InterpMethod::Linear, 1, 1);
    EXPECT_NEAR(other.val[5], 0.7 + 2 * 0.2, 1e-12);  // the weighted Rz
    FaceResult cub = interp(p, ix, 0.7, 0.2, InterpMethod::Cubic, 1, arrfmt::kZgarr);
    EXPECT_NEAR(cub.val[2], 0.7 * 0.2, 1e-9);
    EXPECT_NEAR(cub.val[5], std::atan(1.0), 1e-9);
}

TEST(FaceInterp, SharedEdgeGoesToTheElementOfThePointsCell)
{
    // x = 1 is the boundary of the two search cells; the point takes the higher cell, so
    // the right-hand element is searched first although the left one is stored first.
    Patch p = patch(4);
    fill(p, planefield());
    FaceIndex ix = index(p);
    FaceSearchState st;
    FaceHit h = facelocate(ix, 1.0, 0.5, st);
    EXPECT_EQ(h.elem, 1);
    EXPECT_EQ(h.pass, 1);
    // With every element in one cell, stored order decides.
    Patch q = p;
    for (auto& c : q.ecell) c = {1, 1, 1};
    q.cells.ncx = q.cells.ncy = 1;
    FaceIndex iq = index(q);
    FaceSearchState s2;
    EXPECT_EQ(facelocate(iq, 1.0, 0.5, s2).elem, 0);
}

TEST(FaceInterp, IndexedSearchAgreesWithTheOrderedScan)
{
    // Points on a lattice that hits every edge and corner exactly, plus random points and
    // points outside the cell box (which keep the previous cell), on every face type.
    for (int nn : {3, 4, 6, 8}) {
        Patch p = patch(nn);
        fill(p, planefield());
        p.cells = {0.1, 1.9, 0.1, 1.9, 3, 2};
        for (std::size_t e = 0; e < p.ecell.size(); ++e)
            p.ecell[e] = {static_cast<std::int32_t>(1 + e % 3), static_cast<std::int32_t>(1 + (e / 2) % 2), 1};
        FaceIndex ix = index(p);
        std::vector<std::array<double, 2>> pts;
        for (int j = -2; j <= 18; ++j)
            for (int i = -2; i <= 18; ++i) pts.push_back({i * 0.125, j * 0.125});
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> u(-0.01, 2.01);
        for (int k = 0; k < 400; ++k) pts.push_back({u(rng), u(rng)});
        FaceSearchState a, b;
        for (const auto& q : pts) {
            FaceHit h1 = facelocate(ix, q[0], q[1], a);
            FaceHit h2 = facelocatescan(ix, q[0], q[1], b);
            ASSERT_EQ(h1.elem, h2.elem) << nn << " at " << q[0] << "," << q[1];
            ASSERT_EQ(h1.g, h2.g);
            ASSERT_EQ(h1.xi, h2.xi);
            ASSERT_EQ(a.ix, b.ix);
            ASSERT_EQ(a.iy, b.iy);
        }
    }
}

TEST(FaceInterp, ClockwiseElementsBehaveAsCounterClockwise)
{
    Patch p = patch(4);
    Field f = quadfield();
    fill(p, f);
    Patch q = p;
    for (ElemRef e : q.elems) std::swap(e.grid(2), e.grid(4));
    FaceIndex ip = index(p), iq = index(q);
    for (InterpMethod method : {InterpMethod::Linear, InterpMethod::Iso, InterpMethod::Cubic}) {
        FaceResult a = interp(p, ip, 0.3, 1.6, method), b = interp(q, iq, 0.3, 1.6, method);
        ASSERT_EQ(b.notfound, 0);
        for (int c = 0; c < 6; ++c) EXPECT_NEAR(a.val[static_cast<std::size_t>(c)], b.val[static_cast<std::size_t>(c)], 1e-9);
    }
}

TEST(FaceInterp, ZeroWeightNodeRemovesItsElements)
{
    Patch p = patch(4);
    fill(p, planefield());
    p.wt[4][0] = 0.0;  // the centre node: every element uses it
    FaceIndex ix = index(p);
    EXPECT_EQ(interp(p, ix, 0.5, 0.5, InterpMethod::Linear).notfound, 1);
    p.wt[4][0] = 1.0;
    p.wt[0][0] = 0.0;  // a corner node of element 1 only
    FaceIndex iy = index(p);
    EXPECT_EQ(interp(p, iy, 0.5, 0.5, InterpMethod::Linear).notfound, 1);
    EXPECT_EQ(interp(p, iy, 1.5, 0.5, InterpMethod::Linear).notfound, 0);
}

TEST(FaceInterp, AngleWrapOfAxialAzimuthSlot)
{
    // Columns of nodes at theta 160, 175 and -170 (= 190), z 0, 1, 2; the field is linear in
    // z and the continuous angle.
    Patch p;
    const double th[3] = {160.0, 175.0, -170.0};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) p.pos.push_back({static_cast<double>(j), th[i]});
    p.wt.assign(9, {1.0, 1.0, 0.0});
    auto id = [](int i, int j) { return 1 + i + 3 * j; };
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            p.elems.push_back(elem(static_cast<int>(p.elems.size()) + 1, {id(i, j), id(i, j + 1), id(i + 1, j + 1), id(i + 1, j)}));
            p.ecell.push_back({j + 1, i + 1, 1});
        }
    p.cells = {0.0, 2.0, -170.0, 175.0, 2, 2};
    auto unwrap = [](double t) { return t < -90.0 ? t + 360.0 : t; };
    Field f{[&](double z, double t) { return 1.0 + 2.0 * z + 0.1 * unwrap(t); }, [](double, double) { return 2.0; },
            [](double, double) { return 0.1; }};
    fill(p, f);
    FaceIndex ix = index(p, true);
    for (InterpMethod method : {InterpMethod::Linear, InterpMethod::Iso}) {
        for (auto [z, t] : {std::pair{0.5, -175.0}, std::pair{1.5, 178.0}, std::pair{1.0, -179.99}, std::pair{0.2, 165.0}}) {
            SCOPED_TRACE(::testing::Message() << "method " << codeof(method) << " at " << z << "," << t);
            FaceSearchState st;
            FaceCall call;
            call.method = method;
            call.field = field6(p);
            std::array<double, 2> pt{z, t};
            FaceResult r = faceinterp(ix, st, pt, call, {});
            ASSERT_EQ(r.notfound, 0);
            EXPECT_NEAR(r.val[2], f.w(z, t), 1e-9);
            EXPECT_DOUBLE_EQ(pt[1], unwrap(t));
        }
    }
    FaceSearchState st;
    EXPECT_EQ(facelocate(ix, 0.5, -160.0, st).elem, -1);  // beyond the last column
}

TEST(FaceInterp, SingularElementPolynomialFallsBackToLinear)
{
    // A quadrilateral collapsed onto a triangle (nodes 3 and 4 coincide): its polynomial
    // matrix is singular; ISO gives the linear values of the enclosing triangle and CUBIC
    // the linear values with the triangle's cubic correction.
    Patch p;
    p.pos = {{0, 0}, {1, 0}, {1, 1}, {1, 1}};
    p.wt.assign(4, {1, 1, 0});
    p.elems.push_back(elem(1, {1, 2, 3, 4}));
    p.ecell.push_back({1, 1, 1});
    p.cells = {0, 1, 0, 1, 1, 1};
    fill(p, quadfield());
    FaceIndex ix = index(p);
    FaceResult lin = interp(p, ix, 0.6, 0.3, InterpMethod::Linear);
    FaceResult iso = interp(p, ix, 0.6, 0.3, InterpMethod::Iso);
    ASSERT_EQ(iso.notfound, 0);
    EXPECT_EQ(iso.scheme, FaceScheme::Linear);
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(iso.val[static_cast<std::size_t>(c)], lin.val[static_cast<std::size_t>(c)], 1e-12);
    FaceResult cub = interp(p, ix, 0.6, 0.3, InterpMethod::Cubic);
    EXPECT_EQ(cub.scheme, FaceScheme::TriCubic);
    EXPECT_NEAR(cub.val[2], quadfield().w(0.6, 0.3), 1e-9);
    EXPECT_NE(cub.val[2], lin.val[2]);
}

TEST(FaceInterp, SingularQuadrilateralCubicFallsBackToLinear)
{
    // A square turned by 45 degrees: its element polynomial is regular but the 12-term
    // plate cubic is singular, so CUBIC gives the linear values of the enclosing triangle.
    Patch p;
    p.pos = {{0, 0}, {1, 1}, {0, 2}, {-1, 1}};
    p.wt.assign(4, {1, 1, 0});
    p.elems.push_back(elem(1, {1, 2, 3, 4}));
    p.ecell.push_back({1, 1, 1});
    p.cells = {-1, 1, 0, 2, 1, 1};
    fill(p, quadfield());
    FaceIndex ix = index(p);
    FaceResult lin = interp(p, ix, 0.2, 0.7, InterpMethod::Linear);
    FaceResult cub = interp(p, ix, 0.2, 0.7, InterpMethod::Cubic);
    ASSERT_EQ(cub.notfound, 0);
    EXPECT_EQ(cub.scheme, FaceScheme::Linear);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(cub.val[static_cast<std::size_t>(c)], lin.val[static_cast<std::size_t>(c)]);
    EXPECT_EQ(interp(p, ix, 0.2, 0.7, InterpMethod::Iso).scheme, FaceScheme::CornerPoly);
}

TEST(FaceInterp, ExtraLayersFollowTheLinearWeights)
{
    Patch p = patch(3);
    fill(p, planefield());
    FaceIndex ix = index(p);
    LayerSource ls;
    ls.nlay = 2;
    ls.value = [&](std::int32_t g, int j) {
        const auto& q = p.pos[static_cast<std::size_t>(g - 1)];
        return j == 1 ? q[0] : 10.0 * q[1];
    };
    FaceCall call;
    call.kind = 6;
    call.field = field6(p);
    call.field.base = p.res.data() + 8;
    call.field.ncomp = 1;
    call.layers = &ls;
    for (InterpMethod method : {InterpMethod::Linear, InterpMethod::Iso}) {
        call.method = method;
        std::vector<double> xo(2, -1.0);
        FaceSearchState st;
        std::array<double, 2> pt{1.3, 0.4};
        FaceResult r = faceinterp(ix, st, pt, call, xo);
        EXPECT_TRUE(r.xorecord);
        EXPECT_NEAR(xo[0], 1.3, 1e-12);
        EXPECT_NEAR(xo[1], 4.0, 1e-12);
    }
    // Displacement kinds leave the caller's layer values alone.
    call.kind = 1;
    call.method = InterpMethod::Linear;
    call.field = field6(p);
    std::vector<double> xo(2, -1.0);
    FaceSearchState st;
    std::array<double, 2> pt{1.3, 0.4};
    faceinterp(ix, st, pt, call, xo);
    EXPECT_EQ(xo[0], -1.0);
}

TEST(FaceInterp, LocatedPointsAreReusedAcrossCases)
{
    Patch p = patch(4);
    fill(p, quadfield());
    FaceIndex ix = index(p);
    FacePoints fp;
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-0.2, 2.2);
    for (int k = 0; k < 200; ++k) fp.pts.push_back({u(rng), u(rng)});
    FaceCall call;
    call.method = InterpMethod::Iso;
    call.field = field6(p);
    FaceSearchState batch, single;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<FaceResult> out;
        faceinterppoints(ix, fp, batch, call, out);
        for (std::size_t i = 0; i < fp.pts.size(); ++i) {
            std::array<double, 2> pt = fp.pts[i];
            FaceResult r = faceinterp(ix, single, pt, call, {});
            ASSERT_EQ(out[i].notfound, r.notfound);
            for (int c = 0; c < 6; ++c) ASSERT_EQ(out[i].val[static_cast<std::size_t>(c)], r.val[static_cast<std::size_t>(c)]);
        }
        EXPECT_EQ(batch.ix, single.ix);
        EXPECT_EQ(batch.iy, single.iy);
        // The second case: different values, same located points.
        for (double& v : p.res) v *= -2.0;
    }
}

}  // namespace
}  // namespace marvex
