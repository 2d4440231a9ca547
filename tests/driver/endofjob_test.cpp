// End-of-Job: warnings section, closing lines, channels and the files left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "run/stop.hpp"
#include "driver/endofjob.hpp"
#include "driverfixture.hpp"

namespace marvex {
namespace {

using testing::DriverRun;
using testing::splitlines;

// Opens channels in a fresh run, calls endofjob and looks at what it leaves: report lines, screen
// text, open channels and files in the folder. The report is read by its path and not through the
// fixture's report(), because endofjob has closed the channel that report() would flush. Print
// level, the count of created coordinate systems and the channel decide between them which files
// survive.
bool exists(const DriverRun& run, const char* name)
{
    return std::filesystem::exists(run.dir.file(name));
}

TEST(Endofjob, ClosingLinesAndWarningsSection)
{
    DriverRun run;
    run.ctx.outopts.diagprt = 1;
    run.ctx.io.open(run.ctx.units.scr1, "", FileStatus::Scratch);
    // Gives the term table something to release; it must be empty after the end of the job.
    run.ds.termtab.rows.resize(500);
    writewarn(run.ctx, " **Warning: something to check");
    endofjob(run.ctx, run.ds);
    std::vector<std::string> rep = DriverRun::lines(run.dir.file("job.fit"));
    ASSERT_EQ(rep.size(), 13u);
    EXPECT_EQ(rep[3], "  *          WARNINGS          *");
    // The warning is copied as a record padded to 80 columns, so the expected text needs the same
    // padding.
    EXPECT_EQ(rep[6], padto(" **Warning: something to check", 80));
    EXPECT_EQ(rep[9], "  *End-of-Job*");
    EXPECT_EQ(rep[10], "   Marvex  Version = 2020R1e   ");
    EXPECT_EQ(rep[11], "   Start=16-DEC-2026  21:13:45");
    // The end time comes from the clock, so only its label and length are compared; 30 characters
    // is also the length of the start line above.
    EXPECT_EQ(rep[12].substr(0, 9), "   End  =");
    EXPECT_EQ(rep[12].size(), 30u);
    EXPECT_EQ(run.screen, "  End-of-Job\n");
    // Covers scr1, opened above and left open on purpose, along with the report. Channels 77, 78,
    // 81 and 82 lie outside this range and have their own tests below.
    for (int unit = 11; unit <= 76; ++unit) EXPECT_FALSE(run.ctx.io.isopen(unit)) << unit;
    EXPECT_TRUE(run.ds.termtab.rows.empty());
}

TEST(Endofjob, NothingAtPrintLevelZero)
{
    DriverRun run;
    run.ctx.outopts.diagprt = 0;
    writewarn(run.ctx, " **Warning: not copied");
    endofjob(run.ctx, run.ds);
    EXPECT_TRUE(DriverRun::lines(run.dir.file("job.fit")).empty());
    EXPECT_EQ(run.screen, "");
    // Print level 0 silences the report and the screen, but the channels are closed all the same.
    EXPECT_FALSE(run.ctx.io.isopen(run.ctx.units.warn));
}

TEST(Endofjob, CfdConversionFilesStayOnlyAtHighPrintLevels)
{
    // The two levels lie on either side of the limit: at 2 both files go, at 3 both stay,
    // including job_dens.temp, to which nothing was written.
    for (int level : {2, 3}) {
        DriverRun run;
        run.ctx.outopts.diagprt = level;
        run.ctx.io.open(77, run.dir.file("job_flow.temp"), FileStatus::Unknown);
        run.ctx.io.open(78, run.dir.file("job_dens.temp"), FileStatus::Unknown);
        run.ctx.io.write(77, "x");
        endofjob(run.ctx, run.ds);
        EXPECT_EQ(exists(run, "job_flow.temp"), level > 2) << level;
        EXPECT_EQ(exists(run, "job_dens.temp"), level > 2) << level;
    }
}

TEST(Endofjob, CreatedCoordinateSystemFilesRemainOnlyWhenUsed)
{
    for (int created : {0, 1}) {
        DriverRun run;
        // The option is on in both passes, so ncordseg alone decides: 0 removes both files, 1
        // keeps both.
        run.ctx.outopts.cord = 1;
        run.ctx.runcontrol.ncordseg = created;
        run.ctx.io.open(81, run.dir.file("job_cord_rel.bdf"), FileStatus::Unknown);
        run.ctx.io.open(82, run.dir.file("job_cord_abs.bdf"), FileStatus::Unknown);
        endofjob(run.ctx, run.ds);
        EXPECT_EQ(exists(run, "job_cord_rel.bdf"), created == 1);
        EXPECT_EQ(exists(run, "job_cord_abs.bdf"), created == 1);
    }
}

TEST(Endofjob, OutputFilesAreKept)
{
    DriverRun run;
    // Channel 57 is within the range that gets closed, and closing must leave its file and
    // contents in place.
    run.ctx.io.open(57, run.dir.file("job_cof1.csv"), FileStatus::Unknown);
    run.ctx.io.write(57, "$ header");
    endofjob(run.ctx, run.ds);
    EXPECT_EQ(DriverRun::lines(run.dir.file("job_cof1.csv")), (std::vector<std::string>{"$ header"}));
}

}  // namespace
}  // namespace marvex
