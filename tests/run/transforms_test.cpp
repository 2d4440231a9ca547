// Coordinate-system transforms on rotated rectangular, cylindrical and spherical systems.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "run/transforms.hpp"
#include "../support/cordentry.hpp"
#include "../support/stopcapture.hpp"

namespace marvex {
using marvex::testing::screenofstop;
using marvex::testing::splitlines;

namespace {

// Multiplying by this turns degrees into radians; dividing turns them back.
constexpr double kTransformsDeg = 0.017453292519943295;

// A Mat3 holds three axes one after the other, each as its basic x, y, z. For 90 degrees the first
// axis is (0, 1, 0) and the second (-1, 0, 0).
Mat3 transforms_rotz(double deg)
{
    double c = std::cos(deg * kTransformsDeg), s = std::sin(deg * kTransformsDeg);
    return {c, s, 0, -s, c, 0, 0, 0, 1};
}
// At 90 degrees the second axis is (0, 0, 1), so local y points along basic z.
Mat3 transforms_rotx(double deg)
{
    double c = std::cos(deg * kTransformsDeg), s = std::sin(deg * kTransformsDeg);
    return {1, 0, 0, 0, c, s, 0, -s, c};
}
// The signs are placed the other way round from the two above: at 90 degrees local x points along
// basic -z and local z along basic x.
Mat3 transforms_roty(double deg)
{
    double c = std::cos(deg * kTransformsDeg), s = std::sin(deg * kTransformsDeg);
    return {c, 0, -s, 0, 1, 0, s, 0, c};
}
// The product a b, with b acting first. Entry 3 * j + i is row i of axis j, so swapping the
// indices would give the transposed, opposite rotation.
Mat3 mul(const Mat3& a, const Mat3& b)
{
    Mat3 c{};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) c[3 * j + i] += a[3 * k + i] * b[3 * j + k];
    return c;
}
// Turns components along the system's axes into basic ones. It adds no origin, so it suits
// directions and not points.
Vec3 apply(const Mat3& m, const Vec3& v)
{
    Vec3 r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) r[i] += m[3 * k + i] * v[k];
    return r;
}

// The tolerance is absolute, for lengths and degrees alike.
void transforms_expectnear(const Vec3& a, const Vec3& b, double tol = 1e-12)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}
void expectnear6(const Vec6& a, const Vec6& b, double tol = 1e-12)
{
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

// Systems 10, 20 and 30 are tilted, so a transposed matrix or a lost origin shows up; the others
// lie along simple directions so their results can be worked out by hand. Id 0 is the basic system
// and has no entry.
class TransformsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        add(10, CordKind::Rect, mul(transforms_rotz(30), transforms_rotx(40)), {1, 2, 3});
        add(20, CordKind::Cyl, transforms_roty(-50), {-2, 0.5, 4});
        add(30, CordKind::Sph, mul(transforms_rotz(70), transforms_roty(20)), {0.3, -1, 2});
        add(40, CordKind::Rect, transforms_rotz(0), {5, 0, 0});
        add(41, CordKind::Rect, transforms_rotz(90), {1, 0, 0});
        add(45, CordKind::Rect, transforms_rotz(45), {0, 0, 0});
        add(50, CordKind::Cyl, transforms_rotz(0), {1, 1, 1});
        add(60, CordKind::Sph, transforms_rotz(0), {1, 1, 1});
    }
    void add(int id, CordKind type, const Mat3& m, const Vec3& o) { marvex::testing::addcord(ctx.cordtab, id, type, m, o); }
    // Only for ids that SetUp has added: the index found is used without a check.
    const CordEntry& sys(int id) { return ctx.cordtab.entries[static_cast<std::size_t>(findcord(ctx.cordtab, id))]; }
    // Takes a point in the natural coordinates of cid to basic x, y, z. The second result of
    // transpt is dropped.
    Vec3 basic(int cid, const Vec3& x)
    {
        Vec3 out, nat;
        transpt(ctx, 0, cid, x, out, nat);
        return out;
    }
    RunContext ctx;
};

TEST_F(TransformsTest, BasicToBasicKeepsThePoint)
{
    Vec3 out, nat;
    transpt(ctx, 0, 0, {3, 4, 5}, out, nat);
    EXPECT_EQ(out, (Vec3{3, 4, 5}));
    // For a rectangular target the natural result is cylindrical: radius 5, angle about 53.13
    // degrees, and z unchanged.
    transforms_expectnear(nat, {5, std::atan2(4.0, 3.0) / kTransformsDeg, 5});
}

TEST_F(TransformsTest, RotatedRectangularSystemPlacesThePoint)
{
    Vec3 out, nat;
    transpt(ctx, 0, 41, {1, 0, 0}, out, nat);  // x axis of 41 is basic y, origin (1,0,0)
    transforms_expectnear(out, {1, 1, 0});
    transforms_expectnear(nat, {std::sqrt(2.0), 45, 0});
    transpt(ctx, 10, 0, basic(10, {0.5, -2, 7}), out, nat);
    transforms_expectnear(out, {0.5, -2, 7});
}

TEST_F(TransformsTest, CurvilinearInputsFollowTheirDefinitions)
{
    // Radius 2 at 90 degrees and height 5 is (0, 2, 5) from the origin (1, 1, 1), which gives (1,
    // 3, 6).
    transforms_expectnear(basic(50, {2, 90, 5}), {1, 3, 6});
    // The spherical order is radius, angle from z, angle about z. At 90 and 0 the point lies 2
    // along x; at polar angle 0 the last angle, here 123, has no effect.
    transforms_expectnear(basic(60, {2, 90, 0}), {3, 1, 1});
    transforms_expectnear(basic(60, {2, 0, 123}), {1, 1, 3});
    transforms_expectnear(basic(60, {2, 90, 90}), {1, 3, 1});
}

struct RoundTrip {
    int id;
    Vec3 nat;  // the system's natural coordinates of a point
};

TEST_F(TransformsTest, RoundTripsThroughBasicReturnTheNaturalCoordinates)
{
    // The angles must be in the range transpt returns: -120 comes back as -120, so the same
    // direction written as 240 would fail.
    const RoundTrip cases[] = {
        {20, {2.5, 37, -1.5}}, {20, {1, -120, 3}},  {20, {0.2, 179, 0}},
        {30, {2, 30, 45}},     {30, {3, 150, -100}}, {30, {1.5, 90, 170}},
    };
    for (const auto& c : cases) {
        Vec3 out, nat;
        transpt(ctx, c.id, 0, basic(c.id, c.nat), out, nat);
        // The tolerance is wider than the default because the angles pass through sines, cosines
        // and their inverses, and are compared in degrees.
        transforms_expectnear(nat, c.nat, 1e-9);
        // and directly between two systems, through neither's basic form
        transpt(ctx, c.id, 10, [&] {
            // The inner call takes the point from its own system into 10, and the outer one takes
            // it back.
            Vec3 o, n;
            transpt(ctx, 10, c.id, c.nat, o, n);
            return o;
        }(), out, nat);
        transforms_expectnear(nat, c.nat, 1e-9);
    }
}

TEST_F(TransformsTest, PointsOnTheAxisGetZeroAngles)
{
    Vec3 out, nat;
    // Less the origin (1, 1, 1) this is (0, 0, 3): the radius is zero and the angle has no
    // direction to follow, so it must be exactly 0.
    transpt(ctx, 50, 0, {1, 1, 4}, out, nat);  // on the cylinder's axis
    EXPECT_EQ(nat[1], 0.0);
    EXPECT_NEAR(nat[2], 3.0, 1e-15);
    transpt(ctx, 60, 0, {1, 1, 4}, out, nat);  // on the sphere's +z axis
    EXPECT_EQ(nat, (Vec3{3, 0, 0}));
    transpt(ctx, 60, 0, {1, 1, -2}, out, nat);  // -z axis
    EXPECT_EQ(nat, (Vec3{3, 180, 0}));
    transpt(ctx, 60, 0, {1, 1, 1}, out, nat);  // the origin
    EXPECT_EQ(nat, (Vec3{0, 0, 0}));
}

TEST_F(TransformsTest, AnglesBelowTheLimitAreExactlyZero)
{
    Vec3 out, nat;
    transpt(ctx, 0, 0, {1, 1e-13, 0}, out, nat);  // 5.7e-12 degrees
    EXPECT_EQ(nat[1], 0.0);
    // Only the small angle about z is set to zero; the polar angle stays at 90.
    transpt(ctx, 60, 0, {2, 1 + 1e-13, 1}, out, nat);
    EXPECT_EQ(nat[2], 0.0);
    EXPECT_NEAR(nat[1], 90.0, 1e-12);
}

TEST_F(TransformsTest, FirstSystemWithAnIdWins)
{
    // A second entry with an id already in use. Were it chosen, the point would come out as (-4,
    // -9, -9) instead of the first entry's origin.
    add(40, CordKind::Rect, transforms_rotz(0), {9, 9, 9});
    Vec3 out, nat;
    transpt(ctx, 40, 0, {5, 0, 0}, out, nat);
    EXPECT_EQ(out, (Vec3{0, 0, 0}));
}

TEST_F(TransformsTest, VectorBetweenRectangularSystems)
{
    Vec6 v{1, 2, 3, 0.1, 0.2, 0.3}, out, outloc;
    // The six values are three translations and three rotations, each triple turned as a vector.
    // The axes of 40 are parallel to basic, so only the matrix of 10 shows, and the origins play
    // no part.
    transvec(ctx, 40, 0, {7, 8, 9}, 10, v, out, outloc);
    EXPECT_EQ(out, outloc);
    Vec3 t = apply(sys(10).m, {1, 2, 3}), r = apply(sys(10).m, {0.1, 0.2, 0.3});
    expectnear6(out, {t[0], t[1], t[2], r[0], r[1], r[2]});
}

TEST_F(TransformsTest, CylindricalSourceUsesRadialDirectionsOffTheAxisAndItsAxesOnIt)
{
    Vec6 out, outloc;
    const Mat3& m = sys(20).m;
    // At 90 degrees the radial direction is local y of system 20, so a unit along the radius
    // becomes that axis in basic components.
    transvec(ctx, 0, 20, {2, 90, 1}, 20, {1, 0, 0, 0, 0, 1}, out, outloc);
    Vec3 radial = apply(m, {0, 1, 0}), axial = apply(m, {0, 0, 1});
    expectnear6(out, {radial[0], radial[1], radial[2], axial[0], axial[1], axial[2]});

    // At radius 0 there is no radial direction, so the first two components follow the system's
    // own x and y.
    transvec(ctx, 0, 20, {0, 0, 3}, 20, {1, 0, 0, 0, 1, 0}, out, outloc);
    Vec3 x = apply(m, {1, 0, 0}), y = apply(m, {0, 1, 0});
    expectnear6(out, {x[0], x[1], x[2], y[0], y[1], y[2]});
}

TEST_F(TransformsTest, SphericalSourceOnItsAxisUsesZThenXThenY)
{
    Vec6 out, outloc;
    // At the origin the components (1, 2, 3) go to local z, x and y in turn, which makes (2, 3, 1)
    // along x, y, z.
    transvec(ctx, 0, 30, {0, 0, 0}, 30, {1, 2, 3, 0, 0, 0}, out, outloc);
    Vec3 t = apply(sys(30).m, {2, 3, 1});
    expectnear6(out, {t[0], t[1], t[2], 0, 0, 0});
}

TEST_F(TransformsTest, LocalOutputInACylindricalTarget)
{
    Vec6 out, outloc;
    Vec3 radial = apply(sys(20).m, {0, 1, 0});
    // The input is one unit along the radius at 90 degrees. The local result gives it as radial
    // (1, 0, 0), the other along the system's rectangular axes as (0, 1, 0).
    transvec(ctx, 20, 20, {2, 90, 1}, 0, {radial[0], radial[1], radial[2], 0, 0, 0}, out, outloc);
    expectnear6(outloc, {1, 0, 0, 0, 0, 0});
    expectnear6(out, {0, 1, 0, 0, 0, 0});
}

TEST_F(TransformsTest, RigidTranslationIsRotatedAndIndependentOfThePoint)
{
    Vec3 t = apply(sys(10).m, {1, 2, 3});
    // Without rotation each point moves alike, so two points far apart must give the same answer.
    for (Vec3 xq : {Vec3{0, 0, 0}, Vec3{10, -3, 2}}) {
        Vec6 out;
        rbtransform(ctx, 40, xq, 10, {1, 2, 3, 0, 0, 0}, out);
        expectnear6(out, {t[0], t[1], t[2], 0, 0, 0});
    }
}

TEST_F(TransformsTest, RigidRotationMovesAnOffsetPoint)
{
    Vec6 out;
    // The rotation crossed with the offset, (0, 0, 0.01) x (2, 0, 0), adds (0, 0.02, 0). In the
    // next call the origin of 40 at x = 5 turns -3 into the same 2.
    rbtransform(ctx, 0, {2, 0, 0}, 0, {0, 0, 0, 0, 0, 0.01}, out);
    expectnear6(out, {0, 0.02, 0, 0, 0, 0.01});
    rbtransform(ctx, 40, {-3, 0, 0}, 0, {0, 0, 0, 0, 0, 0.01}, out);  // the same point seen from 40
    expectnear6(out, {0, 0.02, 0, 0, 0, 0.01});
}

TEST_F(TransformsTest, TensorBetweenIdenticalSystemsIsUnchanged)
{
    const Vec6 t{1, 2, 3, 0.4, 0.5, 0.6};
    for (TensorKind kind : {TensorKind::Stress, TensorKind::Strain})
        for (int id : {10, 20, 30}) {
            Vec6 out;
            // In 20 and 30 the local axes depend on the point, but source and target share them
            // here, so the two turns must cancel.
            transnodvec(ctx, kind, id, 0, {0.7, 0.2, -0.4}, id, t, out);
            expectnear6(out, t, 1e-12);
        }
}

TEST_F(TransformsTest, TensorRotationHalvesEngineeringShears)
{
    Vec6 out;
    // Normal values 1 and -1 seen at 45 degrees are pure shear: (-1 - 1) / 2 = -1 in the fourth
    // place, xy. A strain holds engineering shear, twice that, so the next call gives -2, and the
    // last halves it before turning back.
    transnodvec(ctx, TensorKind::Stress, 45, 0, {1, 2, 3}, 0, {1, -1, 0, 0, 0, 0}, out);
    expectnear6(out, {0, 0, 0, -1, 0, 0});
    transnodvec(ctx, TensorKind::Strain, 45, 0, {1, 2, 3}, 0, {1, -1, 0, 0, 0, 0}, out);
    expectnear6(out, {0, 0, 0, -2, 0, 0});
    transnodvec(ctx, TensorKind::Strain, 0, 0, {1, 2, 3}, 45, {0, 0, 0, -2, 0, 0}, out);
    expectnear6(out, {1, -1, 0, 0, 0, 0});
}

TEST_F(TransformsTest, TensorInACylindricalTargetIsRadial)
{
    Vec6 out;
    // Less the origin the point is (0, 2, 0), so basic y is the radial direction there and the yy
    // value 5 moves to the first place.
    transnodvec(ctx, TensorKind::Stress, 50, 0, {1, 3, 1}, 0, {0, 5, 0, 0, 0, 0}, out);  // point at theta = 90
    expectnear6(out, {5, 0, 0, 0, 0, 0});
}

struct Missing {
    const char* what;
    std::function<void(RunContext&)> call;
    const char* line;
};

TEST_F(TransformsTest, UnknownSystemsStopTheRun)
{
    Vec3 o, n;
    Vec6 v{}, out, loc;
    // Each case uses its own unknown id, so the printed number shows which lookup failed. The
    // label depends on the lookup as well: some lines say kid and others CID.
    const Missing cases[] = {
        {"transpt kid", [&](RunContext& c) { transpt(c, 99, 0, {}, o, n); },
         " ***COORDINATE SYSTEM NOT FOUND, kid=          99"},
        {"transpt cid", [&](RunContext& c) { transpt(c, 10, 98, {}, o, n); },
         " ***COORDINATE SYSTEM NOT FOUND, kid=          98"},
        {"transvec s", [&](RunContext& c) { transvec(c, 10, 0, {}, 97, v, out, loc); },
         " ***COORDINATE SYSTEM NOT FOUND, CID=          97"},
        {"transvec q", [&](RunContext& c) { transvec(c, 10, 96, {}, 20, v, out, loc); },
         " ***COORDINATE SYSTEM NOT FOUND, kid=          96"},
        {"rbtransform r", [&](RunContext& c) { rbtransform(c, 10, {}, 95, v, out); },
         " ***COORDINATE SYSTEM NOT FOUND, CID=          95"},
        {"transnodvec target", [&](RunContext& c) { transnodvec(c, TensorKind::Stress, 94, 0, {}, 10, v, out); },
         " ***COORDINATE SYSTEM NOT FOUND, CID=          94"},
    };
    for (const auto& c : cases) {
        // All cases stop the same context in turn, so a stop has to leave it fit for the next
        // call.
        std::string screen = screenofstop(ctx, [&] { c.call(ctx); });
        EXPECT_EQ(splitlines(screen), std::vector<std::string>{c.line}) << c.what;
    }
}

TEST(Transforms, OffsetAlongNormalMovesTheTranslationsByTheRotation)
{
    // Rotation about z of 0.01 seen 2 units along the normal (3, 0, 0)/3: T gains R x (2, 0, 0).
    Vec6 v{1.0, 2.0, 3.0, 0.0, 0.0, 0.01};
    // The direction has length 3 and must be scaled to 1 first: the gain is 0.01 * 2 = 0.02, where
    // the unscaled vector would give 0.06.
    offsetalongnormal(2.0, {3.0, 0.0, 0.0}, v);
    const Vec6 want{1.0, 2.02, 3.0, 0.0, 0.0, 0.01};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(v[k], want[k], 1e-15) << k;
    Vec6 same{1, 2, 3, 4, 5, 6};
    // A zero offset returns before the direction matters, so even a zero vector is accepted and
    // the motion kept.
    offsetalongnormal(0.0, {0.0, 0.0, 0.0}, same);  // no offset: nothing changes
    EXPECT_EQ(same, (Vec6{1, 2, 3, 4, 5, 6}));
    // With a real offset and no direction all six values become zero, the rotations too.
    offsetalongnormal(1.0, {0.0, 0.0, 0.0}, same);  // an offset along no direction: no motion
    EXPECT_EQ(same, Vec6{});
}

}  // namespace

}  // namespace marvex
