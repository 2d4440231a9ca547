// The punch echo of a displacement listing (PARAM OUTNAS DEBUG, "<job>_copy.pch") read
// back through the punch displacement reader: a run that takes its cases from the echo
// must load the same case records, case by case and entry by entry, as the run that read
// the listing, to the seven significant digits of the punch fields.
#include <gtest/gtest.h>

#include <cmath>

#include "listingfixture.hpp"
#include "results/listingdisp.hpp"

namespace marvex::testing {
namespace {

std::vector<std::string> listedcases()
{
    std::vector<std::string> l = {" Result listing written by a test", " NODAL DISPLACEMENTS", " $--- STATIC RUN",
                                  " $$-- FIRST"};
    append(l, caseheader("LINEAR STATIC", "any text", 4, 1, 1.0));
    for (int n = 1; n <= 16; ++n)
        l.push_back(dataline(100 + n, {1.2345678e-3 * n, -9.87654321e-6 * n, 3.3333333 * n, -1.0e-9 * n, 2.5e-7, -7.0e-5 * n}));
    l.push_back(" $--- SECOND RUN");
    append(l, caseheader("LINEAR STATIC", "", 9, 1, 1.0));
    for (int n = 16; n >= 1; --n) l.push_back(dataline(100 + n, {-0.5 * n, 0.25, 123.456789 * n, 0, 1e-12 * n, -3.0e-3}));
    l.push_back(" END NODAL DISPLACEMENTS");
    return l;
}

TEST(ListingDispRoundTrip, PunchEchoLoadsTheCasesTheListingGave)
{
    ListingRun first;
    first.ctx.outopts.outnas = Outnas::Debug;
    const std::string copy = first.dir.file("job_copy.pch");
    ASSERT_TRUE(first.ctx.io.open(first.ctx.units.copypch, copy, FileStatus::Unknown));
    first.listing(listedcases());
    try {
        ASSERT_TRUE(casephase(first.ctx, first.ds));
    } catch (...) {
        ADD_FAILURE() << first.screen;
        throw;
    }
    first.ctx.io.close(first.ctx.units.copypch);
    ASSERT_EQ(first.ctx.casecnt.ndt, 2);
    const CaseRecs wrote = first.records();

    // The second run's folder replaces the first's: the echo goes over as text.
    const std::vector<std::string> echo = DriverRun::lines(copy);
    ListingRun again;
    again.ctx.runcontrol.feaprog = FeaProg::Nastran;
    again.ctx.dffile.form = DfForm::Single;
    again.ctx.dffile.name = again.input("echo.pch", echo);
    try {
        ASSERT_TRUE(casephase(again.ctx, again.ds));
    } catch (...) {
        ADD_FAILURE() << again.screen;
        throw;
    }
    ASSERT_EQ(again.ctx.casecnt.ndt, 2);
    const CaseRecs read = again.records();

    ASSERT_EQ(read.size(), wrote.size());
    for (const auto& [key, w] : wrote) {
        const auto r = get(read, key.first, key.second);
        for (std::size_t c = 0; c < 6; ++c)
            EXPECT_NEAR(r[c], w[c], 5e-7 * std::abs(w[c]) + 1e-300) << "case " << key.first << " entry " << key.second << " value " << c;
    }
    for (int lc = 1; lc <= 2; ++lc) EXPECT_EQ(again.ds.cases.tab.row(lc).subcase, first.ds.cases.tab.row(lc).subcase);
}

}  // namespace
}  // namespace marvex
