// The frame of the result listings: the section search and keyword columns, title lines,
// header lines that are no case header, and the case selection of each reader by DISTYP
// and DFCASE1 step ranges.
#include <gtest/gtest.h>

#include "listingfixture.hpp"
#include "results/listingframe.hpp"

namespace marvex::testing {
namespace {

TEST(ListingFrame, SearchTitlesAndHeaderLines)
{
    ListingRun r;
    r.listing({"  NODAL DISP  (a second leading blank: no section)", " NODAL DISPLAY", " $---TITLE FROM COLUMN 6",
               " $$-- " + std::string(70, 'x'), " some text", " END"});
    ListFrame f = listframe(r.ctx, 13, "displacements  ");
    const std::string_view words[] = {"NODAL DISP"};
    ASSERT_EQ(listsearch(f, words), 0);  // only columns 2-11 are compared
    ASSERT_TRUE(listread(f));
    EXPECT_EQ(listheader(f, listword::kLinearStatic), ListHead::Title);
    EXPECT_EQ(f.title1, padto("ITLE FROM COLUMN 6", 60));  // the title starts in column 7
    ASSERT_TRUE(listread(f));
    EXPECT_EQ(listheader(f, listword::kLinearStatic), ListHead::Title);
    EXPECT_EQ(f.title2, std::string(60, 'x'));  // column 67 on is dropped
    ASSERT_TRUE(listread(f));
    EXPECT_EQ(listheader(f, listword::kLinearStatic), ListHead::Other);
    ASSERT_TRUE(listread(f));
    EXPECT_EQ(listheader(f, listword::kLinearStatic), ListHead::End);
    EXPECT_FALSE(listread(f));
}

// Lines at the header level that are no case header never repeat a case.
TEST(ListingFrame, JunkHeaderLinesTakeNoCase)
{
    ListingRun r;
    std::vector<std::string> l = {" NODAL DISP", " Node listing of the run", " $--- ONE"};
    append(l, caseheader("LINEAR STATIC", "", 1, 1, 1.0));
    for (int n = 1; n <= 16; ++n) l.push_back(dataline(100 + n, {1.0}));
    l.push_back(" $--- AFTER");
    l.push_back(" a free line");
    l.push_back(" another");
    l.push_back(" END");
    r.listing(l);
    ASSERT_TRUE(casephase(r.ctx, r.ds));
    EXPECT_EQ(r.ctx.casecnt.ndt, 1);
    EXPECT_EQ(r.records().size(), 17u);
}

TEST(ListingFrame, NoListingOpenStops)
{
    ListingRun r;
    r.expectstop([&] { casephase(r.ctx, r.ds); });
    EXPECT_NE(r.screen.find(" **Error: no result listing is open for the displacements (channel 13)"), std::string::npos)
        << r.screen;
}

TEST(ListingFrame, SelectionByStepRanges)
{
    struct Row {
        ListReader reader;
        int feaprog;
        CaseKind kind;
        int step;
        double stepval;
        bool taken;
    } rows[] = {
        {ListReader::Disp, 2, CaseKind::LoadFactor, 9, 0.75, true},    // a load factor in the range
        {ListReader::Disp, 2, CaseKind::LoadFactor, 1, 2.0, false},    // the step number does not count here
        {ListReader::Disp, 5, CaseKind::LoadFactor, 1, 2.0, true},     // ABAQUS steps: the step number does
        {ListReader::Disp, 2, CaseKind::Static, 1, 9.0, true},     // static cases by their step number
        {ListReader::Disp, 2, CaseKind::Frequency, 1, 0.75, false},   // harmonic cases never by ranges
        {ListReader::Temp, 2, CaseKind::Time, 9, 0.6, true},     // times
        {ListReader::Temp, 2, CaseKind::Static, 1, 9.0, false},    // temperatures compare the step value
        {ListReader::Stress, 2, CaseKind::Eigen, 1, 99.0, true},  // modes by their number
        {ListReader::Stress, 2, CaseKind::Frequency, 9, -0.75, false},  // the signed value is compared
    };
    for (const Row& row : rows) {
        ListingRun r;
        RunContext& ctx = r.ctx;
        ctx.runcontrol.feaprog = static_cast<FeaProg>(row.feaprog);
        ctx.distsel.fea = FeaSel::Names;
        ctx.cardcounts.dfcase1 = 1;
        ctx.dfcase1.lo[1] = 1, ctx.dfcase1.hi[1] = 5, ctx.dfcase1.factor[1] = 4.0, ctx.dfcase1.factor2[1] = 5.0;
        ctx.dfcase1.step[1] = StepRule::Ranges;
        ctx.cardcounts.dfrange = 1;
        ctx.dfrange.owner[1] = 1, ctx.dfrange.lo[1] = 0.5, ctx.dfrange.hi[1] = 1.0;
        ListFrame f;
        f.subcase = 2, f.casekind = row.kind, f.step = row.step, f.stepval = row.stepval;
        const ListSel sel = listselect(ctx, f, row.reader);
        EXPECT_EQ(sel.taken, row.taken) << static_cast<int>(row.reader) << " " << codeof(row.kind) << " " << row.stepval;
        if (sel.taken) {
            EXPECT_EQ(sel.tfac, 4.0);
            EXPECT_EQ(sel.rfac, row.reader == ListReader::Disp ? 5.0 : 4.0);
        }
    }
}

}  // namespace
}  // namespace marvex
