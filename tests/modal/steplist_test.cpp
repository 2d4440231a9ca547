// Frequency and time step lists: the FREQ card forms, the tolerance, the FREQ4 bands, the
// capacity report, the order check and the TSTEP marks.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "modal/steplist.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

struct FreqDeck {
    std::vector<double> fa, fb, df;
    FreqCards cards() const { return {fa, fb, df}; }
};

TEST(FreqSteps, CardFormsSortAndThin)
{
    struct Case {
        FreqDeck deck;
        std::vector<double> want;
    };
    const Case cases[] = {
        {{{10}, {20}, {3}}, {10, 13, 16, 20}},                       // the last interval is 4
        {{{10}, {12}, {5}}, {12}},                                   // m = 0: the end point alone
        {{{5}, {0}, {0}}, {5}},                                      // start only
        {{{5}, {8}, {0}}, {5, 8}},                                   // start and end
        {{{5}, {0}, {1}}, {}},                                       // increment without end: nothing
        {{{10, 20}, {20, 30}, {5, 5}}, {10, 15, 20, 25, 30}},        // shared end point once
        {{{30, 1}, {40, 2}, {10, 0}}, {1, 2, 30, 40}},               // sorted
        {{{20}, {10}, {5}}, {10}},                                   // end below start: the end alone
        {{{10}, {20}, {-2}}, {20}},                                  // negative increment: the end alone
        {{{10, 10.0005}, {0, 0}, {0, 0}}, {10}},                     // within the default 0.001
    };
    for (const Case& c : cases) {
        RunContext ctx;
        const StepList sl = buildfreqsteps(ctx, c.deck.cards(), 0, {}, {}, 0.0);
        EXPECT_EQ(sl.step, c.want);
    }
}

TEST(FreqSteps, ToleranceFromDfreq)
{
    EXPECT_EQ(freqtolerance(std::vector<double>{1.0, 2.0}, 0.0), static_cast<double>(0.001f));
    EXPECT_DOUBLE_EQ(freqtolerance(std::vector<double>{10.0, 110.0}, 0.01), 1.0);
    EXPECT_EQ(freqtolerance(std::vector<double>{}, 0.01), 0.0);
    RunContext ctx;
    const FreqDeck deck{{10, 10.5, 50, 110}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    // DFREQ 0.01 of the span 100 drops 10.5 (within 1 of 10).
    EXPECT_EQ(buildfreqsteps(ctx, deck.cards(), 0, {}, {}, 0.01).step, (std::vector<double>{10, 50, 110}));
}

TEST(FreqSteps, Freq4AddsTheBandAboutEachMode)
{
    RunContext ctx;
    const FreqDeck deck{{50}, {150}, {50}};
    const std::vector<double> fm = {100.0};
    const std::vector<double> dt = {0.02};
    EXPECT_EQ(buildfreqsteps(ctx, deck.cards(), 3, fm, dt, 0.0).step, (std::vector<double>{50, 98, 100, 102, 150}));
    const std::vector<double> five = buildfreqsteps(ctx, deck.cards(), 5, fm, dt, 0.0).step;
    const std::vector<double> want = {50, 98, 99, 100, 101, 102, 150};
    ASSERT_EQ(five.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(five[i], want[i], 1e-12);
    // A band point already within tol of a step is not added twice.
    const FreqDeck near{{50, 98.0005}, {150, 0}, {50, 0}};
    EXPECT_EQ(buildfreqsteps(ctx, near.cards(), 3, fm, dt, 0.0).step, (std::vector<double>{50, 98.0005, 100, 102, 150}));
    // Bands outside the listed span are not added (no extrapolation of the list).
    EXPECT_EQ(buildfreqsteps(ctx, FreqDeck{{200}, {300}, {100}}.cards(), 3, fm, dt, 0.0).step,
              (std::vector<double>{200, 300}));
}

TEST(FreqSteps, BandsOfCloseModes)
{
    const double tol = 0.5;
    struct Case {
        std::vector<double> freq;
        std::vector<double> centres;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{10, 10.3, 30}, {10.3, 30}},      // a close mode replaces its predecessor's band
        {{0.2, 0.6, 30}, {0.6, 30}},       // a predecessor at or below tol has no band: own band
        {{0.0, 0.4, 0.6}, {0.6}},          // rigid modes start none
        {{5, 5.4, 5.8}, {5.8}},            // a chain keeps replacing the one band
    };
    for (const Case& c : cases) {
        const std::vector<double> damp(c.freq.size(), 0.1);
        const auto bands = freqbands(c.freq, damp, tol);
        ASSERT_EQ(bands.size(), c.centres.size());
        for (std::size_t b = 0; b < bands.size(); ++b) {
            EXPECT_EQ(bands[b][1], c.centres[b]);
            EXPECT_DOUBLE_EQ(bands[b][0], 0.9 * c.centres[b]);
            EXPECT_DOUBLE_EQ(bands[b][2], 1.1 * c.centres[b]);
        }
    }
}

TEST(FreqSteps, CapacityIsReportedAsDescribed)
{
    const FreqDeck deck{{10, 5, 7, 1}, {20, 8, 0, 0}, {3, 0, 0, 2}};
    // trunc(0 + 10/3) + 1 = 4, + 2, + 1, nothing; 2 modes x 3 + 10.
    EXPECT_EQ(freqcapacity(deck.cards(), 2, 3), 4 + 2 + 1 + 6 + 10);
    testing::TempDir dir;
    RunContext ctx;
    ctx.outopts.diagprt = 1;
    ASSERT_TRUE(ctx.io.open(ctx.units.report, dir.file("r.fit"), FileStatus::Unknown));
    std::string screen;
    ctx.io.capturescreen(&screen);
    buildfreqsteps(ctx, deck.cards(), 0, {}, {}, 0.0);
    ctx.io.capturescreen(nullptr);
    ctx.io.close(ctx.units.report);
    std::ifstream in(dir.file("r.fit"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\n  Array size for freq list =   17\n"), std::string::npos) << text;
    EXPECT_NE(screen.find("  Establish Frequency list for integration"), std::string::npos);
}

// A list longer than the report's field of five digits is sized from the cards all the
// same, and the report gives its size in full rather than asterisks.
TEST(FreqSteps, ALongListIsSizedFromTheCards)
{
    const FreqDeck deck{{1}, {1001}, {0.01}};
    testing::TempDir dir;
    RunContext ctx;
    ctx.outopts.diagprt = 1;
    ASSERT_TRUE(ctx.io.open(ctx.units.report, dir.file("r.fit"), FileStatus::Unknown));
    std::string screen;
    ctx.io.capturescreen(&screen);
    const StepList sl = buildfreqsteps(ctx, deck.cards(), 0, {}, {}, 0.0);
    ctx.io.capturescreen(nullptr);
    ctx.io.close(ctx.units.report);
    EXPECT_EQ(sl.count(), 100001);
    EXPECT_DOUBLE_EQ(sl.step.back(), 1001.0);
    std::ifstream in(dir.file("r.fit"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\n  Array size for freq list =      100011\n"), std::string::npos) << text.substr(0, 200);
    EXPECT_EQ(text.find("*****"), std::string::npos);
}

TEST(FreqSteps, OutOfOrderListStops)
{
    // DFREQ of a list with a single repeated value gives tol 0, so the repeat survives.
    RunContext ctx;
    const FreqDeck deck{{7, 7}, {0, 0}, {0, 0}};
    const std::string screen =
        testing::screenofstop(ctx, [&] { buildfreqsteps(ctx, deck.cards(), 0, {}, {}, 0.5); });
    EXPECT_NE(screen.find("**Error in freq list order freq #="), std::string::npos) << screen;
}

TEST(FreqSteps, AbsurdStepCountStops)
{
    RunContext ctx;
    const FreqDeck deck{{0}, {1e9}, {1e-3}};
    const std::string screen = testing::screenofstop(ctx, [&] { buildfreqsteps(ctx, deck.cards(), 0, {}, {}, 0.0); });
    EXPECT_NE(screen.find("too many steps"), std::string::npos) << screen;
}

TEST(TimeSteps, StepsAndMarks)
{
    struct Case {
        std::vector<int> n;
        std::vector<double> dt;
        std::vector<int> no;
        std::vector<double> times;
        std::vector<int> marks;
    };
    const Case cases[] = {
        {{10}, {0.01}, {5}, {0, .01, .02, .03, .04, .05, .06, .07, .08, .09, .1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {{4}, {1}, {3}, {0, 1, 2, 3, 4}, {1, 0, 0, 1, 0}},  // the entry's last step is not marked
        {{2}, {1}, {0}, {0, 1, 2}, {1, 1, 1}},               // NO 0 counts as 1
        {{2, 0, 3, -4, 2}, {1, 5, 0, 1, 0.5}, {1, 1, 1, 1, 2}, {0, 1, 2, 2.5, 3}, {1, 1, 1, 0, 1}},  // skipped entries
        {{3, 2}, {1, 2}, {2, 1}, {0, 1, 2, 3, 5, 7}, {1, 0, 1, 1, 1, 1}},  // a new entry marks from the last step
    };
    for (const Case& c : cases) {
        RunContext ctx;
        const StepList sl = buildtimesteps(ctx, {c.n, c.dt, c.no});
        ASSERT_EQ(sl.step.size(), c.times.size());
        for (std::size_t s = 0; s < c.times.size(); ++s) EXPECT_NEAR(sl.step[s], c.times[s], 1e-12);
        EXPECT_EQ(sl.print, c.marks);
        int marked = 0;
        for (int m : c.marks) marked += m;
        EXPECT_EQ(sl.nmarked, marked);
    }
}

}  // namespace
}  // namespace marvex
