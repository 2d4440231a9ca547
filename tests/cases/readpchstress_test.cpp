// The punch element stress and strain reader on a lens of two CHEXA and two CTETRA:
// nodal averages checked by hand, element frames, block gates, the term-count and format
// stops, cut planes, the converted layout and the real OP2 files of the fixtures.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cases/readpchstress.hpp"
#include "casedata/rotstressz.hpp"
#include "lensfixture.hpp"
#include "../support/onecore.hpp"

namespace marvex::testing {
namespace {

using ReadpchstressSix = std::array<double, 6>;

ReadpchstressSix corner(int eid, int j)
{
    ReadpchstressSix v{};
    for (int c = 0; c < 6; ++c) v[static_cast<std::size_t>(c)] = cornervalue(eid, j, c);
    return v;
}

// A block of the lens's two hexahedra, then one of its two tetrahedra; the centre values
// are large so that reading them by mistake shows.
std::vector<std::string> lensblocks(int subcase, const std::string& kind = "$ELEMENT STRESSES", int cid101 = 0)
{
    auto value = [](int eid) {
        return [eid](int j, int c) { return j == 0 ? 9.0e5 : cornervalue(eid, j, c); };
    };
    std::vector<std::string> l = elemheader("HEXA", subcase, 67, kind);
    appendlines(l, punchsolid(101, cid101, 9, value(101)));
    appendlines(l, punchsolid(102, 0, 9, value(102)));
    appendlines(l, elemheader("TETRA", subcase, 39, kind));
    appendlines(l, punchsolid(201, 0, 5, value(201)));
    appendlines(l, punchsolid(202, 0, 5, value(202)));
    return l;
}

void expectsix(const ReadpchstressSix& got, const ReadpchstressSix& want)
{
    for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(got[c], want[c], 1e-9 * (1.0 + std::abs(want[c]))) << "component " << c;
}

TEST(ReadPchStress, CornerValuesAreAveragedAtEachLensNode)
{
    LensRun r;
    r.ctx.distsel.fea = FeaSel::Ranges;
    r.ctx.cardcounts.dfcase = 1;
    r.ctx.dfcase.lo[1] = 1, r.ctx.dfcase.hi[1] = 10, r.ctx.dfcase.factor[1] = 2.0, r.ctx.dfcase.factor2[1] = 2.0;
    r.results(lensblocks(1));
    readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress);
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    int count = 0;
    auto rec = r.records(&count);
    EXPECT_EQ(count, 13);  // the 13 lens nodes of lens 1; the surface entry and lens 2 get none

    // Grid 1: hexa 101 only, times the DFCASE factor 2.
    expectsix((rec[{1, 2}]), {2 * 1011.0, 2 * 2011.0, 2 * 3011.0, 2 * 4011.0, 2 * 5011.0, 2 * 6011.0});
    // Grid 5: corner 5 of hexa 101 (1015) and corner 1 of hexa 102 (1021): mean 1018.
    expectsix((rec[{1, 6}]), {2 * 1018.0, 2 * 2018.0, 2 * 3018.0, 2 * 4018.0, 2 * 5018.0, 2 * 6018.0});
    // Grid 9: hexa 102 corner 5 (1025), tetra 201 corner 1 (2011), tetra 202 corner 1
    // (2021): mean 5057 / 3.
    EXPECT_NEAR((rec[{1, 10}])[0], 2 * 5057.0 / 3.0, 1e-9);
    EXPECT_NEAR((rec[{1, 10}])[5], 2 * (5057.0 / 3.0 + 5000.0), 1e-9);
    // Grid 13: corner 4 of both tetrahedra, 2014 and 2024.
    EXPECT_NEAR((rec[{1, 14}])[2], 2 * 4019.0, 1e-9);
    EXPECT_EQ(rec.count({1, 1}), 0u);
    EXPECT_EQ(rec.count({1, 15}), 0u);

    EXPECT_NE(r.screen.find("   Begin Read of Stresses"), std::string::npos);
    EXPECT_NE(r.screen.find("   Begin Read of Dist Subcase     =       1 Type=  67"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("   Begin Read of Dist Subcase     =       1 Type=  39"), std::string::npos);
}

TEST(ReadPchStress, QuadraticTetraContributesAtItsCornersOnly)
{
    // Tetra 201 with six mid-side grids 14..19 (entries 16..21): they get no value and are
    // not missing.
    LensRun r;
    GridArrays& g = r.ds.grids;
    GridArrays wide;
    creategridarrays(wide, 21, 4);
    for (std::size_t k = 0; k < 15; ++k) {
        wide.gridtab[k] = g.gridtab[k];
        wide.gridxyz[k] = g.gridxyz[k];
    }
    for (std::size_t k = 15; k < 21; ++k) {
        wide.gridtab[k] = {-1, static_cast<std::int32_t>(k - 1), 0, 0, 0};
        wide.gridxyz[k] = {0.5, 0.5, 2.5, 0, 45, 0, 0, 0, 0, 0};
    }
    wide.ngt = 21;
    ElemRec tetra = r.elems.record(2);
    tetra.v[1] = 10;
    for (int j = 5; j <= 10; ++j) tetra.grid(j) = 11 + j;
    ElemTable withtetra;
    for (std::size_t k = 0; k < r.elems.size(); ++k) withtetra.push_back(k == 2 ? tetra : r.elems.record(k));
    r.elems = withtetra;
    r.results(lensblocks(1));
    readpchstress(r.ctx, r.ds.cases.tab, wide, r.elems, TensorKind::Stress);
    int count = 0;
    auto rec = r.records(&count);
    EXPECT_EQ(count, 13);
    EXPECT_NEAR((rec[{1, 14}][0]), 2019.0, 1e-9);  // grid 13, corner 4 of the quadratic tetra
    for (int entry = 16; entry <= 21; ++entry) EXPECT_EQ(rec.count({1, entry}), 0u);
}

TEST(ReadPchStress, TimeCaseProgressLine)
{
    LensRun r;
    r.ctx.iparam[6] = 1;
    std::vector<std::string> l = elemheader("HEXA", 1, 67);
    l.push_back(fmt("(A,1PE14.6)", {"$TIME =  ", 10.0}));
    appendlines(l, punchsolid(101, 0, 9, [](int j, int c) { return cornervalue(101, j, c); }));
    r.results(l);
    readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress);
    EXPECT_EQ(r.ds.cases.tab.row(1).stepval, 10.0);
    EXPECT_NE(r.screen.find("   Begin Read of Dist Subcase     =       1  Time = 1.000E+01 Type=  67"), std::string::npos)
        << r.screen;
    EXPECT_EQ(r.records().size(), 8u);
}

TEST(ReadPchStress, ElementInAnotherFrameIsTurnedIntoTheLensFrame)
{
    LensRun r;
    r.ctx.iparam[6] = 1;  // NODATA YES: only hexa 101 is given
    std::vector<std::string> l = elemheader("HEXA", 1, 67);
    appendlines(l, punchsolid(101, kCidTurned, 9, [](int j, int c) { return cornervalue(101, j, c); }));
    r.results(l);
    readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress);
    auto rec = r.records();
    // Local x is basic y, local y is basic -x: xx and yy swap, xy changes sign, yz takes
    // zx and zx takes -yz.
    const ReadpchstressSix a = corner(101, 1);
    expectsix((rec[{1, 2}]), {a[1], a[0], a[2], -a[3], a[5], -a[4]});
}

TEST(ReadPchStress, UnknownElementFrameStops)
{
    LensRun r;
    std::vector<std::string> l = elemheader("HEXA", 1, 67);
    appendlines(l, punchsolid(101, 99, 9, [](int j, int c) { return cornervalue(101, j, c); }));
    r.results(l);
    const std::string screen =
        screenofstop(r.ctx, [&] { readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress); });
    EXPECT_NE(screen.find("***COORDINATE SYSTEM NOT FOUND, CID="), std::string::npos) << screen;
}

TEST(ReadPchStress, StrainRunReadsOnlyStrainBlocks)
{
    LensRun r;
    r.ctx.runcontrol.soltype = SolType::Dnde;
    // Both kinds of one subcase: one case, filled by the strain blocks alone.
    std::vector<std::string> l = lensblocks(1, "$ELEMENT STRESSES");
    for (std::string& line : l)
        if (line.size() > 6 && line[0] == '-') line.replace(23, 13, " 9.999999E+05");
    std::vector<std::string> strains = lensblocks(1, "$ELEMENT STRAINS");
    appendlines(l, strains);
    r.results(l);
    readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Strain);
    EXPECT_NE(r.screen.find("   Begin Read of Strains"), std::string::npos);
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    EXPECT_EQ(r.ds.cases.tab.row(1).subcase, 1);
    expectsix(r.records()[{1, 2}], corner(101, 1));
}

TEST(ReadPchStress, SkippedBlocksLeaveTheirCaseWithoutValues)
{
    // A shell block, a magnitude-phase block and a strain block make cases, but no block
    // of a stress run fills them.
    std::vector<std::string> l = lensblocks(1);
    appendlines(l, elemheader("SHELL", 2, 33));
    l.push_back(fmt("(I10,10X,I8,A)", {101, 0, "GRID"}));
    appendlines(l, elemheader("COMPLEX", 3, 67, "$ELEMENT STRESSES", "$MAGNITUDE-PHASE OUTPUT"));
    std::vector<std::string> strain = lensblocks(4, "$ELEMENT STRAINS");
    appendlines(l, strain);
    for (int nodata : {0, 1}) {
        LensRun r;
        r.ctx.iparam[6] = nodata;
        r.results(l);
        if (nodata == 0) {
            r.expectstop([&] { readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress); });
            auto rep = r.report();
            EXPECT_TRUE(contains(rep, " **FATAL ERROR: Missing nodal data"));
            EXPECT_TRUE(contains(rep, padto(" **Warning: Stress data missing for nodes", 80)));
            // Every corner node of lens 1 is missing; the second lens's entry is no corner.
            EXPECT_TRUE(contains(rep, padto("             1        2        3        4        5        6        7        8", 80)));
            EXPECT_TRUE(contains(rep, padto("             9       10       11       12       13", 80)));
        } else {
            readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress);
            EXPECT_EQ(r.ctx.casecnt.ndt, 4);
            auto rec = r.records();
            EXPECT_EQ(rec.size(), 13u);  // case 1 only
            EXPECT_EQ(rec.count({2, 2}), 0u);
        }
    }
}

TEST(ReadPchStress, AnElementReadTwiceInOneCaseCountsOnce)
{
    LensRun r;
    r.ctx.iparam[6] = 1;
    std::vector<std::string> l = elemheader("HEXA", 1, 67);
    appendlines(l, punchsolid(101, 0, 9, [](int j, int c) { return cornervalue(101, j, c); }));
    appendlines(l, punchsolid(101, 0, 9, [](int, int) { return -7.0; }));
    appendlines(l, punchsolid(102, 0, 9, [](int j, int c) { return cornervalue(102, j, c); }));
    r.results(l);
    readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress);
    auto rec = r.records();
    expectsix((rec[{1, 2}]), corner(101, 1));
    EXPECT_NEAR((rec[{1, 6}])[0], 1018.0, 1e-9);  // hexa 102 after the repeated element is read
}

TEST(ReadPchStress, RepeatedFirstBlockForgetsTheCornersReadBefore)
{
    LensRun r;
    r.ctx.iparam[6] = 1;
    auto hexa = [](int subcase, double scale) {
        std::vector<std::string> l = elemheader("HEXA", subcase, 67);
        appendlines(l, punchsolid(101, 0, 9, [scale](int j, int c) { return scale * cornervalue(101, j, c); }));
        return l;
    };
    std::vector<std::string> l = hexa(1, 1.0);
    appendlines(l, hexa(2, 2.0));
    appendlines(l, hexa(1, 3.0));  // the file's content again
    appendlines(l, hexa(2, 4.0));
    r.results(l);
    readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress);
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    int count = 0;
    auto rec = r.records(&count);
    EXPECT_EQ(count, 16);
    EXPECT_DOUBLE_EQ((rec[{1, 2}][0]), 3.0 * 1011.0);
    EXPECT_DOUBLE_EQ((rec[{2, 9}][0]), 4.0 * 1018.0);
}

TEST(ReadPchStress, EveryFileOfTheListWithItsSubcaseOffset)
{
    LensRun r;
    r.ctx.iparam[6] = 1;
    std::vector<std::string> first = elemheader("HEXA", 1, 67), second = elemheader("HEXA", 1, 67);
    appendlines(first, punchsolid(101, 0, 9, [](int j, int c) { return cornervalue(101, j, c); }));
    appendlines(second, punchsolid(102, 0, 9, [](int j, int c) { return cornervalue(102, j, c); }));
    r.results(first, "first.pch");
    r.ctx.dffile.form = DfForm::Offsets;
    r.ctx.dffile.count = 1;
    r.ctx.dffile.list.set(1, r.input("second.pch", second));
    r.ctx.dffile.offset[0] = 0;
    r.ctx.dffile.offset[1] = 100;
    readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress);
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.ds.cases.tab.row(2).subcase, 101);
    auto rec = r.records();
    EXPECT_DOUBLE_EQ((rec[{1, 6}][0]), 1015.0);
    EXPECT_DOUBLE_EQ((rec[{2, 6}][0]), 1021.0);
}

TEST(ReadPchStress, NonlinearTetraValuesByPosition)
{
    // Type 85: no term count; line L holds the positions 3L - 1 .. 3L + 1 (the first of
    // every seventh line, from the first, is not read), corner j has xx .. zx at 3 + 16j
    // .. 8 + 16j.
    LensRun r;
    r.ctx.iparam[6] = 1;
    std::vector<double> v(80, 0.0);
    for (int j = 1; j <= 4; ++j)
        for (int c = 0; c < 6; ++c) v[static_cast<std::size_t>(3 + 16 * j + c)] = cornervalue(201, j, c);
    std::vector<std::string> l = elemheader("TETRANL", 1, 85);
    l.push_back(fmt("(I10,10X,I8,A)", {201, 0, "GRID CS  4 GP"}));
    for (int L = 1; L <= 24; ++L) {
        auto b = static_cast<std::size_t>(3 * L - 1);
        l.push_back(fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", v[b], v[b + 1], v[b + 2]}));
    }
    r.results(l);
    readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress);
    auto rec = r.records();
    expectsix((rec[{1, 11}]), corner(201, 2));  // grid 10
    expectsix((rec[{1, 12}]), corner(201, 3));  // grid 11
    expectsix((rec[{1, 14}]), corner(201, 4));  // grid 13
    EXPECT_DOUBLE_EQ((rec[{1, 10}][0]), cornervalue(201, 1, 0));
}

TEST(ReadPchStress, WrongTermCountStopsWithTheElementShape)
{
    LensRun r;
    std::vector<std::string> l = elemheader("TETRA", 1, 39);
    appendlines(l, punchsolid(201, 0, 5, [](int, int) { return 1.0; }, 34));
    r.results(l);
    const std::string screen =
        screenofstop(r.ctx, [&] { readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress); });
    EXPECT_NE(screen.find("  **ERROR in punch file: Eid =     201Type= 39"), std::string::npos) << screen;
    EXPECT_NE(screen.find("    Tetra element does NOT have 109 terms"), std::string::npos);
    EXPECT_TRUE(contains(r.report(), "    Tetra element does NOT have 109 terms"));
}

TEST(ReadPchStress, UnreadableLinesStop)
{
    struct Case {
        const char* what;
        int line;  // line of the hexa element to spoil (0: the element line)
        std::string text;
    };
    const std::vector<Case> cases = {
        {"element id", 0, "      1x1                0GRID CS  8 GP"},
        {"continuation value", 3, "-CONT-" + std::string(17, ' ') + "1.0x0000E+00      0.000000E+00"},
        // The id left-justified from column 1 (NASTRAN writes it right-justified in columns
        // 1-10, column 1 blank): no element line, and no reason to end the file there.
        {"element id in columns 1-3", 0, "101" + std::string(17, ' ') + "       0GRID CS  8 GP"},
    };
    for (const Case& c : cases) {
        LensRun r;
        std::vector<std::string> l = lensblocks(1);
        l[7 + static_cast<std::size_t>(c.line)] = c.text;
        r.results(l);
        const std::string screen =
            screenofstop(r.ctx, [&] { readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress); });
        EXPECT_NE(screen.find(" **Format Error while reading stress"), std::string::npos) << c.what;
        EXPECT_NE(screen.find("   Only linear static stress supported"), std::string::npos) << c.what;
        EXPECT_NE(screen.find(c.text), std::string::npos) << c.what;
        EXPECT_NE(screen.find(", line " + std::to_string(8 + c.line) + "\n"), std::string::npos) << c.what << "\n" << screen;
        EXPECT_NE(screen.find("   in file "), std::string::npos) << c.what << "\n" << screen;
        EXPECT_EQ(screen.find("Missing nodal data"), std::string::npos) << c.what << "\n" << screen;
    }
}

// A tab in a value line (the element line or a continuation line) is refused as any
// unreadable line; a blank line among an element's continuation lines, which ended the
// element there and read as an element of id 0, is named as blank.
TEST(ReadPchStress, TabsAndBlankLinesInABlock)
{
    for (int at : {0, 3}) {
        LensRun r;
        std::vector<std::string> l = lensblocks(1);
        std::string& line = l[7 + static_cast<std::size_t>(at)];
        line.replace(at == 0 ? 3 : 20, 1, "\t");  // a tab for a blank
        std::string shown = line;
        shown.replace(shown.find('\t'), 1, "<TAB>");
        r.results(l);
        const std::string screen =
            screenofstop(r.ctx, [&] { readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress); });
        EXPECT_NE(screen.find(" **Format Error while reading stress\n"), std::string::npos) << screen;
        EXPECT_NE(screen.find(shown), std::string::npos) << screen;
        EXPECT_NE(screen.find(", line " + std::to_string(8 + at) + "\n"), std::string::npos) << screen;
    }
    {
        LensRun r;
        std::vector<std::string> l = lensblocks(1);
        l.insert(l.begin() + 7 + 10, "");
        r.results(l);
        const std::string screen =
            screenofstop(r.ctx, [&] { readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress); });
        EXPECT_NE(screen.find("\n\n     **ERROR: blank line in stress punch block\n   in file "), std::string::npos)
            << screen;
        EXPECT_NE(screen.find(", line 18\n"), std::string::npos) << screen;
    }
    {
        // Blank lines at the end of the file end it.
        LensRun r;
        std::vector<std::string> l = lensblocks(1);
        l.push_back("");
        l.push_back("   ");
        r.results(l);
        readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress);
        int count = 0;
        r.records(&count);
        EXPECT_EQ(count, 13);
    }
}

TEST(ReadPchStress, CutPlanesOfASectorModel)
{
    struct Case {
        SymmType symm;
        ReadpchstressSix first;   // grid 1, on the first plane
    };
    const ReadpchstressSix a = corner(101, 1);
    const std::vector<Case> cases = {
        {SymmType::SS, {a[0], a[1], a[2], 0, 0, a[5]}},  // SS: no shear across the plane
        {SymmType::SA, {a[0], a[1], a[2], 0, 0, a[5]}},  // SA: symmetric on the first plane
        {SymmType::AA, {0, 0, 0, a[3], a[4], 0}},        // AA
        {SymmType::AS, {0, 0, 0, a[3], a[4], 0}},        // AS
    };
    for (const Case& c : cases) {
        LensRun r;
        r.ctx.runcontrol.nseg = 4;
        r.ctx.runcontrol.symmtype = c.symm;
        auto& xyz = r.ds.grids.gridxyz;
        xyz[1][4] = 0.005;   // grid 1: first plane
        xyz[2][4] = 90.005;  // grid 2: second plane at 360 / 4
        xyz[3][4] = 45.0;    // grid 3: inside the sector
        r.results(lensblocks(1));
        readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress);
        auto rec = r.records();
        expectsix((rec[{1, 2}]), c.first);
        ReadpchstressSix second{};
        rotstressz(TensorKind::Stress, c.symm, 90.0, corner(101, 2), second);
        expectsix((rec[{1, 3}]), second);
        expectsix((rec[{1, 4}]), corner(101, 3));
    }
}

TEST(RotStressZ, ClearsThePlaneComponentsInThePlaneFrame)
{
    const ReadpchstressSix t = {1, 2, 3, 4, 5, 6};
    struct Case {
        TensorKind kind;
        SymmType symm;
        double angle;
        ReadpchstressSix want;
    };
    const std::vector<Case> cases = {
        {TensorKind::Stress, SymmType::SS, 0.0, {1, 2, 3, 0, 0, 6}},
        {TensorKind::Stress, SymmType::SA, 0.0, {0, 0, 0, 4, 5, 0}},
        {TensorKind::Stress, SymmType::Axi, 33.0, t},                  // no condition: unchanged
        {TensorKind::Stress, SymmType::SS, 90.0, {1, 2, 3, 0, 5, 0}}, // the plane's normal is the x axis
        {TensorKind::Stress, SymmType::AA, 90.0, {0, 0, 0, 4, 0, 6}},
        {TensorKind::Strain, SymmType::AS, 90.0, {1, 2, 3, 0, 5, 0}}, // engineering shears: the same pattern
        // The plane at 45 degrees: its frame's x axis is (1, 1, 0)/sqrt 2, its normal
        // (-1, 1, 0)/sqrt 2. In that frame xx 5.5, yy -2.5, xy 0.5, zx 11/sqrt 2, yz -1/sqrt 2;
        // SS clears xy and yz there.
        {TensorKind::Stress, SymmType::SS, 45.0, {1.5, 1.5, 3, 4, 5.5, 5.5}},
        // The plane at 120 degrees (a model of 3 sectors): x axis (-1/2, sqrt 3/2, 0). SA keeps
        // only xy = -2 - sqrt 3/4 and yz = -3 sqrt 3 - 5/2 of the plane frame.
        {TensorKind::Stress, SymmType::SA, 120.0,
         {-std::sqrt(3.0) - 0.375, std::sqrt(3.0) + 0.375, 0, 1 + std::sqrt(3.0) / 8, 1.25 + 1.5 * std::sqrt(3.0),
          4.5 + 1.25 * std::sqrt(3.0)}},
    };
    for (const Case& c : cases) {
        ReadpchstressSix out{};
        rotstressz(c.kind, c.symm, c.angle, t, out);
        expectsix(out, c.want);
    }
    // Strains carry engineering shears: twice the tensor's, before and after the turn.
    for (SymmType symm : {SymmType::SS, SymmType::SA}) {
        ReadpchstressSix out1{}, out2{};
        rotstressz(TensorKind::Stress, symm, 30.0, t, out1);
        rotstressz(TensorKind::Strain, symm, 30.0, {1, 2, 3, 8, 10, 12}, out2);
        for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(out2[c], c < 3 ? out1[c] : 2 * out1[c], 1e-12) << c;
    }
}

TEST(ReadPchStress, CornerCounts)
{
    const std::pair<int, int> cases[] = {{10, 4}, {15, 6}, {20, 8}, {4, 4}, {8, 8}, {6, 6}, {0, 0}, {-3, 0}};
    for (auto [nn, n] : cases) EXPECT_EQ(cornercount(nn), n) << nn;
}

TEST(ReadPchStress, ConvertedElementTextIsReadAsWell)
{
    // The layout of OP2 stresses converted to text, in a punch file after a header.
    LensRun r;
    r.ctx.iparam[6] = 1;
    std::vector<std::string> l = elemheader("CONV", 1, 39);
    for (int eid : {201, 999, 202}) {
        l.push_back("EID=" + fmt_i(eid, 8) + "  CID=" + fmt_i(0, 8) + "  ETYP=" + fmt_i(39, 8));
        for (int j = 0; j <= 4; ++j) {
            std::string line = "GID=" + fmt_i(j, 8);
            for (int c = 0; c < 6; ++c) line += fmt_e(j == 0 ? 9e5 : cornervalue(eid, j, c), 14, 6, 0, 1);
            l.push_back(line);
        }
    }
    r.results(l);
    readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress);
    auto rec = r.records();
    EXPECT_NEAR((rec[{1, 14}])[0], 2019.0, 1e-9);                // grid 13: corner 4 of both tetrahedra
    EXPECT_NEAR((rec[{1, 10}])[3], (5011.0 + 5021.0) / 2, 1e-9);  // grid 9: corner 1 of both
    EXPECT_EQ(rec.count({1, 2}), 0u);                          // the hexahedra were not given
}

// The solid stresses of the fixtures' OP2 files, each element made a lens of its own so
// that every lens node carries exactly that element's corner value, against the values an
// independent reader gives (rounded as the converted text prints them).
struct RefRow {
    int element = 0, grid = 0;
    ReadpchstressSix v{};
};

std::vector<RefRow> referencerows(const std::string& path)
{
    std::vector<RefRow> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream s(line);
        std::string f[10];
        for (auto& x : f) std::getline(s, x, ',');
        RefRow r;
        r.element = std::stoi(f[2]);
        r.grid = std::stoi(f[3]);
        for (std::size_t c = 0; c < 6; ++c) r.v[c] = static_cast<double>(std::stof(f[4 + c]));
        rows.push_back(r);
    }
    return rows;
}

TEST(ReadPchStress, RealOp2SolidStressesMatchTheReference)
{
    namespace fs = std::filesystem;
    std::string dir = std::string(MARVEX_SOURCE_DIR) + "/../shared/fixtures/nastran";
    if (!fs::exists(dir)) dir = std::string(MARVEX_SOURCE_DIR) + "/../../shared/fixtures/nastran";
    if (!fs::exists(dir)) GTEST_SKIP() << "no NASTRAN fixtures at " << dir;
    const std::pair<std::string, std::string> runs[] = {
        {"solid_bending/solid_bending.op2", "reference/solid_bending_solid_stress.csv"},
        {"solid_shell_bar/static_solid_shell_bar.op2", "reference/static_solid_shell_bar_solid_stress.csv"},
    };
    for (const auto& [op2, csv] : runs) {
        SCOPED_TRACE(op2);
        const std::vector<RefRow> ref = referencerows(dir + "/" + csv);
        ASSERT_FALSE(ref.empty());
        LensRun r;
        r.ctx.outopts.diagprt = 0;
        GridArrays& g = r.ds.grids;
        // One lens per element, one entry per corner row.
        std::vector<std::pair<int, RefRow>> expect;  // entry, row
        std::vector<ElemRec> elems;
        int lens = 0;
        std::size_t nentries = 0;
        for (const RefRow& row : ref) nentries += row.grid != 0 ? 1 : 0;
        creategridarrays(g, static_cast<std::int64_t>(nentries), static_cast<std::int64_t>(ref.size()));
        g.ngt = 0;
        for (const RefRow& row : ref) {
            if (row.grid == 0) {
                ++lens;
                ASSERT_LE(lens, kLensCap);
                r.ctx.lenstab.sid1[static_cast<std::size_t>(lens)] = 0;
                ElemRec e;
                e.v[0] = -lens;
                e.v[2] = row.element;
                elems.push_back(e);
                continue;
            }
            ElemRec& e = elems.back();
            const auto k = static_cast<std::size_t>(g.ngt++);
            g.gridtab[k] = {-lens, row.grid, 0, 0, 0};
            ++e.v[1];
            e.grid(e.v[1]) = static_cast<std::int32_t>(k + 1);
            expect.emplace_back(static_cast<int>(k + 1), row);
        }
        r.ctx.dffile.name = padto(dir + "/" + op2, kFileLen);
        readpchstress(r.ctx, r.ds.cases.tab, g, ElemTable(elems), TensorKind::Stress);
        ASSERT_EQ(r.ctx.casecnt.ndt, 1);
        auto rec = r.records();
        ASSERT_EQ(rec.size(), expect.size());
        for (const auto& [entry, row] : expect) {
            const ReadpchstressSix& got = rec[{1, entry}];
            for (std::size_t c = 0; c < 6; ++c)
                EXPECT_EQ(fmt_e(got[c], 14, 6, 0, 1), fmt_e(row.v[c], 14, 6, 0, 1))
                    << "element " << row.element << " grid " << row.grid << " component " << c;
        }
    }
}

}  // namespace
}  // namespace marvex

namespace marvex::testing {
namespace {

// What a stress read left: every case scratch record as bits, the case rows, the report and
// the screen, and whether the run stopped.
struct PchstressOutcome {
    std::vector<std::uint64_t> records;
    std::vector<std::string> rows;
    std::vector<std::string> report;
    std::string screen;
    bool stopped = false;
};

PchstressOutcome pchstress_readwith(const std::vector<std::string>& punch, TextBlocks sizes, int threads)
{
    LensRun r;
    r.ctx.iparam[6] = 1;  // NODATA YES
    r.results(punch);
    PchstressOutcome out;
    {
        FirstCores cores(threads);
        try {
            readpchstress(r.ctx, r.ds.cases.tab, r.ds.grids, r.elems, TensorKind::Stress, sizes);
        } catch (const RunStop&) {
            out.stopped = true;
        }
    }
    if (!out.stopped) {
        r.ctx.io.rewind(r.ctx.units.scr1);
        CaseRec rec;
        while (getcaserec(r.ctx, r.ctx.units.scr1, rec)) {
            out.records.push_back(static_cast<std::uint64_t>(rec.lc));
            out.records.push_back(static_cast<std::uint64_t>(rec.entry));
            for (double v : rec.v) out.records.push_back(std::bit_cast<std::uint64_t>(v));
        }
        for (int lc = 1; lc <= r.ctx.casecnt.ndt; ++lc) {
            const CaseRow& row = r.ds.cases.tab.row(lc);
            out.rows.push_back(std::to_string(row.subcase) + " " + row.title);
        }
    }
    out.report = r.report();
    out.screen = r.screen;
    return out;
}

void pchstress_expectsame(const PchstressOutcome& a, const PchstressOutcome& b)
{
    EXPECT_EQ(a.stopped, b.stopped);
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.report, b.report);
    EXPECT_EQ(a.screen, b.screen);
}

// Cases of the lens's hexahedra and tetrahedra, their elements in the basic and in a
// turned frame, an element given twice in a case (its second values are passed over), an
// element of no lens, a strain block among the stress blocks, a comment that ends a block,
// and the first block again, which forgets the corners read before it.
std::vector<std::string> manystresses()
{
    auto value = [](int eid, int subcase) {
        return [eid, subcase](int j, int c) { return j == 0 ? 9.0e5 : cornervalue(eid, j, c) + 0.25 * subcase; };
    };
    std::vector<std::string> l;
    for (int subcase : {1, 2, 3, 1, 2, 4}) {
        appendlines(l, elemheader("HEXA", subcase, 67));
        appendlines(l, punchsolid(101, subcase % 2 == 0 ? kCidTurned : 0, 9, value(101, subcase)));
        appendlines(l, punchsolid(999, 0, 9, value(999, subcase)));
        appendlines(l, punchsolid(102, 0, 9, value(102, subcase)));
        appendlines(l, punchsolid(101, 0, 9, value(101, 50 + subcase)));
        if (subcase == 3) l.push_back("$ a comment ends the block");
        appendlines(l, elemheader("TETRA", subcase, 39, subcase == 2 ? "$ELEMENT STRAINS" : "$ELEMENT STRESSES"));
        appendlines(l, punchsolid(201, kCidTurned, 5, value(201, subcase)));
        appendlines(l, punchsolid(202, 0, 5, value(202, subcase)));
    }
    return l;
}

TEST(ReadPchStress, WindowsAndBlocksOnTheCoresReadAsLineByLine)
{
    const std::vector<std::string> punch = manystresses();
    const PchstressOutcome lines = pchstress_readwith(punch, {0, 0}, 1);
    ASSERT_FALSE(lines.stopped) << lines.screen;
    ASSERT_EQ(lines.rows.size(), 3u);
    ASSERT_GT(lines.records.size(), 8u * 13 * 2);
    // Windows of a few lines to a few elements, blocks of a line or two: elements run across
    // the ends of both.
    for (TextBlocks sizes : {TextBlocks{200, 1}, TextBlocks{2000, 1}, TextBlocks{7000, 400}, TextBlocks{}}) {
        for (int threads : {1, 2, 3, 64}) {
            if (sizes.window == 200 && threads != 3) continue;
            SCOPED_TRACE(std::to_string(sizes.window) + " " + std::to_string(sizes.block) + " on " + std::to_string(threads));
            pchstress_expectsame(lines, pchstress_readwith(punch, sizes, threads));
        }
    }
}

TEST(ReadPchStress, TheFirstFaultInFileOrderStopsWhateverTheBlocks)
{
    struct Fault {
        const char* what;
        std::function<void(std::vector<std::string>&, std::size_t)> spoil;
        const char* says;
    };
    // Each fault in an element of the fifth block, a second fault after it.
    const Fault faults[] = {
        {"value", [](std::vector<std::string>& l, std::size_t at) { l[at + 5].replace(30, 3, "x.y"); },
         " **Format Error while reading stress"},
        {"term count", [](std::vector<std::string>& l, std::size_t at) { l.erase(l.begin() + static_cast<long>(at) + 9); },
         "  Hexa element does NOT have 193 terms"},
        {"frame", [](std::vector<std::string>& l, std::size_t at) { l[at].replace(20, 8, fmt("(I8)", {77})); },
         "***COORDINATE SYSTEM NOT FOUND, CID="},
        {"id in the wrong columns", [](std::vector<std::string>& l, std::size_t at) { l[at].replace(0, 10, "102       "); },
         " **Format Error while reading stress"},
    };
    for (const Fault& f : faults) {
        std::vector<std::string> punch = manystresses();
        std::size_t block = 0, at = 0;
        for (std::size_t i = 0; i < punch.size(); ++i) {
            if (punch[i].starts_with("$TITLE")) ++block;
            if (block == 7 && punch[i].starts_with("       102")) {
                at = i;
                break;
            }
        }
        ASSERT_GT(at, 0u);
        punch[at + 64 + 20].replace(40, 3, "q.q");  // in the element after it: never reached
        f.spoil(punch, at);
        const PchstressOutcome lines = pchstress_readwith(punch, {0, 0}, 1);
        ASSERT_TRUE(lines.stopped) << f.what;
        ASSERT_NE(lines.screen.find(f.says), std::string::npos) << f.what << "\n" << lines.screen;
        for (TextBlocks sizes : {TextBlocks{2000, 1}, TextBlocks{7000, 400}, TextBlocks{}}) {
            for (int threads : {1, 2, 3, 64}) {
                SCOPED_TRACE(std::string(f.what) + " " + std::to_string(sizes.window) + " on " + std::to_string(threads));
                pchstress_expectsame(lines, pchstress_readwith(punch, sizes, threads));
            }
        }
    }
}

}  // namespace
}  // namespace marvex::testing
