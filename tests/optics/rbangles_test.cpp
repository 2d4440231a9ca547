// Finite decentre and tilt angles of rigid-body motions: the edge cases of the
// construction, a target system whose origin and axes differ from the motion system's,
// the flip of the x and y rotations, the stops for missing systems, rotations too large
// for the construction, and the trace at the highest print level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "../support/cordentry.hpp"
#include "common/geometry.hpp"
#include "optics/rbangles.hpp"

namespace marvex {
namespace {

using testing::addcord;

// Rx(a)·Ry(b)·Rz(c), row-major rows, built from the angle definitions.
std::array<std::array<double, 3>, 3> rbangles_rebuiltframe(double a, double b, double c)
{
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c), sc = std::sin(c);
    const double rx[3][3] = {{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}};
    const double ry[3][3] = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
    const double rz[3][3] = {{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}};
    double t[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) t[i][j] += rx[i][k] * ry[k][j];
    std::array<std::array<double, 3>, 3> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] += t[i][k] * rz[k][j];
    return r;
}

struct RbAnglesRun : testing::DriverRun {
    RbVec6 run(const RbVec6& motion, int motioncid = 0, int target = 0, int flip = 0, int diag = 0)
    {
        RbVec6 pose{};
        rbangles(ctx, motioncid, target, motion, pose, flip, ctx.units.report, diag, {3, 2});
        return pose;
    }
};

struct RbAngleCase {
    const char* what;
    RbVec6 motion;
    int flip;
    RbVec6 expect;
};

TEST(RbAngles, EdgeCasesOfTheConstructionInOneSystem)
{
    const double r = 0.3;
    const RbAngleCase cases[] = {
        {"zero motion", {0, 0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0, 0}},
        {"translations alone", {1.5, -2.0, 0.25, 0, 0, 0}, 0, {1.5, -2.0, 0.25, 0, 0, 0}},
        {"pure z rotation", {0, 0, 0, 0, 0, 0.5}, 0, {0, 0, 0, 0, 0, 0.5235987755982988}},
        {"pure x rotation", {0, 0, 0, r, 0, 0}, 0, {0, 0, 0, std::asin(r), 0, 0}},
        {"pure y rotation", {0, 0, 0, 0, r, 0}, 0, {0, 0, 0, 0, std::asin(r), 0}},
        {"x rotation flipped", {0, 0, 0, r, 0, 0}, 1, {0, 0, 0, -std::asin(r), 0, 0}},
        {"y rotation flipped", {0, 0, 0, 0, r, 0}, 1, {0, 0, 0, 0, -std::asin(r), 0}},
        {"z rotation flipped", {0, 0, 0, 0, 0, 0.5}, 1, {0, 0, 0, 0, 0, 0.5235987755982988}},
        {"y rotation of 1: +90 degrees", {0, 0, 0, 0, 1.0, 0}, 0, {0, 0, 0, 0, 1.5707963267948966, 0}},
    };
    for (const RbAngleCase& c : cases) {
        RbAnglesRun t;
        const RbVec6 pose = t.run(c.motion, 0, 0, c.flip);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(pose[i], c.expect[i], 1e-14) << c.what << " value " << i;
    }
}

TEST(RbAngles, NinetyDegreesIsExact)
{
    RbAnglesRun t;
    const RbVec6 pose = t.run({0, 0, 0, 0, 1.0, 0});
    EXPECT_EQ(pose[4], 1.5707963267948966);
    EXPECT_EQ(pose[3], 0.0);
    EXPECT_EQ(pose[5], 0.0);
}

// Small rotations: the finite angles rebuilt as Rx·Ry·Rz equal the frame of the rotation
// vector, I + [R]x, up to terms of second order in the rotations.
TEST(RbAngles, SmallRotationsRebuildTheRotationVectorFrame)
{
    const RbVec6 motions[] = {{0, 0, 0, 1e-4, -2e-4, 1.5e-4}, {0.1, 0.2, -0.3, -1e-4, 1e-4, 1e-4}, {0, 0, 0, 2e-4, 0, -1e-4}};
    for (const RbVec6& m : motions) {
        RbAnglesRun t;
        const RbVec6 pose = t.run(m);
        const auto r = rbangles_rebuiltframe(pose[3], pose[4], pose[5]);
        const double w[3][3] = {{0, -m[5], m[4]}, {m[5], 0, -m[3]}, {-m[4], m[3], 0}};
        const double big = std::max({std::fabs(m[3]), std::fabs(m[4]), std::fabs(m[5])});
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const double frame = (i == j ? 1.0 : 0.0) + w[i][j];
                EXPECT_NEAR(r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], frame, 2.0 * big * big) << i << j;
            }
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(pose[k], m[k], 1e-15);
        // the first-order angles are the rotations themselves
        for (std::size_t k = 3; k < 6; ++k) EXPECT_NEAR(pose[k], m[k], 2.0 * big * big);
    }
}

// A translation in a motion system 11 (turned 90 degrees about z, origin (10, 0, 5)),
// seen from a target system 12 (turned 90 degrees about x, origin (1, 2, 3)):
// X, Y, Z = C2ᵀ(C1·a + O1 − O2), and the angles give C2ᵀ·C1.
TEST(RbAngles, TranslationsIntoATargetWhoseOriginAndAxesDiffer)
{
    RbAnglesRun t;
    const Mat3 c1{0, 1, 0, -1, 0, 0, 0, 0, 1};   // columns x' = y, y' = -x, z' = z
    const Mat3 c2{1, 0, 0, 0, 0, 1, 0, -1, 0};   // columns x'' = x, y'' = z, z'' = -y
    addcord(t.ctx.cordtab, 11, CordKind::Rect, c1, {10, 0, 5});
    addcord(t.ctx.cordtab, 12, CordKind::Rect, c2, {1, 2, 3});
    const RbVec6 pose = t.run({2, 3, 4, 0, 0, 0}, 11, 12);
    // C1·a = (-3, 2, 4); + O1 - O2 = (6, 0, 6); C2ᵀ · that = (6, 6, -0).
    EXPECT_NEAR(pose[0], 6.0, 1e-13);
    EXPECT_NEAR(pose[1], 6.0, 1e-13);
    EXPECT_NEAR(pose[2], 0.0, 1e-13);
    // C2ᵀ·C1 = rows (0,-1,0), (0,0,1), (-1,0,0) = Rx(a)Ry(b)Rz(c) with R13 = 0.
    const auto r = rbangles_rebuiltframe(pose[3], pose[4], pose[5]);
    const double want[3][3] = {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], want[i][j], 1e-13);
}

TEST(RbAngles, MissingSystemsStopTheRun)
{
    for (const auto& [motion, target] : {std::pair{0, 77}, std::pair{77, 0}}) {
        RbAnglesRun t;
        std::string screen;
        t.ctx.io.capturescreen(&screen);
        t.expectstop([&] { t.run({1, 0, 0, 0, 0, 0}, motion, target); });
        EXPECT_NE(screen.find("***COORDINATE SYSTEM NOT FOUND, kid="), std::string::npos);
        EXPECT_NE(screen.find("77"), std::string::npos);
    }
}

// A repeated id: the first entry with it is the one used.
TEST(RbAngles, ARepeatedIdUsesItsFirstEntry)
{
    RbAnglesRun t;
    addcord(t.ctx.cordtab, 11, CordKind::Rect, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {5, 0, 0});
    addcord(t.ctx.cordtab, 11, CordKind::Rect, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {9, 0, 0});
    const RbVec6 pose = t.run({1, 0, 0, 0, 0, 0}, 11, 0);
    EXPECT_DOUBLE_EQ(pose[0], 6.0);
}

// Rotations beyond the construction's reach: the square roots take 0, a warning names the
// slot and the case, and no value is a NaN.
TEST(RbAngles, RotationsTooLargeWarnAndGiveNumbers)
{
    RbAnglesRun t;
    const RbVec6 pose = t.run({0, 0, 0, 0.9, 0.8, 0.1});
    for (double v : pose) EXPECT_TRUE(std::isfinite(v));
    t.ctx.io.rewind(t.ctx.units.warn);
    std::string all, line;
    while (t.ctx.io.read(t.ctx.units.warn, line)) all += line + "\n";
    EXPECT_NE(all.find(" **Warning: Rigid-body rotation too large for decentre and tilt angles"), std::string::npos);
    EXPECT_NE(all.find("   slot=           3  case=           2"), std::string::npos);
}

TEST(RbAngles, TraceAtTheHighestPrintLevel)
{
    for (int flip : {0, 1}) {
        RbAnglesRun t;
        t.run({0.1, 0, 0, 0, 0, 0.5}, 0, 0, flip, 4);
        const std::vector<std::string> rep = t.report();
        std::vector<std::string> labels;
        for (const std::string& l : rep)
            if (l.size() >= 7) labels.push_back(l.substr(0, 7));
        const std::vector<std::string> want = {"  tin =", "  a   =", "  b   =", "  c   =", "  xrk =", "  xrk =", "  xrk =",
                                               "  crbx=", "  ctrx=", "  ctrx=", "  ctrx="};
        ASSERT_GE(labels.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(labels[i], want[i]);
        EXPECT_EQ(rep[1], "  tin =  1.0000E-01  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  5.0000E-01");
        EXPECT_EQ(testing::contains(rep, "  Negating rx and ry terms on rot"), flip == 1);
        bool ang1 = false;
        for (const std::string& l : rep) ang1 = ang1 || (l.rfind("  ang1=", 0) == 0 && l.size() == 43 && l.substr(31) == "  5.2360E-01");
        EXPECT_TRUE(ang1);
        int chk = 0;
        for (const std::string& l : rep) chk += l.rfind("  chk =", 0) == 0 ? 1 : 0;
        EXPECT_EQ(chk, 3);
    }
    RbAnglesRun quiet;
    quiet.run({0.1, 0, 0, 0, 0, 0.5}, 0, 0, 0, 3);
    EXPECT_TRUE(quiet.report().empty());
}

}  // namespace
}  // namespace marvex
