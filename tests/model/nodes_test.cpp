// GRID cards and the assignment of grids to surface slots and lenses.
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "common/fortran_format.hpp"
#include "driver/readmodel.hpp"
#include "model/assignnode.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/nastran_include.hpp"
#include "model/nastran_elem.hpp"
#include "model/nastran_grid.hpp"
#include "modeltest.hpp"
#include "../support/onecore.hpp"

namespace marvex {
namespace {

using test::large;
using test::small;

// Reads the elements and then the grids of a model, as the driver does.
void nodes_readboth(test::ModelRun& run, const std::string& model)
{
    run.model(model);
    readinclude(run.ctx);
    readelemnas(run.ctx);
    // The element records must be in place before the grids are read: `readgrid` finds the owners
    // of a grid from the grouped table and from `temprecs`. The tests whose surfaces choose by
    // grid id use the same path with no elements in the model.
    ElemTable elemtab = groupelems(run.ctx, run.ctx.model.keptrecs);
    readgrid(run.ctx, elemtab, run.ctx.model.temprecs);
}

// Gives the first record with this owner and grid id, or null if there is none, so callers check
// it before use. A lens is looked up by its negated number. The pointer goes into `noderecs` and
// is good until that vector changes.
const NodeRec* find(const test::ModelRun& run, int owner, int gid)
{
    for (const NodeRec& r : run.ctx.model.noderecs)
        if (r.owner() == owner && r.gid() == gid) return &r;
    return nullptr;
}

TEST(ReadGrid, SmallLargeAndFreeFieldCards)
{
    test::ModelRun run;
    run.addslot(1, 3);
    run.addrange(1, 1, 99);
    // The cards mix the field forms. A coordinate without a decimal point counts in thousandths,
    // so 1000 in grid 2 is read as 1.0, and the free-field card of grid 3 leaves y, z and CD out,
    // which gives zeros.
    nodes_readboth(run, small({"GRID", "1", "0", "1.0", "2.0", "3.0", "5"}) + small({"GRID", "2", "", "1000", "2000", "3000"}) +
                      "GRID,3,,4.5\n" + small({"grid", "4", "", "1.", "1.", "1."}) + small({"Grid", "5", "", "1.", "1.", "1."}) +
                      large({"GRID*", "6", "0", "1.5-3", "-2.0"}) + large({"*", "7.25", "3"}) +
                      small({"GRIDB", "7", "", "1."}));
    const auto& recs = run.ctx.model.noderecs;
    ASSERT_EQ(recs.size(), 6u);
    // The integers begin with the owner slot and the grid id, and CD is at `i[3]`: slot 1, grid 1,
    // CD 5.
    EXPECT_EQ(recs[0].i, (std::array<std::int32_t, 5>{1, 1, 0, 5, 0}));
    EXPECT_EQ((std::array<double, 3>{recs[0].x[0], recs[0].x[1], recs[0].x[2]}), (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ((std::array<double, 3>{recs[1].x[0], recs[1].x[1], recs[1].x[2]}), (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(recs[2].i, (std::array<std::int32_t, 5>{1, 3, 0, 0, 0}));
    EXPECT_EQ((std::array<double, 3>{recs[2].x[0], recs[2].x[1], recs[2].x[2]}), (std::array<double, 3>{4.5, 0, 0}));
    EXPECT_EQ(recs[3].gid(), 4);
    EXPECT_EQ(recs[4].gid(), 5);  // keywords in any case; GRIDB is not a grid card
    EXPECT_EQ(recs[5].i, (std::array<std::int32_t, 5>{1, 6, 0, 3, 0}));
    // A sign inside the number starts an exponent without its letter: 1.5-3 is 1.5 times 10 to the
    // power -3, or 0.0015.
    EXPECT_DOUBLE_EQ(recs[5].x[0], 0.0015);
    EXPECT_DOUBLE_EQ(recs[5].x[1], -2.0);
    // In the large-field form z and CD stand on the continuation line, so 7.25 here and the 3 in
    // `i[3]` show that the second line was joined to the first.
    EXPECT_DOUBLE_EQ(recs[5].x[2], 7.25);
    EXPECT_EQ(run.ctx.model.nodcnt.total, 6);
    EXPECT_EQ(run.ctx.model.nodcnt.perslot[1], 6);
    // r and theta in the vertex system
    EXPECT_DOUBLE_EQ(recs[0].x[3], std::sqrt(5.0));
    // Theta is kept in degrees: for x = 1 and y = 2 it is about 63.43.
    EXPECT_NEAR(recs[0].x[4], std::atan2(2.0, 1.0) * 57.29577951308232, 1e-12);
}

TEST(ReadGrid, SmallFieldCardsGiveTheValuesOfLargeFieldOnes)
{
    // Small-field cards are read where they stand; large-field ones gather their fields
    // first. Every form of field gives one value either way.
    const std::vector<std::string> texts{"1.0", "1000", "1.5-3", "-2.5+2", "1.5D2", "1.E+2", " 1 . 5", "", "+7", "-0.",
                                         ".125", "123456", "-1.23E-7", "0"};
    for (const std::string& t : texts) {
        test::ModelRun a, b;
        for (test::ModelRun* r : {&a, &b}) {
            r->addslot(1, 3);
            r->addrange(1, 1, 99);
        }
        nodes_readboth(a, small({"GRID", "4", "", t, "2.", t, "0"}));
        // The text under test is both x and z. In the large-field form x is on the first line and
        // z on the continuation, so both lines are converted with it.
        nodes_readboth(b, large({"GRID*", "4", "", t, "2."}) + large({"*", t, "0"}));
        ASSERT_EQ(a.ctx.model.noderecs.size(), 1u) << t;
        ASSERT_EQ(b.ctx.model.noderecs.size(), 1u) << t;
        EXPECT_EQ(a.ctx.model.noderecs[0].i, b.ctx.model.noderecs[0].i) << t;
        for (std::size_t c = 0; c < 10; ++c) {
            // The bit patterns are compared because `==` takes -0. and 0. as equal, and one form
            // could then lose the sign unnoticed.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.ctx.model.noderecs[0].x[c]), std::bit_cast<std::uint64_t>(b.ctx.model.noderecs[0].x[c]))
                << t << " " << c;
        }
    }
    // A field that is no number stops either way.
    for (const std::string& t : {std::string("1.0x"), std::string("1..2")}) {
        test::ModelRun run;
        run.model(small({"GRID", "1", "", t, "2.", "3."}));
        readinclude(run.ctx);
        // No slot is defined and both element arguments are empty, so the stop comes from
        // converting the field and does not depend on the grid having an owner.
        EXPECT_EQ(run.stopcode([&] { readgrid(run.ctx, {}, {}); }), 1) << t;
        EXPECT_NE(run.screen.find("Format Error while reading nodes"), std::string::npos) << t;
    }
}

TEST(ReadGrid, LargeFieldContinuationMustBeginWithAnAsterisk)
{
    // With `diagprt` at 1 the message goes to the report as well as the screen; with 0 the report
    // stays empty while the screen text and the stop are the same.
    for (int diag : {1, 0}) {
        test::ModelRun run;
        run.openreport();
        run.ctx.outopts.diagprt = diag;
        // The second line starts with a plus sign, which does not continue a large-field card even
        // though its field holds a good number.
        run.model(large({"GRID*", "17", "0", "1.", "2."}) + "+       3.\n");
        readinclude(run.ctx);
        EXPECT_EQ(run.stopcode([&] { readgrid(run.ctx, {}, {}); }), 1);
        EXPECT_EQ(run.screen, "\n     **ERROR in Grid card continuation gid=      17\n");
        EXPECT_EQ(run.report(), diag == 1 ? run.screen : "");
    }
    // When the model ends after the first line of a large-field card, that card is dropped: grid 2
    // is not counted and grid 1 stays.
    test::ModelRun eof;
    eof.addslot(1, 3);
    eof.addrange(1, 1, 99);
    nodes_readboth(eof, small({"GRID", "1", "", "1.", "2.", "3."}) + large({"GRID*", "2", "0", "1.", "2."}));
    EXPECT_EQ(eof.ctx.model.nodcnt.total, 1);
}

TEST(ReadGrid, LettersInACoordinateStop)
{
    test::ModelRun run;
    std::string line = small({"GRID", "1", "", "1.0", "abc", "3.0"});
    run.model(line);
    readinclude(run.ctx);
    EXPECT_EQ(run.stopcode([&] { readgrid(run.ctx, {}, {}); }), 1);
    auto screen = test::splitlines(run.screen);
    // The message has four lines. The heading and the last line, which gives the file and the line
    // number of the card, are compared; the two between them are not.
    ASSERT_EQ(screen.size(), 4u);
    EXPECT_EQ(screen[0], " **Format Error while reading nodes");
    EXPECT_EQ(screen[3], "   in file " + run.path("model.bdf") + ", line 1");
}

// These surfaces choose elements by property id, and their grids follow from the elements.
// Property 1 gives grids 10, 11 and 12 to slot 1, and property 3 gives 12, 13 and 14 to slot 3.
// Slot 2 gets nothing. Grids 10, 11 and 14 have no card, and the read goes on without them.
TEST(AssignNode, SharedGridsAndTheirFlags)
{
    test::ModelRun run;
    run.addslot(1, 1);
    run.addrange(1, 1, 1);
    run.addslot(2, 1);
    run.addrange(2, 2, 2);
    run.addslot(3, 1);
    run.addrange(3, 3, 3);
    nodes_readboth(run, small({"CTRIA3", "1", "1", "10", "11", "12"}) + small({"CTRIA3", "2", "3", "12", "13", "14"}) +
                      small({"GRID", "12"}) + small({"GRID", "13"}));
    const auto& recs = run.ctx.model.noderecs;
    // Grid 12 gives one record for slot 1 and one for slot 3, and grid 13 one for slot 3, in the
    // order of the cards and, within a card, of the slots.
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].owner(), 1);
    EXPECT_EQ(recs[1].owner(), 3);
    // The flag is set for the later slot that takes the shared grid, while the slot that had it
    // first stays at 0.
    EXPECT_EQ(run.ctx.model.nodcnt.sharedflag[3], 1);
    EXPECT_EQ(run.ctx.model.nodcnt.sharedflag[1], 0);
    EXPECT_EQ(run.ctx.model.nodcnt.shared, 1);
}

// Grid ids numbered densely go through arrays indexed by id, sparse ones through the id
// table: the same model numbered both ways gives the same records, shared grids, repeated
// cards and a grid given twice with other coordinates included.
TEST(AssignNode, DenseAndSparseGridIdsGiveTheSameRecords)
{
    // Reads a plate of 2 x 2 quads whose nine grid ids are scaled and shifted, and hands back the
    // node records and the shared count. It also checks, in a run of its own, that the same
    // numbering stops on a grid moved to another place.
    auto readplate = [](std::int64_t scale, std::int64_t offset, std::vector<NodeRec>& recs, int& shared) {
        test::ModelRun run;
        run.addslot(1, 1);
        run.addrange(1, 1, 1);
        run.addslot(2, 1);
        run.addrange(2, 2, 2);
        // Numbers the 3 x 3 grids row by row: with scale 1 and offset 0 the middle grid, `id(1,
        // 1)`, is 5. With the sparse numbering the largest id is 9 * 99991 + 10000000 = 10899919,
        // whose eight digits just fill a small field.
        auto id = [&](int i, int j) { return std::to_string((i * 3 + j + 1) * scale + offset); };
        std::string model;
        int eid = 0;
        // The quads of row 0 have property 1 and those of row 1 property 2, so the three grids
        // with i = 1 lie on both surfaces.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                model += small({"CQUAD4", std::to_string(++eid), i == 0 ? "1" : "2", id(i, j), id(i + 1, j), id(i + 1, j + 1),
                                id(i, j + 1)});
        // The cards come with the highest row first, so the records follow the cards and not the
        // order of the ids.
        for (int i = 2; i >= 0; --i)
            for (int j = 0; j < 3; ++j) model += small({"GRID", id(i, j), "", fmt_f(i * 1.5, 8, 2), fmt_f(j * 0.25, 8, 2), "0."});
        model += small({"GRID", id(1, 1), "", "1.50", "0.25", "0."});  // the same grid again
        nodes_readboth(run, model);
        recs = run.ctx.model.noderecs;
        shared = run.ctx.model.nodcnt.shared;
        // The same id with other coordinates stops the run.
        test::ModelRun again;
        again.addslot(1, 1);
        again.addrange(1, 1, 1);
        EXPECT_EQ(again.stopcode([&] {
            nodes_readboth(again, small({"CQUAD4", "1", "1", id(0, 0), id(0, 1), id(1, 1), id(1, 0)}) +
                                small({"GRID", id(0, 0), "", "1."}) + small({"GRID", id(0, 0), "", "2."}));
        }), 1);
    };
    std::vector<NodeRec> dense, sparse;
    int shareddense = 0, sharedsparse = 0;
    readplate(1, 0, dense, shareddense);
    readplate(99991, 10000000, sparse, sharedsparse);
    // Nine grids give nine records, the three shared ones a second each, and the repeated card of
    // the middle grid two more: 9 + 3 + 2 = 14. Repeated cards are still in the records at this
    // stage.
    ASSERT_EQ(dense.size(), 14u);  // 9 grids, 3 on both surfaces, one of those given twice
    ASSERT_EQ(sparse.size(), dense.size());
    // The three grids of the middle row count once each, and the repeated card of one of them
    // counts again.
    EXPECT_EQ(shareddense, 4);
    EXPECT_EQ(sharedsparse, shareddense);
    for (std::size_t k = 0; k < dense.size(); ++k) {
        EXPECT_EQ(sparse[k].owner(), dense[k].owner()) << k;
        EXPECT_EQ(sparse[k].gid(), dense[k].gid() * 99991 + 10000000) << k;
        EXPECT_EQ(sparse[k].x, dense[k].x) << k;
    }
}

// Ids spread out (about a thousand apart, in no order) so that the table keeps some in its
// map and later makes pages for their stretch of ids: every id stored keeps its value,
// whether looked up or written again.
TEST(IdTable, IdsStoredBeforeTheirPageIsMadeKeepTheirValues)
{
    for (unsigned seed : {1u, 3u, 4u}) {
        IdTable<std::uint32_t> t;
        std::map<std::int64_t, std::uint32_t> want;
        std::mt19937 rng(seed);
        int wrong = 0;
        for (std::uint32_t k = 1; k <= 40000; ++k) {
            // The ids are multiples of 997 up to 10170397. With 40000 draws from 10201 ids, many
            // draws meet an id that is already stored.
            const std::int64_t id = 997 * (1 + static_cast<std::int64_t>(rng() % 10201));
            // `at` gives a reference to the value of the id, zero if nothing was stored. It is
            // used up before the next call, which may rearrange the table.
            std::uint32_t& v = t.at(id);
            std::uint32_t& w = want[id];
            wrong += v == w ? 0 : 1;
            // A value is written on the first meeting of its id and stays from then on. `k` starts
            // at 1 so that zero can mean "not stored".
            if (v == 0) v = w = k;
        }
        // The id one above a stored one is not a multiple of 997, so it was never stored and must
        // read as zero even where its page exists.
        for (const auto& [id, v] : want) wrong += t.get(id) == v && t.get(id + 1) == 0 ? 0 : 1;
        EXPECT_EQ(wrong, 0) << seed;
    }
}

// The owners of every grid, found on the cores in blocks of elements, are the owners of
// the elements that list it, ascending and each once, at every thread count: elements of
// several blocks in shuffled order, grids of one, two and many owners, lens elements, solid
// elements in no owner order with unused grid places, and ids dense and sparse.
TEST(AssignNode, GridOwnersOfManyElementsAtEveryThreadCount)
{
    for (int scale : {1, 7919}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        std::mt19937 rng(11);
        const int ngrid = 30000;
        std::vector<ElemRec> kept, temp;
        for (int k = 0; k < 3 * 8192 + 77; ++k) {
            // Place 1 holds the owner, positive for a slot and negative for a lens. `k` runs to
            // 24652, so the slots are 1 to 5 and the lenses -1 to -3.
            ElemRec e;
            // Owners ascending through the table as the grouped table has them; one in
            // seven a lens.
            e.at(1) = k % 7 == 3 ? -(1 + k / 9000) : 1 + k / 6000;
            e.at(2) = 4;
            e.at(3) = k + 1;
            for (int j = 1; j <= 4; ++j) e.grid(j) = (1 + static_cast<int>(rng() % ngrid)) * scale;
            kept.push_back(e);
        }
        // Puts the slots first and the lenses after them, both ascending: slot 5 sorts as 5 and
        // lens -1 as 101. This is the owner order that the kept table is expected to have.
        std::sort(kept.begin(), kept.end(), [](const ElemRec& a, const ElemRec& b) {
            auto g = [](int o) { return o > 0 ? o : 100 - o; };
            return g(a.owner()) < g(b.owner());
        });
        for (int k = 0; k < 9000; ++k) {
            ElemRec e;
            e.at(1) = 1 + static_cast<int>(rng() % 5);
            e.at(2) = 8;
            // Every third grid place is 0, meaning unused. Grids stand in places up to 20 although
            // place 2 says 8, and the expected owners take in all 20, so a lookup that ended at
            // the count or at the first zero would miss some.
            for (int j = 1; j <= 20; ++j) e.grid(j) = j % 3 == 0 ? 0 : (1 + static_cast<int>(rng() % ngrid)) * scale;
            temp.push_back(e);
        }
        // The expected owners are gathered one element at a time. The sets make them ascending and
        // free of repeats, and lens owners go in as positive numbers, as `keptlens` gives them.
        std::map<int, std::set<int>> slots, lenses, temps;
        for (const ElemRec& e : kept)
            for (int j = 1; j <= 4; ++j) (e.owner() > 0 ? slots : lenses)[e.grid(j)].insert(std::abs(e.owner()));
        for (const ElemRec& e : temp)
            for (int j = 1; j <= 20; ++j)
                if (e.grid(j) != 0) temps[e.grid(j)].insert(e.owner());
        const ElemTable elemtab(kept);
        test::ModelRun run;
        for (int s = 1; s <= 6; ++s) run.addslot(s, 1);
        auto listof = [](const GridOwners& go, int gid) {
            std::span<const int> o = go.of(gid);
            return std::vector<int>(o.begin(), o.end());
        };
        auto want = [](const std::map<int, std::set<int>>& m, int gid) {
            auto it = m.find(gid);
            return it == m.end() ? std::vector<int>{} : std::vector<int>(it->second.begin(), it->second.end());
        };
        for (int cores : {1, 2, 3, 5, 0}) {
            SCOPED_TRACE("cores " + std::to_string(cores));
            std::optional<testing::FirstCores> guard;
            // A count of 0 sets no guard, so the run uses the cores it would have without a limit.
            if (cores > 0) guard.emplace(cores);
            const NodeIndex ix = nodeindex(run.ctx, elemtab, temp);
            int several = 0;
            // The ids run past both ends of the numbering: negative ids, zero and ids above the
            // highest must give an empty list.
            for (int g = -2; g <= ngrid + 2; ++g) {
                const int gid = g * scale;
                EXPECT_EQ(listof(ix.keptslot, gid), want(slots, gid)) << gid;
                EXPECT_EQ(listof(ix.keptlens, gid), want(lenses, gid)) << gid;
                EXPECT_EQ(listof(ix.tempslot, gid), want(temps, gid)) << gid;
                // Counts the grids with three or more slot owners, so that the test fails if the
                // random model no longer holds enough of them.
                several += ix.keptslot.of(gid).size() > 2 ? 1 : 0;
            }
            EXPECT_GT(several, 100);
        }
    }
}

// A grid chosen by a segment's id range gives one record for the segment and one for the parent
// surface, each with coordinates in its own fit system.
TEST(AssignNode, NodeRangeSegmentWritesItsParentToo)
{
    test::ModelRun run;
    run.addcord(8, CordKind::Rect, 0, {0, 0, 5}, {0, 0, 6}, {1, 0, 5});  // the parent's fit system
    int parent = run.addslot(1, 99, 0, 8);
    run.addslot(9, 1);  // an unrelated slot in between
    int seg = run.addsegment(2, 3, parent);
    run.ctx.surftab.fcid[static_cast<std::size_t>(seg)] = 0;
    // The range is given by the surface's id, 2, while `seg` and `parent` are the slot indices
    // used in the tables and in the records.
    run.addrange(2, 100, 199);
    run.buildtable();
    nodes_readboth(run, small({"GRID", "150", "", "1.", "2.", "3."}));
    const auto& recs = run.ctx.model.noderecs;
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].owner(), seg);
    EXPECT_EQ(recs[1].owner(), parent);
    // The first five values, the position with its r and theta, are the same in both records; the
    // two differ in the fit system's values.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(recs[1].x[static_cast<std::size_t>(k)], recs[0].x[static_cast<std::size_t>(k)]);
    EXPECT_DOUBLE_EQ(recs[0].x[7], 3.0);   // z in the segment's fit system (basic)
    // The parent's fit system has its origin at z = 5, so the grid at z = 3 lies at 3 - 5 = -2 in
    // it.
    EXPECT_DOUBLE_EQ(recs[1].x[7], -2.0);  // z in the parent's fit system
    // The parent's copy is counted under the parent's slot but does not make the grid a shared
    // one.
    EXPECT_EQ(run.ctx.model.nodcnt.shared, 0);
    EXPECT_EQ(run.ctx.model.nodcnt.perslot[static_cast<std::size_t>(parent)], 1);
}

TEST(AssignNode, RigidBodyNodeSets)
{
    test::ModelRun run;
    int s = run.addslot(1, 1);
    run.addrange(1, 1, 1);
    run.ctx.surftab.rbwt[static_cast<std::size_t>(s)] = WeightOpt::Node;
    run.addrbrange(1, 10, 20);
    // Grid 11 is in an element and in the rigid-body range 10 to 20, grid 15 is in the range
    // alone, and grid 30 is in neither and gets no record.
    nodes_readboth(run, small({"CTRIA3", "1", "1", "10", "11", "12"}) + small({"GRID", "11"}) + small({"GRID", "15"}) +
                      small({"GRID", "30"}));
    const auto& recs = run.ctx.model.noderecs;
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].gid(), 11);
    EXPECT_EQ(recs[1].gid(), 15);
    // A grid that the elements already bring is no extra one: grid 15 is listed here and grid 11
    // is not.
    ASSERT_EQ(run.ctx.model.rbnoderecs.size(), 1u);
    EXPECT_EQ(run.ctx.model.rbnoderecs[0][1], 15);
    EXPECT_EQ(run.ctx.model.nodcnt.rbextra[1], 1);
    EXPECT_EQ(run.ctx.model.nodcnt.rbtotal, 1);
}

TEST(AssignNode, GridsOfSolidsMustLieOnTheSurface)
{
    test::ModelRun run;
    run.addslot(1, 1);  // flat surface, tolerance 0.001
    run.addrange(1, 7, 7);
    // On the flat surface z is the distance from it. Grid 1 at 0.0005 is within the tolerance,
    // grid 2 at 0.002 is not, and grid 3 at -0.001 lies on the limit and is kept. Grid 9 is
    // exactly on the surface but belongs to no element, so it is left out.
    nodes_readboth(run, small({"CTETRA", "1", "7", "1", "2", "3", "4"}) + small({"GRID", "1", "", "5.", "0.", "0.0005"}) +
                      small({"GRID", "2", "", "5.", "0.", "0.002"}) + small({"GRID", "3", "", "5.", "0.", "-0.001"}) +
                      small({"GRID", "9", "", "5.", "0.", "0."}));
    std::vector<int> gids;
    for (const NodeRec& r : run.ctx.model.noderecs) gids.push_back(r.gid());
    EXPECT_EQ(gids, (std::vector<int>{1, 3}));
}

TEST(AssignNode, LensesByBoxRangeElementAndZone)
{
    test::ModelRun run;
    run.addcord(4, CordKind::Rect, 0, {100, 0, 0}, {100, 0, 1}, {101, 0, 0});
    int s = run.addslot(1, 0, 4);
    int box = run.addlens(10, 3, s);
    // Grid 1 is in this range but sits at x = 50 - 100 = -50 in the box's system, far outside the
    // box, and gets no record.
    run.addlensrange(10, 1, 1);  // ignored: the box decides
    run.ctx.lenstab.box[static_cast<std::size_t>(box)] = 1;
    run.ctx.lenstab.boxcid[static_cast<std::size_t>(box)] = 4;
    run.ctx.lenstab.boxmin[static_cast<std::size_t>(box)] = {-1, -1, -1};
    run.ctx.lenstab.boxmax[static_cast<std::size_t>(box)] = {1, 1, 1};
    int ranged = run.addlens(11, 3, s);
    run.addlensrange(11, 2, 3);
    // This lens chooses by property id 5, so it takes the grids of the solid element: 3 and 4, the
    // two that have cards.
    run.addlens(12, 1, s);
    run.addlensrange(12, 5, 5);
    run.buildtable();
    nodes_readboth(run, small({"CTETRA", "1", "5", "3", "4", "5", "6"}) + small({"GRID", "1", "", "50.", "0.", "0."}) +
                      small({"GRID", "2", "", "101.", "1.", "-1."}) + small({"GRID", "3", "", "0.", "0.", "0."}) +
                      small({"GRID", "4", "", "0.", "0.", "0."}));
    std::vector<std::pair<int, int>> got;
    for (const NodeRec& r : run.ctx.model.noderecs) got.emplace_back(r.gid(), r.owner());
    // A grid gets a record from each lens that takes it, in lens order. Grid 2 is at (1, 1, -1) in
    // the box's system, a corner of the box, so the limits belong to the box.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, -box}, {2, -ranged}, {3, -ranged}, {3, -3}, {4, -3}}));
    const NodeRec* r = find(run, -box, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->i[4], 4);             // the VCID of the lens's first surface
    EXPECT_DOUBLE_EQ(r->x[0], 1.0);    // in that system
    EXPECT_EQ(run.ctx.model.nodcnt.perlens[static_cast<std::size_t>(ranged)], 2);
}

TEST(AssignNode, OverlappingLensZonesWriteOneRecordEach)
{
    test::ModelRun run;
    int s = run.addslot(1, 0);
    run.addlens(1, 1, s);
    // Each row gives a lens, a zone and the first and last grid id: zone 1 takes 1 to 10 and zone
    // 2 takes 5 to 20. Grid 7 is in both and so comes twice with the same owner; grid 15 is in the
    // second alone.
    run.ctx.model.lenszones.rows = {{1, 1, 1, 10, 0, 0, 0, 0}, {1, 2, 5, 20, 0, 0, 0, 0}};
    nodes_readboth(run, small({"GRID", "7"}) + small({"GRID", "15"}));
    std::vector<std::pair<int, int>> got;
    for (const NodeRec& r : run.ctx.model.noderecs) got.emplace_back(r.gid(), r.owner());
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{7, -1}, {7, -1}, {15, -1}}));
}

TEST(AssignNode, SlumpRunMovesGridsInsideTheClearArea)
{
    test::ModelRun run;
    run.ctx.runcontrol.soltype = SolType::Slump;
    // Both output files must be open before the grids are read, since the moved grids and the
    // copied cards are written during the read.
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.slmpbdf, run.path("job_slmp.bdf"), FileStatus::Replace));
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.slmpvec, run.path("job_slmp.vec"), FileStatus::Replace));
    int s = run.addslot(1, 3);
    run.addrange(1, 1, 99);
    run.ctx.surftab.slumpmode[static_cast<std::size_t>(s)] = SlumpMode::Usez;
    run.ctx.surftab.naper[static_cast<std::size_t>(s)] = 1;
    run.ctx.cardcounts.naper = 1;
    run.ctx.apertab.slot[1] = s;
    run.ctx.apertab.shape[1] = 1;  // an ellipse of radius 10
    run.ctx.apertab.d1[1] = 10;
    run.ctx.apertab.d2[1] = 10;
    run.ctx.apertab.frame[1] = AperFrame::Vcid;
    std::string outside = small({"GRID", "2", "", "20.", "0.", "5."});
    std::string free = "GRID,300,,1.,2.,3.";
    // Grid 1 at x = 1 is inside the radius of 10 and is moved. Grid 2 at x = 20 is on the surface
    // but outside the aperture, and grid 300 is outside the surface's range of 1 to 99.
    nodes_readboth(run, small({"GRID", "1", "", "1.", "0.", "5."}) + outside + free + "\n");
    EXPECT_EQ(run.ctx.model.nodcnt.slumped[1], 1);
    // The files are closed before they are read back, so that what is still buffered reaches the
    // disk.
    run.ctx.io.closeall();
    auto lines = test::splitlines(test::readfile(run.path("job_slmp.bdf")));
    // The moved grid is written as a large-field card of two lines, and the other two cards take
    // one line each: 2 + 1 + 1 = 4.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 24), "GRID*                  1");
    EXPECT_EQ(lines[2], marvex::cardline(outside.substr(0, outside.size() - 1)));  // not slumped: copied as read
    // A free-field card of a grid that is not moved keeps its free form and is padded to 80
    // columns.
    EXPECT_EQ(lines[3], padto(freefieldline(free), 80));
}

}  // namespace
}  // namespace marvex
