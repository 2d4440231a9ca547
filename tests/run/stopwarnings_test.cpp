// The warnings gathered before a stop: every stop writes them into the report's WARNINGS
// section above its own lines and tells the screen how many there were and where; at
// DIAGPRT NONE it only counts them; with no report to take them it lists them on the
// screen; a stop inside the stop, an interrupt and a second run of the same context get
// the same, and no stop prints them twice.
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/intempdir.hpp"
#include "../support/stopcapture.hpp"
#include "common/fileioerror.hpp"
#include "common/interrupt.hpp"
#include "run/runcontext.hpp"
#include "run/runguard.hpp"
#include "run/stop.hpp"
#include "run/warnings.hpp"

namespace marvex {
namespace {

using testing::screenofstop;
using testing::splitlines;

// The heading with its blank lines already trimmed to nothing, the form report() returns. Expected
// reports are built by joining their lines to it, so it must appear once for each section printed.
const std::vector<std::string> kSection{"", "", "  ******************************", "  *          WARNINGS          *",
                                        "  ******************************", ""};

// Each test starts with an open scratch warnings unit and an open, empty report in its own
// directory. It gathers warnings, stops the run inside screenofstop or guardedrun, then compares
// the screen text with what report() reads back.
class StopWarningsTest : public testing::InTempDir {
protected:
    void SetUp() override
    {
        // The base goes first because job.fit is opened by a relative name and later read through
        // dir, so the temporary directory must already be the working one.
        InTempDir::SetUp();
        // With STD the warnings go into the report; the test for NONE sets its own value before it
        // stops.
        ctx.outopts.diagprt = kDiagStd;
        ASSERT_TRUE(ctx.io.open(ctx.units.warn, "", FileStatus::Scratch));
        openreport();
    }
    // Also called in mid-test to open the report again after a stop. A failed ASSERT_TRUE in here
    // ends only this helper, and the calling test runs on.
    void openreport()
    {
        // The name is kept blank-padded to kFileLen, while the expected screen lines show it
        // without the padding, directly followed by a full stop.
        ctx.reportfile = padto("job.fit", kFileLen);
        // Append keeps what an earlier run wrote, which the test with two stops in one context
        // relies on.
        ASSERT_TRUE(ctx.io.open(ctx.units.report, "job.fit", FileStatus::Append));
    }
    // The report's lines, trailing blanks dropped.
    std::vector<std::string> report()
    {
        // The file is read without a flush, so this belongs after a stop, when the lines must
        // already be on disk.
        std::vector<std::string> lines = splitlines(slurp(dir / "job.fit"));
        // Warnings copied into the section are padded to 80 columns and the stop's own lines are
        // not, so both are trimmed to one form. A " " line compares as "".
        for (std::string& l : lines) l = std::string(rtrim(l));
        return lines;
    }
    // The first list is taken by value, so joining to kSection leaves the constant as it was.
    static std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Five lines in two calls, yet two warnings: only the lines that begin with the **Warning mark
    // count, after one leading blank or two.
    void twowarnings()
    {
        writewarn(ctx, {" ", " **Warning: SURDEF card on deck line 13 ignored:", "   no surface 2 is defined."});
        writewarn(ctx, {" ", "  **Warning: NO Nodes found"});
    }
    RunContext ctx;
};

TEST_F(StopWarningsTest, TheWarningsStandAboveTheStopAndTheScreenCountsThem)
{
    twowarnings();
    // The stop ends within screenofstop, which hands back the screen text, so the test can go on
    // to look at the files.
    const std::string screen = screenofstop(ctx, [&] { stoprun(ctx, {" **Error: NO surface has a grid"}); });
    // The stop's line follows the last warning directly: no blank line or second heading divides
    // them.
    EXPECT_EQ(report(), join(kSection, {"", " **Warning: SURDEF card on deck line 13 ignored:",
                                        "   no surface 2 is defined.", "", "  **Warning: NO Nodes found",
                                        " **Error: NO surface has a grid"}));
    EXPECT_EQ(splitlines(screen), (std::vector<std::string>{" **Error: NO surface has a grid",
                                                            " **2 warnings came before this stop.",
                                                            "   They are listed in the WARNINGS section of job.fit."}));
    // The scratch unit was opened with an empty name and must leave nothing in the directory once
    // the stop is over.
    EXPECT_EQ(entries(), std::vector<std::string>{"job.fit"});  // the warnings file is gone
}

TEST_F(StopWarningsTest, OneWarningIsSaidInTheSingular)
{
    writewarn(ctx, " **Warning: one");
    const std::string screen = screenofstop(ctx, [&] { stoprun(ctx, {" **Error: a stop"}, StopTo::Report); });
    // A stop told only in the report still tells the screen where its warnings are.
    EXPECT_EQ(splitlines(screen), (std::vector<std::string>{" **1 warning came before this stop.",
                                                            "   It is listed in the WARNINGS section of job.fit."}));
    EXPECT_EQ(report(), join(kSection, {" **Warning: one", " **Error: a stop"}));
}

TEST_F(StopWarningsTest, WithoutWarningsTheStopIsAsBefore)
{
    const std::string screen = screenofstop(ctx, [&] { stoprun(ctx, {" **Error: a stop"}); });
    EXPECT_EQ(screen, " **Error: a stop\n");
    // No heading appears when nothing was gathered, unlike a direct printwarn, which writes the
    // heading even for an empty file.
    EXPECT_EQ(report(), std::vector<std::string>{" **Error: a stop"});
}

TEST_F(StopWarningsTest, AStopThatWritesItsOwnReportLinesFirstGetsTheSectionAboveThemOnce)
{
    writewarn(ctx, " **Warning: early");
    const std::string screen = screenofstop(ctx, [&] {
        // The report only grows at its end, so the section has to be written before reportlines
        // adds the stop's own text.
        warnbeforestop(ctx);
        reportlines(ctx, {"  FATAL ERROR: node does NOT fit on surface"});
        warnbeforestop(ctx);  // a second call does nothing
        // The line is already in the report through reportlines; the default target would write it
        // there a second time.
        stoprun(ctx, {"  FATAL ERROR: node does NOT fit on surface"}, StopTo::Screen);
    });
    EXPECT_EQ(report(), join(kSection, {" **Warning: early", "  FATAL ERROR: node does NOT fit on surface"}));
    // The three are the stop's line and the two lines of the count: the warnings are still counted
    // although their section was written before stoprun.
    EXPECT_EQ(splitlines(screen).size(), 3u) << screen;
}

TEST_F(StopWarningsTest, AWarningAfterTheSectionGoesToTheReportWhereItArises)
{
    writewarn(ctx, " **Warning: before");
    screenofstop(ctx, [&] {
        warnbeforestop(ctx);
        // The section is already out, so this line goes straight to the report. It must appear
        // there once, with no second heading over it.
        writewarn(ctx, " **Warning: the library's own, as it cancels");
        stoprun(ctx, {" **Error: cancelled"});
    });
    EXPECT_EQ(report(), join(kSection, {" **Warning: before", " **Warning: the library's own, as it cancels",
                                        " **Error: cancelled"}));
}

TEST_F(StopWarningsTest, DiagprtNoneKeepsThemOutOfTheReportAndSaysSo)
{
    ctx.outopts.diagprt = kDiagNone;
    twowarnings();
    const std::string screen = screenofstop(ctx, [&] { stoprun(ctx, {" **Error: a stop"}); });
    // Neither the heading nor a warning line may appear here; the screen still gives the count of
    // 2 and names the option that held them back.
    EXPECT_EQ(report(), std::vector<std::string>{" **Error: a stop"});
    EXPECT_EQ(splitlines(screen),
              (std::vector<std::string>{" **Error: a stop", " **2 warnings came before this stop.",
                                        "   DIAGPRT NONE keeps them out of the report: rerun with DIAGPRT STD."}));
}

TEST_F(StopWarningsTest, BeforeTheReportOpensTheScreenListsThemShort)
{
    // Deleting the file as it closes puts the run back to the time before the report existed, and
    // lets the last check expect an empty directory.
    ctx.io.close(ctx.units.report, CloseMode::Delete);
    writewarn(ctx, {" **Warning: line 1, DIAGPRT field 2, columns 9-16: unknown word \"MAX\" ignored"});
    // With the line above this makes 25 lines but one warning, as none of these carries the mark.
    // The screen lists 20 lines, so 5 are left over.
    for (int k = 0; k < 24; ++k) writewarn(ctx, "   line " + std::to_string(k));
    const std::string screen = screenofstop(ctx, [&] { stoprun(ctx, {" **Error: a stop"}); });
    const std::vector<std::string> lines = splitlines(screen);
    // One heading, 20 listed lines, one line for the rest, then the stop's line and the two lines
    // of the count: 25 in all.
    ASSERT_EQ(lines.size(), 1u + 20u + 1u + 3u) << screen;
    EXPECT_EQ(lines[0], " **Warnings before this stop (no report holds them):");
    EXPECT_EQ(lines[1], " **Warning: line 1, DIAGPRT field 2, columns 9-16: unknown word \"MAX\" ignored");
    EXPECT_EQ(lines[20], "   line 18");
    EXPECT_EQ(lines[21], "   (5 lines more of warnings are not shown)");
    EXPECT_EQ(lines[22], " **Error: a stop");
    EXPECT_EQ(lines[23], " **1 warning came before this stop.");
    EXPECT_EQ(lines[24], "   It is listed above.");
    EXPECT_TRUE(entries().empty());
}

TEST_F(StopWarningsTest, AReportThatFailedGivesThemToTheScreen)
{
    // The report is a file that takes no byte: its write fails, and the stop of that
    // failure cannot write the warnings there.
    ctx.io.close(ctx.units.report, CloseMode::Delete);
    // On Linux this device can be opened, and fails only when bytes are written to it, as a full
    // disk does.
    ASSERT_TRUE(ctx.io.open(ctx.units.report, "/dev/full", FileStatus::Append));
    writewarn(ctx, " **Warning: kept");
    // The write may only fill a buffer, so the flush stands in the same block: the error may come
    // from either call.
    EXPECT_THROW(
        {
            ctx.io.write(ctx.units.report, "a line");
            ctx.io.flush(ctx.units.report);
        },
        FileIoError);
    const std::string screen =
        screenofstop(ctx, [&] { stoprun(ctx, {" **Error: output file could not be written: /dev/full"}); });
    EXPECT_EQ(splitlines(screen),
              (std::vector<std::string>{" **Warnings before this stop (no report holds them):", " **Warning: kept",
                                        " **Error: output file could not be written: /dev/full",
                                        " **1 warning came before this stop.", "   It is listed above."}));
}

TEST_F(StopWarningsTest, AnInterruptKeepsThemToo)
{
    writewarn(ctx, " **Warning: before the signal");
    std::string screen;
    ctx.io.capturescreen(&screen);
    // guardedrun turns the exception into an exit status, so the screen is captured by hand here
    // instead of through screenofstop.
    const int status = guardedrun(ctx, [&]() -> int { throw RunInterrupted{SIGINT}; });
    // The capture writes into a local string, while ctx lives on after the test body; it is ended
    // before that string goes.
    ctx.io.capturescreen(nullptr);
    // The shell's convention for a run ended by a signal: with SIGINT as 2 the status is 130.
    EXPECT_EQ(status, 128 + SIGINT);
    EXPECT_EQ(report(), join(kSection, {" **Warning: before the signal", " **Run interrupted by signal SIGINT"}));
    EXPECT_NE(screen.find(" **1 warning came before this stop.\n"), std::string::npos) << screen;
}

TEST_F(StopWarningsTest, AFailureNoReaderForesawKeepsThemToo)
{
    writewarn(ctx, " **Warning: before the failure");
    const int status = guardedrun(ctx, []() -> int { throw std::runtime_error("something vanished"); });
    EXPECT_EQ(status, 1);
    // The report gets the section but not the exception's own text.
    EXPECT_EQ(report(), join(kSection, {" **Warning: before the failure"}));
}

TEST_F(StopWarningsTest, EachStopOfOneContextHasItsOwnWarnings)
{
    // Runs in one process (the tests, a host calling the engine) each gather their own.
    writewarn(ctx, " **Warning: first run");
    screenofstop(ctx, [&] { stoprun(ctx, {" **Error: first stop"}); });
    // After a stop both units are opened afresh: the warnings start empty, and the report goes on
    // behind the first run's lines.
    ASSERT_TRUE(ctx.io.open(ctx.units.warn, "", FileStatus::Scratch));
    openreport();
    writewarn(ctx, " **Warning: second run");
    const std::string screen = screenofstop(ctx, [&] { stoprun(ctx, {" **Error: second stop"}); });
    EXPECT_EQ(report(), join(join(kSection, {" **Warning: first run", " **Error: first stop"}),
                             join(kSection, {" **Warning: second run", " **Error: second stop"})));
    // The count is 1 and not 2, so the first stop must have cleared its own count.
    EXPECT_NE(screen.find(" **1 warning came before this stop."), std::string::npos) << screen;
}

TEST_F(StopWarningsTest, AWarningsFileAlreadyPrintedIsNotPrintedAgain)
{
    // End-of-Job printed the section; a failure after it (a close) stops with nothing more.
    writewarn(ctx, " **Warning: at End-of-Job");
    // This prints the section and closes the warnings unit, so the stop below finds nothing to
    // print and gives no count either.
    printwarn(ctx, ctx.units.warn, ctx.units.report);
    const std::string screen = screenofstop(ctx, [&] { stoprun(ctx, {" **Error: a close failed"}); });
    EXPECT_EQ(screen, " **Error: a close failed\n");
    EXPECT_EQ(report(), join(kSection, {" **Warning: at End-of-Job", " **Error: a close failed"}));
}

// The count told at a stop rests on this test of a line: a message of several lines counts once
// because its later lines fail it. The mark may follow blanks or a third star, and needs no colon.
TEST(WarningHead, TheFirstLineOfAMessageCounts)
{
    EXPECT_TRUE(warninghead(" **Warning: a"));
    EXPECT_TRUE(warninghead("  **Warning: b"));
    EXPECT_TRUE(warninghead("***Warning c"));
    EXPECT_FALSE(warninghead("   the second line of a warning"));
    EXPECT_FALSE(warninghead(" "));
    EXPECT_FALSE(warninghead(""));
}

}  // namespace
}  // namespace marvex
