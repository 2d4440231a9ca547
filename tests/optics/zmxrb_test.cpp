// Zemax rigid-body commands, line for line: the decentre example, the rigid-body and
// curvature options of the SUBT card, the constant term of polynomial surfaces moved into
// the thickness, the curvature forms, the surf_pntr dialect and the check-file block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/cordentry.hpp"
#include "optics/zmxrb.hpp"
#include "opticsfixture.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

const std::string kZmxRbHead1 = "!";
// Slot 1 of the fixture is optic 5 with the label M1, so tests that use another slot or change the
// optic number can't compare with this line.
const std::string kZmxRbHead2 = "! Optic # =   5    Optic Label=M1              ";
const std::string kZmxRbVertex = "! Motion written in Vertex CID=       0";

// One call of zmxrb on the in-memory optics run. It starts at slot 1 and load case 1 with no
// motion set; a test changes ctx and call first and then calls run() or body(), because the macro
// lines are read back straight after the call.
struct ZmxRbRun : testing::OpticsRun {
    ZmxRbCall call;
    ZmxRbRun()
    {
        call.slot = 1;
        call.lc = 1;
    }
    Lines run()
    {
        zmxrb(ctx, call);
        const Lines l = macro();
        // Every run passes through the macro syntax check, so a malformed line fails even in a
        // test that looks for other lines only.
        testing::expectzplsyntax(l, "rigid-body lines", true, false);
        return l;
    }
    // The macro lines after the three header lines.
    Lines body()
    {
        Lines l = run();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't stand in a
        // function that returns Lines. The size test below then keeps l[0] and l[1] in range. The
        // third header line isn't compared here, since its text depends on the system of the
        // motion.
        EXPECT_GE(l.size(), 3u);
        if (l.size() >= 3) {
            EXPECT_EQ(l[0], kZmxRbHead1);
            EXPECT_EQ(l[1], kZmxRbHead2);
        }
        // The start is capped at the number of lines: an empty macro gives min(3, 0) = 0 and so an
        // empty body, not an iterator past the end.
        return Lines(l.begin() + std::min<std::ptrdiff_t>(3, static_cast<std::ptrdiff_t>(l.size())), l.end());
    }
};

TEST(ZmxRb, DecentreInXGivesThreeLines)
{
    ZmxRbRun t;
    // The six components are three translations and then three rotations, the latter in radians.
    // Here only the x translation is set, so one BDX line is expected between BOR and APU.
    t.call.motion = {0.0125, 0, 0, 0, 0, 0};
    const Lines l = t.run();
    const Lines want = {kZmxRbHead1, kZmxRbHead2, kZmxRbVertex, "SURP 005, BOR,            0", "SURP 005, BDX,  1.250000000000000E-02",
                        "SURP 005, APU,            2"};
    EXPECT_EQ(l, want);
}

TEST(ZmxRb, ZeroMotionWritesOnlyTheHeader)
{
    ZmxRbRun t;
    // The header is written even when there is nothing to move, so a surface without motion still
    // shows up in the macro.
    EXPECT_EQ(t.run(), (Lines{kZmxRbHead1, kZmxRbHead2, kZmxRbVertex}));
}

TEST(ZmxRb, NoSubAndCombinedSurfacesWriteNothing)
{
    ZmxRbRun nosub;
    nosub.ctx.paramcopy.omacwrt = Omacwrt::NoSub;
    nosub.call.motion = {1, 2, 3, 0.1, 0.2, 0.3};
    // Not even the header may appear in these two cases. That is why run() is used: body() would
    // fail on its check for three header lines.
    EXPECT_TRUE(nosub.run().empty());
    ZmxRbRun member;
    // The marker -2 stands for a surface combined with others; its own motion is ignored although
    // all six components are set.
    member.call.marker = -2;
    member.call.motion = {1, 2, 3, 0.1, 0.2, 0.3};
    EXPECT_TRUE(member.run().empty());
}

// One setting of the rigid-body option: rbsub is the stored number (1, 0 or -1) and body the lines
// expected after the header.
struct ZmxRbSubtCase {
    const char* what;
    int rbsub;
    Lines body;
};

TEST(ZmxRb, TheRigidBodyOptionOfSubtSelectsTheComponents)
{
    // Rotations come out in degrees: 0.01 rad x 180/pi = 0.5729577951308232 for BTX. With ALL, dz
    // is added to the thickness before the surface and taken from the one after it, so their sum,
    // and with it the place of later surfaces, stays the same. DEC keeps the x and y decentres and
    // the rotation about z, and drops dz and both tilts.
    const ZmxRbSubtCase cases[] = {
        {"ALL", 1,
         {"dz = 3.000000000000000E+00", "SURP 005, BOR,            0", "SURP 005, BDX,  1.000000000000000E+00",
          "SURP 005, BDY,  2.000000000000000E+00", "SURP 005, BTX,  5.729577951308232E-01",
          "SURP 005, BTY,  1.145915590261646E+00", "SURP 005, BTZ,  1.718873385392470E+00", "SURP 005, APU,            2",
          "SURP 004, THIC, THIC(004)+dz", "SURP 005, THIC, THIC(005)-dz"}},
        {"DEC", 0,
         {"SURP 005, BOR,            0", "SURP 005, BDX,  1.000000000000000E+00", "SURP 005, BDY,  2.000000000000000E+00",
          "SURP 005, BTZ,  1.718873385392470E+00", "SURP 005, APU,            2"}},
        {"NONE", -1, {}},
    };
    for (const ZmxRbSubtCase& c : cases) {
        ZmxRbRun t;
        t.ctx.fitopts.rbsub[1] = c.rbsub;
        t.call.motion = {1, 2, 3, 0.01, 0.02, 0.03};
        EXPECT_EQ(t.body(), c.body) << c.what;
    }
}

TEST(ZmxRb, AnAxialMotionAloneStillWritesBorAndApu)
{
    ZmxRbRun t;
    // BOR and APU come even without a decentre or tilt between them. The minus sign takes the
    // column that is blank for a positive dz, hence "dz =-5.0".
    t.call.motion = {0, 0, -0.5, 0, 0, 0};
    EXPECT_EQ(t.body(), (Lines{"dz =-5.000000000000000E-01", "SURP 005, BOR,            0", "SURP 005, APU,            2",
                               "SURP 004, THIC, THIC(004)+dz", "SURP 005, THIC, THIC(005)-dz"}));
}

// The constant term of the XY and asphere polynomials goes into the thickness, with a
// warning for case 1 only; SUBT NONE keeps it.
TEST(ZmxRb, XyConstantTermMovesIntoTheThickness)
{
    for (int lc : {1, 2}) {
        ZmxRbRun t;
        // With the motion switched off by -1, any dz in the macro can come from the constant term
        // alone.
        t.ctx.fitopts.rbsub[1] = -1;
        t.ctx.solreals.wavelength = 0.5;
        t.ctx.optunitfactor = 25.4;
        const TermTab tab = t.fit(1, 40, 2, 2, 10.0);
        // Coefficients come in pairs, two places per term. The first pair holds the constant term,
        // 0.02; the 1.0 of the second term must not enter dz.
        const std::vector<double> coef = {0.02, 0.0, 1.0, 0.0};
        // The call holds the address of tab, so tab has to live until body() has run.
        t.call.terms = &tab, t.call.coef = coef, t.call.lc = lc;
        const Lines b = t.body();
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(b[0], "dz = 2.540000000000000E-01");  // 0.5 x 0.02 x 25.4
        const Lines w = t.warnings();
        const bool warned = testing::contains(w, " **Warning: Zemax - XY & Asph polynomials have NO constant term") &&
                            testing::contains(w, "   c0 added to thic for SID=         101");
        EXPECT_EQ(warned, lc == 1);
    }
    ZmxRbRun alone;  // mode 1: the motion alone, no transfer
    const TermTab tab = alone.fit(1, 40, 2, 2, 10.0);
    const std::vector<double> coef = {0.02, 0.0};
    alone.call.terms = &tab, alone.call.coef = coef, alone.call.mode = ZmxRbMode::Alone;
    // The same constant term as above gives no dz line in this mode, and as no motion is set
    // either, nothing follows the header.
    EXPECT_TRUE(alone.body().empty());
}

// A Chebyshev term adds its coefficient times the values of its two polynomials at 0:
// 0 for an odd order, (-1)^(a/2) (-1)^(b/2) otherwise; CHBY1 terms carry both lengths.
TEST(ZmxRb, ChebyshevConstantSigns)
{
    for (int type : {52, 53}) {
        ZmxRbRun t;
        t.ctx.fitopts.rbsub[1] = -1;
        // The lengths 4.0 and 5.0 differ from 1 and from each other, so leaving one out changes
        // the expected dz of type 53, which carries the factor 4 x 5 = 20.
        const TermTab tab = t.fit(1, type, 2, 2, 4.0, 5.0);
        std::vector<double> coef(static_cast<std::size_t>(2 * tab.nzc), 0.0);
        double want = 0.0;
        for (int j = 0; j < tab.nzc; ++j) {
            const TermRow& r = tab.rows[static_cast<std::size_t>(j)];
            // The coefficients 1, 2, 5, 10 and so on all differ, so a sign or value given to the
            // wrong term shows up in the sum.
            const double c = 1.0 + j * j;
            coef[static_cast<std::size_t>(2 * j)] = c;
            // Value at 0 of the Chebyshev polynomial of order n: order 0 gives 1, order 2 gives
            // -1, order 4 gives 1, and odd orders give 0.
            const double pa = r.n % 2 ? 0.0 : (r.n / 2) % 2 ? -1.0 : 1.0;
            const double pb = r.m % 2 ? 0.0 : (r.m / 2) % 2 ? -1.0 : 1.0;
            want += c * pa * pb;
        }
        if (type == 53) want *= 20.0;
        t.call.terms = &tab, t.call.coef = coef;
        const Lines b = t.body();
        ASSERT_FALSE(b.empty());
        // The number fills 22 columns with 15 decimals, one column being for the sign, so no blank
        // is added after the equals sign.
        EXPECT_EQ(b[0], "dz =" + fmt_e(want, 22, 15, 0, 1)) << type;
        EXPECT_TRUE(testing::contains(t.warnings(), " **Warning: Zemax - CHBY polynomials are forced to zero at origin"));
        EXPECT_TRUE(testing::contains(t.warnings(), "   const added to thic for SID=         101"));
    }
}

// One curvature case: the form of the line, the correction mode, the surface shape, the radius and
// its change.
struct ZmxRbCurvCase {
    const char* what;
    int drocwrt, radcor, shape;
    double roc, droc;
    Lines tail;  // the lines after the header
};

TEST(ZmxRb, CurvatureLines)
{
    // NROC writes the finished number, 1/(1000 + 0.2) = 9.998000399920016E-04, and writes it also
    // for an unchanged radius, 1/500 = 2E-03. DROC writes only the change and lets Zemax add it to
    // its own radius of the surface. A new radius of 0 has no curvature, so that line is replaced
    // by a warning.
    const ZmxRbCurvCase cases[] = {
        {"NROC", 1, 0, 1, 1000.0, 0.2, {"SURP 005, CURV,  9.998000399920016E-04"}},
        {"DROC", 0, 0, 1, 1000.0, 0.2, {"SURP 005, CURV, 1.0/(RADI(5)+( 2.000000000000000E-01))"}},
        {"NROC without a change", 1, 0, 30, 500.0, 0.0, {"SURP 005, CURV,  2.000000000000000E-03"}},
        {"NLTP writes no curvature", 1, 2, 1, 1000.0, 0.2, {}},
        {"a toroid has no curvature line", 1, 0, 4, 1000.0, 0.2, {}},
        {"radius plus dRoC of 0", 1, 0, 1, 1000.0, -1000.0, {}},
    };
    for (const ZmxRbCurvCase& c : cases) {
        ZmxRbRun t;
        t.ctx.iparam[62] = c.drocwrt;
        t.ctx.runcontrol.radcor = c.radcor;
        t.ctx.surftab.geomtype[1] = c.shape;
        t.ctx.surftab.roc[1] = c.roc;
        // The curvature option has to be on for slot 1; the last run of this test leaves it alone
        // and gets no line.
        t.ctx.fitopts.powsub[1] = 4;
        t.call.droc = c.droc;
        EXPECT_EQ(t.body(), c.tail) << c.what;
        // An exact comparison is enough, as 1000 and -1000 cancel without rounding.
        if (c.roc + c.droc == 0.0) {
            EXPECT_TRUE(testing::contains(t.warnings(), "   NO CURV line written for SID=         101")) << c.what;
        }
    }
    ZmxRbRun none;  // SUBT curvature NONE: no line
    none.ctx.surftab.geomtype[1] = 1, none.ctx.surftab.roc[1] = 100.0;
    none.call.droc = 0.5;
    EXPECT_TRUE(none.body().empty());
}

TEST(ZmxRb, SurfPntrDialect)
{
    ZmxRbRun t;
    // Switches the macro to the surf_pntr dialect: lines name the slot, 003 and 002 here, and no
    // longer the optic numbers 7 and 6. The header still shows optic 7.
    t.ctx.iparam[1] = 1;
    t.call.slot = 3;
    t.ctx.surftab.geomtype[3] = 1, t.ctx.surftab.roc[3] = 1000.0, t.ctx.fitopts.powsub[3] = 3;
    t.call.motion = {0, 0.5, 0.25, 0, 0, 0};
    t.call.droc = 0.2;
    Lines l = t.run();
    // Must stop the test here, because l.begin() + 3 below is valid only with three lines or more.
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[1], "! Optic # =   7    Optic Label=M3              ");
    EXPECT_EQ(Lines(l.begin() + 3, l.end()),
              (Lines{"dz = 2.500000000000000E-01", "SURP surf_pntr(003), BOR,            0",
                     "SURP surf_pntr(003), BDY,  5.000000000000000E-01", "SURP surf_pntr(003), APU,            2",
                     "SURP surf_pntr(002), THIC, THIC(surf_pntr(002))+dz", "SURP surf_pntr(003), THIC, THIC(surf_pntr(003))-dz",
                     "SURP surf_pntr(003), CURV,  9.998000399920016E-04"}));
    // There is no slot before slot 1, so the line that would add dz to the preceding thickness is
    // left out. The four lines are dz, BOR, APU and the one thickness line.
    ZmxRbRun first;  // slot 1: only the line that takes dz from the surface itself
    first.ctx.iparam[1] = 1;
    first.call.motion = {0, 0, 0.25, 0, 0, 0};
    const Lines b = first.body();
    EXPECT_EQ(testing::countlines(b, "SURP surf_pntr(001), THIC, THIC(surf_pntr(001))-dz"), 1);
    EXPECT_EQ(b.size(), 4u);
}

TEST(ZmxRb, OpticNumbersOfOneAndBelow)
{
    ZmxRbRun one;  // optic 1: the thickness of surface 000 takes dz
    // The preceding surface is optic number minus one, 1 - 1 = 0, still padded to three digits.
    one.ctx.surftab.opticid[1] = 1;
    one.call.motion = {0, 0, 0.25, 0, 0, 0};
    const Lines l = one.run();
    EXPECT_EQ(testing::countlines(l, "SURP 000, THIC, THIC(000)+dz"), 1);
    EXPECT_EQ(testing::countlines(l, "SURP 001, THIC, THIC(001)-dz"), 1);
    ZmxRbRun zero;  // optic 0 would be the object surface: no SURP line, one warning
    zero.ctx.surftab.opticid[1] = 0;
    zero.call.motion = {0.1, 0, 0.25, 0, 0, 0};
    // Finding "SURP" at position 0 means the line starts with it; comment lines and the dz line
    // may remain.
    for (const std::string& line : zero.run()) EXPECT_NE(line.rfind("SURP", 0), 0u) << line;
    EXPECT_TRUE(testing::contains(zero.warnings(), "   NO SURP lines written for SID=         101"));
    // Three digits are the least width, not a limit: 1234 and its neighbour 1233 must not be cut.
    ZmxRbRun wide;  // an optic number above 999 keeps all its digits
    wide.ctx.surftab.opticid[1] = 1234;
    wide.call.motion = {0, 0, 0.25, 0, 0, 0};
    const Lines w = wide.run();
    EXPECT_EQ(testing::countlines(w, "SURP 1233, THIC, THIC(1233)+dz"), 1);
    EXPECT_EQ(testing::countlines(w, "SURP 1234, THIC, THIC(1234)-dz"), 1);
}

// An output system: the finite angles of the motion written in the global system.
TEST(ZmxRb, MotionInAnOutputSystem)
{
    ZmxRbRun t;
    // Identity axes and a zero origin: the translation passes through unchanged, so only the
    // header text and the treatment of the angle differ from the vertex system.
    testing::addcord(t.ctx.cordtab, 9, CordKind::Rect, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0});
    t.ctx.surftab.vcid[1] = 9;
    t.ctx.fitopts.subcid[1] = 9;
    t.call.motion = {0.1, 0, 0, 0, 0, 0.5};
    const Lines l = t.run();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[2], "! Motion written in Global CID=       9");
    // A finite rotation is recovered through the arcsine, giving 30 degrees; a plain conversion of
    // 0.5 rad would give about 28.65.
    EXPECT_EQ(testing::countlines(l, "SURP 005, BTZ,  3.000000000000000E+01"), 1);  // asin 0.5 in degrees
    EXPECT_EQ(testing::countlines(l, "SURP 005, BDX,  1.000000000000000E-01"), 1);
}

TEST(ZmxRb, CheckFileBlock)
{
    ZmxRbRun t;
    t.ctx.paramcopy.check = 1;
    t.call.slot = 2, t.call.lc = 3;
    t.call.motion = {0.5, 0, 0.25, 0, 0, 0};
    // Called for its effect alone: the check block is written during the run, so check() must come
    // after it. Slot 2 and case 3 differ so that a swap in the block's first line would show.
    t.run();
    EXPECT_EQ(t.check(), (Lines{"$ ZMXRB          2       3",
                                "  5.00000000E-01  0.00000000E+00  2.50000000E-01  0.00000000E+00  0.00000000E+00  0.00000000E+00,"}));
}

}  // namespace
}  // namespace marvex
