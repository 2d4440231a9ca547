// The path-difference summary table on four lenses with hand-set grids: the weighted
// statistics, a single-grid surface, a grid of weight exactly 1.0, a surface without a
// weighted grid, the report block and the two comma-separated tables with their orders.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arrays/sumtable.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "report/reportfields.hpp"
#include "run/runcontext.hpp"
#include "surface/gridarrays.hpp"
#include "arrfixture.hpp"

namespace marvex::testing {
namespace {

// Builds a complete small run by hand: open report and tables, lens and grid tables, and a results
// array filled from the list of grids. The constructor body reads that list, which its member
// initialiser has already filled.
struct SumLens {
    TempDir dir;
    RunContext ctx;
    GridArrays g;
    ResultsArray ra;
    std::string screen;
    const RunStamp stamp{"Kortelund, Inc.", " Marvex ", "Version = test", "16-DEC-2026", "21:13:45"};
    // Per grid entry: slot, weight, value in waves (case 1; case c holds c times it).
    struct Grid {
        int slot;
        double w, v;
    };
    // The slot 2 grid sits among those of slot 1, so a lens's entries need not be adjacent. The
    // value 100 has weight 0 and would become lens 1's maximum if it were counted. In slot 3 the
    // weight 1.0 stands between two ordinary weights, to show that neither neighbour contributes.
    std::vector<Grid> grids = {
        {1, 0.25, 1.0}, {1, 0.25, -2.0}, {2, 0.3, -0.7}, {1, 0.5, 3.0}, {1, 0.0, 100.0},  // lens 1 (slot 1)
        {3, 0.2, 1.0},  {3, 1.0, 2.0},   {3, 0.3, 3.0},                                   // lens 2 (slot 3)
        {4, 0.0, 5.0},  {4, 0.0, 6.0}};                                                   // lens 4 (slot 4)
    // Stored values are the listed ones times this wavelength, so dividing by it gives the list
    // back in waves.
    static constexpr double kLambda = 6.328e-4;

    explicit SumLens(SolType sol = SolType::Dnds, int ndt = 3)
    {
        setdefaults(ctx);
        ctx.io.capturescreen(&screen);
        ctx.runcontrol.soltype = sol;
        ctx.solreals.wavelength = kLambda;
        ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Unknown);
        ctx.io.open(ctx.units.sum1, dir.file("job_sum1.csv"), FileStatus::Unknown);
        ctx.io.open(ctx.units.sum2, dir.file("job_sum2.csv"), FileStatus::Unknown);
        ctx.outopts.sum1 = ctx.outopts.sum2 = 1;
        ctx.outopts.diagprt = 1;
        ctx.cardcounts.nslot = 4;
        // IDs 11, 22, 33 and 44 can't be mistaken for slot numbers, so a table printing the slot
        // fails.
        for (int s = 1; s <= 4; ++s) ctx.surftab.id[static_cast<std::size_t>(s)] = 11 * s;
        ctx.cardcounts.lens = 4;
        // Lenses 2 and 3 start at slots 3 and 2, so code that confuses lens number with slot
        // number gives wrong rows.
        const int first[] = {1, 3, 2, 4};
        for (int l = 1; l <= 4; ++l) ctx.lenstab.sid1[static_cast<std::size_t>(l)] = first[l - 1];
        // The arrays are sized before they are filled. Grid tables are indexed from 0 here, while
        // the entry numbers passed to the results array and to sumstats count from 1.
        creategridarrays(g, static_cast<std::int64_t>(grids.size()), 1);
        g.ngt = static_cast<std::int64_t>(grids.size());
        for (std::size_t k = 0; k < grids.size(); ++k) {
            g.gridtab[k] = {grids[k].slot, static_cast<int>(k) + 1, 0, 0, 0};
            g.gridwt[k] = {grids[k].w, 1.0, 0.0};
        }
        createresults(ctx, ra, g.ngt, ndt, 0, resultplanes(ctx), 0);
        for (int c = 1; c <= ndt; ++c)
            for (std::int64_t e = 1; e <= g.ngt; ++e) {
                // Case c holds c times the base values, so one set of expected statistics serves
                // all cases.
                const double v = c * grids[static_cast<std::size_t>(e - 1)].v * kLambda;
                ra.at(ra.row(ctx, RowGroup::DistSecond, c, e, 3)) = v;
                // The negated copy tells the two quantities apart: statistics drawn from it have
                // maximum and minimum swapped and negated.
                ra.at(ra.row(ctx, RowGroup::DistSecond, c, e, 11)) = -v;
            }
    }

    std::vector<std::string> lines(const std::string& name)
    {
        // The units are still open, so they are flushed before the file is read; the stream would
        // otherwise lag behind what was written.
        ctx.io.flush(ctx.units.report);
        ctx.io.flush(ctx.units.sum1);
        ctx.io.flush(ctx.units.sum2);
        return readlines(dir.file(name));
    }
};

// The expected statistics of lens l in case 1 (case c scales them by c).
SumStats sumtest_expected(int lens)
{
    SumStats s;
    switch (lens) {
    // By hand: rms = sqrt(0.25 + 1 + 4.5) = 2.398, average 1.25, and P-V = 3 - (-2) = 5. The
    // weights add up to 1, so there is no division by their sum.
    case 1: s.rms = std::sqrt(0.25 * 1 + 0.25 * 4 + 0.5 * 9), s.pv = 5.0, s.max = 3.0, s.min = -2.0, s.avg = 0.25 - 0.5 + 1.5; break;
    // A weight of exactly 1.0 makes that grid the whole answer: what the 0.2 grid gathered before
    // it is dropped, and the 0.3 grid after it isn't read.
    case 2: s.rms = 2.0, s.pv = 0.0, s.max = s.min = s.avg = 2.0; break;   // weight 1.0 ends the scan
    // The grid's value counts in full although its weight is 0.3; weighted, the average would have
    // been -0.21.
    case 3: s.rms = 0.7, s.pv = 0.0, s.max = s.min = s.avg = -0.7; break;  // a single grid
    default: break;                                                        // no weighted grid: sentinels
    }
    return s;
}

std::string sumtest_line(int c, int sid, const SumStats& s)
{
    // Field widths and the order of the five values follow the column heading. No comma follows
    // the last value, though the heading ends with one.
    std::string l = csvint(c, 5) + "," + csvint(sid, 8);
    for (double v : {s.rms, s.pv, s.max, s.min, s.avg}) l += "," + csvreal(v, 11, 4);
    return l;
}

SumStats sumtest_scaled(int lens, int c)
{
    SumStats s = sumtest_expected(lens);
    // The sentinels don't depend on the case, so they must not be multiplied. All the other
    // statistics, rms included, scale linearly because c is positive.
    if (lens == 4) return s;
    s.rms *= c, s.pv *= c, s.max *= c, s.min *= c, s.avg *= c;
    return s;
}

TEST(SumTable, StatisticsPerLensAndCase)
{
    SumLens t;
    for (int lens = 1; lens <= 4; ++lens) {
        const int s = t.ctx.lenstab.sid1[static_cast<std::size_t>(lens)];
        // Collects 1-based entry numbers in ascending order; for lens 1 that is 1, 2, 4 and 5.
        std::vector<std::int32_t> entries;
        for (std::size_t k = 0; k < t.grids.size(); ++k)
            if (t.grids[k].slot == s) entries.push_back(static_cast<std::int32_t>(k) + 1);
        for (int c = 1; c <= 3; ++c) {
            const SumStats got = sumstats(t.ctx, PathSum::Opd, t.g, t.ra, entries.data(), static_cast<std::int64_t>(entries.size()), c);
            const SumStats want = sumtest_scaled(lens, c);
            SCOPED_TRACE(std::to_string(lens) + " " + std::to_string(c));
            EXPECT_NEAR(got.rms, want.rms, 1e-12);
            EXPECT_NEAR(got.avg, want.avg, 1e-12);
            EXPECT_NEAR(got.max, want.max, 1e-12);
            EXPECT_NEAR(got.min, want.min, 1e-12);
            EXPECT_NEAR(got.pv, want.pv, 1e-12);
        }
    }
    // A lens with no weighted grid keeps the start values of the search, maximum -1e20 and minimum
    // 1e20, and their difference -2e20 as P-V.
    EXPECT_EQ(sumtest_expected(4).pv, -2e20);
    EXPECT_EQ(sumtest_expected(4).max, -1e20);
    EXPECT_EQ(sumtest_expected(4).min, 1e20);
}

TEST(SumTable, TablesByLensAndByCase)
{
    SumLens t;
    sumtable(t.ctx, PathSum::Opd, t.g, t.ra, t.stamp);
    // In lens order, following the first slots 1, 3, 2, 4 set by the fixture.
    const int sids[] = {11, 33, 22, 44};
    std::vector<std::string> bylens, bycase;
    // Here the case runs fastest, as in the second table; in the loop below the lens runs fastest,
    // as in the first. Both hold the same 12 rows.
    for (int lens = 1; lens <= 4; ++lens)
        for (int c = 1; c <= 3; ++c) bylens.push_back(sumtest_line(c, sids[lens - 1], sumtest_scaled(lens, c)));
    for (int c = 1; c <= 3; ++c)
        for (int lens = 1; lens <= 4; ++lens) bycase.push_back(sumtest_line(c, sids[lens - 1], sumtest_scaled(lens, c)));
    const std::vector<std::string> head = {stampline(t.stamp), "$ OPD data summary (units=waves)",
                                           "$ LID,     SID,        RMS,        P-V,        Max,        Min,        Avg,"};
    std::vector<std::string> want2 = head, want1 = head;
    want2.insert(want2.end(), bylens.begin(), bylens.end());
    want1.insert(want1.end(), bycase.begin(), bycase.end());
    EXPECT_EQ(t.lines("job_sum2.csv"), want2);
    EXPECT_EQ(t.lines("job_sum1.csv"), want1);

    const std::vector<std::string> rep = t.lines("job.fit");
    const std::vector<std::string> top = {"", "  " + std::string(78, '-'), "", "  OPD data summary", "     Results are in waves",
                                          "     SID = Surface ID of Lens 1st surface", "     LID = Loadcase#", "",
                                          "     SID LID        RMS        P-V        Max        Min        Avg"};
    // Guards the range compared next and the row indexes after it: the heading plus 4 lenses times
    // 3 cases.
    ASSERT_GE(rep.size(), top.size() + 12);
    EXPECT_EQ(std::vector<std::string>(rep.begin(), rep.begin() + static_cast<long>(top.size())), top);
    const SumStats s = sumtest_scaled(1, 2);
    // Report rows run by lens, then by case: row 1 is lens 1 in case 2, and row 11, the last, is
    // lens 4 in case 3 with its sentinels printed as they are.
    EXPECT_EQ(rep[top.size() + 1], fmt("(I8,I4,6(1PE11.3))", {11, 2, s.rms, s.pv, s.max, s.min, s.avg}));
    EXPECT_EQ(rep[top.size() + 11], fmt("(I8,I4,6(1PE11.3))", {44, 3, 0.0, -2e20, -1e20, 1e20, 0.0}));
}

// Birefringence: value 17 of each record; a second call (a second wavelength) appends its
// block to both tables.
TEST(SumTable, BirefringenceBlocksAppend)
{
    SumLens t(SolType::Bire, 1);
    sumtable(t.ctx, PathSum::Bire, t.g, t.ra, t.stamp);
    sumtable(t.ctx, PathSum::Bire, t.g, t.ra, t.stamp);
    const std::vector<std::string> sum2 = t.lines("job_sum2.csv");
    ASSERT_EQ(sum2.size(), 2u * (4u + 4u));
    EXPECT_EQ(sum2[1], "$ Birefringence data summary (units=waves)");
    EXPECT_EQ(sum2[2], "$ Total thru lens, NOT divided by length");
    SumStats s = sumtest_scaled(1, 1);
    // The data are negated, so the new maximum is 2, the minimum -3 and the average -1.25. The
    // right side is evaluated in full before s changes, so swapping needs no temporary.
    s = {s.rms, s.pv, -s.min, -s.max, -s.avg};
    EXPECT_EQ(sum2[4], sumtest_line(1, 11, s));
    EXPECT_EQ(sum2[12], sum2[4]);
    // With a single case, ordering by lens and ordering by case give the same rows, so the two
    // files must be identical.
    EXPECT_EQ(t.lines("job_sum1.csv"), sum2);
    const std::vector<std::string> rep = t.lines("job.fit");
    EXPECT_EQ(rep[3], "  Birefringence data summary");
    EXPECT_EQ(rep[4], "     Total thru lens, not divided by length");
}

// With the print level 0 and both tables off nothing is written, but a value beyond the
// results array still stops the run.
TEST(SumTable, SilentRunStillChecksTheCapacity)
{
    SumLens t;
    t.ctx.outopts.diagprt = 0;
    t.ctx.outopts.sum1 = t.ctx.outopts.sum2 = 0;
    sumtable(t.ctx, PathSum::Opd, t.g, t.ra, t.stamp);
    EXPECT_TRUE(t.lines("job_sum2.csv").empty());
    EXPECT_TRUE(t.lines("job.fit").empty());
    // Each entry has 18 values, so with 10 entries two cases fill 360. Only the recorded capacity
    // is lowered, after a first call that passed with the full one.
    t.ra.mxx = 18 * t.g.ngt * 2;  // the third case lies beyond the capacity
    // The stop is expected, so the call runs inside screenofstop, which hands back the screen text
    // to be searched for the message.
    const std::string screen = screenofstop(t.ctx, [&] { sumtable(t.ctx, PathSum::Opd, t.g, t.ra, t.stamp); });
    EXPECT_NE(screen.find("  **Error: exceeded max array size"), std::string::npos) << screen;
}

}  // namespace
}  // namespace marvex::testing
