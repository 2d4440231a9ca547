// Instance lines: the lookup of a path in the deck's instance list, its failure report,
// and the reading on over runs of instance lines.
#include "model/readinst.hpp"

#include "listingtest.hpp"

namespace marvex {
namespace {

// Assembly names A = 1, B = 2, C = 3; instances 1 = (A), 2 = (A, B), 3 = (A, C).
void abc(RunContext& ctx)
{
    test::asmnames(ctx, {"A", "B", "C"});
    test::instance(ctx, {1});
    test::instance(ctx, {1, 2});
    test::instance(ctx, {1, 3});
}

TEST(ReadInst, PathsResolveToTheirInstance)
{
    struct Case {
        std::string path;
        int inst;
    } cases[] = {
        {"A/C", 3},       {"A", 1},    {"A/B", 2},
        {"A/B/C", 0},     // three names on three levels, but no such entry
        {"A/B.sub", 2},   // a piece behind a '.' that is no assembly name counts for nothing
        {"A/B   ", 2},    // the path ends at its last non-blank character
    };
    for (const Case& c : cases) {
        test::ModelRun run;
        abc(run.ctx);
        EXPECT_EQ(lineinst(run.ctx, " $INS:" + c.path), c.inst) << c.path;
    }
}

TEST(ReadInst, APathThatDoesNotResolveStopsWithTheCountsInTheReportOnly)
{
    struct Case {
        std::string path;
        int listed, found;
    } cases[] = {
        {"A/D", 1, 2},                    // D is no assembly name
        {" A/B", 1, 2},                   // a blank in column 7 belongs to the first piece
        {"", 0, 1},                       // an empty path
        {"A/" + std::string(70, 'B'), 1, 2},  // a piece longer than a name equals none
        {"A/B.C", 3, 2},                  // a piece behind a '.' that is an assembly name
    };
    for (const Case& c : cases) {
        test::ModelRun run;
        run.openreport();
        abc(run.ctx);
        EXPECT_EQ(run.stopcode([&] { lineinst(run.ctx, " $INS:" + c.path); }), 1) << c.path;
        EXPECT_EQ(run.screen, "") << c.path;
        auto lines = test::splitlines(run.report());
        ASSERT_EQ(lines.size(), 5u) << c.path;
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], "  ****Error in reading INST data");
        EXPECT_EQ(lines[3], "      Assy listed =" + fmt_i(c.listed, 5));
        EXPECT_EQ(lines[4], "      Assy found  =" + fmt_i(c.found, 5));
    }
}

TEST(ReadInst, WithoutAssemblyNamesEveryPathIsInstanceZero)
{
    test::ModelRun run;
    EXPECT_EQ(lineinst(run.ctx, " $INS:Nothing/Known"), 0);
}

TEST(ReadInst, ReadsOnOverInstanceLinesAndHandsBackTheNextLine)
{
    test::ModelRun run;
    abc(run.ctx);
    run.model(" $INS:A/B\n $INS:A/C\n 7 1.0 2.0 3.0\n END NODE\n", "nodes.lis");
    std::string line, next;
    ASSERT_TRUE(run.ctx.io.read(run.ctx.units.model, line));
    int inst = 99;
    EXPECT_TRUE(readinst(run.ctx, run.ctx.units.model, line, inst, next));
    EXPECT_EQ(inst, 3);  // the last of the instance lines counts
    EXPECT_EQ(line, " $INS:A/C");
    EXPECT_EQ(next, " 7 1.0 2.0 3.0");
}

TEST(ReadInst, EndOfFileAfterInstanceLinesIsReported)
{
    test::ModelRun run;
    abc(run.ctx);
    run.model(" $INS:A/B\n $INS:A\n", "nodes.lis");
    std::string line, next = "untouched";
    ASSERT_TRUE(run.ctx.io.read(run.ctx.units.model, line));
    int inst = 99;
    EXPECT_FALSE(readinst(run.ctx, run.ctx.units.model, line, inst, next));
    EXPECT_EQ(inst, 1);
}

TEST(ReadInst, PathMatchingNoEntryGivesZeroNotTheOldValue)
{
    test::ModelRun run;
    abc(run.ctx);
    run.model(" $INS:A/B/C\n 1 0 0 0\n", "nodes.lis");
    std::string line, next;
    ASSERT_TRUE(run.ctx.io.read(run.ctx.units.model, line));
    int inst = 2;
    EXPECT_TRUE(readinst(run.ctx, run.ctx.units.model, line, inst, next));
    EXPECT_EQ(inst, 0);
}

}  // namespace
}  // namespace marvex
