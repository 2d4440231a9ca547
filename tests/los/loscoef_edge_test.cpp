// Line-of-sight coefficients: start-ray forms, the zeroing threshold, the report
// listings, the ray plot file read back, focal lengths of 0, the tilt stop, the chief-ray
// offset warning and intersections that do not converge.
#include <cmath>
#include <sstream>

#include "../model/bulkreadback.hpp"
#include "deck/paramtab.hpp"
#include "los/loscoef.hpp"
#include "losoptics.hpp"
#include "shapes/polyidx.hpp"
#include "../support/stopcapture.hpp"

namespace marvex {
namespace {

using lostest::LosRun;

// The reference table comes from a run that leaves the start direction as LosRun sets it; the two
// variants must reproduce it bit for bit.
TEST(LosCoefEdge, StartDirectionIsNormalisedAndAZeroOneIsTheZAxis)
{
    LosCoefTab want(3);
    {
        LosRun run;
        lostest::addsinglet(run, 1, lostest::kLosIdentity, {0, 0, 0});
        loscoef(run.ctx, want);
    }
    // Dividing (0, 0, 2) by its length 2 gives exactly (0, 0, 1) with no rounding, which is why
    // the comparisons below can use EXPECT_EQ. The zero vector has no length to divide by and
    // needs its own branch in loscoef.
    for (Vec3 dir : {Vec3{0.0, 0.0, 2.0}, Vec3{0.0, 0.0, 0.0}}) {
        LosRun run;
        lostest::addsinglet(run, 1, lostest::kLosIdentity, {0, 0, 0});
        run.ctx.sysopt.raydir = dir;
        LosCoefTab tab(3);
        loscoef(run.ctx, tab);
        // loscoef writes the unit direction back into sysopt, so code that reads raydir after the
        // call sees the normalised vector, not the input.
        EXPECT_EQ(run.ctx.sysopt.raydir, (Vec<3>{0.0, 0.0, 1.0}));
        EXPECT_EQ(tab.v, want.v) << dir[2];
    }
}

TEST(LosCoefEdge, ZeroingThresholdOfLoszero)
{
    // Each call builds a fresh run, so the three tables differ only through LOSZERO. The parameter
    // is looked up by name, and the pointer from findparam is dereferenced unchecked: LOSZERO has
    // to exist in the parameter table.
    auto runwith = [](double z) {
        LosRun run;
        lostest::addfolded(run);
        lostest::losray(run, 0, lostest::kLosIdentity, {0, 0, 0}, {0.0, 0.0, -5.0}, {0.0, 0.0, 1.0});
        run.ctx.rparam[static_cast<std::size_t>(findparam("LOSZERO", false)->index)] = z;
        LosCoefTab tab(4);
        loscoef(run.ctx, tab);
        return tab;
    };
    const LosCoefTab none = runwith(0.0), some = runwith(1e-10), all = runwith(1.0);
    // The fold-mirror Tx moves nothing: the shift is exactly 0 or rounding noise.
    std::size_t nonzero0 = 0, nonzero1 = 0;
    for (double v : none.v) nonzero0 += v != 0.0;
    for (double v : some.v) nonzero1 += v != 0.0;
    // Raising the threshold may only turn entries into zeros, so the count of nonzero entries
    // cannot grow from LOSZERO 0 to 1e-10. Equality is allowed because the noise may already be
    // exactly 0.
    EXPECT_GE(nonzero0, nonzero1);
    double T = 0.0, A = 0.0;
    for (int s = 1; s <= 4; ++s)
        for (int k = 1; k <= kLosDofs; ++k) {
            // T is the largest image shift and A the largest angle term of the unfiltered table,
            // taken over the slots and dofs together. Positions 3 and 6 stay out of these maxima,
            // though the loop below still checks them against their group.
            for (int c : {1, 2}) T = std::max(T, std::abs(none.at(s, k, c)));
            for (int c : {4, 5, 7, 8}) A = std::max(A, std::abs(none.at(s, k, c)));
        }
    int survivors = 0;
    for (int s = 1; s <= 4; ++s)
        for (int k = 1; k <= kLosDofs; ++k)
            for (int c = 1; c <= kLosPositions; ++c) {
                const double v = all.at(s, k, c);
                if (v == 0.0) continue;
                ++survivors;
                // The threshold is relative to the group, not absolute. At LOSZERO = 1 the limit
                // is the group maximum itself: with T = 4, a shift of 3.9 must have become 0 while
                // 4 stays. Shifts and angles have different units, so they need separate limits.
                const double group = c <= 3 ? T : A;
                EXPECT_GE(std::abs(v), group) << s << " " << k << " " << c;
                // Filtering either zeroes an entry or leaves it untouched; a survivor is neither
                // rounded nor rescaled.
                EXPECT_EQ(v, none.at(s, k, c));
            }
    EXPECT_GE(survivors, 2);  // the largest of each group survives
}

// A flat mirror at the origin (index -1) sends the ray back to a flat image plane at z = -50,
// which keeps the expected numbers easy to derive by hand. The listings are matched as literal
// text, so a change of spacing, field width or line order in the report breaks this test.
TEST(LosCoefEdge, ReportListingsAndSourceTable)
{
    LosRun run;
    run.addcs(1, lostest::kLosIdentity, {0, 0, 0});
    run.addcs(2, lostest::kLosIdentity, {0, 0, -50.0});
    run.addsurf(31, 1, polytype::FLAT, 0.0, 0.0, -1, 1.0);
    run.addsurf(32, 2, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    run.ctx.surftab.roc[1] = 0.0;
    // CIMSOU is an integer parameter and goes into iparam, unlike LOSZERO, which lives in rparam.
    // Setting it to 1 asks for the CIMSOURCE table checked near the end of the listing.
    run.ctx.iparam[static_cast<std::size_t>(findparam("CIMSOU", false)->index)] = 1;
    LosCoefTab tab(2);
    LosCoefRun r = loscoef(run.ctx, tab);
    const std::string rep = run.report();
    const std::string dash = "  " + std::string(78, '-');
    EXPECT_NE(rep.find("\n\n" + dash + "\n\n**Begin Calculation of LoS Coefficients \n\n" + dash +
                       "\n\n  Surface summary\n   s#      SID     VCID       index           ROC\n"
                       "    1       31        1   -1.000000  0.000000E+00\n"
                       "    2       32        2    1.000000  0.000000E+00\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("\n  Starting Ray in Coord Sys =       1\n  Position xo=  0.00000E+00  0.00000E+00 -1.00000E+00\n"
                       "  Dir Cos  qo=  0.00000E+00  0.00000E+00  1.00000E+00\n  Index    no=  1.00000E+00\n"
                       "  Step size  =  1.00000E-05  1.00000E-05\n  Convergence=  1.00000E-08  1.00000E-05\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("\n  LoS Coefficients, Units= FEA units= mm & rad\n  These are SENSITIVITIES to unit inputs\n"
                       "  SID = surface Id\n  DOF = surface RB component in VCID system\n"
                       "        1,2,3=Tx,Ty,Tz  4,5,6=Rx,Ry,Rz   7=dRoC\n"
                       "        NOTE: dRoC effect NOT written to MPC equations\n"
                       "  LI  = measured in focal plane VCID system\n"
                       "  LI  = Line-of-Sight in Image Space for UNIT input\n"
                       "  LO  = Line-of-Sight in Object Space for UNIT input\n"
                       "  TX,TY = ray trans in X,Y directions in FE units\n"
                       "  RX,RY = ray angle change ABOUT X,Y in Radians\n\n"
                       "     SID DOF        LI-TX      LI-TY      LI-RX      LI-RY      LO-RX      LO-RY\n"
                       "         Units     mm/DOF     mm/DOF     rd/DOF     rd/DOF     rd/DOF     rd/DOF\n"
                       "      31 TX mm"),
              std::string::npos)
        << rep;
    // Six rows per surface, then a blank line.
    const auto rx = rep.find("\n      31 RX rd");
    ASSERT_NE(rx, std::string::npos);
    // The label from the newline through "rd" takes 15 characters; the 66 after it are six columns
    // of 11. They hold LI-TX, LI-TY, LI-RX, LI-RY, LO-RX and LO-RY in that order.
    std::istringstream row(rep.substr(rx + 15, 66));
    double v[6];
    for (double& x : v) row >> x;
    // Tilting a mirror by 1 radian turns the reflected ray by 2, and over the 50 mm to the image
    // plane the linear shift is 2 * 50 = 100. The signs depend on the axes and are left out of the
    // check.
    EXPECT_NEAR(std::abs(v[1]), 100.0, 1e-3);
    EXPECT_NEAR(std::abs(v[2]), 2.0, 1e-4);
    EXPECT_NE(rep.find("\n      31 RZ rd"), std::string::npos);
    EXPECT_NE(rep.find("\n      32 RZ rd"), std::string::npos);
    EXPECT_NE(rep.find(" 0.0000\n\n      32 TX mm"), std::string::npos);
    // The legend names dof 7, but no curvature row may be listed for these surfaces with a ROC of
    // 0.
    EXPECT_EQ(rep.find("ROCmm"), std::string::npos);
    EXPECT_NE(rep.find("\n  Rigid Body Error check with source FIXED\n  Unit Rigid Body motions given in CID=       1\n"
                       "  RB Translation =1 FE unit, RB Rotation = 1 radian\n\n"
                       "   Input DOF      LI-TX      LI-TY      LI-RX      LI-RY      LO-RX      LO-RY\n"
                       "   RB-TX   1 "),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("\n   RB-RZ   6 "), std::string::npos);
    EXPECT_NE(rep.find(" 0.000E+00\n\n  CIMSOURCE\n       0 TX mm"), std::string::npos) << rep;
    EXPECT_NE(rep.find("\n       0 RZ rd"), std::string::npos);
    EXPECT_GT(std::abs(r.source.at(1, 1)), 0.5);  // the start point moved sideways moves the image

    // Nothing is listed below DIAGPRT 1.
    LosRun quiet;
    // This run repeats the geometry but leaves CIMSOU and the ROC as LosRun gives them. The equal
    // tables show that neither printing nor the source table feeds back into the surface
    // coefficients.
    quiet.ctx.outopts.diagprt = 0;
    quiet.addcs(1, lostest::kLosIdentity, {0, 0, 0});
    quiet.addcs(2, lostest::kLosIdentity, {0, 0, -50.0});
    quiet.addsurf(31, 1, polytype::FLAT, 0.0, 0.0, -1, 1.0);
    quiet.addsurf(32, 2, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    LosCoefTab tab2(2);
    loscoef(quiet.ctx, tab2);
    EXPECT_EQ(quiet.report(), "");
    EXPECT_EQ(tab2.v, tab.v);
}

TEST(LosCoefEdge, ChiefRayOffTwoVerticesWarnsOnce)
{
    LosRun run;
    run.addcs(1, lostest::kLosIdentity, {0.5, 0.0, 0.0});
    run.addcs(2, lostest::kLosIdentity, {0.0, -0.5, 10.0});
    run.addcs(3, lostest::kLosIdentity, {0.0, 0.0, 25.0});
    run.addsurf(11, 1, polytype::FLAT, 0.0, 0.0, 4, 1.5);
    run.addsurf(12, 2, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    run.addsurf(13, 3, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    lostest::losray(run, 0, lostest::kLosIdentity, {0, 0, 0}, {0.0, 0.0, -3.0}, {0.0, 0.0, 1.0});
    LosCoefTab tab(3);
    loscoef(run.ctx, tab);
    const std::string warn = run.warnings();
    EXPECT_EQ(lostest::occurrences(warn, "Chief ray offset from origin"), 1u) << warn;
    EXPECT_NE(warn.find("   by >.001 FE units for # surfaces =    2\n"), std::string::npos);
}

TEST(LosCoefEdge, RayPlotStartsAtGridOneAndReadsBackOnTheRay)
{
    LosRun run;
    run.addcs(1, lostest::kLosIdentity, {0.5, 0.0, 0.0});
    // The 0.7 turn makes local and basic coordinates differ in more than an offset, so a point
    // written in the wrong frame would show up in the read-back.
    run.addcs(2, lostest::turnedaxes(0.0, 0.0, 0.7), {0.0, -0.5, 10.0});
    run.addcs(3, lostest::kLosIdentity, {0.0, 0.0, 25.0});
    run.addsurf(11, 1, polytype::FLAT, 0.0, 0.0, 4, 1.5);
    run.addsurf(12, 2, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    run.addsurf(13, 3, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    lostest::losray(run, 0, lostest::kLosIdentity, {0, 0, 0}, {0.0, 0.0, -3.0}, {0.0, 0.0, 1.0});
    run.ctx.outopts.rviz = 1;
    run.ctx.outopts.rvizgrid = 0;
    for (int call = 0; call < 2; ++call) {  // a second call writes the same plot again
        LosCoefTab tab(3);
        loscoef(run.ctx, tab);
        // The plot unit has to be closed before the file is read, and before the next call writes
        // it again.
        run.ctx.io.close(run.ctx.units.losbdf);
        const std::string plot = run.file("job_los.bdf");
        // Four grids are the start point plus one hit on each of three surfaces, and three PLOTELs
        // join neighbours. Appending instead of rewriting would double these counts on the second
        // pass.
        EXPECT_EQ(lostest::occurrences(plot, "GRID    "), 4u) << plot;
        EXPECT_EQ(lostest::occurrences(plot, "PLOTEL  "), 3u) << plot;
        EXPECT_EQ(plot.substr(0, 24), "GRID           1       0");
    }
    test::BulkBack back = test::readbulkback(run.ctx, run.path("job_los.bdf"), false);
    ASSERT_EQ(back.grids.size(), 4u);
    const double z[] = {-3.0, 0.0, 10.0, 25.0};
    for (std::size_t i = 0; i < 4; ++i) {
        const GridCard& g = back.grids[i];
        EXPECT_EQ(g.gid, static_cast<int>(i) + 1);
        // Each hit is stored in the vertex system of its surface, here numbered 1 to 3, and the
        // start point in system 0.
        EXPECT_EQ(g.cp, static_cast<int>(i));
        const CordEntry& e = run.ctx.cordtab.entries[static_cast<std::size_t>(findcord(run.ctx.cordtab, g.cp))];
        const Vec3 basic = lostest::apply(e.m, g.xyz);
        // Rotating the local point and adding the frame origin gives the basic position. On
        // surface 1 the local x is -0.5 and the origin 0.5, which sum to 0, on the ray.
        EXPECT_NEAR(basic[0] + e.origin[0], 0.0, 1e-6) << i;
        EXPECT_NEAR(basic[1] + e.origin[1], 0.0, 1e-6) << i;
        EXPECT_NEAR(basic[2] + e.origin[2], z[i], 1e-6) << i;
    }
    EXPECT_EQ(back.others, (std::vector<std::string>{"PLOTEL", "PLOTEL", "PLOTEL"}));
}

TEST(LosCoefEdge, ZeroFocalLengthZeroesTheObjectSpaceTerms)
{
    // The start point lies on the only surface: a tilted start moves no image point.
    LosRun run;
    run.addcs(1, lostest::kLosIdentity, {0, 0, 0});
    run.addsurf(5, 1, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    // With no distance between start point and surface, tilting the start ray shifts the image by
    // 0 per radian, hence both focal lengths are 0.
    run.ctx.sysopt.raypos = {0.0, 0.0, 0.0};
    LosCoefTab tab(1);
    LosCoefRun r = loscoef(run.ctx, tab);
    EXPECT_EQ(r.focal[0], 0.0);
    EXPECT_EQ(r.focal[1], 0.0);
    // The image-space terms are still computed: moving the surface by +1 in y leaves the ray where
    // it was, so the hit reads -1 in the moved frame.
    EXPECT_NEAR(tab.at(1, 2, 2), -1.0, 1e-9);
    for (int k = 1; k <= 6; ++k) {
        // Object-space angles are found by way of the focal length; with a focal length of 0 they
        // must be set to 0 rather than become infinite or NaN.
        EXPECT_EQ(tab.at(1, k, 7), 0.0);
        EXPECT_EQ(tab.at(1, k, 8), 0.0);
        EXPECT_EQ(r.source.at(k, 7), 0.0);
        EXPECT_EQ(r.source.at(k, 8), 0.0);
    }
    const std::string warn = run.warnings();
    EXPECT_NE(warn.find(" **Warning: LoS focal length of the Y plane is 0"), std::string::npos) << warn;
    EXPECT_NE(warn.find(" **Warning: LoS focal length of the X plane is 0"), std::string::npos) << warn;
    for (double v : tab.v) EXPECT_TRUE(std::isfinite(v));
}

// The surface is turned to face the ray, which meets it squarely after 5 units. The trace itself
// therefore succeeds, and what stops the run is the 90 degrees between the start direction and the
// z axis of the ray system.
TEST(LosCoefEdge, StartDirectionFarFromTheZAxisStopsAtTheFocalTilt)
{
    LosRun run;
    run.addcs(1, lostest::turnedaxes(0.0, M_PI / 2, 0.0), {5.0, 0.0, 0.0});  // its z axis along basic x
    run.addsurf(5, 1, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    run.ctx.sysopt.raycs = 0;
    run.ctx.sysopt.raypos = {0.0, 0.0, 0.0};
    run.ctx.sysopt.raydir = {1.0, 0.0, 0.0};
    run.ctx.args = {"deck.dat"};
    run.ctx.decklines = {"$ line of sight", "LOSRAY         0      0.      0.      0.      1.      0.      0."};
    LosCoefTab tab(1);
    const std::string screen = testing::screenofstop(run.ctx, [&] { loscoef(run.ctx, tab); });
    EXPECT_NE(screen.find("LoS start direction too far from the Z axis"), std::string::npos) << screen;
    EXPECT_NE(screen.find("on the LOSRAY card (deck.dat, line 2)"), std::string::npos) << screen;
}

// With y = 0 and z = 2x on the ray, the root sought is that of 2x - x^3 - 2. Newton from x = 0
// steps by 2/2 to x = 1, where the value is -1 and the slope -1, and so steps back to 0. The
// passes alternate until the limit of 20.
TEST(LosCoefEdge, IntersectionThatDoesNotConvergeWarnsOncePerSurface)
{
    // Slot 1 is z = x^3 + 2, met through its vertex along (1, 0, 2): the Newton passes
    // cycle. The vertex-plane point is used and the run goes on.
    LosRun run;
    run.addcs(2, lostest::kLosIdentity, {0.0, 0.0, 10.0});
    const int s = run.addsurf(70, 0, polytype::XY, 0.0, 0.0, 0, 1.0);
    run.addsurf(71, 2, polytype::FLAT, 0.0, 0.0, 0, 1.0);
    SurfTab& st = run.ctx.surftab;
    st.geomprm[1][5] = 1.0;
    st.polycoef[1][static_cast<std::size_t>(polypos(polytype::XY, 3, 0))] = 1.0;
    st.polycoef[1][static_cast<std::size_t>(polypos(polytype::XY, 0, 0))] = 2.0;
    st.npolycoef[1] = polypos(polytype::XY, 3, 0);
    // The surface tables above are filled at the fixed slot 1, so the check confirms that addsurf
    // really placed SID 70 there.
    ASSERT_EQ(s, 1);
    lostest::losray(run, 0, lostest::kLosIdentity, {0, 0, 0}, {0.0, 0.0, 0.0}, {1.0, 0.0, 2.0});
    LosCoefTab tab(2);
    LosCoefRun r = loscoef(run.ctx, tab);
    const std::string warn = run.warnings();
    // Many perturbed rays cross the same surface, yet the warning appears once and names the trace
    // in which the failure first occurred.
    EXPECT_EQ(lostest::occurrences(warn, "Ray-surface intersection did not converge"), 1u) << warn;
    EXPECT_NE(warn.find(" **Warning: Ray-surface intersection did not converge\n   in 20 passes for SID=      70\n"
                        "   first in the trace of the chief ray\n"),
              std::string::npos)
        << warn;
    // Both indices are 1, so the ray keeps its slope of 1 in x per 2 in z, and from the vertex to
    // z = 10 it moves 5 in x.
    EXPECT_NEAR(r.chief.xp[0], 5.0, 1e-12);  // straight on from the vertex to z = 10
    for (double v : tab.v) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace marvex
