// The punch copy of the cases read back through the punch displacement reader: a run
// loads punch cases given in a turned output system and writes them, in each surface's
// VCID, to <job>_copy.pch; a second run whose grids give their results in the VCID reads
// that copy as its case file and must hold the same case rows and the same results, to
// the seven significant digits of the punch fields.
#include <gtest/gtest.h>

#include <cmath>

#include "casefixture.hpp"
#include "cases/resultsarray.hpp"
#include "driver/casephase.hpp"

namespace marvex::testing {
namespace {

// A block whose grid n gives six values that differ in every component and span several
// decades, so that a value read into the wrong place or with a lost exponent shows.
std::vector<std::string> richblock(const std::string& title, int subcase, double scale)
{
    std::vector<std::string> l = pchheader(title, "$DISPLACEMENTS", subcase);
    for (int n = 1; n <= 16; ++n) {
        const double s = scale * n;
        l.push_back(pchgrid(100 + n, 1.234567e-3 * s, -7.654321e-5 * s, 3.3333333e2 * s));
        l.push_back(pchcont(-2.5e-7 * s, 9.87654e-6 * s, -1.0e-9 * s));
    }
    return l;
}

struct PchRun : DriverRun {
    explicit PchRun(bool resultsinvcid = false)
    {
        quadmodel(ctx, ds.grids);
        if (resultsinvcid)
            for (std::int64_t k = 0; k < ds.grids.ngt; ++k) ds.grids.gridtab[static_cast<std::size_t>(k)][3] = kVcidMoved;
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.distsel.fea = FeaSel::All;
        ctx.dffile.form = DfForm::Single;
    }
    void run()
    {
        try {
            ASSERT_TRUE(casephase(ctx, ds));
            resultsphase(ctx, ds);
        } catch (...) {
            ADD_FAILURE() << screen;
            throw;
        }
    }
    double value(int lc, std::int64_t entry, int comp)
    {
        const ResultsArray& ra = ds.cases.results;
        return ra.get(ra.row(ctx, RowGroup::DistFirst, lc, entry) + comp);
    }
};

TEST(WriteCopyPchRoundTrip, CopyReadsBackAsTheCasesItWasWrittenFrom)
{
    PchRun first;
    std::vector<std::string> punch = richblock("FIRST CASE", 11, 1.0);
    append(punch, richblock("SECOND CASE", 12, -3.0));
    first.ctx.dffile.name = first.input("cases.pch", punch);
    first.ctx.outopts.outnas = Outnas::Yes;
    first.run();
    ASSERT_EQ(first.ctx.casecnt.ndt, 2);
    // The second run's folder replaces the first's: the copy goes over as text.
    const std::vector<std::string> copy = DriverRun::lines(first.dir.file("job_copy.pch"));
    ASSERT_FALSE(copy.empty());

    PchRun again(true);
    again.ctx.dffile.name = again.input("copy.pch", copy);
    again.run();
    ASSERT_EQ(again.ctx.casecnt.ndt, first.ctx.casecnt.ndt);
    ASSERT_EQ(again.ds.grids.ngt, first.ds.grids.ngt);
    for (int lc = 1; lc <= 2; ++lc) {
        const CaseRow& w = first.ds.cases.tab.row(lc);
        const CaseRow& r = again.ds.cases.tab.row(lc);
        EXPECT_EQ(r.subcase, w.subcase);
        EXPECT_EQ(r.title, w.title);
        EXPECT_EQ(r.subtitle, w.subtitle);
        EXPECT_EQ(r.label, w.label);
        int nonzero = 0;
        for (std::int64_t e = 1; e <= first.ds.grids.ngt; ++e) {
            for (int c = 1; c <= 6; ++c) {
                const double wrote = first.value(lc, e, c);
                const double read = again.value(lc, e, c);
                // 1PE13.6 keeps seven significant digits.
                EXPECT_NEAR(read, wrote, 5e-7 * std::abs(wrote) + 1e-300) << "case " << lc << " entry " << e << " value " << c;
                if (wrote != 0.0) ++nonzero;
            }
        }
        EXPECT_GT(nonzero, 16 * 5);  // the comparison saw the loaded values, not an empty array
    }
}

}  // namespace
}  // namespace marvex
