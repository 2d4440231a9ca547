// CODE V rigid-body block, line for line: the vertex rotations with CODE V's left-hand
// sense, the SUBT options, the piston rule with its one-time warning, named surfaces (and
// a name CODE V cannot quote), the RDY forms and where they are left out, the output
// systems, the check file and OMACWRT NOSUB.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../support/cordentry.hpp"
#include "covfixture.hpp"
#include "optics/covlines.hpp"
#include "optics/covrb.hpp"

namespace marvex {
namespace {

using Lines = std::vector<std::string>;

// Compared character for character, so the trailing blanks count. The surface number sits
// right-aligned in four columns after the equals sign.
const std::string kCovRbHead2 = "! CodeV # =   5    Optic Label=M1              ";
const std::string kCovRbVertex = "! Motion written in Vertex CID=       0";

std::string covrbline(const std::string& word, const std::string& ref, const std::string& value)
{
    return word + " " + ref + "  " + value;
}

// The six commands with zero values except those given, then dar.
Lines covrbcommands(const std::string& ref, std::vector<std::pair<int, std::string>> values, bool dar = true)
{
    // The order matches the six entries of call.motion, three translations and then three
    // rotations, so an index in `values` is also an index into the motion.
    const char* words[] = {"xde", "yde", "zde", "ade", "bde", "cde"};
    Lines l;
    for (int i = 0; i < 6; ++i) {
        // The first character is the sign column: a blank here, a minus in negative values. Both
        // forms are 22 characters wide, and replacement texts must keep that width to match.
        std::string v = " 0.000000000000000E+00";
        for (const auto& [at, text] : values)
            if (at == i) v = text;
        l.push_back(covrbline(words[i], ref, v));
    }
    if (dar) l.push_back("dar " + ref);
    return l;
}

// Holds everything one run needs. A test changes ctx, call and coef, then run() writes the block
// and returns the macro text after a syntax check. The text builds up over repeated runs on one
// object, and the name notes last just as long.
struct CovRbRun : testing::OpticsRun {
    CovRbCall call;
    CovNameNotes names;
    // The call points at this object's own notes, so a copied CovRbRun would still refer to the
    // notes of its source.
    CovRbRun() { call.names = &names; }
    std::vector<double> coef = std::vector<double>(4, 0.0);
    Lines run()
    {
        // Set again on each run, so a test must change t.coef; anything it puts directly into
        // call.coef is overwritten.
        call.coef = coef;
        covrb(ctx, call);
        const Lines l = macro();
        testing::expectseqsyntax(l, "rigid-body block");
        return l;
    }
};

// `want` is the complete macro text, header lines included, so an extra or missing line fails the
// case as well as a wrong value.
struct CovRbCase {
    const char* what;
    std::function<void(CovRbRun&)> setup;
    Lines want;
};

TEST(CovRb, EdgeCases)
{
    const Lines head = {"!", kCovRbHead2, kCovRbVertex};
    auto with = [&](const Lines& body) {
        Lines l = head;
        l.insert(l.end(), body.begin(), body.end());
        return l;
    };
    // Rotations go in as radians and are expected in degrees: 0.01 x 57.29577951308232 =
    // 0.5729577951308232, negated for ade and bde but not for cde.
    const CovRbCase cases[] = {
        {"vertex rotations of 0.01 rad: x and y in the left-hand sense",
         [](CovRbRun& t) { t.call.motion = {0, 0, 0, 0.01, 0.01, 0.01}; },
         with(covrbcommands("S005", {{3, "-5.729577951308232E-01"}, {4, "-5.729577951308232E-01"}, {5, " 5.729577951308232E-01"}}))},
        {"translations in optics units",
         [](CovRbRun& t) {
             // Scales the translations only: 0.5 x 25.4 = 12.7, -0.25 x 25.4 = -6.35 and 0.125 x
             // 25.4 = 3.175.
             t.ctx.optunitfactor = 25.4;
             t.call.motion = {0.5, -0.25, 0.125, 0, 0, 0};
         },
         with(covrbcommands("S005", {{0, " 1.270000000000000E+01"}, {1, "-6.350000000000000E+00"}, {2, " 3.175000000000000E+00"}}))},
        {"SUBT NONE: the motion stays in the polynomial",
         [](CovRbRun& t) {
             // With -1 all six commands are still written, but with zeros, although every motion
             // component below is nonzero.
             t.ctx.fitopts.rbsub[1] = -1;
             t.call.motion = {1, 2, 3, 0.1, 0.2, 0.3};
         },
         with(covrbcommands("S005", {}))},
        {"SUBT DEC: decenters and clocking only",
         [](CovRbRun& t) {
             t.ctx.fitopts.rbsub[1] = 0;
             // Of these, xde keeps 0.2 and cde gets 0.002 rad = 0.1145915590261646 degrees. The z
             // translation 0.1 and the tilts 0.001 and 0.003 must come out as zero.
             t.call.motion = {0.2, 0, 0.1, 0.001, 0.003, 0.002};
         },
         with(covrbcommands("S005", {{0, " 2.000000000000000E-01"}, {5, " 1.145915590261646E-01"}}))},
        {"XY fit: the piston goes into zde",
         [](CovRbRun& t) {
             t.ctx.fitopts.fittype[1] = 40;
             t.ctx.solreals.wavelength = 0.0006328;
             // The first coefficient is the constant term in waves: 0.5 x 0.0006328 = 3.164E-04 in
             // zde.
             t.coef[0] = 0.5;
         },
         with(covrbcommands("S005", {{2, " 3.164000000000000E-04"}}))},
        {"ASPH fit under SUBT DEC: the piston still goes into zde",
         [](CovRbRun& t) {
             t.ctx.fitopts.fittype[1] = 30;
             t.ctx.fitopts.rbsub[1] = 0;
             t.ctx.solreals.wavelength = 0.002;
             t.coef[0] = -0.25;
             // The z motion of 7 is dropped under this option, so zde holds the piston alone:
             // -0.25 x 0.002 = -5.0E-04. A sum near 7 would mean the subtraction option was
             // ignored.
             t.call.motion = {0, 0, 7, 0, 0, 0};
         },
         with(covrbcommands("S005", {{2, "-5.000000000000000E-04"}}))},
        {"piston rule off: polynomial flag 1",
         [](CovRbRun& t) {
             t.ctx.fitopts.fittype[1] = 40;
             t.call.polyflag = 1;
             t.coef[0] = 0.5;
         },
         with(covrbcommands("S005", {}))},
        {"piston rule off: not sag data",
         [](CovRbRun& t) {
             t.ctx.fitopts.fittype[1] = 40;
             t.call.sagflag = 0;
             t.coef[0] = 0.5;
         },
         with(covrbcommands("S005", {}))},
        {"piston rule off: a Zernike fit has its own piston",
         [](CovRbRun& t) {
             t.ctx.fitopts.fittype[1] = 10;
             t.coef[0] = 0.5;
         },
         with(covrbcommands("S005", {}))},
        {"named surface, RDY in the DROC form",
         [](CovRbRun& t) {
             t.ctx.surftab.longname.set(1, "M2");
             // The name's length is kept apart from its text, so both must be set together.
             t.ctx.surftab.longnamelen[1] = 2;
             t.ctx.fitopts.powsub[1] = 4;
             t.call.droc = 0.0025;
         },
         [] {
             Lines l = {"!", kCovRbHead2, kCovRbVertex};
             for (const std::string& c : covrbcommands("S'M2'", {})) l.push_back(c);
             l.insert(l.end(), {"!", "RDY S'M2'  ((RDY S'M2')+( 2.500000000000000E-03))"});
             return l;
         }()},
        {"RDY in the NROC form: the new radius",
         [](CovRbRun& t) {
             // Selects the new radius in place of an expression: 1000.0 + (-0.2) = 999.8, written
             // as 9.998E+02.
             t.ctx.iparam[62] = 1;
             t.ctx.surftab.geomtype[1] = 1;
             t.ctx.surftab.roc[1] = 1000.0;
             t.ctx.fitopts.powsub[1] = 4;
             t.call.droc = -0.2;
         },
         [] {
             Lines l = {"!", kCovRbHead2, kCovRbVertex};
             for (const std::string& c : covrbcommands("S005", {})) l.push_back(c);
             l.insert(l.end(), {"!", "RDY S005   9.998000000000000E+02"});
             return l;
         }()},
        {"RDY of an asphere in the DROC form with ROC1D",
         [](CovRbRun& t) {
             t.ctx.surftab.geomtype[1] = 32;
             t.ctx.fitopts.powsub[1] = 3;
             // A negative change keeps its sign inside the parentheses, after the same plus sign
             // as a positive one.
             t.call.droc = -0.0025;
         },
         [] {
             Lines l = {"!", kCovRbHead2, kCovRbVertex};
             for (const std::string& c : covrbcommands("S005", {})) l.push_back(c);
             l.insert(l.end(), {"!", "RDY S005  ((RDY S005)+(-2.500000000000000E-03))"});
             return l;
         }()},
        {"no RDY under NLTP",
         [](CovRbRun& t) {
             // The radius option and droc below are those that give an RDY line in the
             // named-surface case, so the missing line comes from this setting.
             t.ctx.runcontrol.radcor = 2;
             t.ctx.fitopts.powsub[1] = 4;
             t.call.droc = 0.0025;
         },
         with(covrbcommands("S005", {}))},
        {"no RDY on a biconic surface",
         [](CovRbRun& t) {
             t.ctx.surftab.geomtype[1] = 2;
             t.ctx.fitopts.powsub[1] = 3;
             t.call.droc = 0.0025;
         },
         with(covrbcommands("S005", {}))},
        {"no RDY without a radius subtraction",
         [](CovRbRun& t) {
             t.ctx.fitopts.powsub[1] = 1;
             t.call.droc = 0.0025;
         },
         with(covrbcommands("S005", {}))},
        {"an output system below -1: vertex values, no system comment and no dar",
         [](CovRbRun& t) {
             t.ctx.fitopts.subcid[1] = -5;
             t.call.motion = {0, 0, 0, 0.01, 0, 0};
         },
         [] {
             // The vertex comment is left out here, and the `false` below leaves out dar; the ade
             // value is the same as in the vertex system.
             Lines l = {"!", kCovRbHead2};
             for (const std::string& c : covrbcommands("S005", {{3, "-5.729577951308232E-01"}}, false)) l.push_back(c);
             return l;
         }()},
        {"an optics surface number above 999 keeps its digits",
         [](CovRbRun& t) { t.ctx.surftab.opticid[1] = 1000; },
         [] {
             // Four digits fill the whole number field of the header, and the reference becomes
             // S1000, where 5 is padded to S005.
             Lines l = {"!", "! CodeV # =1000    Optic Label=M1              ", kCovRbVertex};
             for (const std::string& c : covrbcommands("S1000", {})) l.push_back(c);
             return l;
         }()},
        {"OMACWRT NOSUB: nothing", [](CovRbRun& t) {
             t.ctx.paramcopy.omacwrt = Omacwrt::NoSub;
             t.call.motion = {1, 2, 3, 0.1, 0.2, 0.3};
         },
         {}},
    };
    for (const CovRbCase& c : cases) {
        // A fresh object for each case keeps settings, macro text and name notes from leaking into
        // the next one.
        CovRbRun t;
        c.setup(t);
        EXPECT_EQ(t.run(), c.want) << c.what;
    }
}

TEST(CovRb, PistonWarningInCaseOneOnly)
{
    for (int lc : {1, 2}) {
        // Built anew for each case number, so the silence in case 2 comes from lc itself and not
        // from a warning already given.
        CovRbRun t;
        t.ctx.fitopts.fittype[1] = 40;
        t.call.lc = lc;
        t.coef[0] = 0.5;
        t.run();
        const Lines want = lc == 1 ? Lines{" ", " **Warning: CodeV - XY & Asph polynomials have NO constant term",
                                           "   c0 added to ZDE for SID=         101"}
                                   : Lines{};
        EXPECT_EQ(t.warnings(), want) << "case " << lc;
    }
}

// CODE V ends a quoted name at its first apostrophe: such a surface is named by its
// number, with one warning however often it is written.
TEST(CovRb, ANameWithAnApostropheIsNotQuoted)
{
    CovRbRun t;
    t.ctx.surftab.longname.set(1, "M'2");
    t.ctx.surftab.longnamelen[1] = 3;
    t.call.motion = {0.5, 0, 0, 0, 0, 0};
    t.run();
    // The same object runs again, so the notes from case 1 are still there and must hold back a
    // second warning.
    t.call.lc = 2;
    const Lines l = t.run();
    EXPECT_EQ(testing::countlines(l, "xde S005   5.000000000000000E-01"), 2);
    // Both runs are in the text: 2 x (3 header lines + 6 commands + dar) = 20.
    EXPECT_EQ(l.size(), 20u);
    EXPECT_EQ(t.warnings(), (Lines{" ", " **Warning: CodeV - surface name holds an apostrophe",
                                   "   Surface written by its number for SID=         101"}));
}

TEST(CovRb, CheckFileLines)
{
    CovRbRun t;
    t.ctx.paramcopy.check = 1;
    t.call.slot = 2, t.call.lc = 3;
    t.call.motion = {0.5, 0, 0.25, 0.01, 0, 0};
    t.run();
    // The copy holds the values as written for CODE V, not the raw motion: 0.01 rad shows as
    // -5.72957795E-01 degrees. The title line gives the slot, then the case.
    EXPECT_EQ(t.check(), (Lines{"$ COVRB          2       3",
                                "  5.00000000E-01  0.00000000E+00  2.50000000E-01 -5.72957795E-01  0.00000000E+00  0.00000000E+00,"}));
    CovRbRun nosub;
    // Check output is switched on here too, so the empty file is due to NoSub.
    nosub.ctx.paramcopy.check = 1;
    nosub.ctx.paramcopy.omacwrt = Omacwrt::NoSub;
    nosub.run();
    EXPECT_TRUE(nosub.check().empty());
}

// An output system turned 90 degrees about z from the vertex system: the commands give the
// moved surface's place in the output system, so its axes stand turned -90 degrees about
// z there (cde); a rotation about the vertex x axis is one about the output system's -y
// axis, which CODE V's left-hand rule writes as a positive bde; the x translation becomes
// a -y decenter.
TEST(CovRb, MotionInARotatedOutputSystem)
{
    CovRbRun t;
    testing::addcord(t.ctx.cordtab, 7, CordKind::Rect, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0});
    // The rows are the output axes in basic coordinates: x is (0, 1, 0) and y is (-1, 0, 0). A
    // move of 0.1 along vertex x therefore has the components 0 and -0.1.
    testing::addcord(t.ctx.cordtab, 9, CordKind::Rect, {0, 1, 0, -1, 0, 0, 0, 0, 1}, {0, 0, 0});
    t.ctx.surftab.vcid[1] = 7;
    t.ctx.fitopts.subcid[1] = 9;
    const double r = 0.001;
    t.call.motion = {0.1, 0, 0, r, 0, 0};
    const Lines l = t.run();
    // Three header lines and six commands. This must stop the test on failure, since the loop
    // below reads up to l[8].
    ASSERT_EQ(l.size(), 9u);  // no dar in an output system
    EXPECT_EQ(l[2], "! Motion written in Global CID=       9");
    // The angle is expected as asin(r), not r. The two differ by about r cubed / 6, roughly 1e-8
    // degrees here, which is far above the 1e-14 tolerance.
    const double want[] = {0.0, -0.1, 0.0, 0.0, std::asin(r) * 57.29577951308232, -90.0};
    const char* words[] = {"xde", "yde", "zde", "ade", "bde", "cde"};
    for (int i = 0; i < 6; ++i) {
        const std::string& line = l[static_cast<std::size_t>(3 + i)];
        EXPECT_EQ(line.substr(0, 9), std::string(words[i]) + " S005 ") << line;
        // Compared as numbers, because rounding in the change of axes may alter the last digits or
        // the sign of a zero.
        EXPECT_NEAR(testing::seqvalue(line), want[i], 1e-14) << line;
    }
}

}  // namespace
}  // namespace marvex
