// The PATRAN stress report reader through the driver's case phases on hand-built lens
// entries: the tables of a report as cases, the lens entrance-surface frame, lenses without
// elements, the heading checks, and the sector conditions at the cut planes.
#include <gtest/gtest.h>

#include <cmath>

#include "cases/readpatstress.hpp"
#include "resulttextfixture.hpp"

namespace marvex::testing {
namespace {

constexpr int kReadpatstressParamPatstr = 25;
using V6 = std::array<double, 6>;

struct LensEntry {
    int lens;
    int gid;
    double theta;  // polar angle in the VCID, degrees
};

// A stress run whose node entries are one surface grid (slot 1) and the given lens
// entries. Lens 1 enters at slot 1 (VCID basic), lens 2 at slot 2 (VCID 5, turned 90
// degrees about z), lens 3 at slot 1 and has no elements.
struct PatstressRun : TextResultsRun {
    PatstressRun(FeaProg feaprog, const std::vector<LensEntry>& entries) : TextResultsRun(feaprog, SolType::Dnds)
    {
        ctx.surftab.vcid[1] = 0;
        ctx.surftab.vcid[2] = kCdTurned;
        ctx.surftab.fcid[1] = 0;
        ctx.surftab.fcid[2] = kCdTurned;
        ctx.cardcounts.lens = 3;
        ctx.lenstab.sid1[1] = 1;
        ctx.lenstab.sid1[2] = 2;
        ctx.lenstab.sid1[3] = 1;
        ctx.model.elmcnt.perlens[1] = 1;
        ctx.model.elmcnt.perlens[2] = 1;
        ctx.model.elmcnt.perlens[3] = 0;
        GridArrays& g = ds.grids;
        creategridarrays(g, static_cast<std::int64_t>(entries.size()) + 1, 1);
        g.gridtab[0] = {1, 101, 0, 0, 0};
        std::size_t e = 1;
        for (const LensEntry& le : entries) {
            const double rad = le.theta * 3.141592653589793 / 180.0;
            const double x = 10 * std::cos(rad), y = 10 * std::sin(rad);
            const int vcid = ctx.surftab.vcid[static_cast<std::size_t>(ctx.lenstab.sid1[static_cast<std::size_t>(le.lens)])];
            g.gridtab[e] = {-le.lens, le.gid, 0, 0, vcid};
            g.gridxyz[e] = {x, y, 0, 10, le.theta, x, y, 0, 10, le.theta};
            ++e;
        }
        g.ngt = static_cast<std::int64_t>(e);
    }
};

// Entries: 2 lens 1 grid 900, 3 lens 1 grid 901, 4 lens 1 grid 902, 5 lens 2 grid 900,
// 6 lens 3 grid 902.
const std::vector<LensEntry> kLenses = {{1, 900, 10}, {1, 901, 20}, {1, 902, 30}, {2, 900, 10}, {3, 902, 30}};

std::vector<std::string> report3()
{
    std::vector<std::string> l = {"  MSC Patran report", "  Result Stress outside the title columns"};
    l[1] = fmt("(80X,A)", {"Result Stress"});  // starts in column 81: not a title
    append(l, patheader());
    l.push_back(patdata(900, {1, 2, 3, 4, 5, 6}));
    l.push_back("         901  1.0  2.0  3.0  4.0  5.0  6.0");  // blank columns 4-6: passed over
    l.push_back("     902  7.0");                               // missing values are 0
    l.push_back(patdata(999, {1, 1, 1, 1, 1, 1}));             // on no lens
    l.push_back("");
    append(l, patheader());
    l.push_back(patdata(900, {10, 0, 0, 0, 0, 0}));
    l.push_back("");
    append(l, patheader());  // the third table: not selected
    l.push_back(patdata(900, {20, 0, 0, 0, 0, 0}));
    return l;
}

TEST(ReadPatStress, EachSelectedTableIsACaseAtTheLensEntries)
{
    PatstressRun r(FeaProg::Nastran, kLenses);
    r.ctx.iparam[kReadpatstressParamPatstr] = 1;
    r.ctx.distsel.fea = FeaSel::Ranges;
    r.ctx.cardcounts.dfcase = 1;
    r.ctx.dfcase.lo[1] = 1, r.ctx.dfcase.hi[1] = 1, r.ctx.dfcase.factor[1] = 2.0, r.ctx.dfcase.factor2[1] = 9.0;
    r.ctx.cardcounts.dfcase1 = 1;
    r.ctx.dfcase1.lo[1] = 2, r.ctx.dfcase1.hi[1] = 2, r.ctx.dfcase1.factor[1] = 1.0, r.ctx.dfcase1.step[1] = StepRule::All;
    r.results("stress.rpt", report3());
    r.run();
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    const CaseTab& tab = r.ds.cases.tab;
    EXPECT_EQ(tab.row(1).subcase, 1);
    EXPECT_EQ(tab.row(2).subcase, 2);
    EXPECT_EQ(tab.row(1).step, 1);
    EXPECT_EQ(tab.row(1).stepval, 0.0);
    EXPECT_EQ(tab.row(1).title, padto("FE Stress Results", 60));
    EXPECT_EQ(tab.row(1).subtitle, padto("Patran stress report file", 60));
    EXPECT_EQ(tab.row(1).scaleinp, 2.0);
    EXPECT_EQ(tab.row(2).scaleinp, 1.0);

    EXPECT_EQ(r.six(1, 2), (V6{2, 4, 6, 8, 10, 12}));
    // Lens 2 enters at the turned VCID: x' = y, y' = -x.
    const V6 turned = r.six(1, 5);
    const V6 want = {4, 2, 6, -8, -12, 10};
    for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(turned[c], want[c], 1e-12) << c;
    EXPECT_EQ(r.six(1, 3), V6{});               // its line was passed over
    EXPECT_EQ(r.six(1, 4), (V6{14, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.six(1, 6), V6{});               // lens 3 has no elements
    EXPECT_EQ(r.six(1, 1), V6{});               // the surface entry
    EXPECT_EQ(r.six(2, 2), (V6{10, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(r.onscreen("  Begin Read of Stresses"));
}

TEST(ReadPatStress, MarcModelsReadTheReportAndEmptyTablesMakeNoCase)
{
    PatstressRun r(FeaProg::Marc, kLenses);
    std::vector<std::string> l = patheader();
    l.back() = "";  // a blank line right after the headings: this table is empty
    append(l, patheader());
    l.push_back(patdata(900, {1, 0, 0, 0, 0, 0}));
    l.push_back("");
    append(l, patheader());  // the rule line and then a blank line: a case without records
    l.push_back("");
    r.results("stress.rpt", l);
    r.run();
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.ds.cases.tab.row(1).subcase, 2);
    EXPECT_EQ(r.ds.cases.tab.row(2).subcase, 3);
    EXPECT_EQ(r.six(1, 2)[0], 1.0);
    EXPECT_EQ(r.six(2, 2), V6{});
}

TEST(ReadPatStress, IncompleteHeadingsStop)
{
    struct Row {
        std::string headings;
        std::string message;
    };
    const Row rows[] = {
        {"-Entity ID-X Component-Y Component-Z Component-XY Component-YZ Component-",
         listdirected({"**Stress vector not complete comp=", 6})},
        {"-Entity ID-Y Component-Z Component-XY Component-YZ Component-",
         listdirected({"**Stress vector not complete comp=", 1})},
        {" Entity ID-X Component-Y Component-Z Component-XY Component-YZ Component-ZX Component-",
         " **Format Error while reading stress         "},
    };
    for (const Row& row : rows) {
        PatstressRun r(FeaProg::Marc, kLenses);
        auto l = patheader(row.headings);
        l.push_back(patdata(900, {1, 0, 0, 0, 0, 0}));
        r.results("stress.rpt", l);
        r.expectstop([&] { r.run(); });
        EXPECT_TRUE(contains(r.report(), row.message)) << row.headings;
        EXPECT_TRUE(r.onscreen(std::string(rtrim(row.message)))) << row.headings;  // the screen's lines end at their last character
    }
}

TEST(ReadPatStress, UnreadableDataLineStops)
{
    PatstressRun r(FeaProg::Marc, kLenses);
    auto l = patheader();
    l.push_back("     900  1.0  2.0  x");
    r.results("stress.rpt", l);
    r.expectstop([&] { r.run(); });
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, " **Format Error while reading stress         "));
    EXPECT_TRUE(contains(rep, "      900  1.0  2.0  x"));
    EXPECT_TRUE(contains(rep, "   in file " + r.dir.file("stress.rpt") + ", line 8"));
}

// The tensor of plane-frame components p (x radial at angle a, y normal to the plane, z the
// axis) in the model's axes.
V6 fromplane(double a, const V6& p)
{
    const double rad = a * 3.141592653589793 / 180.0, c = std::cos(rad), s = std::sin(rad);
    const double q[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    const double pm[3][3] = {{p[0], p[3], p[5]}, {p[3], p[1], p[4]}, {p[5], p[4], p[2]}};
    double m[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) m[i][j] += q[k][i] * pm[k][l] * q[l][j];
    return {m[0][0], m[1][1], m[2][2], m[0][1], m[1][2], m[2][0]};
}

TEST(ReadPatStress, SectorConditionsHoldAtTheCutPlanes)
{
    struct Row {
        const char* what;
        int nseg;
        SymmType type;
        double theta;
        V6 in, want;
    };
    const V6 t = {1, 2, 3, 4, 5, 6};
    const Row rows[] = {
        {"SA at 0: symmetric", 4, SymmType::SA, 0.0, t, {1, 2, 3, 0, 0, 6}},
        {"SA at 90: antisymmetric", 4, SymmType::SA, 90.0, t, {0, 0, 0, 4, 0, 6}},
        {"between the planes", 4, SymmType::SA, 45.0, t, t},
        {"AA at 0: antisymmetric", 4, SymmType::AA, 0.0, t, {0, 0, 0, 4, 5, 0}},
        {"SS at 120: no shear on the plane is kept as it is", 3, SymmType::SS, 120.0, fromplane(120, {1, 2, 3, 0, 0, 7}),
         fromplane(120, {1, 2, 3, 0, 0, 7})},
        {"SS at 120: shear on the plane is removed", 3, SymmType::SS, 120.0, fromplane(120, {0, 0, 0, 1, 1, 0}), {}},
        {"no sectors", 0, SymmType::SA, 0.0, t, t},
    };
    for (const Row& row : rows) {
        PatstressRun r(FeaProg::Marc, {{1, 900, row.theta}});
        r.ctx.runcontrol.nseg = row.nseg;
        r.ctx.runcontrol.symmtype = row.type;
        auto l = patheader();
        l.push_back(patdata(900, row.in));
        r.results("stress.rpt", l);
        r.run();
        const V6 got = r.six(1, 2);
        for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(got[c], row.want[c], 1e-4) << row.what << " " << c;
    }
}

}  // namespace
}  // namespace marvex
