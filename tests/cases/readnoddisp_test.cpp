// The MARC displacement reader through the driver's case phases: blocks of one subcase as
// separate cases or joined under a LAST rule, the selection of blocks without step values,
// the missing-node rule, short and unreadable lines, and a block longer than a million
// lines.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "cases/readnoddisp.hpp"
#include "cases/resulttext.hpp"
#include "resulttextfixture.hpp"

namespace marvex::testing {
namespace {

constexpr int kReadnoddispParamNodata = 6;

// Two blocks of subcase 1: grids 101..108 with T1 = 1, then grids 105..116 with T1 = 2.
std::vector<std::string> readnoddisp_twoblocks()
{
    std::vector<std::string> l = {"  MARC results", "  results of the increment"};
    l.push_back(marchdr(1));
    l.push_back("  node     x          y          z");
    for (int id = 101; id <= 108; ++id) l.push_back(marcdata(id, 1.0, 0, 0));
    l.push_back("");
    l.push_back("  any text between blocks");
    l.push_back(marchdr(1));
    l.push_back("  node     x          y          z");
    for (int id = 105; id <= 116; ++id) l.push_back(marcdata(id, 2.0, 0, 0));
    return l;
}

TEST(ReadNodDisp, BlocksOfOneSubcaseAreSeparateCasesUnlessLastJoinsThem)
{
    {
        TextResultsRun r(FeaProg::Marc);
        r.ctx.iparam[kReadnoddispParamNodata] = 1;
        r.results("model.out", readnoddisp_twoblocks());
        r.run();
        ASSERT_EQ(r.ctx.casecnt.ndt, 2);
        const CaseRow& row = r.ds.cases.tab.row(2);
        EXPECT_EQ(row.subcase, 1);
        EXPECT_EQ(row.step, 0);
        EXPECT_EQ(row.stepval, 0.0);
        EXPECT_EQ(row.title, padto("FE Displacement Results", 60));
        EXPECT_EQ(row.scaleinp, 1.0);
        // T1 in the turned CD is T2 in the vertex frame; MARC gives no rotations.
        EXPECT_EQ(r.six(1, 5), (std::array<double, 6>{0, 1.0, 0, 0, 0, 0}));
        EXPECT_EQ(r.six(1, 9), (std::array<double, 6>{}));
        EXPECT_EQ(r.six(2, 5)[1], 2.0);
        EXPECT_EQ(r.six(2, 1)[1], 0.0);
        // The missing entries are listed, and NODATA lets the run go on.
        EXPECT_TRUE(r.onscreen("   Begin Read of Dist Subcase     =       1"));
    }
    {
        TextResultsRun r(FeaProg::Marc);
        r.ctx.distsel.fea = FeaSel::Ranges;
        r.ctx.cardcounts.dfcase1 = 1;
        r.ctx.dfcase1.lo[1] = 1, r.ctx.dfcase1.hi[1] = 1, r.ctx.dfcase1.factor[1] = 3.0, r.ctx.dfcase1.factor2[1] = 1.0;
        r.ctx.dfcase1.step[1] = StepRule::Last;  // LAST
        r.results("model.out", readnoddisp_twoblocks());
        r.run();
        ASSERT_EQ(r.ctx.casecnt.ndt, 1);
        EXPECT_EQ(r.ds.cases.tab.row(1).scaleinp, 3.0);
        // The second block fills only what the first left without a value.
        for (int n = 1; n <= 8; ++n) EXPECT_EQ(r.six(1, n)[1], 3.0) << n;
        for (int n = 9; n <= 16; ++n) EXPECT_EQ(r.six(1, n)[1], 6.0) << n;
        EXPECT_EQ(r.six(1, 17)[1], 3.0);  // grid 101 on the segment
    }
}

TEST(ReadNodDisp, BlocksWithoutStepValueAreSelectedByTheirRules)
{
    struct Row {
        const char* what;
        FeaSel fea;
        int dfcase;           // a DFCASE entry over subcases 1..5 (factors 4 and 5) when 1
        std::optional<StepRule> rule;  // DFCASE1 step rule over subcases 1..5, none for no entry
        double lo, hi;        // its step range, when lo <= hi
        StaticBlockSel want;  // for subcase 3
    };
    const Row rows[] = {
        {"ALL", FeaSel::All, 0, std::nullopt, 1, 0, {true, false, 1.0, 1.0}},
        {"NONE", FeaSel::None, 1, StepRule::All, 1, 0, {false, false, 1.0, 1.0}},
        {"DFCASE first", FeaSel::Ranges, 1, StepRule::All, 1, 0, {true, false, 4.0, 5.0}},
        {"DFCASE1 ALL", FeaSel::Ranges, 0, StepRule::All, 1, 0, {true, false, 2.0, 3.0}},
        {"DFCASE1 LAST joins", FeaSel::Ranges, 0, StepRule::Last, 1, 0, {true, true, 2.0, 3.0}},
        {"DEFAULT without ranges", FeaSel::Ranges, 0, StepRule::Default, 1, 0, {false, false, 1.0, 1.0}},
        {"DEFAULT with 0..0", FeaSel::Ranges, 0, StepRule::Default, 0, 0, {true, false, 2.0, 3.0}},
        {"RANGES with -1..1", FeaSel::Ranges, 0, StepRule::Ranges, -1, 1, {true, false, 2.0, 3.0}},
        {"RANGES with 1..2", FeaSel::Ranges, 0, StepRule::Ranges, 1, 2, {false, false, 1.0, 1.0}},
    };
    for (const Row& row : rows) {
        TextResultsRun r(FeaProg::Marc);
        RunContext& ctx = r.ctx;
        ctx.distsel.fea = row.fea;
        ctx.cardcounts.dfcase = row.dfcase;
        ctx.dfcase.lo[1] = 1, ctx.dfcase.hi[1] = 5, ctx.dfcase.factor[1] = 4.0, ctx.dfcase.factor2[1] = 5.0;
        ctx.cardcounts.dfcase1 = row.rule ? 1 : 0;
        ctx.dfcase1.lo[1] = 1, ctx.dfcase1.hi[1] = 5, ctx.dfcase1.factor[1] = 2.0, ctx.dfcase1.factor2[1] = 3.0;
        ctx.dfcase1.step[1] = row.rule.value_or(StepRule::Default);
        ctx.cardcounts.dfrange = row.lo <= row.hi ? 1 : 0;
        ctx.dfrange.owner[1] = 1, ctx.dfrange.lo[1] = row.lo, ctx.dfrange.hi[1] = row.hi;
        const StaticBlockSel sel = selstaticblock(ctx, 3);
        EXPECT_EQ(sel.selected, row.want.selected) << row.what;
        EXPECT_EQ(sel.join, row.want.join) << row.what;
        if (row.want.selected) {
            EXPECT_EQ(sel.tfac, row.want.tfac) << row.what;
            EXPECT_EQ(sel.rfac, row.want.rfac) << row.what;
        }
        EXPECT_FALSE(selstaticblock(ctx, 6).selected && row.fea == FeaSel::Ranges) << row.what;
    }
}

TEST(ReadNodDisp, MissingNodesStopWithoutNodata)
{
    TextResultsRun r(FeaProg::Marc);
    std::vector<std::string> l = {marchdr(4), "  skipped"};
    for (int id = 101; id <= 116; ++id)
        if (id != 105) l.push_back(marcdata(id, 1.0, 0, 0));
    l.push_back(marcdata(101, 9.0, 0, 0));  // a grid listed again keeps its first values
    r.results("model.out", l);
    r.expectstop([&] { r.run(); });
    auto rep = r.report();
    EXPECT_TRUE(contains(rep, " **FATAL ERROR: Missing nodal data"));
    EXPECT_TRUE(contains(rep, padto(" **Warning: Displacement data missing for nodes", 80)));
    EXPECT_TRUE(contains(rep, padto("           105", 80)));
}

TEST(ReadNodDisp, ShortAndUnreadableLinesStop)
{
    struct Row {
        const char* what;
        std::string bad;
    };
    const Row rows[] = {
        {"grid id only", "  102"},
        {"two translations", "  102  1.0E-03  2.0E-03"},
        {"not a number", "  102  1.0E-03  2.0E-03  3.0E-0x"},
    };
    for (const Row& row : rows) {
        TextResultsRun r(FeaProg::Marc);
        r.results("model.out", {marchdr(1), "  skipped", marcdata(101, 1, 2, 3), row.bad});
        r.expectstop([&] { r.run(); });
        auto rep = r.report();
        EXPECT_TRUE(contains(rep, " **Format Error while reading displacements  ")) << row.what;
        EXPECT_TRUE(contains(rep, " " + row.bad)) << row.what;
        EXPECT_TRUE(contains(rep, "   in file " + r.dir.file("model.out") + ", line 4")) << row.what;
    }
}

TEST(ReadNodDisp, AHeaderWithoutItsNextLineMakesNoCase)
{
    TextResultsRun r(FeaProg::Marc);
    r.results("model.out", {"  text", marchdr(1)});
    r.expectstop([&] { r.run(); });
    EXPECT_TRUE(r.onscreen("**Error: NO Disturbances found, can NOT continue"));
}

TEST(ReadNodDisp, ABlockOfMoreThanAMillionLinesReadsInFull)
{
    TextResultsRun r(FeaProg::Marc);
    r.ctx.iparam[kReadnoddispParamNodata] = 1;
    {
        std::ofstream out(r.dir.file("big.out"));
        out << marchdr(1) << "\n  skipped\n";
        for (int k = 0; k < 1000005; ++k) out << "7 0 0 0\n";  // a grid on no surface
        out << marcdata(116, 1.5, 0, 0) << "\n";
    }
    r.ctx.dffile.name = padto(r.dir.file("big.out"), kFileLen);
    r.run();
    EXPECT_EQ(r.six(1, 16)[1], 1.5);
}

}  // namespace
}  // namespace marvex
