// Banner texts, dates and the report header.
#include <gtest/gtest.h>

#include "driver/banner.hpp"
#include "driverfixture.hpp"

namespace marvex {
namespace {

using testing::DriverRun;

TEST(Banner, DatesAndTimesHaveTheirFixedLayouts)
{
    // std::tm counts months from 0 and years from 1900, so month 0 of year 124 is January 2024.
    std::tm t{};
    t.tm_mday = 5;
    t.tm_mon = 0;
    t.tm_year = 124;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    // A one-digit day is padded with a blank, which keeps the date at 11 characters, while the
    // time pads with zeros.
    EXPECT_EQ(datetext(t), " 5-JAN-2024");
    EXPECT_EQ(timetext(t), "09:05:03");
    t.tm_mday = 31;
    t.tm_mon = 11;
    t.tm_year = 126;
    EXPECT_EQ(datetext(t), "31-DEC-2026");
}

TEST(Banner, HeaderDateShowsTheLastTwoDigitsOfTheYear)
{
    // Dropping the two century digits takes the date from 11 characters to 9; a leading blank
    // stays.
    EXPECT_EQ(headerdate("17-DEC-2026"), "17-DEC-26");
    EXPECT_EQ(headerdate(" 5-JAN-2031"), " 5-JAN-31");
    EXPECT_EQ(headerdate(" 1-MAR-1999"), " 1-MAR-99");
}

TEST(Banner, FixedTexts)
{
    RunBanner b;
    setbannertexts(b, " 5-JAN-2024", "09:05:03");
    // The comparisons are exact, so the padding blanks are part of each text.
    EXPECT_EQ(b.release, "2020R1e    ");
    EXPECT_EQ(b.product, " Marvex ");
    EXPECT_EQ(b.maker, "Kortelund, Inc.");
    EXPECT_EQ(b.version, "Version = 2020R1e   ");
}

TEST(Banner, StartedLineDependsOnThePrintLevel)
{
    for (int level : {0, 1}) {
        DriverRun run;
        run.ctx.outopts.diagprt = level;
        banner(run.ctx, run.ds);
        EXPECT_EQ(run.screen, level == 0 ? "" : "  Marvex started 2020R1e\n");
        // Date and time are filled in at both levels, even when no line reaches the screen.
        EXPECT_EQ(run.ds.banner.date.size(), 11u);
        EXPECT_EQ(run.ds.banner.time.size(), 8u);
    }
}

TEST(Banner, ReportHeaderWithTitles)
{
    DriverRun run;
    run.ctx.outopts.diagprt = 1;
    run.ctx.titles.count = 2;
    run.ctx.titles.line.set(1, " First title");
    run.ctx.titles.line.set(2, " Second");
    reportheader(run.ctx, run.ds);
    std::vector<std::string> rep = run.report();
    // An assertion, because the indexing below needs all seven lines.
    ASSERT_EQ(rep.size(), 7u);
    EXPECT_EQ(rep[0], padto(" First title", 80));
    EXPECT_EQ(rep[1], padto(" Second", 80));
    const std::string rule = "  " + std::string(78, '-');
    EXPECT_EQ(rep[2], rule);
    EXPECT_EQ(rep[3], "  Kortelund, Inc.       Marvex  Version = 2020R1e          16-DEC-26  21:13:45");
    // find counts from 0, so offset 59 is column 60.
    EXPECT_EQ(rep[3].find("16-DEC-26"), 59u);  // the date starts in column 60
    EXPECT_EQ(rep[4], rule);
    EXPECT_NE(rep[5].find("come without warranty"), std::string::npos);
    EXPECT_NE(rep[6].find("Documentation and updates"), std::string::npos);
}

TEST(Banner, NoReportHeaderAtPrintLevelZero)
{
    DriverRun run;
    run.ctx.outopts.diagprt = 0;
    run.ctx.titles.count = 1;
    // A title is set so that the empty report shows titles are held back too.
    run.ctx.titles.line.set(1, " A title");
    reportheader(run.ctx, run.ds);
    EXPECT_TRUE(run.report().empty());
}

}  // namespace
}  // namespace marvex
