// The compact table of kept elements: records of any node count stored and given back as
// they were, views that write through, stored-order iteration and the driver's regrouping
// by owner.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/readmodel.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "../support/invariants.hpp"
#include "../support/onecore.hpp"

namespace marvex {
namespace {

// A record of `nn` grids numbered from `first`.
ElemRec rec(int owner, int eid, int nn, int first = 100)
{
    ElemRec r;
    r.at(1) = owner;
    r.at(2) = nn;
    r.at(3) = eid;
    r.at(4) = 7;
    for (int j = 1; j <= nn; ++j) r.grid(j) = first + j;
    return r;
}

std::vector<int> eids(const ElemTable& t)
{
    std::vector<int> out;
    for (ElemView e : t) out.push_back(e.eid());
    return out;
}

TEST(ElemTable, RecordsOfEveryNodeCountComeBackAsStored)
{
    const std::vector<ElemRec> recs = {rec(1, 11, 2), rec(-2, 12, 20, 200), rec(3, 13, 4, 300), rec(1, 14, 8, 400),
                                       rec(1, 15, 0)};
    ElemTable t;
    for (const ElemRec& r : recs) t.push_back(r);
    ASSERT_EQ(t.size(), recs.size());
    EXPECT_FALSE(t.empty());
    EXPECT_EQ(t.ints(), 5u * 4u + 2u + 20u + 4u + 8u);
    for (std::size_t k = 0; k < recs.size(); ++k) {
        ElemView e = t[k];
        const ElemRec& r = recs[k];
        EXPECT_EQ(e.owner(), r.owner()) << k;
        EXPECT_EQ(e.nn(), r.nn()) << k;
        EXPECT_EQ(e.eid(), r.eid()) << k;
        EXPECT_EQ(e.pid(), r.pid()) << k;
        for (int j = 1; j <= r.nn(); ++j) EXPECT_EQ(e.grid(j), r.grid(j)) << k << " grid " << j;
        for (int pos = 1; pos <= 4 + r.nn(); ++pos) EXPECT_EQ(e.at(pos), r.at(pos)) << k << " at " << pos;
        // The full record: the same 24 integers, zeros beyond nn.
        EXPECT_EQ(t.record(k).v, r.v) << k;
        EXPECT_EQ(e.toRec().v, r.v) << k;
    }
    EXPECT_EQ(t.back().eid(), 15);

    // A table built from a list holds the same records; a cleared one none.
    ElemTable same(recs);
    EXPECT_EQ(eids(same), eids(t));
    t.clear();
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.ints(), 0u);
    EXPECT_EQ(t.begin(), t.end());
}

TEST(ElemTable, MutableViewsWriteThroughToTheTable)
{
    ElemTable t = {rec(1, 1, 3), rec(1, 2, 4, 200), rec(-1, 3, 8, 300)};
    // Grids rewritten in place, as the element grid check turns ids into positions.
    for (ElemRef e : t)
        for (int j = 1; j <= e.nn(); ++j) e.grid(j) = 10 * e.eid() + j;
    t[1].at(1) = 0;  // an element dropped from its slot
    EXPECT_EQ(t[0].grid(3), 13);
    EXPECT_EQ(t[1].owner(), 0);
    EXPECT_EQ(t[1].grid(4), 24);
    EXPECT_EQ(t[2].grid(1), 31);
    EXPECT_EQ(t[2].grid(8), 38);
    // Neighbouring records are untouched by the writes.
    EXPECT_EQ(t[1].eid(), 2);
    EXPECT_EQ(t[2].owner(), -1);
    EXPECT_EQ(t[2].nn(), 8);
    const ElemTable& c = t;
    EXPECT_EQ(c[1].grid(1), 21);
}

TEST(ElemTable, IteratesInStoredOrder)
{
    ElemTable t;
    EXPECT_TRUE(eids(t).empty());
    for (int k = 1; k <= 6; ++k) t.push_back(rec(k % 2 == 0 ? 1 : -1, k, k % 2 == 0 ? 20 : 3));
    EXPECT_EQ(eids(t), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    std::vector<int> nn;
    for (auto e : t) nn.push_back(e.nn());
    EXPECT_EQ(nn, (std::vector<int>{3, 20, 3, 20, 3, 20}));
}

TEST(ElemTable, NodeCountOutsideTheRecordIsRejected)
{
    ElemTable t = {rec(1, 1, 4)};
    for (int nn : {-1, 21, 1000}) {
        ElemRec bad = rec(1, 2, 4);
        bad.at(2) = nn;
        EXPECT_THROW(t.push_back(bad), std::length_error) << nn;
    }
    // The table is left as it was.
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.ints(), 8u);
    EXPECT_EQ(eids(t), (std::vector<int>{1}));
}

TEST(ElemTable, ARecordPositionOrGridOutsideItsRecordIsCaught)
{
    MARVEX_SKIP_WITHOUT_INVARIANTS();
    ElemTable t = {rec(1, 1, 4), rec(1, 2, 8)};
    const ElemTable& view = t;
    ElemRec full = rec(1, 3, 20);
    const ElemRec& fullview = full;
    // The last record, its last position and its last grid are inside.
    EXPECT_EQ(testing::invariantfault([&] {
                  (void)view[1].at(12);
                  (void)t[1].grid(8);
                  (void)fullview.at(24);
                  (void)full.grid(20);
              }),
              "");
    struct Case {
        std::function<void()> call;
        const char* invariant;
    };
    const Case cases[] = {
        {[&] { (void)view[2]; }, "element table record inside 0..size-1"},
        {[&] { (void)t[2]; }, "element table record inside 0..size-1"},
        {[&] { (void)view[0].at(0); }, "element view position inside 1..4+nn"},
        {[&] { (void)view[0].at(9); }, "element view position inside 1..4+nn"},
        {[&] { t[0].at(9) = 1; }, "element view position inside 1..4+nn"},
        {[&] { (void)view[0].grid(0); }, "element view grid inside 1..nn"},
        {[&] { (void)view[0].grid(5); }, "element view grid inside 1..nn"},
        {[&] { t[0].grid(5) = 1; }, "element view grid inside 1..nn"},
        {[&] { full.at(25) = 1; }, "element record position inside 1..24"},
        {[&] { (void)fullview.at(0); }, "element record position inside 1..24"},
        {[&] { full.grid(21) = 1; }, "element record grid inside 1..20"},
        {[&] { (void)fullview.grid(0); }, "element record grid inside 1..20"},
    };
    for (const Case& c : cases) {
        const std::string text = testing::invariantfault(c.call);
        EXPECT_NE(text.find(c.invariant), std::string::npos) << c.invariant << ": " << text;
    }
}

TEST(GroupElems, RegroupsTheCompactTableByOwner)
{
    RunContext ctx;
    ctx.cardcounts.nslot = 2;
    ctx.cardcounts.lens = 2;
    struct Case {
        const char* what;
        std::vector<ElemRec> in;
        std::vector<int> eids;  // after grouping
    };
    const Case cases[] = {
        {"already grouped: slots, then lenses", {rec(1, 1, 3), rec(1, 2, 4), rec(2, 3, 8), rec(-1, 4, 20), rec(-2, 5, 4)},
         {1, 2, 3, 4, 5}},
        {"mixed owners keep their order within each group",
         {rec(-1, 1, 20), rec(2, 2, 4), rec(1, 3, 3), rec(-2, 4, 8), rec(1, 5, 2), rec(2, 6, 6), rec(-1, 7, 4)},
         {3, 5, 2, 6, 1, 7, 4}},
        {"owners beyond the slots and lenses are dropped",
         {rec(1, 1, 4), rec(3, 2, 4), rec(0, 3, 4), rec(-3, 4, 8), rec(-1, 5, 8)},
         {1, 5}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        ElemTable out = groupelems(ctx, ElemTable(c.in));
        EXPECT_EQ(eids(out), c.eids) << c.what;
        // Every record comes across whole.
        for (std::size_t k = 0; k < out.size(); ++k) {
            const ElemRec* from = nullptr;
            for (const ElemRec& r : c.in)
                if (r.eid() == out[k].eid()) from = &r;
            ASSERT_NE(from, nullptr) << c.what;
            EXPECT_EQ(out.record(k).v, from->v) << c.what << " eid " << from->eid();
        }
    }
}

// Tables joined at once, copied on the cores, give the table of appending them one by one:
// empty tables among them, records of every size, and a table that already holds records.
TEST(ElemTable, TablesJoinedOnTheCoresAsAppendedInTurn)
{
    std::vector<ElemTable> parts(9);
    int eid = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (p % 3 == 1) continue;
        for (int k = 0; k < static_cast<int>(p) * 700; ++k) {
            ++eid;
            parts[p].push_back(rec(1, eid, (eid * 7) % 21, eid));
        }
    }
    std::vector<const ElemTable*> views;
    for (const ElemTable& t : parts) views.push_back(&t);
    ElemTable serial = {rec(2, -1, 8), rec(2, -2, 0)};
    for (const ElemTable& t : parts) serial.append(t);
    for (int cores : {1, 2, 3, 5, 64}) {
        testing::FirstCores guard(cores);
        ElemTable joined = {rec(2, -1, 8), rec(2, -2, 0)};
        joined.append(views);
        ASSERT_EQ(joined.size(), serial.size()) << cores;
        ASSERT_EQ(joined.ints(), serial.ints()) << cores;
        for (std::size_t k = 0; k < serial.size(); ++k) ASSERT_EQ(joined.record(k).v, serial.record(k).v) << k;
        ElemTable none;
        none.append(std::vector<const ElemTable*>{});
        EXPECT_TRUE(none.empty());
    }
}

}  // namespace
}  // namespace marvex
