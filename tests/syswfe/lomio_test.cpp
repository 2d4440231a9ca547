// The LOM scratch records: groups written and read back bit for bit with their model
// numbers, a second pass appended after the first, and the record counts of the layout
// when there are no columns or no surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "run/runcontext.hpp"
#include "syswfe/lomio.hpp"

namespace marvex::testing {
namespace {

// Builds a filled group whose contents depend on the seed, so two groups of equal shape still
// differ.
LomRecord lomiotest_group(int l, int nsurf, int n, int mxz, int ncols, double seed)
{
    LomRecord r;
    r.l = l;
    r.nsurf = nsurf;
    r.s = n;
    r.ncols = ncols;
    r.n = n;
    r.mxz = mxz;
    r.type = 10;
    // Each polynomial term takes two rows, a cosine and a sine, so 8 rows are 4 terms.
    r.nzpsys = n / 2;
    // The arrays are sized from the counts above, so create has to come after them and before the
    // filling.
    r.create();
    double v = seed;
    // Each number comes from the one before: seed 0.1 gives 0.0306556 and stores about 1.02e-5.
    // Multiplying and dividing by 3 leaves values with no short decimal form, so any conversion on
    // the way to the file would change their last bits.
    for (std::vector<double>* a : {&r.sensrb, &r.senszn, &r.coef, &r.magphase, &r.termrms, &r.rms, &r.zwt, &r.surfrmsfrac})
        for (double& x : *a) x = (v = std::fmod(v * 7.123456789 + 0.318309886, 3.0) - 1.0) * 1e-3 / 3.0;
    for (std::size_t i = 0; i < r.terms.size(); ++i) r.terms[i] = static_cast<int>(i * 3 + l);
    return r;
}

// Compares bytes, not numbers, so 0.0 and -0.0 count as different. The size is compared first, and
// empty vectors skip memcmp, whose pointers must not be null even for length 0.
bool lomiotest_same(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

struct LomioRun {
    RunContext ctx;
    int u = 89;
    LomioRun()
    {
        ctx.io.open(u, "", FileStatus::Scratch, FileForm::Unformatted);
        // Set before the first record, so that writing and reading use the same marker length.
        ctx.io.setrecordmarker(u, 4);
    }
    // Counts from the start of the unit and leaves it at the end, so a caller has to rewind before
    // reading a group.
    std::int64_t records()
    {
        ctx.io.rewind(u);
        std::vector<unsigned char> rec;
        std::int64_t n = 0;
        while (ctx.io.readrecord(u, rec) == RecRead::Ok) ++n;
        return n;
    }
};

TEST(LomScratchRecords, TwoModelsReadBackBitForBit)
{
    LomioRun run;
    LomRecord w1 = lomiotest_group(1, 3, 8, 6, 4, 0.1), w2 = lomiotest_group(2, 3, 8, 6, 4, 0.7);
    lomio(run.ctx, LomDir::Write, w1, run.u);
    lomio(run.ctx, LomDir::Write, w2, run.u);
    // A second pass appends its own set.
    LomRecord w3 = lomiotest_group(1, 3, 8, 6, 4, 0.9);
    lomio(run.ctx, LomDir::Write, w3, run.u);
    run.ctx.io.rewind(run.u);
    for (const LomRecord* want : {&w1, &w2}) {
        LomRecord r;
        r.nsurf = 3;
        r.s = 8;
        r.ncols = 4;
        r.mxz = 1;  // the reader takes mxz and n from the group
        // Sizes the arrays for mxz = 1, too small for the group's 6; the size check in the
        // comparisons shows that the reader has resized them.
        r.create();
        lomio(run.ctx, LomDir::Read, r, run.u);
        EXPECT_EQ(r.l, want->l);
        EXPECT_EQ(r.n, 8);
        EXPECT_EQ(r.mxz, 6);
        EXPECT_EQ(r.type, 10);
        EXPECT_EQ(r.nzpsys, 4);
        EXPECT_TRUE(lomiotest_same(r.sensrb, want->sensrb));
        EXPECT_TRUE(lomiotest_same(r.senszn, want->senszn));
        EXPECT_TRUE(lomiotest_same(r.coef, want->coef));
        EXPECT_TRUE(lomiotest_same(r.magphase, want->magphase));
        EXPECT_TRUE(lomiotest_same(r.termrms, want->termrms));
        EXPECT_TRUE(lomiotest_same(r.rms, want->rms));
        EXPECT_TRUE(lomiotest_same(r.zwt, want->zwt));
        EXPECT_TRUE(lomiotest_same(r.surfrmsfrac, want->surfrmsfrac));
        EXPECT_EQ(r.terms, want->terms);
    }
    // Each group: 2 + nsurf n + nsurf n + 4 n + 2 + nsurf records.
    EXPECT_EQ(run.records(), 3 * (2 + 24 + 24 + 32 + 2 + 3));
}

// The number of columns does not enter the record count, as the first case shows: with no columns
// its 38 records are still written. Without surfaces only the 4 n records and the two fixed pairs
// remain, 20 in all.
TEST(LomScratchRecords, RecordCountsWithoutColumnsOrSurfaces)
{
    struct Count {
        const char* name;
        int nsurf, n, ncols;
        std::int64_t records;
    };
    const Count cases[] = {{"no columns", 2, 4, 0, 2 + 8 + 8 + 16 + 2 + 2}, {"no surfaces", 0, 4, 3, 2 + 16 + 2}};
    for (const Count& c : cases) {
        SCOPED_TRACE(c.name);
        LomioRun run;
        LomRecord w = lomiotest_group(1, c.nsurf, c.n, 5, c.ncols, 0.2);
        lomio(run.ctx, LomDir::Write, w, run.u);
        EXPECT_EQ(run.records(), c.records);
        // Needed because records() has just run to the end of the unit.
        run.ctx.io.rewind(run.u);
        LomRecord r;
        r.nsurf = c.nsurf;
        r.s = c.n;
        r.ncols = c.ncols;
        r.mxz = 5;
        r.create();
        lomio(run.ctx, LomDir::Read, r, run.u);
        EXPECT_TRUE(lomiotest_same(r.sensrb, w.sensrb));
        EXPECT_TRUE(lomiotest_same(r.zwt, w.zwt));
        EXPECT_EQ(r.terms, w.terms);
    }
}

}  // namespace
}  // namespace marvex::testing
