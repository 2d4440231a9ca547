// Slumping grid points onto their surface: the slumped coordinates, the slump file lines,
// the modes and frames, grazing-incidence surfaces and the failure paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "runsupport.hpp"
#include "shapes/gsurf.hpp"
#include "shapes/slump.hpp"

namespace marvex {
namespace {

using testing::filelines;
using testing::openfile;
using testing::screenofstop;

// Radians per degree.
constexpr double kSlumpDeg = 0.017453292519943295;

// A real in the 16-column field of a GRID* card, with eight decimals.
std::string slump_e16(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%16.8E", v);
    return buf;
}

// A real as the displacement file and the Ansys lines hold it: 20 columns, eleven decimals.
std::string e20(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%20.11E", v);
    return buf;
}

// An integer right-justified in w columns. A longer number is not cut, so w must be wide enough
// for the expected line.
std::string i(int v, int w)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%*d", w, v);
    return buf;
}

// With CordKind::Cyl the same axes and origin define a cylindrical system, whose points are given
// as radius, angle in degrees and height.
CordEntry rectangular(int id, double tiltdeg, Vec3 origin, CordKind type = CordKind::Rect)
{
    // rotated about the x axis by tiltdeg
    double c = std::cos(tiltdeg * kSlumpDeg), s = std::sin(tiltdeg * kSlumpDeg);
    CordEntry e;
    e.id = id;
    e.type = type;
    e.m = {1, 0, 0, 0, c, s, 0, -s, c};
    e.origin = origin;
    return e;
}

class Slump : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The origin lies 5 up the global z axis, so a global point at z = 5 has height 0 in this
        // frame. The expected heights below depend on that offset.
        appendcord(ctx.cordtab, rectangular(10, 0.0, {0, 0, 5}));        // vertex frame
        appendcord(ctx.cordtab, rectangular(20, 10.0, {1, 2, 5}));       // fit frame, tilted
        appendcord(ctx.cordtab, rectangular(30, 0.0, {0, 0, 5}, CordKind::Cyl));     // cylindrical
        // Both channels are opened before a test runs, because a slump call with its write flag
        // set to 1 puts lines in both files.
        bdf = openfile(ctx, tmp, ctx.units.slmpbdf, "job_slmp.bdf");
        vec = openfile(ctx, tmp, ctx.units.slmpvec, "job_slmp.vec");
        shape.geomtype = 1;
        // The second value is the radius of curvature and the third the conic constant: here a
        // sphere of radius 100, with a sag of about 0.125 at (3, 4).
        shape.geomprm = {0, 100, 0, 0, 0, 1, 0};
        surf.vcid = 10;
        surf.fcid = 20;
        surf.roc = 100;
    }
    double sag(double x, double y)
    {
        // The surface height in vertex-frame coordinates, taken straight from gsurf as the
        // reference for the slumped z.
        ShapeDerivs d;
        gsurf(shape, x, y, d);
        return d.z;
    }
    // Declared before ctx, so it is destroyed after it: the folder object outlives the run and its
    // open channels.
    testing::TempDir tmp;
    RunContext ctx;
    std::string bdf, vec;
    SurfShape shape;
    SlumpSurface surf;
};

TEST_F(Slump, AddzFromAFlatPatternWritesTheGridCard)
{
    surf.opt = {SlumpMode::Addz, SlumpFrame::Vcid, SlumpFrame::Vcid, SlumpFrame::Vcid};  // ADDZ along VCID, written in VCID
    Vec3 out;
    // In frame 10 the point is (3, 4, 0), so adding the sag to its height puts it exactly on the
    // surface.
    slump(ctx, 101, 0, 0, {3, 4, 5}, out, shape, surf, 1, FeaProg::Nastran, 0);
    double z = sag(3, 4);
    EXPECT_NEAR(out[0], 3, 1e-14);
    EXPECT_NEAR(out[1], 4, 1e-14);
    EXPECT_NEAR(out[2], z, 1e-14);
    // The channels are closed before the files are read back, so that buffered lines are on disk.
    ctx.io.closeall();
    // The first line holds the grid id, the output system, x and y; the continuation holds z and
    // the displacement system.
    EXPECT_EQ(filelines(bdf), (std::vector<std::string>{"GRID*   " + i(101, 16) + i(10, 16) + slump_e16(3) + slump_e16(4),
                                                        "*       " + slump_e16(z) + i(10, 16)}));
    EXPECT_EQ(filelines(vec), (std::vector<std::string>{" 1  " + i(101, 8) + e20(z)}));
}

TEST_F(Slump, UsezAlongTheTiltedFitFrameLandsOnTheSurface)
{
    surf.opt = {SlumpMode::Usez, SlumpFrame::Fcid, SlumpFrame::Vcid, SlumpFrame::Incid};  // USEZ along FCID, written in VCID, displacement in cid2
    Vec3 out;
    slump(ctx, 7, 0, 33, {12, -9, 5.3}, out, shape, surf, 1, FeaProg::Ansys, 0);
    // Moving along a tilted axis changes x and y as well, so the surface is evaluated at the final
    // position, not at the starting one.
    EXPECT_NEAR(out[2], sag(out[0], out[1]), 1e-9);
    ctx.io.closeall();
    auto lines = filelines(bdf);
    ASSERT_EQ(lines.size(), 1u);
    // The Ansys form is one line with the id and three coordinates. It has no system fields, so
    // neither the output system nor 33 appears.
    EXPECT_EQ(lines[0], i(7, 8) + e20(out[0]) + e20(out[1]) + e20(out[2]));
    // the point moved along the fit frame's z axis only
    Vec3 before, after, nat;
    // Both positions are expressed in frame 20, the first from global coordinates and the second
    // from frame 10, in which out was returned.
    transpt(ctx, 20, 0, {12, -9, 5.3}, before, nat);
    transpt(ctx, 20, 10, out, after, nat);
    EXPECT_NEAR(before[0], after[0], 1e-9);
    EXPECT_NEAR(before[1], after[1], 1e-9);
    auto vl = filelines(vec);
    ASSERT_EQ(vl.size(), 1u);
    // The displacement file records the signed move along the fit frame's z axis, not the change
    // of height in the vertex frame.
    EXPECT_EQ(vl[0], " 1  " + i(7, 8) + e20(after[2] - before[2]));
}

TEST_F(Slump, PointOnTheSurfaceDoesNotMove)
{
    surf.opt = {SlumpMode::Usez, SlumpFrame::Vcid, SlumpFrame::Vcid, SlumpFrame::Fcid};
    double z = sag(3, 4);
    Vec3 out;
    // The height 5 + z is global; in the vertex frame it is already the sag, so the move is zero.
    slump(ctx, 5, 0, 0, {3, 4, 5 + z}, out, shape, surf, 1, FeaProg::Nastran, 0);
    EXPECT_NEAR(out[2], z, 1e-14);
    ctx.io.closeall();
    auto lines = filelines(bdf);
    ASSERT_EQ(lines.size(), 2u);
    // Column 24 follows the 8-column tag and the 16-column z, where the displacement system
    // starts.
    EXPECT_EQ(lines[1].substr(24), i(20, 16));  // displacement system FCID
}

TEST_F(Slump, ModeNoneOnlyChangesTheFrame)
{
    surf.opt = {SlumpMode::None, SlumpFrame::Fcid, SlumpFrame::Incid, SlumpFrame::Fcid};  // output in the input system
    Vec3 out;
    slump(ctx, 5, 20, 0, {1.5, -2.5, 0.75}, out, shape, surf, 1, FeaProg::Nastran, 0);
    EXPECT_NEAR(out[0], 1.5, 1e-12);
    EXPECT_NEAR(out[1], -2.5, 1e-12);
    EXPECT_NEAR(out[2], 0.75, 1e-12);
    ctx.io.closeall();
    // A grid that does not move still gets its displacement line, with a zero.
    EXPECT_EQ(filelines(vec), (std::vector<std::string>{" 1  " + i(5, 8) + e20(0.0)}));
    // The 32 characters after the tag are the id and the output system, which is the input system
    // 20.
    EXPECT_EQ(filelines(bdf)[0].substr(8, 32), i(5, 16) + i(20, 16));
}

TEST_F(Slump, CylindricalOutputSystemGivesItsOwnCoordinates)
{
    surf.opt = {SlumpMode::Usez, SlumpFrame::Vcid, SlumpFrame::Incid, SlumpFrame::Fcid};
    Vec3 out;
    // the point (rho 20, theta 30, z 0) of the cylindrical system on the vertex axis
    slump(ctx, 5, 30, 0, {20, 30, 0}, out, shape, surf, 0, FeaProg::Nastran, 0);
    EXPECT_NEAR(out[0], 20, 1e-12);
    EXPECT_NEAR(out[1], 30, 1e-12);
    // The point lies at x = 17.32, y = 10 and keeps its radius and angle; only the height changes,
    // to 100 - sqrt(9600), about 2.02.
    EXPECT_NEAR(out[2], sag(20 * std::cos(30 * kSlumpDeg), 20 * std::sin(30 * kSlumpDeg)), 1e-12);
    ctx.io.closeall();
    // The write flag is 0 in this call, so nothing reaches the open file.
    EXPECT_TRUE(filelines(bdf).empty());
}

TEST_F(Slump, PointOutsideTheConicIsWarnedAbout)
{
    // A sphere of radius 10 has no height at x = 11.
    shape.geomprm[1] = 10;
    surf.opt = {SlumpMode::Usez, SlumpFrame::Vcid, SlumpFrame::Vcid, SlumpFrame::Vcid};
    std::string screen;
    ctx.io.capturescreen(&screen);
    Vec3 out;
    slump(ctx, 42, 0, 0, {11, 0, 5}, out, shape, surf, 0, FeaProg::Nastran, 0);
    ctx.io.capturescreen(nullptr);
    // The grid starts at height 0 in the vertex frame and ends there, with a warning that names it
    // and no stop.
    EXPECT_EQ(out[2], 0.0);
    EXPECT_NE(screen.find("outside the domain"), std::string::npos);
    EXPECT_NE(screen.find("42"), std::string::npos);
}

TEST_F(Slump, LoopLimitStops)
{
    // a line along the steeply tilted frame's z axis that never meets the paraboloid
    appendcord(ctx.cordtab, rectangular(50, 85.0, {0, 0, 5}));
    // A paraboloid z = r^2 / 20. The line starts 5 below the vertex and climbs 0.087 t while the
    // surface rises about 0.0496 t^2, so the gap 5 - 0.087 t + 0.0496 t^2 never closes.
    shape.geomprm = {0, 10, -1, 0, 0, 1, 0};
    surf.fcid = 50;
    surf.opt = {SlumpMode::Usez, SlumpFrame::Fcid, SlumpFrame::Vcid, SlumpFrame::Vcid};
    Vec3 out;
    std::string screen = screenofstop(ctx, [&] { slump(ctx, 77, 0, 0, {0, 0, 0}, out, shape, surf, 1, FeaProg::Nastran, 0); });
    auto lines = testing::splitlines(screen);
    // The stop's two lines, then the two slump files it leaves unfinished, which it deletes.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], " **Error: hit loop limit in slumping");
    // Tests only how the line begins, and the next check how it ends, so the padding between text
    // and grid id is left free.
    EXPECT_EQ(lines[1].rfind(" **Error: can NOT convert grid =", 0), 0u);
    EXPECT_EQ(lines[1].substr(lines[1].size() - 2), "77");
    EXPECT_EQ(lines[2], " **Output files not completed by this run:");
    EXPECT_EQ(lines[3], "   " + bdf);
    EXPECT_EQ(lines[4], "   " + vec);
    EXPECT_FALSE(std::filesystem::exists(bdf));
    EXPECT_FALSE(std::filesystem::exists(vec));
}

TEST_F(Slump, GrazingSurfaceMovesRadially)
{
    appendcord(ctx.cordtab, rectangular(40, 0.0, {0, 0, 0}, CordKind::Cyl));
    shape.geomtype = 99;
    shape.geomprm = {0, 30, -1, 0, 0, 1, 0};
    surf.vcid = 40;
    Vec3 out;
    // rho0 = 5 at angle 90 degrees, axial position 15
    slump(ctx, 9, 0, 3, {0, 5, 15}, out, shape, surf, 1, FeaProg::Ansys, 0);
    // The radius on the paraboloid at axial position 15 is sqrt(900) = 30.
    double rho = std::sqrt(2 * 30 * 15.0);
    EXPECT_NEAR(out[0], 0.0, 1e-12);
    // The result is Cartesian although frame 40 is cylindrical: the radius appears as y because
    // the point lies at 90 degrees.
    EXPECT_NEAR(out[1], rho, 1e-12);
    EXPECT_NEAR(out[2], 15, 1e-12);
    ctx.io.closeall();
    // The displacement written is the radial move, 30 - 5 = 25.
    EXPECT_EQ(filelines(vec), (std::vector<std::string>{" 1  " + i(9, 8) + e20(rho - 5)}));
    // starting from the axis for meshes of node selection kind 5
    surf.selkind = 5;
    // Coordinate systems belong to a run, so the new context needs its own frame 40. It has no
    // files open, which the write flag 0 allows.
    RunContext other;
    appendcord(other.cordtab, rectangular(40, 0.0, {0, 0, 0}, CordKind::Cyl));
    slump(other, 9, 0, 3, {0, 5, 15}, out, shape, surf, 0, FeaProg::Ansys, 0);
    EXPECT_NEAR(out[1], rho, 1e-12);
}

TEST_F(Slump, GridIdsThatDoNotFitTheFilesStop)
{
    surf.opt = {SlumpMode::Addz, SlumpFrame::Vcid, SlumpFrame::Vcid, SlumpFrame::Vcid};
    Vec3 out;
    // The id has nine digits. It would fit the 16-column card field but not the 8-column id field
    // of the displacement line.
    std::string screen = screenofstop(ctx, [&] { slump(ctx, 123456789, 0, 0, {3, 4, 5}, out, shape, surf, 1, FeaProg::Nastran, 0); });
    EXPECT_NE(screen.find("123456789"), std::string::npos);
}

}  // namespace
}  // namespace marvex
