// The warnings section of the report, late warnings after it, and scratch copies.
#include <gtest/gtest.h>

#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/warnings.hpp"
#include "../support/stopcapture.hpp"
#include "../support/intempdir.hpp"

namespace marvex {
using marvex::testing::splitlines;

namespace {

// These lines are compared untrimmed, so the heading is written as it stands, without the padding
// to 80 columns that the copied warnings get.
const std::vector<std::string> kHeading{"", "", "  ******************************", "  *          WARNINGS          *",
                                        "  ******************************", ""};

// Here printwarn and copyscr are called directly, with no stop involved. The tests follow the
// warnings unit from open to closed, as that state decides where a later warning goes.
class WarningsTest : public marvex::testing::InTempDir {
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        ASSERT_TRUE(ctx.io.open(ctx.units.warn, "", FileStatus::Scratch));
        ASSERT_TRUE(ctx.io.open(ctx.units.report, "job.fit", FileStatus::Append));
    }
    std::vector<std::string> report()
    {
        // The file is read by its own path, so lines still in the unit's buffer must be written
        // out first. One test calls this after closeall, so flushing a closed unit has to be
        // harmless.
        ctx.io.flush(ctx.units.report);
        return splitlines(slurp(dir / "job.fit"));
    }
    static std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }
    RunContext ctx;
};

TEST_F(WarningsTest, CopiesWarningsUnderTheHeadingAsEightyColumnLines)
{
    writewarn(ctx, " **Warning: first");
    // Written straight to the unit, past writewarn, to get an overlong line: of its 85 characters
    // the report keeps 80.
    ctx.io.write(ctx.units.warn, std::string(85, 'x'));  // longer than a warning record
    printwarn(ctx, ctx.units.warn, ctx.units.report);
    EXPECT_EQ(report(), with(kHeading, {padto(" **Warning: first", 80), std::string(80, 'x')}));
    // The closed unit is what marks the section as printed; the tests below build on it.
    EXPECT_FALSE(ctx.io.isopen(ctx.units.warn));
}

TEST_F(WarningsTest, EmptyWarningsFileStillGivesTheHeading)
{
    // No warning was written, and the heading still comes out alone.
    printwarn(ctx, ctx.units.warn, ctx.units.report);
    EXPECT_EQ(report(), kHeading);
}

TEST_F(WarningsTest, LateWarningGoesToTheReportAndMakesNoFile)
{
    writewarn(ctx, " **Warning: early");
    printwarn(ctx, ctx.units.warn, ctx.units.report);
    // The warnings unit is closed by now, so the line goes to the end of the report, and unlike a
    // copied one it is not padded.
    writewarn(ctx, " **Warning: late");
    ctx.io.closeall();
    EXPECT_EQ(report().back(), " **Warning: late");
    EXPECT_EQ(entries(), std::vector<std::string>{"job.fit"});
}

TEST_F(WarningsTest, SecondCallAfterTheFileIsGoneWritesOnlyTheHeading)
{
    printwarn(ctx, ctx.units.warn, ctx.units.report);
    // The unit is already closed: the call must neither fail nor repeat old warnings, and leaves a
    // second bare heading.
    printwarn(ctx, ctx.units.warn, ctx.units.report);
    EXPECT_EQ(report(), with(kHeading, kHeading));
}

TEST_F(WarningsTest, WithoutAReportTheSectionGoesToTheScreen)
{
    // With the report unit closed, the same printwarn call has to fall back to the screen.
    ctx.io.close(ctx.units.report);
    std::string screen;
    ctx.io.capturescreen(&screen);
    writewarn(ctx, " **Warning: kept");
    printwarn(ctx, ctx.units.warn, ctx.units.report);
    // The report's 80-column lines end at their last character on the screen.
    EXPECT_EQ(splitlines(screen), with(kHeading, {" **Warning: kept"}));
}

TEST_F(WarningsTest, CopyscrCopiesFromTheStartAndStaysAtTheEnd)
{
    const int scr = ctx.units.scr1;
    ASSERT_TRUE(ctx.io.open(scr, "", FileStatus::Scratch));
    ctx.io.write(scr, "  table line 1");
    ctx.io.write(scr, "  table line 2");
    copyscr(ctx.io, scr, ctx.units.report);
    ASSERT_TRUE(ctx.io.isopen(scr));
    ctx.io.write(scr, "  table line 3");
    copyscr(ctx.io, scr, ctx.units.report);
    // Two lines from the first copy and three from the second, which starts over from the top:
    // five in all, each padded to 80 columns.
    EXPECT_EQ(report(), (std::vector<std::string>{padto("  table line 1", 80), padto("  table line 2", 80),
                                                  padto("  table line 1", 80), padto("  table line 2", 80),
                                                  padto("  table line 3", 80)}));
}

}  // namespace

}  // namespace marvex
