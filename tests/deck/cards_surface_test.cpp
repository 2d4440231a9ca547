// Surface and segment definition cards: SURFACE, SEGMENT, SURDEF, SEGDEF, SURDEF1, SEGDEF1.
#include <gtest/gtest.h>

#include "deckrun.hpp"

namespace marvex::testing {
namespace {

// The base card of many rows. Its sixth field (optic number) and ninth field (material CID) are
// blank on purpose, so that they must be filled from the SID 10 and the vertex CID 5; NEG and
// material 7 are explicit.
const std::string kM1 = card({"SURFACE", "10", "M1", "PROP", "5", "", "NEG", "7", ""});

// Separates a blank field from an explicit 0 and from an unknown word: a blank optic number
// becomes the SID but a typed 0 stays 0, and a blank selection becomes 1 (PROP) while BOGUS leaves
// 0.
TEST(SurfaceCards, StoredValues)
{
    runcases({
        {"SID", {kM1}, [](Rec c) { return c.surftab.id[1]; }, 10},
        {"blank optic number gives the SID", {kM1}, [](Rec c) { return c.surftab.opticid[1]; }, 10},
        {"explicit 0 optic number", {card({"SURFACE", "10", "M1", "PROP", "5", "0"})}, [](Rec c) { return c.surftab.opticid[1]; }, 0},
        {"blank material CID gives the vertex CID", {kM1}, [](Rec c) { return c.surftab.matcid[1]; }, 5},
        {"explicit 0 material CID", {card({"SURFACE", "10", "M1", "PROP", "5", "", "", "7", "0"})},
         [](Rec c) { return c.surftab.matcid[1]; }, 0},
        {"sign NEG", {kM1}, [](Rec c) { return c.surftab.sign[1]; }, -1},
        {"blank sign POS", {card({"SURFACE", "10"})}, [](Rec c) { return c.surftab.sign[1]; }, 1},
        {"material", {kM1}, [](Rec c) { return c.surftab.matid[1]; }, 7},
        {"blank selection is PROP", {card({"SURFACE", "10"})}, [](Rec c) { return c.surftab.seltype[1]; }, 1},
        {"SEGMENT selection", {card({"SURFACE", "10", "", "SEGMENT"})}, [](Rec c) { return c.surftab.seltype[1]; }, 99},
        {"unknown selection keeps the default", {card({"SURFACE", "10", "", "BOGUS"})}, [](Rec c) { return c.surftab.seltype[1]; }, 0},
        {"eighth keyword character other than '*' is the small card", {card({"SURFACE9", "10", "", "NODE"})},
         [](Rec c) { return c.surftab.seltype[1]; }, 3},
        {"largest SID", {card({"SURFACE", "10"}), card({"SURFACE", "3"}), card({"SEGMENT", "10", "44"})},
         [](Rec c) { return c.maxsurfid; }, 44},
        {"no line 2 keeps the grating type", {kM1, card({"SOL", "FIT"})}, [](Rec c) { return codeof(c.surftab.gratype[1]); }, codeof(GratType::None)},
        {"line 2 grating", {kM1, card({"", "POLPHA"})}, [](Rec c) { return codeof(c.surftab.gratype[1]); }, codeof(GratType::Phase)},
        {"line 2 NAME without a name line", {kM1, card({"", "GRT", "NAME"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.surftab.longnamelen[1] * 100 + codeof(c.runcontrol.soltype); }, 2},
        {"large form line 2 optic number", {lcard({"SURFACE*", "10", "M1", "ELEM", "3"}), lcard({"*", "", "NEG", "4", ""})},
         [](Rec c) { return c.surftab.opticid[1]; }, 10},
        {"large form line 2 material CID", {lcard({"SURFACE*", "10", "M1", "ELEM", "3"}), lcard({"*", "", "NEG", "4", ""})},
         [](Rec c) { return c.surftab.matcid[1]; }, 3},
        {"large form without line 2", {lcard({"SURFACE*", "10", "M1", "ELEM", "3"}), card({"SOL", "HARM"})},
         [](Rec c) { return c.surftab.opticid[1] * 10 + codeof(c.runcontrol.soltype); }, 2},
    });
}

TEST(SurfaceCards, LongNameFromTheNameLine)
{
    // The name holds blanks and a slash to show that the line is taken whole and not split into
    // fields; its length is 27.
    std::string name = "Primary mirror / front face";
    DeckRun run({kM1, card({"", "GRT", "NAME"}), asmline(name), card({"SOL", "HARM"})});
    // The checks below read entry 1, which has no meaning if the reader stopped, so the test ends
    // here in that case.
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.ctx.surftab.nameref[1], 1);
    EXPECT_EQ(run.ctx.surftab.gratype[1], GratType::Grating);
    EXPECT_EQ(run.ctx.surftab.longnamelen[1], static_cast<int>(name.size()));
    EXPECT_EQ(rtrim(run.ctx.surftab.longname[1]), name);
    // The name takes just one line: the SOL card after it is still read.
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);

    // A name longer than the storage is cut, not refused: of 600 characters 484 are counted.
    std::string longest(600, 'x');
    DeckRun run2({kM1, card({"", "", "NAME"}), asmline(longest)});
    EXPECT_EQ(run2.ctx.surftab.longnamelen[1], 484);
    // A blank name line gives length 1, which keeps it apart from a missing name line, whose
    // length is 0 in the table above.
    DeckRun run3({kM1, card({"", "", "NAME"}), asmline("")});
    EXPECT_EQ(run3.ctx.surftab.longnamelen[1], 1);
}

TEST(SurfaceCards, LargeFormLongName)
{
    // Large-form lines come in pairs, so the line with NAME needs a partner: the bare "*"
    // completes the second pair, and only then is the name line expected. The inner blank counts,
    // so "LONG NAME" has length 9.
    DeckRun run({lcard({"SURFACE*", "10", "M1", "NAME", "0"}), lcard({"*", "", "", "", ""}), lcard({"*", "", "NAME"}),
                 "*", asmline("LONG NAME")});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.ctx.surftab.nameref[1], 1);
    EXPECT_EQ(run.ctx.surftab.longnamelen[1], 9);
}

// Surfaces take the first slots and segments the slots after them, whatever the order of the
// cards. Here surfaces 10 and 20 get slots 1 and 2, and segments 101, 102 and 103 get slots 3, 4
// and 5 in the order read, so segment k sits in slot 2 + k.
TEST(SegmentCards, SegmentsFollowAllSurfaces)
{
    DeckRun run({card({"SEGMENT", "10", "101", "SEG1", "NODE"}), card({"SURFACE", "10", "M1", "SEGMENT"}),
                 card({"SURFACE", "20", "M2"}), card({"SEGMENT", "99", "102", "ORPHAN"}),
                 card({"SEGMENT", "10", "103", "SEG3"})});
    const RunContext& c = run.ctx;
    EXPECT_EQ(c.cardcounts.nslot, 5);
    EXPECT_EQ(c.surftab.id[3], 101);
    EXPECT_EQ(rtrim(c.surftab.label[3]), "SEG1");
    // The segment table has its own numbering from 1; its parent value is a surface slot, not a
    // SID, so surface 10 shows as 1.
    EXPECT_EQ(c.segtab.segid[1], 101);
    // read before its parent's SURFACE card: the parent is found all the same
    EXPECT_EQ(c.segtab.parent[1], 1);
    EXPECT_EQ(c.surftab.seltype[3], 3);
    EXPECT_EQ(c.surftab.id[4], 102);
    EXPECT_EQ(c.segtab.parent[2], 0);  // no parent (the option checks name it)
    // The blank selection of a segment without a parent stays 0 and is not turned into PROP, as it
    // is for the matched segment in slot 5.
    EXPECT_EQ(c.surftab.seltype[4], 0);
    // Segments 101 and 103 are counted; 102 names surface 99, which is not in the deck, and adds
    // to no count.
    EXPECT_EQ(c.surftab.nseg[1], 2);
    EXPECT_EQ(c.segtab.parent[3], 1);
    EXPECT_EQ(c.surftab.seltype[5], 1);  // blank selection of a matched segment is PROP
    // Reading alone says nothing about the orphan segment.
    EXPECT_EQ(run.screen, "");
}

TEST(SurdefCards, RangesAndSelections)
{
    // SURDEF and SEGDEF fill the same range table, and SURDEF1 and SEGDEF1 share one component
    // table and counter, so one card of each gives a count of 2.
    runcases({
        {"blank last gives first", {card({"SURDEF", "1", "100"})}, [](Rec c) { return c.surfrange.last[1]; }, 100},
        {"explicit last", {card({"SEGDEF", "1", "100", "200"})}, [](Rec c) { return c.surfrange.last[1]; }, 200},
        {"large zero last gives first", {lcard({"SURDEF*", "1", "100", "0"})}, [](Rec c) { return c.surfrange.last[1]; }, 100},
        {"large with blank before '*'", {lcard({"SEGDEF *", "4", "7", "9"})}, [](Rec c) { return c.surfrange.sid[1]; }, 4},
        {"no selection", {card({"SURDEF", "1", "100"}), card({"SOL", "HARM"})}, [](Rec c) { return c.surfrange.asmset[1]; }, 0},
        {"a line after the card is a card", {card({"SURDEF", "1", "100"}), card({"SOL", "HARM"})},
         [](Rec c) { return codeof(c.runcontrol.soltype); }, 2},
        {"component count", {card({"SURDEF1", "3"}), asmline("COMP"), card({"SEGDEF1", "4"}), asmline("C2")},
         [](Rec c) { return c.cardcounts.surdef1; }, 2},
        {"component sid", {card({"SURDEF1", "3"}), asmline("COMP")}, [](Rec c) { return c.surfcomp.sid[1]; }, 3},
    });
    // The first '%' line after SURDEF1 is the component name and the second the assembly
    // selection. The second card has neither, and the SOL line behind it must not be taken for a
    // name.
    DeckRun run({card({"SURDEF1", "3"}), asmline("COMPONENT-7"), asmline("ASSY"), card({"SURDEF1*", "4"}),
                 card({"SOL", "HARM"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    // Compared without trimming, so the blank padding to 64 characters is checked too; a component
    // without a name line holds 64 blanks, not an empty string.
    EXPECT_EQ(run.ctx.surfcomp.name[1], padto("COMPONENT-7", 64));
    EXPECT_EQ(run.ctx.surfcomp.asmset[1], 1);
    EXPECT_EQ(run.ctx.surfcomp.name[2], std::string(64, ' '));  // no name line
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);
}

TEST(SurdefCards, NonNumericUnusedFieldStillStops)
{
    // The range itself is complete and valid, yet the word in field 5 ends the run with status 1:
    // the numeric check covers fields beyond the last id.
    DeckRun run({card({"SURDEF", "1", "100", "200", "abc"})});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.screen.find("card SURDEF, field 5, columns 33-40"), std::string::npos) << run.screen;
}

}  // namespace
}  // namespace marvex
