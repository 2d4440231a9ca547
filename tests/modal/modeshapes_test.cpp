// Mode shapes and modal forces: eigenvector blocks of a punch file in the fixed punch columns
// and in the free-format converted layout, the ANSYS and ABAQUS listings, the case look-up,
// the frequency check and the state-space rows written to ssscr.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../support/onecore.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "common/fortran_format.hpp"
#include "modal/modeshapes.hpp"
#include "results/pchlines.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

using Six = std::array<double, 6>;
constexpr int kShapeGrids = 5, kShapeModes = 3;

// Mode m (1-based) at grid g (1..5), component c (0..5).
double phi(int g, int m, int c)
{
    return 0.01 * g * (c + 1) * (m % 2 == 0 ? -1.0 : 1.0) + 0.001 * m;
}

double eigenvalue(int m)
{
    return std::pow(2 * M_PI * 10.0 * m, 2);
}

std::vector<ForceEntry> twoloads()
{
    return {{2, 0, 0, {1, 2, 3, 0.5, 0.25, 0.125}}, {4, 0, 0, {-1, 0, 2, 0, 0, 1}}, {4, 1, 0, {0, 0, 10, 0, 0, 0}}};
}

double expected(const std::vector<ForceEntry>& f, int table, int mode)
{
    double sum = 0.0;
    for (const ForceEntry& e : f) {
        if (e.table != table) continue;
        for (int c = 0; c < 6; ++c) sum += phi(e.grid, mode, c) * e.v[static_cast<std::size_t>(c)];
    }
    return sum;
}

// A block in the fixed punch columns.
void fixedblock(std::vector<std::string>& l, int subcase, int mode)
{
    l.push_back("$TITLE   = MODES");
    l.push_back("$EIGENVECTOR");
    l.push_back("$REAL OUTPUT");
    l.push_back(fmt("(A,I11)", {"$SUBCASE ID = ", subcase}));
    l.push_back(fmt("(A,E14.7,A,I6)", {"$EIGENVALUE = ", eigenvalue(mode), "  MODE =", mode}));
    for (int g = 1; g <= kShapeGrids; ++g) {
        l.push_back(fmt("(I10,7X,A1,5X,3(1P,E13.6,5X))", {g, "G", phi(g, mode, 0), phi(g, mode, 1), phi(g, mode, 2)}));
        l.push_back(fmt("(A6,17X,3(1P,E13.6,5X))", {"-CONT-", phi(g, mode, 3), phi(g, mode, 4), phi(g, mode, 5)}));
    }
}

struct ShapeRun {
    RunContext ctx;
    std::vector<std::array<int, 2>> casemode = {{1, 1}, {1, 2}, {1, 3}};
    std::vector<double> freq = {10.0, 20.0, 30.0};
    std::vector<ForceEntry> forces = twoloads();
    std::vector<double> modeforce;
    SsRows ss;
    std::string screen;

    ShapeRun() { ctx.runcontrol.feaprog = FeaProg::Nastran; }
    void read(const std::string& path, ResultForm layout)
    {
        modeforce.assign(casemode.size() * 2, 0.0);
        ss = makessrows(ctx, static_cast<int>(casemode.size()));
        ASSERT_TRUE(ctx.io.open(ctx.units.dist, path, FileStatus::Old));
        ctx.io.capturescreen(&screen);
        readmodeshapetext(ctx, casemode, freq, forces, modeforce, ss, ctx.units.dist, layout);
        ctx.io.capturescreen(nullptr);
    }
    double force(int mode, int table) const
    {
        return modeforce[static_cast<std::size_t>(mode - 1) + static_cast<std::size_t>(table) * casemode.size()];
    }
};

TEST(ModeShapes, ModalForcesFromFixedAndConvertedPunchText)
{
    for (ResultForm layout : {ResultForm::Punch, ResultForm::Op2}) {
        testing::TempDir dir;
        ShapeRun r;
        const std::string path = dir.file("modes.pch");
        if (layout == ResultForm::Punch) {
            std::vector<std::string> l;
            for (int m = 1; m <= kShapeModes; ++m) fixedblock(l, 1, m);
            testing::writelines(path, l);
        } else {
            ASSERT_TRUE(r.ctx.io.open(40, path, FileStatus::Unknown));
            for (int m = 1; m <= kShapeModes; ++m) {
                pchtitles(r.ctx.io, 40, "MODES", "", "");
                pchresult(r.ctx.io, 40, "$EIGENVECTOR    ", 1);
                pcheigen(r.ctx.io, 40, eigenvalue(m), m);
                for (int g = 1; g <= kShapeGrids; ++g) {
                    const std::array<double, 6> v = {phi(g, m, 0), phi(g, m, 1), phi(g, m, 2),
                                                     phi(g, m, 3), phi(g, m, 4), phi(g, m, 5)};
                    pchdataline(r.ctx.io, 40, g, v, 22);
                }
            }
            r.ctx.io.close(40);
        }
        r.read(path, layout);
        for (int m = 1; m <= kShapeModes; ++m)
            for (int k = 0; k < 2; ++k)
                EXPECT_NEAR(r.force(m, k), expected(r.forces, k, m), 1e-12 * (1 + std::fabs(expected(r.forces, k, m))))
                    << "layout " << codeof(layout) << " mode " << m << " table " << k;
        EXPECT_EQ(r.screen.find("does not match"), std::string::npos);
    }
}

TEST(ModeShapes, LastCaseWinsMismatchWarnsUnmatchedBlockSkipped)
{
    testing::TempDir dir;
    ShapeRun r;
    // Cases: mode 1, mode 2 twice (the later takes the block), mode 3 of subcase 1.
    r.casemode = {{1, 1}, {1, 2}, {1, 3}, {1, 2}};
    r.freq = {10.0, 20.0, 30.5, 20.0};
    std::vector<std::string> l;
    fixedblock(l, 1, 1);
    fixedblock(l, 2, 2);  // subcase 2: no case, skipped
    fixedblock(l, 1, 2);
    fixedblock(l, 1, 3);
    l.push_back("$TITLE   = END");
    const std::string path = dir.file("modes.pch");
    testing::writelines(path, l);
    r.ctx.outopts.diagprt = 1;
    r.read(path, ResultForm::Punch);
    EXPECT_NEAR(r.force(1, 0), expected(r.forces, 0, 1), 1e-12);
    EXPECT_EQ(r.force(2, 0), 0.0);
    EXPECT_NEAR(r.force(4, 0), expected(r.forces, 0, 2), 1e-12);
    EXPECT_NEAR(r.force(3, 1), expected(r.forces, 1, 3), 1e-12);
    // Mode 3's block has 30 Hz against 30.5: warned, used all the same (warning lines keep
    // 80 columns).
    EXPECT_NE(r.screen.find("  **Warning: mode#=    3 freq disp=  30.500 does not match freq of force=  30.00"),
              std::string::npos)
        << r.screen;
    EXPECT_EQ(testing::countof(r.screen, "Begin Read of Eigenvector"), 3);
}

// ANSYS and ABAQUS listings: MODE / REAL blocks after a "$$--" separator; ABAQUS "$INS:"
// lines set the instance; END ends all reading.
TEST(ModeShapes, ListingFormsWithInstancesAndEnd)
{
    struct Case {
        FeaProg prog;
        int loadinst;   // instance of the loads
        bool expectforce;
    };
    const Case cases[] = {{FeaProg::Ansys, 0, true}, {FeaProg::Ansys, 1, false}, {FeaProg::Abaqus, 1, true},
                          {FeaProg::Abaqus, 0, false}};
    for (const Case& c : cases) {
        testing::TempDir dir;
        ShapeRun r;
        r.ctx.runcontrol.feaprog = c.prog;
        r.ctx.asmnames.asmname.set(1, "PART-1-1");
        r.ctx.asmnames.nasm = 1;
        r.ctx.asmnames.nasmset = 1;
        r.ctx.asmnames.asmsetlen[1] = 1;
        r.ctx.asmnames.asmset[1][1] = 1;
        for (ForceEntry& e : r.forces) e.inst = c.loadinst;
        std::vector<std::string> l = {" Listing", " NODAL DISPLACEMENTS"};
        for (int m = 1; m <= kShapeModes; ++m) {
            l.push_back(" $$-- MODAL");
            l.push_back(" MODES");
            l.push_back(" REAL");
            l.push_back(fmt("(1X,I6,I6,1PE14.6)", {1, m, 10.0 * m}));
            if (c.prog == FeaProg::Abaqus) l.push_back(" $INS:PART-1-1");
            for (int g = 1; g <= kShapeGrids; ++g)
                l.push_back(fmt("(I8,6(1P,E16.8))",
                                {g, phi(g, m, 0), phi(g, m, 1), phi(g, m, 2), phi(g, m, 3), phi(g, m, 4), phi(g, m, 5)}));
            if (m == 2) l.push_back(" END NODAL DISPLACEMENTS");  // mode 3 is never read
        }
        const std::string path = dir.file("modes.lis");
        testing::writelines(path, l);
        r.read(path, ResultForm::Punch);
        for (int m = 1; m <= 2; ++m)
            EXPECT_NEAR(r.force(m, 0), c.expectforce ? expected(r.forces, 0, m) : 0.0, 1e-12) << static_cast<int>(c.prog);
        EXPECT_EQ(r.force(3, 0), 0.0);
    }
}

TEST(ModeShapes, OtherFeProgramStopsNamingIt)
{
    RunContext ctx;
    ctx.runcontrol.feaprog = FeaProg::Cosmos;
    std::vector<std::array<int, 2>> casemode = {{1, 1}};
    std::vector<double> freq = {1.0}, modeforce(1);
    SsRows ss;
    const std::string screen = testing::screenofstop(ctx, [&] {
        readmodeshapes(ctx, casemode, freq, {}, 0, modeforce, ss);
    });
    EXPECT_NE(screen.find("COSMOS"), std::string::npos) << screen;
}

TEST(ModeShapes, BadDataLineStops)
{
    testing::TempDir dir;
    ShapeRun r;
    std::vector<std::string> l;
    fixedblock(l, 1, 1);
    l[7] = "         2       G      0.1000ZZE-01";
    const std::string path = dir.file("modes.pch");
    testing::writelines(path, l);
    ASSERT_TRUE(r.ctx.io.open(r.ctx.units.dist, path, FileStatus::Old));
    r.modeforce.assign(6, 0.0);
    const std::string screen = testing::screenofstop(r.ctx, [&] {
        readmodeshapetext(r.ctx, r.casemode, r.freq, r.forces, r.modeforce, r.ss, r.ctx.units.dist, ResultForm::Punch);
    });
    EXPECT_NE(screen.find(" **Format Error while reading dynamics input"), std::string::npos) << screen;
    EXPECT_NE(screen.find("line 8"), std::string::npos) << screen;
}

// Every data line is checked, whether or not a load reads its grid: a bad value on the
// first or the continuation line of a loaded grid (2) or an unloaded one (3) stops naming
// that line; a value in a form other than the printed one is read on either.
TEST(ModeShapes, EveryDataLineCheckedLoadedOrNot)
{
    struct Case {
        std::size_t index;  // line index in the block (7, 8: grid 2; 9, 10: grid 3)
        std::size_t col;    // first column of the text replaced
        std::string field;
        bool bad;
    };
    // A value right-justified in the 13 columns of a punch field.
    auto e13 = [](const std::string& v) { return std::string(13 - v.size(), ' ') + v; };
    const Case cases[] = {
        {7, 24, e13("0.1000ZZE-01"), true}, {8, 60, e13("1.000000E-0x"), true}, {9, 42, e13("1.0000E+1.5"), true},
        {10, 24, e13("1.0E"), true},        {10, 60, e13("--1.0"), true},        {9, 1, "        3x", true},
        {9, 42, e13("1.0-01"), false},      {10, 60, e13("1.0000D+00"), false},  {9, 24, e13("1"), false},
        {10, 42, e13(""), false},
        // each value is read from its whole 18-column field: text before NASTRAN's 13
        // columns is part of the value, and a wider value is read whole
        {10, 19, "x", true},                {8, 55, "?", true},                  {9, 37, " 1.23456789012E-02", false},
        // a tab is no blank in a results file: in place of one, in the grid id, or where
        // it pushed an exponent out of its field
        {7, 20, "\t", true},               {9, 3, "\t", true},                 {10, 60, e13("1.000000\tE-0"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        testing::TempDir dir;
        ShapeRun r;
        std::vector<std::string> l;
        fixedblock(l, 1, 1);
        l[c.index].replace(c.col - 1, c.field.size(), c.field);
        const std::string path = dir.file("modes.pch");
        testing::writelines(path, l);
        if (!c.bad) {
            r.read(path, ResultForm::Punch);
            if (c.index >= 9) {
                EXPECT_NEAR(r.force(1, 0), expected(r.forces, 0, 1), 1e-12);
            }
            continue;
        }
        ASSERT_TRUE(r.ctx.io.open(r.ctx.units.dist, path, FileStatus::Old));
        r.modeforce.assign(6, 0.0);
        const std::string screen = testing::screenofstop(r.ctx, [&] {
            readmodeshapetext(r.ctx, r.casemode, r.freq, r.forces, r.modeforce, r.ss, r.ctx.units.dist, ResultForm::Punch);
        });
        EXPECT_NE(screen.find(" **Format Error while reading dynamics input"), std::string::npos) << screen;
        EXPECT_NE(screen.find("line " + std::to_string(c.index + 1)), std::string::npos) << screen;
    }
}

// A grid given twice in a block keeps the values of its first appearance, as in the cases
// the punch reader makes of the same blocks: the modal forces and the state-space rows take
// the first record only, in the fixed and the converted layout. A block of a mode met again
// later adds nothing; the run's first block met again starts the reading over (a file that
// holds two runs), as the punch reader's cases do.
TEST(ModeShapes, AGridGivenTwiceKeepsItsFirstAppearance)
{
    for (ResultForm layout : {ResultForm::Punch, ResultForm::Op2}) {
        SCOPED_TRACE(codeof(layout));
        testing::TempDir dir;
        ShapeRun r;
        SsOpts& so = r.ctx.ssopts;
        so.ssgen = 1;
        so.forcein = SsNodeSel::Node;
        so.nxforce = 1;
        so.xforce.id[1] = 4;
        const std::string path = dir.file("modes.pch");
        // Grid g of mode m with its values times `scale`.
        auto grid = [&](std::vector<std::string>& l, int g, int m, double scale) {
            if (layout == ResultForm::Punch) {
                l.push_back(fmt("(I10,7X,A1,5X,3(1P,E13.6,5X))",
                                {g, "G", scale * phi(g, m, 0), scale * phi(g, m, 1), scale * phi(g, m, 2)}));
                l.push_back(fmt("(A6,17X,3(1P,E13.6,5X))", {"-CONT-", scale * phi(g, m, 3), scale * phi(g, m, 4), scale * phi(g, m, 5)}));
            } else {
                char text[200];
                std::snprintf(text, sizeof text, "%8d,%22.15E,%22.15E,%22.15E,%22.15E,%22.15E,%22.15E", g,
                              scale * phi(g, m, 0), scale * phi(g, m, 1), scale * phi(g, m, 2), scale * phi(g, m, 3),
                              scale * phi(g, m, 4), scale * phi(g, m, 5));
                l.push_back(text);
            }
        };
        auto block = [&](std::vector<std::string>& l, int m, double scale, bool twice) {
            l.push_back("$TITLE   = MODES");
            l.push_back("$EIGENVECTOR");
            l.push_back("$REAL OUTPUT");
            l.push_back(fmt("(A,I11)", {"$SUBCASE ID = ", 1}));
            l.push_back(fmt("(A,E14.7,A,I6)", {"$EIGENVALUE = ", eigenvalue(m), "  MODE =", m}));
            for (int g = 1; g <= kShapeGrids; ++g) {
                grid(l, g, m, scale);
                if (twice && (g == 2 || g == 4)) grid(l, g, m, 3.0 * scale);  // loaded grids, grid 4 also forced
            }
        };
        auto check = [&](double scale1, double scale2, double scale3) {
            const double scale[] = {scale1, scale2, scale3};
            for (int m = 1; m <= kShapeModes; ++m) {
                const double s = scale[m - 1];
                for (int k = 0; k < 2; ++k)
                    EXPECT_NEAR(r.force(m, k), s * expected(r.forces, k, m), 1e-12 * (1 + std::fabs(expected(r.forces, k, m))))
                        << "mode " << m << " table " << k;
                for (int c = 0; c < 6; ++c)
                    EXPECT_NEAR(r.ss.forcerows[static_cast<std::size_t>(6 * (m - 1) + c)], s * phi(4, m, c), 1e-12)
                        << "mode " << m << " component " << c;
            }
        };
        {
            std::vector<std::string> l;
            block(l, 1, 1.0, true);
            block(l, 2, 1.0, true);
            block(l, 3, 1.0, false);
            block(l, 2, 5.0, false);  // mode 2 again: its grids have their values already
            testing::writelines(path, l);
            r.read(path, layout);
            check(1.0, 1.0, 1.0);
            EXPECT_EQ(r.ss.forcefound[0], 1);
        }
        {
            // Two runs in one file: the second one's values.
            std::vector<std::string> l;
            for (int m = 1; m <= kShapeModes; ++m) block(l, m, 1.0, false);
            for (int m = 1; m <= kShapeModes; ++m) block(l, m, 2.0, m == 3);
            testing::writelines(path, l);
            r.ctx.io.close(r.ctx.units.dist);
            r.read(path, layout);
            check(2.0, 2.0, 2.0);
        }
    }
}

// A tab in a data line of a listing is refused as any unreadable value.
TEST(ModeShapes, ATabInAListingDataLineStops)
{
    testing::TempDir dir;
    ShapeRun r;
    r.ctx.runcontrol.feaprog = FeaProg::Ansys;
    std::vector<std::string> l = {" Listing", " NODAL DISPLACEMENTS", " $$-- MODAL", " MODES", " REAL",
                                  fmt("(1X,I6,I6,1PE14.6)", {1, 1, 10.0})};
    for (int g = 1; g <= kShapeGrids; ++g)
        l.push_back(fmt("(I8,6(1P,E16.8))", {g, phi(g, 1, 0), phi(g, 1, 1), phi(g, 1, 2), phi(g, 1, 3), phi(g, 1, 4), phi(g, 1, 5)}));
    l[8].replace(9, 1, "\t");  // grid 3, for a blank before its first value
    const std::string path = dir.file("modes.lis");
    testing::writelines(path, l);
    ASSERT_TRUE(r.ctx.io.open(r.ctx.units.dist, path, FileStatus::Old));
    r.modeforce.assign(6, 0.0);
    const std::string screen = testing::screenofstop(r.ctx, [&] {
        readmodeshapetext(r.ctx, r.casemode, r.freq, r.forces, r.modeforce, r.ss, r.ctx.units.dist, ResultForm::Punch);
    });
    EXPECT_NE(screen.find(" **Format Error while reading dynamics input"), std::string::npos) << screen;
    EXPECT_NE(screen.find("<TAB>"), std::string::npos) << screen;
    EXPECT_NE(screen.find("line 9"), std::string::npos) << screen;
}

// A blank line among the data lines of an eigenvector block is named itself, as blank,
// where it stands for a grid line or for a continuation line; blank lines at the end of the
// file end it.
TEST(ModeShapes, ABlankLineInABlockIsNamedAsBlank)
{
    for (std::size_t at : {7u, 8u}) {
        testing::TempDir dir;
        ShapeRun r;
        std::vector<std::string> l;
        fixedblock(l, 1, 1);
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), "");
        const std::string path = dir.file("modes.pch");
        testing::writelines(path, l);
        ASSERT_TRUE(r.ctx.io.open(r.ctx.units.dist, path, FileStatus::Old));
        r.modeforce.assign(6, 0.0);
        const std::string screen = testing::screenofstop(r.ctx, [&] {
            readmodeshapetext(r.ctx, r.casemode, r.freq, r.forces, r.modeforce, r.ss, r.ctx.units.dist, ResultForm::Punch);
        });
        EXPECT_NE(screen.find("     **ERROR: blank line in eigenvector punch block\n   in file "), std::string::npos)
            << screen;
        EXPECT_NE(screen.find("modes.pch, line " + std::to_string(at + 1) + "\n"), std::string::npos) << screen;
    }
    testing::TempDir dir;
    ShapeRun r;
    std::vector<std::string> l;
    for (int m = 1; m <= kShapeModes; ++m) fixedblock(l, 1, m);
    l.push_back("");
    l.push_back("    ");
    const std::string path = dir.file("modes.pch");
    testing::writelines(path, l);
    r.read(path, ResultForm::Punch);
    for (int m = 1; m <= kShapeModes; ++m) EXPECT_NEAR(r.force(m, 0), expected(r.forces, 0, m), 1e-12);
}

// A value written wider than NASTRAN's E13.6 fills its whole 18-column field and is read
// whole, on the first and on the continuation line of a loaded grid; the lines of NASTRAN's
// own layout give the same forces as ever.
TEST(ModeShapes, WideValuesAreReadFromTheirWholeField)
{
    testing::TempDir dir;
    ShapeRun r;
    std::vector<std::string> l;
    fixedblock(l, 1, 1);
    // grid 2 (lines 7 and 8): Tx and Rz of table 0's load
    l[7].replace(18, 18, " 1.23456789012E-02");
    l[8].replace(54, 18, "-2.50000000001E-02");
    const std::string path = dir.file("modes.pch");
    testing::writelines(path, l);
    r.casemode = {{1, 1}};
    r.freq = {10.0};
    r.read(path, ResultForm::Punch);
    const double want = expected(r.forces, 0, 1) + (1.23456789012e-2 - phi(2, 1, 0)) * 1.0 +
                        (-2.50000000001e-2 - phi(2, 1, 5)) * 0.125;
    EXPECT_NEAR(r.force(1, 0), want, 1e-12);
}

// The grid id of a fixed punch line in any form the field reader takes (right-justified
// as written, left-justified, with leading zeros, across all ten columns) finds the same
// loaded grid.
TEST(ModeShapes, GridIdFormsOfFixedLines)
{
    for (const std::string id : {"         2", "2         ", "0000000002", "  00000002", " 2        "}) {
        SCOPED_TRACE(id);
        testing::TempDir dir;
        ShapeRun r;
        std::vector<std::string> l;
        fixedblock(l, 1, 1);
        l[7].replace(0, 10, id);
        const std::string path = dir.file("modes.pch");
        testing::writelines(path, l);
        r.read(path, ResultForm::Punch);
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(r.force(1, k), expected(r.forces, k, 1), 1e-12 * (1 + std::fabs(expected(r.forces, k, 1))));
    }
}

// State-space rows: forced node 3 and output nodes 5 and 9 (9 has no mode shape).
TEST(ModeShapes, StateSpaceRowsReadBackFromSsscr)
{
    testing::TempDir dir;
    ShapeRun r;
    SsOpts& so = r.ctx.ssopts;
    so.ssgen = 1;
    so.forcein = SsNodeSel::Node;
    so.nodeout = SsNodeSel::Node;
    so.nxforce = 1;
    so.xforce.id[1] = 3;
    so.nxnode = 2;
    so.xnode.id[1] = 5;
    so.xnode.id[2] = 9;
    r.ctx.sscount = {6, 0, 0};
    std::vector<std::string> l;
    for (int m = 1; m <= kShapeModes; ++m) fixedblock(l, 1, m);
    const std::string path = dir.file("modes.pch");
    testing::writelines(path, l);
    r.read(path, ResultForm::Punch);
    const std::vector<double> damptotal = {0.01, 0.02, 0.03};
    r.ctx.io.capturescreen(&r.screen);
    writessscr(r.ctx, r.ss, damptotal);
    r.ctx.io.capturescreen(nullptr);
    EXPECT_EQ(r.ctx.sscount[2], 1);
    EXPECT_NE(r.screen.find("  **Warning: state space output node not found: Id=       9"), std::string::npos) << r.screen;

    const int unit = r.ctx.units.dynscr2;
    r.ctx.io.rewind(unit);
    std::vector<std::vector<double>> recs;
    for (std::vector<unsigned char> rec; r.ctx.io.readrec(unit, rec);) {
        ASSERT_EQ(rec.size(), 3 * sizeof(double));
        std::vector<double> v(3);
        std::memcpy(v.data(), rec.data(), rec.size());
        recs.push_back(v);
    }
    ASSERT_EQ(recs.size(), 6u + 12u + 1u);
    for (int c = 0; c < 6; ++c)
        for (int m = 1; m <= kShapeModes; ++m) {
            EXPECT_DOUBLE_EQ(recs[static_cast<std::size_t>(c)][static_cast<std::size_t>(m - 1)], phi(3, m, c));
            EXPECT_DOUBLE_EQ(recs[static_cast<std::size_t>(6 + c)][static_cast<std::size_t>(m - 1)], phi(5, m, c));
            EXPECT_EQ(recs[static_cast<std::size_t>(12 + c)][static_cast<std::size_t>(m - 1)], 0.0);
        }
    EXPECT_EQ(recs.back(), damptotal);
}

// What a mode-shape read left: the modal forces and the state-space rows as bits, the
// screen, and whether the run stopped.
struct ShapeOutcome {
    std::vector<std::uint64_t> bits;
    std::string screen;
    bool stopped = false;
};

ShapeOutcome shape_readwith(const std::string& path, TextBlocks sizes, int threads)
{
    ShapeRun r;
    SsOpts& so = r.ctx.ssopts;
    so.ssgen = 1;
    so.forcein = SsNodeSel::Node;
    so.nxforce = 1;
    so.xforce.id[1] = 4;
    so.nodeout = SsNodeSel::Node;
    so.nxnode = 1;
    so.xnode.id[1] = 3;
    r.casemode = {{1, 1}, {1, 2}, {1, 3}, {2, 1}};
    r.freq = {10.0, 20.0, 30.0, 10.0};
    r.modeforce.assign(r.casemode.size() * 2, 0.0);
    r.ss = makessrows(r.ctx, static_cast<int>(r.casemode.size()));
    EXPECT_TRUE(r.ctx.io.open(r.ctx.units.dist, path, FileStatus::Old));
    ShapeOutcome out;
    r.ctx.io.capturescreen(&out.screen);
    {
        testing::FirstCores cores(threads);
        try {
            readmodeshapetext(r.ctx, r.casemode, r.freq, r.forces, r.modeforce, r.ss, r.ctx.units.dist, ResultForm::Punch, sizes);
        } catch (const RunStop&) {
            out.stopped = true;
        }
    }
    r.ctx.io.capturescreen(nullptr);
    for (double v : r.modeforce) out.bits.push_back(std::bit_cast<std::uint64_t>(v));
    for (double v : r.ss.forcerows) out.bits.push_back(std::bit_cast<std::uint64_t>(v));
    for (double v : r.ss.outrows) out.bits.push_back(std::bit_cast<std::uint64_t>(v));
    return out;
}

// Blocks of two subcases, grids given twice (the first stays), grids nothing reads, a block
// of a mode no case has, and the first block again, which starts the reading over.
std::vector<std::string> manyshapes()
{
    std::vector<std::string> l;
    for (auto [subcase, mode] : {std::pair{1, 1}, {1, 2}, {2, 1}, {1, 7}, {1, 3}, {1, 1}, {1, 2}}) {
        l.push_back("$TITLE   = MODES");
        l.push_back("$EIGENVECTOR");
        l.push_back("$REAL OUTPUT");
        l.push_back(fmt("(A,I11)", {"$SUBCASE ID = ", subcase}));
        l.push_back(fmt("(A,E14.7,A,I6)", {"$EIGENVALUE = ", eigenvalue(mode), "  MODE =", mode}));
        for (int pass = 0; pass < 2; ++pass)
            for (int n = 0; n < 12; ++n) {
                const int g = 1 + (n * (mode + subcase + 2) + pass) % 12;  // 6..12 feed nothing
                const double scale = 1.0 + pass + 0.5 * subcase;
                l.push_back(fmt("(I10,7X,A1,5X,3(1P,E13.6,5X))",
                                {g, "G", scale * phi(g, mode, 0), scale * phi(g, mode, 1), scale * phi(g, mode, 2)}));
                l.push_back(fmt("(A6,17X,3(1P,E13.6,5X))",
                                {"-CONT-", scale * phi(g, mode, 3), scale * phi(g, mode, 4), scale * phi(g, mode, 5)}));
            }
    }
    return l;
}

TEST(ModeShapes, WindowsAndBlocksOnTheCoresReadAsLineByLine)
{
    testing::TempDir dir;
    const std::string path = dir.file("modes.pch");
    testing::writelines(path, manyshapes());
    const ShapeOutcome lines = shape_readwith(path, {0, 0}, 1);
    ASSERT_FALSE(lines.stopped) << lines.screen;
    for (TextBlocks sizes : {TextBlocks{200, 1}, TextBlocks{333, 90}, TextBlocks{4096, 150}, TextBlocks{}}) {
        for (int threads : {1, 2, 3, 64}) {
            SCOPED_TRACE(std::to_string(sizes.window) + " " + std::to_string(sizes.block) + " on " + std::to_string(threads));
            const ShapeOutcome got = shape_readwith(path, sizes, threads);
            EXPECT_EQ(got.bits, lines.bits);
            EXPECT_EQ(got.screen, lines.screen);
        }
    }
}

TEST(ModeShapes, TheFirstBadLineInFileOrderStopsWhateverTheBlocks)
{
    for (const std::string bad : {"value", "continuation", "blank"}) {
        testing::TempDir dir;
        const std::string path = dir.file("modes.pch");
        std::vector<std::string> l = manyshapes();
        // Two faults in the sixth block: the first stops the run.
        std::size_t at = l.size() * 6 / 7 + 7;
        while (l[at].compare(0, 6, "-CONT-") == 0) ++at;
        if (bad == "value") l[at].replace(30, 3, "a.b");
        if (bad == "continuation") l[at + 1].replace(50, 3, "c.d");
        if (bad == "blank") l[at + 1] = "";
        l[at + 6].replace(40, 3, "e.f");
        testing::writelines(path, l);
        const ShapeOutcome lines = shape_readwith(path, {0, 0}, 1);
        ASSERT_TRUE(lines.stopped) << bad;
        EXPECT_NE(lines.screen.find(", line " + std::to_string(at + (bad == "value" ? 1 : 2)) + "\n"), std::string::npos)
            << bad << "\n" << lines.screen;
        for (TextBlocks sizes : {TextBlocks{200, 1}, TextBlocks{1000, 64}, TextBlocks{}}) {
            for (int threads : {1, 2, 3, 64}) {
                SCOPED_TRACE(bad + " " + std::to_string(sizes.window) + " on " + std::to_string(threads));
                const ShapeOutcome got = shape_readwith(path, sizes, threads);
                EXPECT_EQ(got.bits, lines.bits);
                EXPECT_EQ(got.screen, lines.screen);
            }
        }
    }
}

}  // namespace
}  // namespace marvex
