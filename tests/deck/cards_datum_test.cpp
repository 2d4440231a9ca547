// Datum cards: DATUM, DATUMS, DATDEF, DATDFS, DATDEF1, DATDFS1, DATSUR.
#include <gtest/gtest.h>

#include "deckrun.hpp"

namespace marvex::testing {
namespace {

// The deck mixes DATUM between two DATUMS cards to show that slots do not follow card order.
// Surfaces take slots 1 to 3, set 2 takes slot 4, set 1 slot 5 and the DATUM card slot 6. A set's
// id is 90000000 plus its number, and DATUM uses 90000000 itself.
TEST(DatumCards, SlotsAfterSurfacesDatumLast)
{
    DeckRun run({card({"SURFACE", "1"}), card({"SURFACE", "2"}), card({"SURFACE", "3"}), card({"DATUMS", "1", "SETA", "PROP", "4"}),
                 card({"DATUM", "NODE", "7", "8", "CB"}), card({"DATUMS", "2", "SETB", "ELEM"})});
    const RunContext& c = run.ctx;
    ASSERT_EQ(c.cardcounts.nslot, 6);
    EXPECT_EQ(c.surftab.id[5], 90000001);
    EXPECT_EQ(rtrim(c.surftab.label[5]), "SETA");
    EXPECT_EQ(c.surftab.vcid[5], 4);
    EXPECT_EQ(c.surftab.id[4], 90000002);
    EXPECT_EQ(c.surftab.seltype[4], 2);
    EXPECT_EQ(c.surftab.id[6], 90000000);
    EXPECT_EQ(rtrim(c.surftab.label[6]), "DATUM");
    EXPECT_EQ(c.surftab.seltype[6], 3);
    EXPECT_EQ(c.surftab.opticid[6], 8);
    EXPECT_EQ(c.datumslot, 6);
    EXPECT_EQ(c.datummode, 1);
    // Datum slots keep fit type 0, while a surface without any fit card has 10.
    EXPECT_EQ(c.fitopts.fittype[6], 0);
    EXPECT_EQ(c.fitopts.fittype[5], 0);
    EXPECT_EQ(c.fitopts.fittype[3], 10);
    // Three datum cards leave a single list entry, so a DATUMS card does not add one of its own
    // here.
    ASSERT_EQ(c.cardcounts.datsur, 1);
    EXPECT_EQ(c.datumlist.last[1], 900000000);
}

TEST(DatumCards, StoredValues)
{
    // DATUM NONE adds two counts, so 0 means that neither a slot nor a list entry was made. For
    // DATDFS*, set 3 plus last id 5 gives 8: the given last id of 0 is replaced by the first,
    // making the range 5 to 5. A blank last id on DATDEF and a zero one on DATSUR act the same
    // way.
    runcases({
        {"DATUM NONE: no slot", {card({"DATUM", "NONE"})}, [](Rec c) { return c.cardcounts.nslot + c.cardcounts.datsur; }, 0},
        {"DATUM* datum list end", {lcard({"DATUM*", "SURFACE"})}, [](Rec c) { return c.datumlist.last[1]; }, 90000000},
        {"blank mode is none", {card({"DATUM", "PROP"})}, [](Rec c) { return c.datummode; }, 2},
        {"DATDEF range", {card({"DATDEF", "100", "200"})}, [](Rec c) { return c.surfrange.last[1] - c.surfrange.first[1]; }, 100},
        {"DATDEF single", {card({"DATDEF", "100"})}, [](Rec c) { return c.surfrange.last[1]; }, 100},
        {"DATDEF id", {card({"DATDEF", "100"})}, [](Rec c) { return c.surfrange.sid[1]; }, 90000000},
        {"DATDFS set id", {lcard({"DATDFS*", "3", "5", "0"})}, [](Rec c) { return c.surfrange.sid[1] - 90000000 + c.surfrange.last[1]; }, 8},
        {"DATDFS1 component", {card({"DATDFS1", "2"}), asmline("DCOMP")}, [](Rec c) { return c.surfcomp.sid[1]; }, 90000002},
        {"DATDEF1 component", {card({"DATDEF1"}), asmline("DCOMP")}, [](Rec c) { return c.surfcomp.sid[1]; }, 90000000},
        {"DATSUR to the master datum", {card({"DATSUR", "0", "1", "50"})}, [](Rec c) { return c.datumlist.id[1]; }, 90000000},
        {"DATSUR range", {card({"DATSUR", "2", "1", "50"})}, [](Rec c) { return c.datumlist.last[1]; }, 50},
        {"DATSUR zero last", {card({"DATSUR", "2", "7", "0"})}, [](Rec c) { return c.datumlist.last[1]; }, 7},
    });
}

}  // namespace
}  // namespace marvex
