// Area-weight listing: node values, comment lines, and instance lines that tie the values
// after them to the slots selected for that instance.
#include <gtest/gtest.h>

#include <fstream>

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "../surface/surftest.hpp"
#include "results/readareawt.hpp"

namespace marvex {
namespace {

// Slots 1 and 2 (ids 1, 2) hold grids 10 and 11 each, both with OLDFILE area weights;
// assembly names A and B, instances 1 = (A) and 2 = (A, B); slot 1 is selected in
// instance 1, slot 2 in instance 2.
struct AreaRun : test::SurfRun {
    testing::TempDir dir;
    AreaRun()
    {
        for (int s = 1; s <= 2; ++s) {
            addslot(s);
            ctx.surftab.fitwt[static_cast<std::size_t>(s)] = WeightOpt::Oldfile;
            addnode(s, 10, {0, 0, 0});
            addnode(s, 11, {1, 0, 0});
            auto e = static_cast<std::size_t>(++ctx.cardcounts.surdef);
            ctx.surfrange.sid[e] = s;
            ctx.surfrange.first[e] = 1;
            ctx.surfrange.last[e] = 1;
            ctx.surfrange.asmset[e] = s;
        }
        finish();
        AsmNames& a = ctx.asmnames;
        a.asmname.set(1, "A");
        a.asmname.set(2, "B");
        a.nasm = 2;
        a.nasmset = 2;
        a.asmsetlen[1] = 1;
        a.asmset[1][1] = 1;
        a.asmsetlen[2] = 2;
        a.asmset[2][1] = 1;
        a.asmset[2][2] = 2;
    }
    void listing(const std::string& text)
    {
        std::string path = dir.file("weights.lis");
        std::ofstream(path) << text;
        ctx.io.open(ctx.units.old, path, FileStatus::Old);
    }
};

TEST(Readareawt, ValuesWithoutInstancesApplyToEverySlot)
{
    AreaRun run;
    run.listing("$ area weights\n10 1.5\n* comment\n11, -0.5, 7\n\n");
    readareawt(run.ctx, WeightPass::Area, run.g);
    EXPECT_DOUBLE_EQ(run.raw(1, 0), 1.5);
    EXPECT_DOUBLE_EQ(run.raw(3, 0), 1.5);
    EXPECT_DOUBLE_EQ(run.raw(2, 0), 0.5);
    EXPECT_EQ(run.g.loaddir[1], (Vec3{0, 0, -1}));
}

TEST(Readareawt, InstanceLinesSelectTheirSlots)
{
    AreaRun run;
    run.listing("10 1.0\n $INS:A\n10 2.0\n $INS:B\n $INS:A/B\n10 3.0\n $INS:B\n11 4.0\n $INS:A");
    readareawt(run.ctx, WeightPass::Area, run.g);
    EXPECT_DOUBLE_EQ(run.raw(1, 0), 2.0);  // slot 1, instance A
    EXPECT_DOUBLE_EQ(run.raw(3, 0), 3.0);  // slot 2, instance A/B
    EXPECT_DOUBLE_EQ(run.raw(4, 0), 4.0);  // a path of no instance keeps A/B current
    EXPECT_EQ(run.raw(2, 0), 0.0);
}

TEST(Readareawt, RigidBodyPassLeavesTheAreaColumn)
{
    AreaRun run;
    run.ctx.surftab.rbwt[1] = WeightOpt::Oldfile;
    run.g.filewt[0][0] = 8.0;
    run.listing("10 -2.0\n");
    readareawt(run.ctx, WeightPass::RigidBody, run.g);
    EXPECT_DOUBLE_EQ(run.raw(1, 1), 2.0);
    EXPECT_DOUBLE_EQ(run.raw(1, 0), 8.0);
    EXPECT_EQ(run.raw(3, 1), 0.0);  // slot 2 takes its rigid-body weights elsewhere
    EXPECT_EQ(run.g.loaddir[0], (Vec3{0, 0, 0}));
}

TEST(Readareawt, ErrorsStopTheRun)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"10 abc\n", " **Format Error while reading loads          \n **The following line cannot be read\n 10 abc"},
        {" $INS:A/C\n10 1\n", "****Error in reading INST data"},
    };
    for (const Case& c : cases) {
        AreaRun run;
        run.listing(c.text);
        run.ctx.io.capturescreen(nullptr);
        run.ctx.io.open(run.ctx.units.report, run.dir.file("job.fit"), FileStatus::Unknown);
        std::string screen = testing::screenofstop(run.ctx, [&] { readareawt(run.ctx, WeightPass::Area, run.g); });
        std::ifstream in(run.dir.file("job.fit"));
        std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(report.find(c.message), std::string::npos) << c.text << report;
    }
}

}  // namespace
}  // namespace marvex
