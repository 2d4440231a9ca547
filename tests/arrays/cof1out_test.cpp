// Coefficient table file: the block header, the term and statistics lines, ACT runs,
// surface ids on several slots, wavelength passes, the case order of interleaved scratch
// records, and the records that stop the run.
#include "arrays/cof1out.hpp"

#include <gtest/gtest.h>

#include <unordered_map>

#include "../driver/driverfixture.hpp"

namespace marvex {
namespace {

using testing::DriverRun;

// Runs cof1out on hand-written coefficient records and compares the comma-separated table it
// appends to with expected lines. The fixture opens the scratch and output channels and prepares
// three cases, three surface slots and recognisable statistics. Records go into the scratch
// channel before the call, which then returns the whole output file as lines. The expected
// statistics lines are formatted separately from the same table. A last test checks how fitstattab
// fills that table from fit results.
struct Cof1Run : DriverRun {
    std::vector<FitCaseInfo> cases;
    std::vector<int> sids = {11, 22, 33};
    FitStatTab stats;

    Cof1Run()
    {
        ctx.io.open(ctx.units.scr3, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.cof1, dir.file("job_cof1.csv"), FileStatus::Unknown);
        for (int c = 1; c <= 3; ++c) {
            FitCaseInfo ci;
            ci.id = 100 + c, ci.step = c, ci.value = 0.5 * c;
            cases.push_back(ci);
        }
        stats.nslot = 3, stats.ndt = 3;
        // The table is flat, with the column running fastest, then the case, then the slot. Slot
        // 2, case 1, column 1 lands at index (1*3+0)*6+0 = 18 and holds 2.11, so a wrong slot,
        // case or column shows in the printed number.
        stats.v.resize(3 * 3 * 6);
        // slot s, case c, column k: s + c/10 + k/100
        for (int s = 1; s <= 3; ++s)
            for (int c = 1; c <= 3; ++c)
                for (int k = 1; k <= 6; ++k) stats.v[static_cast<std::size_t>(((s - 1) * 3 + c - 1) * 6 + k - 1)] = s + c / 10.0 + k / 100.0;
    }

    // A coefficient record as the fits write it.
    void record(int sid, int lc, int n, int m, double a, int wave = 0)
    {
        // The six reals are mostly different multiples of a, so exchanged columns would show in
        // the output. The wave number comes last and decides which pass takes the record.
        ctx.io.write(ctx.units.scr3, "(I10,3I5,6(1P,E25.16),I5)", {sid, lc, n, m, 2 * a, 0.5, a, -a, a / 10, a / 5, wave});
    }

    std::vector<std::string> call(SolType sol = SolType::Fit, int iwave = 0, std::int64_t ndt = 3)
    {
        Cof1Call c;
        c.ndt = ndt;
        c.soltype = sol;
        c.iwave = iwave;
        c.cases = cases;
        c.sids = sids;
        c.stats = &stats;
        cof1out(ctx, c);
        // The channel stays open between calls, so the text must be flushed before the file is
        // read by its path.
        ctx.io.flush(ctx.units.cof1);
        return lines(dir.file("job_cof1.csv"));
    }

    // The statistics line of slot s in case c.
    std::string statline(int s, int c, const char* kind, int col)
    {
        // The kind takes the place of N; M and the four coefficient columns stay blank, and only
        // the last two columns carry numbers. Column 1 selects the input pair 1 and 2, column 5
        // the corrected pair 5 and 6.
        return fmt("(I5,',',I8,',',I4,',',1PE11.4,',',I8,',',A,',',3X,4(',',16X),2(',',1PE16.9))",
                   {c, 100 + c, c, 0.5 * c, sids[static_cast<std::size_t>(s - 1)], kind, stats.at(s, c, col), stats.at(s, c, col + 1)});
    }
};

const std::string kCof1Columns =
    "$ LID, Subcase,Step,    StepVal,     SID,  N,  M,       Mag      ,       Phi      ,       Anm      ,"
    "       Bnm      ,       RMS      ,       P-V";

TEST(Cof1Out, FitRunBlockHasHeaderStatisticsAndTermLines)
{
    Cof1Run run;
    run.record(22, 1, 2, 0, 1.5e-3);
    run.record(22, 1, 2, 2, -2.5e-4);
    const auto l = run.call();
    // Two header lines, one statistics line and two terms: the second record belongs to the same
    // surface, so no new statistics line comes before it.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "$ INPUT Surface fitted coefficients");
    EXPECT_EQ(l[1], kCof1Columns);
    EXPECT_EQ(l[2], "    1,     101,   1, 5.0000E-01,      22,inp,   ,                ,                ,                ,"
                    "                , 2.110000000E+00, 2.120000000E+00");
    EXPECT_EQ(l[3], "    1,     101,   1, 5.0000E-01,      22,  2,  0, 3.000000000E-03, 5.000000000E-01, 1.500000000E-03,"
                    "-1.500000000E-03, 1.500000000E-04, 3.000000000E-04");
    // The first 48 characters reach to the end of M, which is enough to identify the term.
    EXPECT_EQ(l[4].substr(0, 48), "    1,     101,   1, 5.0000E-01,      22,  2,  2");
    EXPECT_EQ(run.statline(2, 1, "inp", 1), l[2]);
}

TEST(Cof1Out, ActRunHeadsEverySurfaceRunWithInputAndCorrectedStatistics)
{
    Cof1Run run;
    run.record(11, 2, 0, 0, 1e-3);
    run.record(33, 2, 0, 0, 2e-3);
    run.record(33, 2, 1, 1, 3e-3);
    const auto l = run.call(SolType::Act);
    // Surface 11 gives two statistics lines and one term, surface 33 two statistics lines and two
    // terms: 3 + 4 = 7 after the header.
    ASSERT_EQ(l.size(), 2u + 7u);
    EXPECT_EQ(l[0], "$ ACTUATOR CORRECTED Surface fitted coefficients");
    EXPECT_EQ(l[2], run.statline(1, 2, "inp", 1));
    EXPECT_EQ(l[3], run.statline(1, 2, "act", 5));
    EXPECT_EQ(l[5], run.statline(3, 2, "inp", 1));
    EXPECT_EQ(l[6], run.statline(3, 2, "act", 5));
    // N and M with their comma occupy the seven characters from offset 41.
    EXPECT_EQ(l[4].substr(41, 7), "  0,  0");
    EXPECT_EQ(l[8].substr(41, 7), "  1,  1");
}

TEST(Cof1Out, SurfaceIdOnTwoSlotsGivesEachSlotsStatistics)
{
    Cof1Run run;
    // Surface 11 sits on slots 1 and 3, so its single term is headed by two statistics lines, in
    // slot order.
    run.sids = {11, 22, 11};
    run.record(11, 1, 1, 1, 1e-3);
    const auto l = run.call();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[2], run.statline(1, 1, "inp", 1));
    EXPECT_EQ(l[3], run.statline(3, 1, "inp", 1));
}

TEST(Cof1Out, EachWavelengthPassAppendsABlockOfItsOwnRecords)
{
    Cof1Run run;
    run.record(11, 1, 0, 0, 1e-3, 1);
    run.record(11, 1, 0, 0, 2e-3, 2);
    run.record(11, 1, 1, 1, 3e-3, 2);
    run.call(SolType::Dndt, 1);
    const auto l = run.call(SolType::Dndt, 2);
    // The first pass leaves two header lines, one statistics line and one term. The second adds
    // its own header, one statistics line and two terms behind them.
    ASSERT_EQ(l.size(), 4u + 5u);
    EXPECT_EQ(l[4], "$ INPUT Surface fitted coefficients");
    // The magnitude was recorded as 2a, so a = 1e-3 from the first pass must show here as 2e-3.
    EXPECT_EQ(l[3].substr(41, 24), "  0,  0, 2.000000000E-03");
    EXPECT_EQ(l[7].substr(41, 24), "  0,  0, 4.000000000E-03");
    EXPECT_EQ(l[8].substr(41, 24), "  1,  1, 6.000000000E-03");
}

TEST(Cof1Out, InterleavedCasesGiveTheLinesOfARereadingPerCase)
{
    Cof1Run run;
    struct Rec {
        int sid, lc, n, m;
    };
    // cases interleaved, surfaces split into several runs within a case, one record of a
    // case beyond the run and one of another pass
    const std::vector<Rec> recs = {{11, 2, 0, 0}, {11, 1, 0, 0}, {11, 2, 1, 1}, {22, 1, 0, 0}, {22, 3, 0, 0},
                                   {11, 1, 1, 1}, {11, 3, 0, 0}, {22, 2, 0, 0}, {11, 2, 2, 0}, {33, 4, 0, 0},
                                   {22, 3, 1, 1}, {22, 1, 1, 1}};
    double a = 1e-3;
    // The step is added before the record is written, so the first record has a = 1.1e-3.
    for (const Rec& r : recs) run.record(r.sid, r.lc, r.n, r.m, a += 1e-4);
    // This record has a valid case and surface but wave 1, while the call asks for pass 0; it must
    // not appear.
    run.record(33, 1, 0, 0, 9e-3, 1);
    const auto l = run.call(SolType::Act);

    // What one reading of the whole scratch per case gives: each case's records in file
    // order, a surface's statistics before each new run of its terms.
    std::vector<std::string> want = {"$ ACTUATOR CORRECTED Surface fitted coefficients", kCof1Columns};
    for (int c = 1; c <= 3; ++c) {
        // The memory of the last surface starts afresh with each case. In case 2 the order is 11,
        // 11, 22, 11, so surface 11 gets its statistics twice; the case 1 record between the first
        // two does not split their run.
        int remembered = 0;
        double v = 1e-3;
        for (const Rec& r : recs) {
            // The value advances for skipped records too, otherwise it would drift from the values
            // written to the scratch.
            v += 1e-4;
            if (r.lc != c) continue;
            if (r.sid != remembered) {
                for (int s = 1; s <= 3; ++s) {
                    if (run.sids[static_cast<std::size_t>(s - 1)] != r.sid) continue;
                    want.push_back(run.statline(s, c, "inp", 1));
                    want.push_back(run.statline(s, c, "act", 5));
                }
                remembered = r.sid;
            }
            want.push_back(fmt("(I5,',',I8,',',I4,',',1PE11.4,',',I8,',',I3,',',I3,6(',',1PE16.9))",
                               {c, 100 + c, c, 0.5 * c, r.sid, r.n, r.m, 2 * v, 0.5, v, -v, v / 10, v / 5}));
        }
    }
    EXPECT_EQ(l, want);
}

TEST(Cof1Out, EmptyScratchOrNoCasesGiveTheHeaderAlone)
{
    // With 3 the scratch is empty; with 0 there is a record but no case to take it.
    for (std::int64_t ndt : {3, 0}) {
        Cof1Run run;
        if (ndt == 0) run.record(11, 1, 0, 0, 1e-3);
        const auto l = run.call(SolType::Fit, 0, ndt);
        EXPECT_EQ(l, (std::vector<std::string>{"$ INPUT Surface fitted coefficients", kCof1Columns})) << ndt;
    }
}

TEST(Cof1Out, ThreeDigitExponentsKeepTheirLetter)
{
    Cof1Run run;
    run.record(11, 1, 0, 0, 1e-120);
    const auto l = run.call();
    ASSERT_EQ(l.size(), 4u);
    // In standard Fortran, E16.9 drops the letter E for a three-digit exponent. Here the E stays
    // and the mantissa gives up one decimal, keeping the field at 16 characters.
    EXPECT_NE(l[3].find(", 1.00000000E-120,-1.00000000E-120, 1.00000000E-121, 2.00000000E-121"), std::string::npos) << l[3];
}

TEST(Cof1Out, UnreadableScratchRecordStopsTheRun)
{
    Cof1Run run;
    run.record(11, 1, 0, 0, 1e-3);
    // The third field should be an integer. The good record before it makes the expected line
    // number 2, which shows that the message counts records.
    run.ctx.io.write(run.ctx.units.scr3, "        11    1    x");
    run.expectstop([&] { run.call(); });
    EXPECT_NE(run.screen.find("fit coefficient scratch file (channel 53)"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("line 2"), std::string::npos) << run.screen;
}

TEST(FitStatTab, HoldsTheStatisticsOfEachFittedSlot)
{
    std::vector<FitSlotResult> fits(2);
    fits[1].fitted = true;
    fits[1].fitstats = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const FitStatTab t = fitstattab(fits, 2);
    // Slot 1 was not fitted, so its entries read as zero instead of shifting slot 2 forward.
    EXPECT_EQ(t.at(1, 2, 5), 0.0);
    EXPECT_EQ(t.at(2, 1, 1), 1.0);
    // Six statistics per case: case 2, column 6 is entry 6 + 6 = 12 of the slot's list.
    EXPECT_EQ(t.at(2, 2, 6), 12.0);
    // Slot 3 lies beyond the two slots of the table and still answers zero.
    EXPECT_EQ(t.at(3, 1, 1), 0.0);
}

}  // namespace
}  // namespace marvex
