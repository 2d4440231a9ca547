// Actuator cases from a result listing through the driver's case phase: block selection by
// AFCASE ranges, one case per case id, the complex forms, instance lines, blocks of other
// case words passed over, the missing-node rule and the format error.
#include <gtest/gtest.h>

#include "../results/listingfixture.hpp"

namespace marvex::testing {
namespace {

struct ListactRun : ListingRun {
    ListactRun()
    {
        ctx.runcontrol.soltype = SolType::Act;
        ctx.actctl.fea = FeaSel::Ranges;
        ctx.cardcounts.afcase = 1;
        ctx.afcase.lo[1] = 10;
        ctx.afcase.hi[1] = 20;
        std::vector<std::string> dist = {" NODAL DISP"};
        append(dist, caseheader("LINEAR STATIC", "", 1, 1, 1.0));
        for (int n = 1; n <= 16; ++n) dist.push_back(dataline(100 + n, {1.0}));
        listing(dist);
    }
};

void readlistact_grids(std::vector<std::string>& l, std::initializer_list<double> values, int skip = 0)
{
    for (int n = 1; n <= 16; ++n)
        if (n != skip) l.push_back(dataline(100 + n, values));
}

std::vector<std::string> actlisting(int skip = 0)
{
    std::vector<std::string> l = {" Actuator listing", " NODAL DISPLACEMENTS", " $--- ACT 10"};
    append(l, caseheader("LINEAR STATIC", "", 10, 1, 1.0));
    readlistact_grids(l, {1e-3, 0, 0, 0, 0, 2e-5}, skip);
    l.push_back(" $--- ACT 21");  // outside the AFCASE range
    append(l, caseheader("LINEAR STATIC", "", 21, 1, 1.0));
    readlistact_grids(l, {5.0});
    l.push_back(" $--- ACT 12");
    l.push_back(" $$-- harmonic");
    append(l, caseheader("HARMONIC", "COMPLEXMP", 12, 1, 5.0));
    l.push_back(" $INS:Anything");
    readlistact_grids(l, {2, 60});
    l.push_back(" $--- ACT 10 AGAIN");  // the same case id: the first values stand
    append(l, caseheader("LINEAR STATIC", "", 10, 2, 2.0));
    readlistact_grids(l, {9.0}, skip);
    l.push_back(" $--- NOT A CASE WORD");
    append(l, caseheader("STATIC", "", 15, 1, 1.0));
    readlistact_grids(l, {7.0});
    l.push_back(" END NODAL DISPLACEMENTS");
    l.push_back(" NODAL DISPLACEMENTS");
    append(l, caseheader("LINEAR STATIC", "", 11, 1, 1.0));
    readlistact_grids(l, {7.0});
    return l;
}

TEST(ReadListAct, BlocksBecomeActuatorCases)
{
    ListactRun r;
    r.listing(actlisting(), 17, "act.lis");
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    EXPECT_EQ(r.ctx.casecnt.nat, 2);
    EXPECT_EQ(r.ds.sizes.nact, 2);
    const CaseTab& tab = r.ds.cases.tab;
    ASSERT_EQ(tab.act.size(), 2u);
    EXPECT_EQ(tab.act[0].actsub, 10);
    EXPECT_EQ(tab.act[1].actsub, 12);
    EXPECT_EQ(tab.act[1].actsrc, 1);
    auto rec = r.records(52);
    EXPECT_EQ(rec.size(), 2u * 17u);
    EXPECT_DOUBLE_EQ(get(rec, 1, 3)[1], 1e-3);  // T1 of the turned CD is T2 of the vertex frame
    EXPECT_DOUBLE_EQ(get(rec, 1, 3)[5], 2e-5);
    EXPECT_NEAR(get(rec, 2, 3)[1], 1.0, 1e-12);  // magnitude 2 at 60 degrees
    EXPECT_DOUBLE_EQ(get(rec, 1, 17)[1], 1e-3);   // the segment's entry of grid 101
    EXPECT_TRUE(contains(r.report(), "  # FEA Actuator cases  =        2"));
    EXPECT_NE(r.screen.find("   Begin Read of Act  Subcase     =      12       1   5.0000E+00"), std::string::npos);
}

TEST(ReadListAct, MissingGridAndFormatError)
{
    {
        ListactRun r;
        r.listing(actlisting(4), 17, "act.lis");
        // Grid 104 has values in case 12 but none in either block of case 10.
        r.expectstop([&] { casephase(r.ctx, r.ds); });
        EXPECT_TRUE(contains(r.report(), " **FATAL ERROR: Missing nodal data"));
    }
    ListactRun r;
    std::vector<std::string> l = {" NODAL DISP", " $--- ACT"};
    append(l, caseheader("LINEAR STATIC", "", 10, 1, 1.0));
    l.push_back(" 101 1.0 2.0 three");
    r.listing(l, 17, "act.lis");
    r.expectstop([&] { casephase(r.ctx, r.ds); });
    EXPECT_TRUE(contains(r.report(), " **Format Error while reading actuators      "));
}

}  // namespace
}  // namespace marvex
