// What the surface, shape, aperture, datum and fit cards do with values that name nothing,
// that their pages do not allow, or with which they would do nothing: the row a range's
// note takes from its surface's selection word (whatever the order of the cards), the
// "card ignored" warnings found once the deck is read, and the input errors and warnings of
// the values, each naming the card, its line and the field.
#include <gtest/gtest.h>

#include "checkrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CheckRun;
using testing::hasrun;

// Used only for the text of a failed check. Each line gets its own newline, the last one too, and
// an empty list gives an empty string.
std::string slotrefs_joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Tests here call run several times on one fixture and then compare exact counts, so the notes,
// warnings and input error count must be those of the last deck alone.
class SlotRefs : public CheckRun {
protected:
    // The kinds of the notes of `card`'s field `field`, in deck order.
    std::vector<RefKind> kinds(std::string_view cardname, int field)
    {
        std::vector<RefKind> out;
        // A note that names nothing still has a row, of kind None, and so keeps its place in the
        // result. Callers compare the whole vector, which checks the number of notes as well as
        // their order.
        for (const RefNote& n : ctx.deckrefs.notes)
            if (n.card == cardname && n.place.field == field) out.push_back(n.row->kind);
        return out;
    }
};

TEST_F(SlotRefs, ARangeNamesWhatItsSurfacesSelectionSays)
{
    // The SURFACE cards stand after their ranges: the kind follows all the same.
    ASSERT_EQ(run({card({"SURDEF", "1", "10", "20"}), card({"SURDEF", "2", "10"}), card({"SURDEF", "3", "5"}),
                   card({"SURDEF", "4", "5"}), card({"SURFACE", "1", "A", "PROP"}), card({"SURFACE", "2", "B", "ELEM"}),
                   card({"SURFACE", "3", "C", "NODE"}), card({"SURFACE", "4", "D", "NAME"})}),
              0);
    // One kind for each SURDEF card, from the words PROP, ELEM, NODE and NAME in turn. Only field
    // 3, the first id, is asked for, so the last id 20 of the first card adds no entry.
    EXPECT_EQ(kinds("SURDEF", 3), (std::vector<RefKind>{RefKind::Property, RefKind::Element, RefKind::Grid, RefKind::None}));
    EXPECT_TRUE(hasrun(warnings(), {"  ", " **Warning: SURDEF card on deck line 4 ignored:",
                                    "   surface 4 selects by NAME (SURFACE field 4), not by ids"}));
    // An ignored card is only a warning and must not raise the count of input errors.
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);
}

TEST_F(SlotRefs, ADatumBySurfaceNamesThatSurface)
{
    // The first DATDEF card of a datum that selects by SURFACE names the surface; the deck
    // judges it (an input error when no card gives it).
    ASSERT_EQ(run({card({"DATDEF", "1"}), card({"SURFACE", "1", "A", "NODE"}), card({"DATUM", "SURFACE"})}), 0);
    // Field 2 of DATDEF holds the surface's id here, though the DATUM card that says so comes last
    // in the deck.
    EXPECT_EQ(kinds("DATDEF", 2), (std::vector<RefKind>{RefKind::Surface}));
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);
    // No SURFACE card gives surface 7. The run still returns 0: input errors do not show in the
    // status, only in the count, so a test has to check both.
    ASSERT_EQ(run({card({"DATDEF", "7"}), card({"SURFACE", "1", "A", "NODE"}), card({"DATUM", "SURFACE"})}), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
}

// DATDFS 4 where only DATUMS 3 exists was dropped without a word: it is an input error
// naming the card, the field and the set.
TEST_F(SlotRefs, ARangeOfADatumSetNoCardGivesIsAnInputError)
{
    ASSERT_EQ(run({card({"SURFACE", "1", "A", "PROP"}), card({"DATUMS", "3", "BENCH", "NODE"}), card({"DATDFS", "4", "1", "1"})}),
              0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    EXPECT_TRUE(hasrun(warnings(), {"  ", " **Error: DATDFS on deck line 3, field 2, columns 9-16:", "   datum set 4 is not defined",
                                    "   no DATUMS card gives that set (DATUM set 0); the card gives the set's nodes"}));
}

TEST_F(SlotRefs, CardsTheirSurfacesLeaveWithoutEffectAreIgnored)
{
    // The field warning leaves out the line of two blanks that comes before each message; the loop
    // puts it in front.
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        std::vector<std::string> warning;
    };
    // Only the id, the name and PROP are given, so the surface is neither a grating nor a phase
    // surface, and its rigid-body weights stay at the default SAME. The SURRB case needs that
    // default, as its deck has no SURWT card.
    const std::string s1 = card({"SURFACE", "1", "A", "PROP"});
    // Some decks put the surface after the card under test, since the verdict must not depend on
    // order. A "%" line gives the component's name and counts as a deck line, as does a
    // continuation such as the one holding GRT.
    const std::vector<Case> cases = {
        {"SURDEF1 of a surface that selects by ids", {card({"SURDEF1", "1"}), "%       PART", s1},
         {" **Warning: SURDEF1 card on deck line 1 ignored:",
          "   surface 1 selects by PROP (SURFACE field 4), not by named components"}},
        {"SURRB of a surface weighted as its area", {s1, card({"SURRB", "1", "5", "9"})},
         {" **Warning: SURRB card on deck line 2 ignored:",
          "   surface 1 takes its rigid-body weights by SAME (SURWT field 5), not by PROP,", "   ELEM or NODE"}},
        {"SURRB1 of a surface weighted by nodes", {s1, card({"SURWT", "1", "", "", "NODE"}), card({"SURRB1", "1"}), "%       PART"},
         {" **Warning: SURRB1 card on deck line 3 ignored:",
          "   surface 1 takes its rigid-body weights by NODE (SURWT field 5), not by NAME"}},
        {"SURGRT of a surface that is no grating", {card({"SURGRT", "1", "1", "0.01", "", "1."}), s1},
         {" **Warning: SURGRT card on deck line 1 ignored:", "   surface 1 is no grating: its SURFACE line 2 field 2 is not GRT"}},
        {"SURPHA of a grating", {s1, card({"", "GRT"}), card({"SURPHA", "1", "1", "ZRN"})},
         {" **Warning: SURPHA card on deck line 3 ignored:",
          "   surface 1 is no phase surface: its SURFACE line 2 field 2 is not POLPHA"}},
        {"SURGRT of order 0", {s1, card({"", "GRT"}), card({"SURGRT", "1", "0", "0.01"})},
         {" **Warning: SURGRT card on deck line 3 ignored:", "   its diffraction order (field 3) is 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(c.deck), 0) << screen;
        std::vector<std::string> want{"  "};
        want.insert(want.end(), c.warning.begin(), c.warning.end());
        EXPECT_TRUE(hasrun(warnings(), want)) << slotrefs_joined(warnings());
        // For the SURGRT of order 0 this also shows that the order decides first: the card has no
        // grating vector either, which at order 1 is an input error.
        EXPECT_EQ(ctx.cardcounts.inputerror, 0);
    }
}

TEST_F(SlotRefs, ValuesThePagesDoNotAllowAreInputErrors)
{
    // The table mixes errors with warnings, so each case gives the input error count it expects: 1
    // where the message says Error, 0 where it says Warning.
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        std::vector<std::string> message;
        int inputerror;
    };
    const std::string s1 = card({"SURFACE", "1", "A", "PROP"});
    const std::vector<Case> cases = {
        {"a reversed SURDEF range", {s1, card({"SURDEF", "1", "20", "10"})},
         {" **Error: SURDEF on deck line 2, field 4, columns 25-32:", "   the last id 10 is below the first id 20",
          "   the range holds no id"},
         1},
        {"a reversed DATSUR range", {s1, card({"DATUM", "PROP"}), card({"DATSUR", "0", "9", "2"})},
         {" **Error: DATSUR on deck line 3, field 4, columns 25-32:", "   the last SID 2 is below the first SID 9",
          "   the range holds no surface"},
         1},
        {"an aperture of no size", {s1, card({"SURAPER", "1", "ELLI", "0."})},
         {" **Error: SURAPER on deck line 2, field 4, columns 25-32:", "   the size 0. is not above 0",
          "   the aperture holds no point, and the surface would keep no node"},
         1},
        {"an OR shape of no size", {s1, card({"SURAPER", "1", "ELLI", "10."}), card({"", "OR", "RECT", "0.", "5."})},
         {" **Warning: SURAPER on deck line 3, line 2 field 4, columns 25-32:", "   the size 0. is not above 0",
          "   the shape adds no point"},
         0},
        {"an obstruction of no size", {s1, card({"SUROBST", "1", "HEX"})},
         {" **Warning: SUROBST on deck line 2, field 4, columns 25-32:", "   the size 0. is not above 0",
          "   the obstruction takes no point away"},
         0},
        {"a grating without its spacing", {s1, card({"", "GRT"}), card({"SURGRT", "1", "1", "", "", "1."})},
         {" **Error: SURGRT on deck line 3, field 4, columns 25-32:", "   the line spacing 0. is not above 0",
          "   a grating's rulings stand a spacing above 0 apart"},
         1},
        {"a grating without its vector", {s1, card({"", "GRT"}), card({"SURGRT", "1", "1", "0.01"})},
         {" **Error: SURGRT on deck line 3, field 6, columns 41-48:", "   the grating vector (fields 6-8) is 0",
          "   it gives the direction across the rulings"},
         1},
        {"a phase radius of 0", {s1, card({"", "POLPHA"}), card({"SURPHA", "1", "1", "ZRN", "0."})},
         {" **Error: SURPHA on deck line 3, field 5, columns 33-40:", "   the normalisation radius 0. is not above 0"}, 1},
        {"a slope weight above 1", {s1, card({"FITPOLY", "1", "ZRN", "4", "4", "10.", "", "1.5"})},
         {" **Error: FITPOLY on deck line 2, field 8, columns 57-64:", "   the slope weight 1.5 is not between 0 and 1"},
         1},
        {"the basic system dragged in a slump run", {s1, card({"SLUMP", "1", "USEZ", "", "", "", "YES"}), card({"SOL", "SLUMP"})},
         {" **Error: SLUMP on deck line 2, field 8, columns 57-64:", "   no dragged coordinate system is given",
          "   YES in field 7 drags a system with the surface; system 0 cannot be dragged"},
         1},
        {"a FLAT shape's radius", {s1, card({"SURGEOM", "1", "FLAT", "100."})},
         {" **Warning: SURGEOM on deck line 2, field 4, columns 25-32: 100. is not used",
          "   a FLAT shape has no radius and no conic constant"},
         0},
        {"a component card without its name", {s1, card({"SURDEF1", "1"}), card({"FITPOLY", "1"})},
         {" **Error: SURDEF1 on deck line 2: no component name follows it"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(c.deck), 0) << screen;
        std::vector<std::string> want{"  "};
        want.insert(want.end(), c.message.begin(), c.message.end());
        EXPECT_TRUE(hasrun(warnings(), want)) << slotrefs_joined(warnings());
        // An exact count also shows that one fault is reported once. The reversed DATSUR range
        // starts at surface 9, which no card gives, yet it counts 1 and not 2.
        EXPECT_EQ(ctx.cardcounts.inputerror, c.inputerror);
    }
    // The basic system dragged in another run: the slump does not drag it there.
    ASSERT_EQ(run({s1, card({"SLUMP", "1", "USEZ", "", "", "", "YES"})}), 0);
    // The same SLUMP card counts one error in the table, where SOL SLUMP follows it. The check
    // hangs on the type of run, so it can be made only once the SOL card, which may come later,
    // has been read.
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);
}

}  // namespace
}  // namespace marvex
