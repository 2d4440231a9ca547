// The element cards of a listing model's copy (PARAM OUTNAS DEBUG, "<job>_copy.bdf") read
// back through the NASTRAN element reader: with the same surface and lens selections, the
// copy must give the same kept elements and temporary solids, record for record, as the
// listing it was written from.
#include <gtest/gtest.h>

#include "../model/listingtest.hpp"
#include "model/nastran_include.hpp"
#include "model/nastran_elem.hpp"
#include "results/listingelem.hpp"

namespace marvex {
namespace {

// Types: 1 shell 181, 2 brick 186 (with mid-side nodes), 3 tetrahedron 187, 5 brick 185.
const char* const kListingelemrtListing = R"( VERSION  2019R1
 TYPE OUTPUT
 1 181
 2 186
 3 187
 5 185
 END TYPE
 ELEMENT OUTPUT
 10 0 7 1 1 2 3 3 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
 11 0 7 1 1 2 5 4 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
 12 0 7 1 11 12 13 14 0 0
 0 0 0 0 0 0 0 0 0 0
 0 0 0 0
 20 0 8 2 1 2 3 3 5 6
 7 7 113 114 115 116 117 118 119 120
 121 122 123 124
 21 0 8 2 1 2 3 4 5 6
 7 8 113 114 115 116 117 118 119 120
 121 122 123 124
 30 0 9 3 1 2 3 5 109 110
 111 112 113 114 0 0 0 0 0 0
 0 0 0 0
 45 0 8 5 1 2 3 3 5 5
 5 5 0 0 0 0 0 0 0 0
 0 0 0 0
 46 0 9 5 1 2 3 4 5 6
 7 8 0 0 0 0 0 0 0 0
 0 0 0 0
 END ELEMENT
)";

// Slot 1 selects property 7, slot 2 property 8 (its solids become temporary solids), lens
// 1 the elements 20 to 46.
void listingelemrt_selections(test::ModelRun& run)
{
    run.addslot(10, 1);
    run.addrange(10, 7, 7);
    run.addslot(20, 1);
    run.addrange(20, 8, 8);
    run.addlens(1, 2, 1);
    run.addlensrange(1, 20, 46);
}

TEST(ListingElemRoundTrip, CopiedElementCardsReadBackAsTheListedElements)
{
    test::ModelRun run("elemw");
    run.ctx.runcontrol.feaprog = FeaProg::Ansys;
    run.model(kListingelemrtListing, "model.lis");
    listingelemrt_selections(run);
    run.ctx.outopts.outnas = Outnas::Debug;
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.copybdf, run.path("job_copy.bdf"), FileStatus::Unknown));
    readelemout(run.ctx);
    run.ctx.io.close(run.ctx.units.copybdf);
    ASSERT_FALSE(run.ctx.model.keptrecs.empty());
    ASSERT_FALSE(run.ctx.model.temprecs.empty());

    test::ModelRun again("elemr");
    listingelemrt_selections(again);
    again.openmodel(run.path("job_copy.bdf"));
    readinclude(again.ctx);
    readelemnas(again.ctx);
    auto same = [](const std::vector<ElemRec>& read, const std::vector<ElemRec>& wrote) {
        ASSERT_EQ(read.size(), wrote.size());
        for (std::size_t k = 0; k < wrote.size(); ++k) EXPECT_EQ(read[k].v, wrote[k].v) << "element " << wrote[k].eid();
    };
    auto full = [](const ElemTable& t) {
        std::vector<ElemRec> recs;
        for (std::size_t k = 0; k < t.size(); ++k) recs.push_back(t.record(k));
        return recs;
    };
    same(full(again.ctx.model.keptrecs), full(run.ctx.model.keptrecs));
    same(again.ctx.model.temprecs, run.ctx.model.temprecs);
    EXPECT_EQ(again.ctx.model.elmcnt.total, run.ctx.model.elmcnt.total);
}

}  // namespace
}  // namespace marvex
