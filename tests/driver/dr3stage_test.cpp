// The design-response block of the equation stage: the files it writes, the channel of the
// subcase-sequence file left alone, the EQNEXT summary, and the FE programs without DRESP3.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/dr3stage.hpp"
#include "surface/gridarrays.hpp"
#include "driverfixture.hpp"

namespace marvex {
namespace {

// Builds a small NASTRAN job with one surface, three nodes and one EQNEXT entry holding one term,
// then calls dr3stage and checks its return value, the files in the folder, the channels and the
// report. The DriverRun base is constructed first, so defaults, warnings file and report are in
// place before these fields are set. Every case makes its own run and thus its own folder, so a
// file found there comes from that run.
struct Dr3StageRun : testing::DriverRun {
    Dr3StageRun()
    {
        resetcord(ctx.cordtab);
        creategridarrays(ds.grids, 4, 1);
        // Rows are filled from index 0, while the surface and equation tables below are used from
        // index 1. ngt and nodcnt.total repeat the same count of 3, which the report shows as the
        // nodes on the surface.
        for (std::size_t e = 0; e < 3; ++e) ds.grids.gridtab[e] = {1, static_cast<int>(101 + e), 0, 0, 0};
        ds.grids.ngt = 3;
        ctx.model.nodcnt.total = 3;
        ctx.cardcounts.nslot = ctx.cardcounts.nsurf = 1;
        ctx.surftab.id[1] = 7;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.distsel.fea = FeaSel::All;
        ctx.cardcounts.eqnext = 1;
        // The id 7 matches surftab.id[1], which ties the entry to the surface.
        ctx.eqnext.on[1] = 1, ctx.eqnext.dr3id[1] = 500, ctx.eqnext.id[1] = 7;
        ctx.cardcounts.eqnterm = 1;
        // owner 1 assigns the term to the first entry. The key 10 is the number expected on the
        // SUBCASE line, and from base id 1 the report is expected to end at DRESP id 9.
        ctx.eqnterm.owner[1] = 1, ctx.eqnterm.key[1] = 10, ctx.eqnterm.baseid[1] = 1, ctx.eqnterm.resp[1] = EqnResp::Dresp1;
        ctx.paramcopy.dr3test = 1;
        ctx.outopts.diagprt = 1;
        ds.sizes.mxz = 28, ds.sizes.ndist = 28, ds.sizes.nact = 1, ds.sizes.mxx = 18 * 4 * 28;
        ctx.io.open(ctx.units.eqnbdf, dir.file("job_mpc.bdf"), FileStatus::Replace);
    }
};

TEST(Dr3Stage, WritesTheFilesAndLeavesTheSubcaseSequenceChannelAlone)
{
    Dr3StageRun run;
    const int seq = run.ctx.units.subseq;
    ASSERT_TRUE(run.ctx.io.open(seq, run.dir.file("job.subseq"), FileStatus::Replace));
    // Written before the stage runs, so that a stage which closed, reopened or wrote to this
    // channel would alter the name or the single line checked afterwards.
    run.ctx.io.write(seq, "SUBCASE 1");
    EXPECT_TRUE(dr3stage(run.ctx, run.ds));
    EXPECT_TRUE(run.ctx.io.isopen(seq));
    EXPECT_EQ(run.ctx.io.name(seq), run.dir.file("job.subseq"));
    EXPECT_FALSE(run.ctx.io.isopen(run.ctx.units.dr3cc));
    const auto cc = testing::DriverRun::lines(run.dir.file("job_dr3.cc"));
    ASSERT_FALSE(cc.empty());
    EXPECT_EQ(cc[3], "SUBCASE        10");
    EXPECT_EQ(rtrim(cc.back()), "$");
    EXPECT_TRUE(std::filesystem::exists(run.dir.file("job_dr3.sdb")));
    EXPECT_NE(run.screen.find("  Begin write dr3 database"), std::string::npos);
    const auto rep = run.report();
    EXPECT_TRUE(testing::contains(rep, "  Total Number EQNEXT =        1     Limit =      10"));
    EXPECT_TRUE(testing::contains(rep, "    #node on surf =       3"));
    EXPECT_TRUE(testing::contains(rep, "    End   DRESP-id=       9"));
    EXPECT_TRUE(testing::contains(rep, "    Load type     =Disturbance "));
    // Closed before the file is read back, so that the line has left the channel's buffer.
    run.ctx.io.close(seq);
    EXPECT_EQ(testing::DriverRun::lines(run.dir.file("job.subseq")), std::vector<std::string>{"SUBCASE 1"});
}

TEST(Dr3Stage, EndsWithoutDr3testAndWritesNothingForOtherFePrograms)
{
    {
        Dr3StageRun run;
        run.ctx.paramcopy.dr3test = 0;
        // The return value follows dr3test and does not tell whether files were written: here it
        // is false and the database exists, while the ANSYS run below returns true and writes
        // neither file.
        EXPECT_FALSE(dr3stage(run.ctx, run.ds));
        EXPECT_TRUE(std::filesystem::exists(run.dir.file("job_dr3.sdb")));
    }
    {
        Dr3StageRun run;
        run.ctx.runcontrol.feaprog = FeaProg::Ansys;
        EXPECT_TRUE(dr3stage(run.ctx, run.ds));
        EXPECT_FALSE(std::filesystem::exists(run.dir.file("job_dr3.sdb")));
        EXPECT_FALSE(std::filesystem::exists(run.dir.file("job_dr3.cc")));
        // The channel stands at its end after the warning was written, and a scratch file has no
        // name to open it by, so it is rewound and read through the channel itself.
        run.ctx.io.rewind(run.ctx.units.warn);
        std::string all;
        for (std::string l; run.ctx.io.read(run.ctx.units.warn, l);) all += l + "\n";
        EXPECT_NE(all.find("EQNEXT design responses are written for NASTRAN only"), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace marvex
