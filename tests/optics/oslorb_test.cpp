// OSLO rigid-body commands, line for line: the decentre, tilt, RCO and CV forms, what the
// SUBT options keep, OMACWRT NOSUB, a motion written in a coordinate system, the CV forms
// and where they are left out, optic numbers that need three columns, and the check file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../support/cordentry.hpp"
#include "common/angles.hpp"
#include "optics/oslorb.hpp"
#include "oslofixture.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

// The label is padded to sixteen columns. The trailing blanks belong to the expected line and must
// survive editing.
const std::string kOslorbHead = "//Optic ID=   5    Optic Label=M1              ";
const std::string kOslorbVertex = "//Motion written in Vertex CID=       0";

// The constructor sets up a case in which nothing is held back: a conic of radius 1000 and all six
// motion components kept. A test then changes just what it is about.
struct OsloRbRun : testing::OpticsRun {
    OsloRbCall call;
    OsloRbRun()
    {
        // With -1 the motion is written in the vertex system of the surface, and the heading shows
        // CID 0.
        ctx.fitopts.subcid[1] = -1;
        // The value 1 passes all six components, 0 the x and y decentres and the clocking, and -1
        // none.
        ctx.fitopts.rbsub[1] = 1;
        ctx.surftab.geomtype[1] = 1;
        ctx.surftab.roc[1] = 1000.0;
    }
    Lines run()
    {
        oslorb(ctx, call);
        const Lines l = macro();
        testing::expectsclsyntax(l, "rigid-body commands");
        return l;
    }
};

struct OsloRbCase {
    const char* what;
    // Applied to a fresh fixture before the run, so a row lists only its differences from the
    // constructor's settings.
    std::function<void(OsloRbRun&)> setup;
    Lines body;  // the lines after the two comment lines
};

TEST(OsloRb, CommandLines)
{
    const OsloRbCase cases[] = {
        {"decentre, z tilt and radius change in the vertex system",
         [](OsloRbRun& t) {
             // Three decentres and then three rotations in radians. The commands are in degrees,
             // so the last entry comes back as TLC 0.25.
             t.call.motion = {0.01, 0, 0, 0, 0, 0.25 * kDegToRad};
             // The change is written as a term added to RD[5], so OSLO works out the curvature
             // from the radius it holds, and the base radius 1000 does not appear in the line.
             t.call.droc = 0.002;
             t.ctx.fitopts.powsub[1] = 3;
         },
         {"DCX( 5, 1.000000000000000E-02);", "TLC( 5, 2.500000000000000E-01);", "RCO( 5, 5);",
          "CV(  5,1.0/(RD[5]+( 2.000000000000000E-03)));"}},
        {"zero motion", [](OsloRbRun&) {}, {}},
        {"SUBT NONE: the motion stays in the polynomial",
         [](OsloRbRun& t) {
             t.ctx.fitopts.rbsub[1] = -1;
             t.call.motion = {1, 2, 3, 0.1, 0.2, 0.3};
         },
         {}},
        {"SUBT DEC: decentres and clocking",
         [](OsloRbRun& t) {
             // The z decentre 3 and the tilts 0.1 and 0.2 are dropped. The clocking of 0.001 rad
             // stays and is written as 0.0573 degrees.
             t.ctx.fitopts.rbsub[1] = 0;
             t.call.motion = {0.5, -0.25, 3, 0.1, 0.2, 0.001};
         },
         {"DCX( 5, 5.000000000000000E-01);", "DCY( 5,-2.500000000000000E-01);", "TLC( 5, 5.729577951308232E-02);",
          "RCO( 5, 5);"}},
        {"x rotation in the vertex system changes sign",
         [](OsloRbRun& t) { t.call.motion = {0, 0, 0, 0.001, 0, 0}; },
         {"TLA( 5,-5.729577951308232E-02);", "RCO( 5, 5);"}},
        {"y rotation and z decentre in optics units",
         [](OsloRbRun& t) {
             // The factor applies to lengths and not to angles: 0.5 * 25.4 = 12.7, while -0.001
             // rad becomes 0.0573 degrees. The y rotation changes sign, as the x rotation does,
             // and the clocking does not.
             t.ctx.optunitfactor = 25.4;
             t.call.motion = {0, 0, 0.5, 0, -0.001, 0};
         },
         {"DCZ( 5, 1.270000000000000E+01);", "TLB( 5, 5.729577951308232E-02);", "RCO( 5, 5);"}},
        {"DROC on a conic with no radius change: 0 added",
         [](OsloRbRun& t) { t.ctx.fitopts.powsub[1] = 3; },
         {"CV(  5,1.0/(RD[5]+( 0.000000000000000E+00)));"}},
        {"DROC on a flat with no radius change: no CV",
         [](OsloRbRun& t) {
             // A flat has no radius to which a change could be added, so the line that a conic
             // gets with a change of 0 is left out.
             t.ctx.fitopts.powsub[1] = 4;
             t.ctx.surftab.geomtype[1] = 0;
             t.ctx.surftab.roc[1] = 0.0;
         },
         {}},
        {"NROC on a flat",
         [](OsloRbRun& t) {
             t.ctx.fitopts.powsub[1] = 3;
             // Selects the form that writes the new curvature as a number instead of an expression
             // in RD.
             t.ctx.iparam[62] = 1;
             t.ctx.surftab.geomtype[1] = 0;
             t.ctx.surftab.roc[1] = 0.0;
         },
         {"CV(  5, 0.000000000000000E+00);"}},
        {"NROC on an asphere with its radius change",
         [](OsloRbRun& t) {
             t.ctx.fitopts.powsub[1] = 4;
             t.ctx.iparam[62] = 1;
             t.ctx.surftab.geomtype[1] = 30;
             t.ctx.surftab.roc[1] = 400.0;
             // The curvature comes from the changed radius: 1 / (400 + 100) = 0.002.
             t.call.droc = 100.0;
         },
         {"CV(  5, 2.000000000000000E-03);"}},
        {"NLTP: no CV",
         [](OsloRbRun& t) {
             t.ctx.fitopts.powsub[1] = 3;
             t.ctx.runcontrol.radcor = 2;
             t.call.droc = 0.002;
         },
         {}},
        {"NLTG: no CV",
         [](OsloRbRun& t) {
             t.ctx.fitopts.powsub[1] = 3;
             // The radius change stays 0 here. The conic row above shows that this alone would
             // still give a CV line, so it is the run type that suppresses it.
             t.ctx.runcontrol.radcor = 3;
         },
         {}},
        {"SUBT SAG: no CV",
         [](OsloRbRun& t) {
             t.ctx.fitopts.powsub[1] = 1;
             t.call.droc = 0.002;
         },
         {}},
        {"ZRN-shaped surface: no CV",
         [](OsloRbRun& t) {
             t.ctx.fitopts.powsub[1] = 3;
             t.ctx.surftab.geomtype[1] = 10;
             t.call.droc = 0.002;
         },
         {}},
    };
    for (const OsloRbCase& c : cases) {
        OsloRbRun t;
        c.setup(t);
        // The two heading lines are expected in each row, also where no motion is written. The
        // comparison takes in the whole file, so a stray RCO or CV line fails.
        Lines want = {kOslorbHead, kOslorbVertex};
        want.insert(want.end(), c.body.begin(), c.body.end());
        EXPECT_EQ(t.run(), want) << c.what;
        EXPECT_TRUE(t.warnings().empty()) << c.what;
    }
}

TEST(OsloRb, NosubWritesNothing)
{
    OsloRbRun t;
    t.ctx.paramcopy.omacwrt = Omacwrt::NoSub;
    t.ctx.paramcopy.check = 1;
    // All six components are nonzero, so the empty files are due to NOSUB and not to a lack of
    // motion. The headings are missing too.
    t.call.motion = {1, 2, 3, 0.1, 0.2, 0.3};
    EXPECT_TRUE(t.run().empty());
    EXPECT_TRUE(t.check().empty());
}

// An optic number of three digits is written whole in every two-column field.
TEST(OsloRb, OpticNumberAbove99KeepsItsDigits)
{
    OsloRbRun t;
    t.ctx.surftab.opticid[1] = 123;
    t.ctx.fitopts.powsub[1] = 3;
    // A single decentre is enough to bring the RCO line, with the optic number in both of its
    // fields.
    t.call.motion = {0.01, 0, 0, 0, 0, 0};
    t.call.droc = 0.5;
    EXPECT_EQ(t.run(), (Lines{"//Optic ID= 123    Optic Label=M1              ", kOslorbVertex,
                              "DCX(123, 1.000000000000000E-02);", "RCO(123,123);",
                              "CV( 123,1.0/(RD[123]+( 5.000000000000000E-01)));"}));
}

// A radius change that cancels the radius leaves no curvature to write: no CV line and a
// warning naming the optic.
TEST(OsloRb, RadiusChangeCancellingTheRadiusIsWarnedAbout)
{
    // Both CV forms are tried. The constructor's radius of 1000 and the change of -1000 add up to
    // 0, so either form would divide by zero.
    for (int nroc : {0, 1}) {
        OsloRbRun t;
        t.ctx.fitopts.powsub[1] = 3;
        t.ctx.iparam[62] = nroc;
        t.call.droc = -1000.0;
        EXPECT_EQ(t.run(), (Lines{kOslorbHead, kOslorbVertex})) << nroc;
        EXPECT_EQ(t.warnings(), (Lines{" ", " **Warning: Oslo - radius plus its change is zero",
                                       "   NO CV written for optic#=           5", "   Loadcase=           1"}))
            << nroc;
    }
}

// In a coordinate system that is the surface's own vertex system, a single x rotation
// gives TLA = -asin(R1) in degrees and no RCO.
TEST(OsloRb, MotionWrittenInTheVertexSystemByNumber)
{
    OsloRbRun t;
    // Identity axes and an origin at zero, registered as number 7. The same number is then both
    // the surface's vertex system and the system chosen for the motion.
    testing::addcord(t.ctx.cordtab, 7, CordKind::Rect, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0});
    t.ctx.surftab.vcid[1] = 7;
    t.ctx.fitopts.subcid[1] = 7;
    const double r = 0.001;
    t.call.motion = {0.1, 0.2, 0.3, r, 0, 0};
    const Lines l = t.run();
    // Two headings and four commands. An RCO line would make it seven.
    ASSERT_EQ(l.size(), 6u) << ::testing::PrintToString(l);
    EXPECT_EQ(l[1], "//Motion written in Global CID=       7");
    const char* words[] = {"DCX(", "DCY(", "DCZ(", "TLA("};
    // The arcsine is distinguishable here: for 0.001 rad it differs from the angle itself by about
    // 1.7e-10 rad or 1e-8 degrees, far above the tolerance of 1e-14.
    const double want[] = {0.1, 0.2, 0.3, -std::asin(r) * kRadToDeg};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l[2 + i].substr(0, 7), std::string(words[i]) + " 5,") << l[2 + i];
        EXPECT_NEAR(testing::sclvalue(l[2 + i]), want[i], 1e-14) << l[2 + i];
    }
}

TEST(OsloRb, CheckBlockHoldsAllSixValues)
{
    OsloRbRun t;
    t.ctx.paramcopy.check = 1;
    t.call.lc = 3;
    t.call.motion = {0.01, 0, 0, 0.001, 0, 0};
    // The returned lines are not needed; the call is made for the check file, which holds the tag
    // with case 3 and one line of values.
    t.run();
    // Components equal to 0, which get no command, are listed here all the same. The values are
    // the ones written, so the x rotation appears in degrees and with its sign changed.
    EXPECT_EQ(t.check(), (Lines{"$ OSLORB         1       3",
                                "  1.00000000E-02  0.00000000E+00  0.00000000E+00 -5.72957795E-02  0.00000000E+00  0.00000000E+00,"}));
}

}  // namespace
}  // namespace marvex
