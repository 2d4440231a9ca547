// The temperature listing reader through the driver's case phase: lens entries only, the
// case words of the temperature section, DFCASE1 scale factors, the TEMP* echo, the
// missing-node rule and the format error.
#include <gtest/gtest.h>

#include "listingfixture.hpp"

namespace marvex::testing {
namespace {

// Runs short temperature listings through casephase and checks the case table, the scratch records
// and the echoed text that come out. A listing is built as lines, written and opened on channel
// 13, read by the case phase, and its records are then fetched by (case, entry). Lens grid 900 is
// entry 18, behind the 17 surface entries, and its temperature is the third of the six values.
// Listings that must fail run under expectstop and are judged by the report.
struct TempRun : ListingRun {
    TempRun() { ctx.runcontrol.soltype = SolType::Dndt; }
};

// With second900 false the second case has no line for lens grid 900, which gives the missing-node
// rule something to act on.
std::vector<std::string> twocases(bool second900 = true)
{
    std::vector<std::string> l = {" NODAL TEMPERATURES", " $--- THERMAL"};
    append(l, caseheader("STATIC", "passed over", 1, 1, 1.0));
    l.push_back(" 900 20.5");
    l.push_back(" 101 99.0");  // a surface grid: no record
    l.push_back(" 777");       // a short line: grid 777 at 0 degrees, on nothing
    l.push_back(" $--- THERMAL 2");
    append(l, caseheader("TRANSIENT", "", 2, 4, -30.0));
    // Commas separate the values here, and the number after the temperature is not taken: 25.0
    // becomes 50.0 under factor 2.
    if (second900) l.push_back(" 900, 25.0, 1.0");
    l.push_back(" END NODAL TEMP");
    return l;
}

TEST(ListingTemp, LensEntriesTakeTheTemperatures)
{
    TempRun r;
    r.ctx.distsel.fea = FeaSel::Names;
    r.ctx.cardcounts.dfcase1 = 1;
    // Factor 2 for subcases 1 to 2 turns 20.5 into the record value 41.0, while the echo keeps the
    // unscaled 2.05E+01.
    r.ctx.dfcase1.lo[1] = 1, r.ctx.dfcase1.hi[1] = 2, r.ctx.dfcase1.factor[1] = 2.0, r.ctx.dfcase1.step[1] = StepRule::All;
    r.ctx.outopts.outnas = Outnas::Debug;
    ASSERT_TRUE(r.ctx.io.open(r.ctx.units.copypch, r.dir.file("job_copy.pch"), FileStatus::Unknown));
    r.listing(twocases());
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    ASSERT_EQ(r.ctx.casecnt.ndt, 2);
    EXPECT_EQ(r.ds.cases.tab.row(1).title, padto("FE Temperature Results", 60));
    // The case line gives -30.0; the table keeps the magnitude.
    EXPECT_EQ(r.ds.cases.tab.row(2).stepval, 30.0);
    EXPECT_EQ(r.ds.cases.tab.row(2).scaleinp, 2.0);
    EXPECT_EQ(r.ds.cases.tab.caselabel, "Time Step  =");
    auto rec = r.records();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(get(rec, 1, 18), (std::array<double, 6>{0, 0, 41.0, 0, 0, 0}));
    EXPECT_EQ(get(rec, 2, 18)[2], 50.0);
    r.ctx.io.close(r.ctx.units.copypch);
    auto pch = DriverRun::lines(r.dir.file("job_copy.pch"));
    // Three lines come from the first case and one from the second: grids 101 and 777 are echoed
    // although they yield no record.
    ASSERT_EQ(pch.size(), 4u);  // every data line of a taken case, as read
    const std::string head = "TEMP*   " + std::string(15, ' ') + "1" + std::string(13, ' ');
    EXPECT_EQ(pch[0], head + "900   2.0500000E+01");
    EXPECT_EQ(pch[2], head + "777   0.0000000E+00");
    EXPECT_NE(r.screen.find("   Begin Read of Temp Subcase     =       2       4   3.0000E+01"), std::string::npos);
}

TEST(ListingTemp, DisplacementWordsAreNotTemperatureCases)
{
    TempRun r;
    std::vector<std::string> l = {" NODAL TEMP"};
    append(l, caseheader("LC STATIC", "", 1, 1, 1.0));
    l.push_back(" 900 20.5");
    append(l, caseheader("LINEAR STATIC", "", 2, 1, 1.0));  // read at the header level: taken
    l.push_back(" 900 21.5");
    r.listing(l);
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    ASSERT_EQ(r.ctx.casecnt.ndt, 1);
    // Subcase 2 in the first row shows that the LC STATIC case took no row, and its 20.5 is not in
    // the record either.
    EXPECT_EQ(r.ds.cases.tab.row(1).subcase, 2);
    EXPECT_EQ(get(r.records(), 1, 18)[2], 21.5);
}

TEST(ListingTemp, MissingLensNodeAndFormatError)
{
    for (int nodata : {0, 1}) {
        TempRun r;
        r.ctx.iparam[6] = nodata;
        r.listing(twocases(false));
        if (nodata == 0) {
            r.expectstop([&] { casephase(r.ctx, r.ds); });
            auto rep = r.report();
            EXPECT_TRUE(contains(rep, " **FATAL ERROR: Missing nodal data"));
        } else {
            ASSERT_TRUE(casephase(r.ctx, r.ds));
            EXPECT_EQ(r.records().size(), 1u);
        }
    }
    TempRun r;
    std::vector<std::string> l = {" NODAL TEMP"};
    append(l, caseheader("STATIC", "", 1, 1, 1.0));
    l.push_back(" 900 2O.5");
    r.listing(l);
    r.expectstop([&] { casephase(r.ctx, r.ds); });
    EXPECT_TRUE(contains(r.report(), " **Format Error while reading temperatures   "));
}

}  // namespace
}  // namespace marvex
