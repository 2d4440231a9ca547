// Heat-load map, voxel, component-data and aperture-scale cards.
#include <gtest/gtest.h>

#include "cardchecks.hpp"
#include "checkrun.hpp"
#include "deckrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CardCase;
using testing::DeckRun;
using testing::lcard;
using testing::runcases;

using testing::Rec;

// The '%' marks a name line and the seven blanks after it put the name in column 9, where it is
// read from.
const std::string kMap = "%       maps/m1.txt";

TEST(HeatmapCards, Qmap2dBothForms)
{
    // The small form takes three lines: the values, the options and the '%' line with the file
    // name. Fields left out at the end of a line count as blank, as the shape does in other decks
    // of this file.
    DeckRun small({card({"QMAP2D", "7", "12", "", "", "0.25"}), card({"", "ZEMAX", "PNGYES", "", "5", "CURVED"}), kMap});
    ASSERT_EQ(small.status, 0) << small.screen;
    const Qmap2d& q = small.ctx.qmap2d;
    ASSERT_EQ(small.ctx.cardcounts.qmap2d, 1);
    EXPECT_EQ(q.lid[1], 7);
    EXPECT_EQ(q.sid[1], 12);
    EXPECT_EQ(q.xscale[1], 1.0);  // blank scales are 1.0
    EXPECT_EQ(q.qscale[1], 1.0);
    EXPECT_EQ(q.absorb[1], 0.25);
    // ZEMAX gives 1 here and CODEV gives 0 in the large form below. The VOX3D card numbers its
    // formats differently, with ZEMAX as 2.
    EXPECT_EQ(q.format[1], 1);
    EXPECT_EQ(q.png[1], 1);
    EXPECT_EQ(q.int1[1], 1);  // blank integers are 1
    EXPECT_EQ(q.int2[1], 5);
    EXPECT_EQ(q.shape[1], 1);  // first four characters: CURV
    EXPECT_EQ(q.file[1], testing::filename("maps/m1.txt"));

    // The large form has four fields to a line, so each of the two small lines becomes two. The
    // absorption opens the second line and the shape word the fourth, and the name line keeps its
    // one form.
    DeckRun large({lcard({"QMAP2D *", "7", "12", "2.", ""}), lcard({"", "0.5"}), lcard({"", "CODEV", "", "3", ""}),
                   lcard({"", "FLAT"}), kMap});
    ASSERT_EQ(large.status, 0) << large.screen;
    const Qmap2d& l = large.ctx.qmap2d;
    EXPECT_EQ(l.xscale[1], 2.0);
    EXPECT_EQ(l.qscale[1], 1.0);
    EXPECT_EQ(l.absorb[1], 0.5);
    EXPECT_EQ(l.format[1], 0);
    EXPECT_EQ(l.png[1], 0);
    EXPECT_EQ(l.int1[1], 3);
    EXPECT_EQ(l.int2[1], 1);
    EXPECT_EQ(l.file[1], testing::filename("maps/m1.txt"));
}

TEST(HeatmapCards, Qmap3dBothFormsTakeTwoNames)
{
    // The first line ends with three absorption values and the step count. The two '%' lines are
    // told apart only by their order: the first fills file1, the second file2.
    DeckRun small({card({"QMAP3D", "1", "4", "", "", "0.1", "0.2", "0.3", "20"}), card({"", "ZEMAX", "PNG", "2", "3", "CURV"}),
                   "%       a.txt", "%       b.txt"});
    ASSERT_EQ(small.status, 0) << small.screen;
    const Qmap3d& q = small.ctx.qmap3d;
    EXPECT_EQ(q.lens[1], 4);
    EXPECT_EQ(q.xscale[1], 1.0);
    EXPECT_EQ(q.qscale[1], 1.0);
    EXPECT_EQ(q.vabs[1], 0.3);
    EXPECT_EQ(q.nstep[1], 20);
    EXPECT_EQ(q.int2[1], 3);
    EXPECT_EQ(q.shape[1], 1);
    EXPECT_EQ(q.file1[1], testing::filename("a.txt"));
    EXPECT_EQ(q.file2[1], testing::filename("b.txt"));

    // The first blank stands for the dimension scale and the 3. for the power scale. The two
    // checks below would catch the fields being exchanged, as one must be the default 1.0 and the
    // other 3.0.
    DeckRun large({lcard({"QMAP3D*", "1", "4", "", "3."}), lcard({"", "0.1", "0.2", "0.3", "20"}),
                   lcard({"", "ZEMAX", "PNG", "", "7"}), lcard({"", "CURV"}), "%       a.txt", "%       b.txt"});
    ASSERT_EQ(large.status, 0) << large.screen;
    const Qmap3d& l = large.ctx.qmap3d;
    EXPECT_EQ(l.xscale[1], 1.0);
    EXPECT_EQ(l.qscale[1], 3.0);
    EXPECT_EQ(l.abs2[1], 0.2);
    EXPECT_EQ(l.nstep[1], 20);
    // The first integer is blank and becomes 1 while the second is 7, so a default is filled in
    // for each field by itself.
    EXPECT_EQ(l.int1[1], 1);
    EXPECT_EQ(l.int2[1], 7);
    EXPECT_EQ(l.shape[1], 1);
    EXPECT_EQ(l.file2[1], testing::filename("b.txt"));
}

TEST(HeatmapCards, StoredValues)
{
    // Most rows pack several results into one number by giving each its own power of ten. In the
    // first row SOL HARM is taken as the option line, so the solution type stays 1, and the
    // OPTPROG card after it is read and gives 2: 1 * 10 + 2 = 12. The second line of a map card is
    // taken whatever it holds, whereas a name line is taken only if it starts with '%'. The
    // large-field APERSCL value 25 has no decimal point and reads as 0.025.
    runcases({
        {"QMAP2D swallows the next card as its second line",
         {card({"QMAP2D", "1", "2"}), card({"SOL", "HARM"}), card({"OPTPROG", "ZEMAX"})},
         [](Rec c) { return codeof(c.runcontrol.soltype) * 10 + codeof(c.runcontrol.optprog); }, 12},
        {"QMAP3D swallows the next card as its second line",
         {card({"QMAP3D", "1", "2"}), card({"SOL", "HARM"}), card({"OPTPROG", "ZEMAX"})},
         [](Rec c) { return codeof(c.runcontrol.soltype) * 10 + codeof(c.runcontrol.optprog); }, 12},
        {"QMAP2D: a line other than a name line is a card", {card({"QMAP2D", "1", "2"}), card({}), card({"SOL", "HARM"})},
         [](Rec c) { return codeof(c.runcontrol.soltype) * 10 + (c.qmap2d.file[1] == testing::filename("") ? 1 : 0); }, 21},
        {"QMAP3D: a card instead of the second name", {card({"QMAP3D", "1", "2"}), card({}), kMap, card({"SOL", "HARM"})},
         [](Rec c) { return codeof(c.runcontrol.soltype); }, 2},
        {"QMAP2D format looks at five characters", {card({"QMAP2D", "1", "2"}), card({"", "ZEMAX-12"})},
         [](Rec c) { return c.qmap2d.format[1]; }, 1},
        {"QMAP3M", {card({"QMAP3M", "3", "4", "5", "1.5", "2.5", "PNG"}), kMap},
         [](Rec c) { return c.qmap3m.lid[1] + c.qmap3m.lens[1] + c.qmap3m.int3[1] + c.qmap3m.r1[1] + c.qmap3m.r2[1] + c.qmap3m.png[1]; },
         17.0},
        {"QMAP3M file", {card({"QMAP3M", "3", "4"}), kMap}, [](Rec c) { return c.qmap3m.file[1] == testing::filename("maps/m1.txt"); }, 1},
        {"QMAP3DH reals, blank scales 1.0", {card({"QMAP3DH", "1", "2", "", "", "3.", "4.", "5.", "6."})},
         [](Rec c) { const auto& v = c.qmap3dh.rval[1]; return v[0] + v[1] + v[2] + v[5]; }, 11.0},
        {"QMAP3DH* second line gives fields 5-8",
         {lcard({"QMAP3DH*", "1", "2", "7.", "8."}), lcard({"", "3.", "4.", "5.", "6."})},
         [](Rec c) { const auto& v = c.qmap3dh.rval[1]; return v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[5]; }, 7836},
        {"VOX3D",
         {card({"VOX3D", "1", "2", "", "3.", "FRED", "ELEMENT", "PNG", "9"}), card({"", "10", "0.", "1.", "1"}),
          card({"", "20", "-1.", "1.", "2"}), card({"", "30", "0.", "5.", "3"}), kMap},
         [](Rec c) {
             // The entry index counts from 1 but the axis index from 0, so [1][2] is the third
             // axis of the first entry. Its 30 cells give 3000000 and its end 5 gives 5. The
             // second axis has interpolation 2, which gives 2e7. The format FRED is 3 and gives
             // 30, and the word ELEMENT is 2 and gives 200.
             const Vox3d& v = c.vox3d;
             return v.xscale[1] + v.qscale[1] + codeof(v.format[1]) * 10 + codeof(v.interp[1]) * 100 + v.png[1] * 1000 + v.cid[1] * 10000 +
                    v.ncell[1][2] * 100000 + v.end[1][2] + v.axint[1][1] * 1e7 + (v.file[1] == testing::filename("maps/m1.txt"));
         },
         1.0 + 3.0 + 30 + 200 + 1000 + 90000 + 3000000 + 5.0 + 2e7 + 1},
        {"VOX3D formats are CODEV 1, ZEMAX 2", {card({"VOX3D", "1", "2", "", "", "ZEMAX"})}, [](Rec c) { return codeof(c.vox3d.format[1]); }, 2},
        {"COMPDAT", {card({"COMPDAT", "1.", "2.", "3.", "4.", "5.", "6."})}, [](Rec c) { return c.compdat[0] + c.compdat[5]; }, 7.0},
        {"COMPDAT*", {lcard({"COMPDAT*", "1.", "2.", "3.", "4."}), lcard({"", "5.", "6."})},
         [](Rec c) { return c.compdat[3] * 10 + c.compdat[5]; }, 46.0},
        {"APERSCL* large field", {lcard({"APERSCL*", "25"})}, [](Rec c) { return c.aperscale; }, 0.025},
        {"APERSCL scales the aperture at the end of the deck",
         {card({"SURFACE", "1"}), card({"SURAPER", "1", "RECT", "3.", "4."}), card({"APERSCL", "2."})},
         [](Rec c) { return c.apertab.d1[1] * 10 + c.apertab.d2[1]; }, 68.0},
        // a blank factor scales nothing: the apertures keep their size
        {"APERSCL blank", {card({"APERSCL"})}, [](Rec c) { return c.aperscale; }, 1.0},
        {"APERSCL* blank", {lcard({"APERSCL*", ""})}, [](Rec c) { return c.aperscale; }, 1.0},
        {"APERSCL blank keeps the aperture",
         {card({"SURFACE", "1"}), card({"SURAPER", "1", "RECT", "3.", "4."}), card({"APERSCL", ""})},
         [](Rec c) { return c.apertab.d1[1] * 10 + c.apertab.d2[1]; }, 34.0},
    });
}

TEST(HeatmapCards, Qmap3dhFilesBelongToTheirEntry)
{
    // A QMAP3DH card has no fixed number of name lines: it takes each '%' line that follows until
    // another kind of line comes. Here the first card takes three and the second one.
    DeckRun run({card({"QMAP3DH", "1", "2"}), "%       a", "%       b", "%       c", card({"QMAP3DH", "3", "4"}), "%       d",
                 card({"SOL", "HARM"})});
    ASSERT_EQ(run.status, 0) << run.screen;
    const RunContext& c = run.ctx;
    ASSERT_EQ(c.cardcounts.qmap3dh, 2);
    // The names of all entries share one list with a count of its own, so the fourth name is the
    // first of entry 2. The owner array leads from a name back to its entry.
    ASSERT_EQ(c.cardcounts.qmap3dhfile, 4);
    EXPECT_EQ(c.qmap3dh.file[3], testing::filename("c"));
    EXPECT_EQ(c.qmap3dh.fileowner[3], 1);
    EXPECT_EQ(c.qmap3dh.fileowner[4], 2);
    // The entry index counts from 1 and the field index from 0: this is the second integer of the
    // second card.
    EXPECT_EQ(c.qmap3dh.ival[2][1], 4);
    EXPECT_EQ(codeof(c.runcontrol.soltype), 2);
}

TEST(HeatmapCards, Qmap3dhBeyondItsLimitStopsAtOnce)
{
    std::vector<std::string> lines;
    // These cards have no name lines, so only the number of entries can reach its limit, at card
    // 1001.
    for (int i = 0; i < 1001; ++i) lines.push_back(card({"QMAP3DH", "1", "2"}));
    lines.push_back(card({"SOL", "HARM"}));
    DeckRun run(lines);
    EXPECT_EQ(run.status, 1);
    // The count in the message includes the card that did not fit. Unlike the tables in the next
    // test, this one ends the reading with an error instead of dropping the card and going on.
    EXPECT_NE(run.screen.find("\n  **Error: # QMAP3DH=1001 > Limit=1000\n"), std::string::npos) << run.screen.substr(0, 200);
    EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 1);  // the stop came before the rest of the deck
}

// The map tables have capacities of their own and get the limit message beyond them;
// the lines of a card beyond the limit are still its own.
TEST(HeatmapCards, MapTablesAtTheirLimits)
{
    // One row for each table: a block of lines that makes one entry, how many entries fit, the end
    // of the limit message and the counter to look at.
    struct Table {
        std::vector<std::string> one;  // the lines of one card
        int capacity;
        std::string message;
        std::function<int(Rec)> count;
    };
    // A block must hold all the lines its card takes, or the next card would be swallowed as a
    // continuation. A VOX3D block has five: the card, three axis lines and the name. The QMAP3D
    // block ends with two names.
    std::vector<Table> tables = {
        {{card({"QMAP2D", "1", "2"}), card({}), kMap}, 100, "QMAP2D   per run =     100", [](Rec c) { return c.cardcounts.qmap2d; }},
        {{card({"QMAP3D", "1", "2"}), card({}), kMap, kMap}, 10, "QMAP3D   per run =      10", [](Rec c) { return c.cardcounts.qmap3d; }},
        {{card({"QMAP3M", "1", "2"}), kMap}, 10, "QMAP3M   per run =      10", [](Rec c) { return c.cardcounts.qmap3m; }},
        {{card({"VOX3D", "1", "2"}), card({}), card({}), card({}), kMap}, 10, "VOX3D    per run =      10",
         [](Rec c) { return c.cardcounts.vox3d; }},
    };
    // One DeckRun serves all the tables. Each read has to start afresh, as the status must be 0
    // again after the overflow of the table before.
    DeckRun run;
    for (const Table& t : tables) {
        SCOPED_TRACE(t.message);
        std::vector<std::string> lines;
        // First the table is filled exactly, which must pass without a message. This fixes the
        // limit from below, and the one block added later fixes it from above.
        for (int i = 0; i < t.capacity; ++i) lines.insert(lines.end(), t.one.begin(), t.one.end());
        run.read(lines);
        EXPECT_EQ(run.status, 0) << run.screen.substr(0, 200);
        EXPECT_EQ(t.count(run.ctx), t.capacity);
        // The added block comes with all its lines. If only its first line were dropped with the
        // entry, the lines after it would be read as cards or would swallow the SOL card.
        lines.insert(lines.end(), t.one.begin(), t.one.end());
        lines.push_back(card({"SOL", "HARM"}));
        run.read(lines);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(t.count(run.ctx), t.capacity);
        EXPECT_NE(run.screen.find("\n  **Exceeded limit on # of " + t.message + "\n"), std::string::npos) << run.screen;
        EXPECT_EQ(codeof(run.ctx.runcontrol.soltype), 2);  // read to the end, the card after the dropped one included
        EXPECT_NE(run.screen.find("**Program stopped because Array limit violations"), std::string::npos);
    }
}

TEST(HeatmapCards, BadNumbers)
{
    testing::expectbadnumbers({
        {"QMAP2D real", {card({"QMAP2D", "1", "2", "x"})}, "line 1", "card QMAP2D, field 4, columns 25-32"},
        {"QMAP2D second-line integer", {card({"QMAP2D", "1", "2"}), card({"", "CODEV", "", "1.5"})}, "line 2",
         "card QMAP2D, line 2 field 4, columns 25-32"},
        {"QMAP3D* second line", {lcard({"QMAP3D*", "1", "2"}), lcard({"", "1.", "1.", "1.", "ten"})}, "line 2",
         "card QMAP3D*, field 9, columns 57-72"},
        {"VOX3D axis line", {card({"VOX3D", "1", "2"}), card({"", "1.5"})}, "line 2", "card VOX3D, line 2 field 2, columns 9-16"},
        {"APERSCL", {card({"APERSCL", "1..5"})}, "line 1", "card APERSCL, field 2, columns 9-16"},
    });
}

}  // namespace
}  // namespace marvex

namespace marvex {
namespace {

using testing::card;

// Adds to the check run a way to search its warnings as one text.
class HeatmapChecks : public testing::CheckRun {
protected:
    // Each warning line gets its newline back, so that one search can cover a message of several
    // lines and also require where a line ends.
    std::string warned()
    {
        std::string out;
        for (const std::string& l : warnings()) out += l + "\n";
        return out;
    }
};

// What leaves a map card giving nothing is an input error of the solution type that makes
// its loads, and a warning in any other; one row for each fault.
TEST_F(HeatmapChecks, AMapThatWouldGiveNothingIsAnInputErrorOfItsSolution)
{
    const std::string s1 = card({"SURFACE", "1", "A"}), s2 = card({"SURFACE", "2", "B"});
    const std::string lens = card({"LENS", "3", "L", "PROP", "1", "2"}), lendef = card({"LENDEF", "3", "5"});
    const std::string map = "%       map.txt";
    // The solution that uses the card is kept apart from the cards, because the loop below runs
    // the same cards under two solutions.
    struct Case {
        const char* what;
        const char* used;
        std::vector<std::string> cards;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"QMAP2D without its file line", "SLOAD2D", {s1, card({"QMAP2D", "1", "1"}), card({}), card({"DIAGPRT", "STD"})},
         "QMAP2D on deck line 3: no hit-map file is named\n"
         "   line 3 of the card, a '%' line with the file name from column 9, is missing\n"},
        {"QMAP2D power scale 0", "SLOAD2D", {s1, card({"QMAP2D", "1", "1", "", "0."}), card({}), map},
         "QMAP2D on deck line 3, field 5, columns 33-40: scale 0\n   the map's power times 0 gives loads of 0\n"},
        {"QMAP2D dimension scale 0", "SLOAD2D", {s1, card({"QMAP2D", "1", "1", "0."}), card({}), map},
         "QMAP2D on deck line 3, field 4, columns 25-32: scale 0\n"},
        {"QMAP3D without its exit map", "SLOAD3D", {s1, s2, lens, lendef, card({"QMAP3D", "1", "3"}), card({}), map},
         "QMAP3D on deck line 6: no exit hit-map file is named\n"},
        {"QMAP3M that no QMAP3D takes", "COMP3D",
         {s1, s2, lens, lendef, card({"QMAP3D", "1", "3"}), card({}), map, map, card({"QMAP3M", "2", "3", "1", "0.5"}), map},
         "QMAP3M on deck line 10: no QMAP3D card of LID 2 and lens 3\n"},
        {"VOX3D of a CODEV file", "SLOAD3D",
         {s1, s2, lens, lendef, card({"VOX3D", "1", "3", "", "", "CODEV", "CELL"}), card({"", "2", "0.", "1."}),
          card({"", "2", "0.", "1."}), card({"", "2", "0.", "1."}), map},
         "VOX3D on deck line 6, field 6, columns 41-48: CODEV\n   the engine reads FRED voxel files only: write FRED\n"},
        {"VOX3D without a method", "SLOAD3D",
         {s1, s2, lens, lendef, card({"VOX3D", "1", "3", "", "", "FRED"}), card({"", "2", "0.", "1."}),
          card({"", "2", "0.", "1."}), card({"", "2", "0.", "1."}), map},
         "VOX3D on deck line 6, field 7, columns 49-56: no method\n"},
        {"VOX3D axis without voxels, after a comment", "SLOAD3D",
         {s1, s2, lens, lendef, card({"VOX3D", "1", "3", "", "", "FRED", "ELEM"}), card({"", "2", "0.", "1."}),
          "$ the y axis", card({"", "0", "0.", "1."}), card({"", "2", "0.", "1."}), map},
         "VOX3D on deck line 9, line 3 field 2, columns 9-16: 0 voxels\n"
         "   each axis of the voxel grid takes 1 or more voxels (here y)\n"},
        {"APERSCL 0 with an aperture", "FIT", {s1, card({"SURAPER", "1", "ELLI", "10."}), card({"APERSCL", "0."})},
         "APERSCL on deck line 4, field 2, columns 9-16: factor 0.000E+00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> deck{card({"SOL", c.used})};
        deck.insert(deck.end(), c.cards.begin(), c.cards.end());
        // An input error does not make the run fail at this stage: the return value is 0 and the
        // fault shows in the text and the counter.
        ASSERT_EQ(run(deck), 0) << screen;
        EXPECT_NE(warned().find(" **Error: " + c.says), std::string::npos) << warned();
        EXPECT_EQ(ctx.cardcounts.inputerror, 1);
        // A run that does not make these loads warns of it, saying why.
        deck[0] = card({"SOL", std::string_view(c.used) == "FIT" ? "DNDT" : "FIT"});
        // The SOL card is at index 0 and the surface at 1, so index 2 is the SURAPER card. The
        // APERSCL card with its factor 0 stays and is the one warned of.
        if (std::string_view(c.used) == "FIT") deck.erase(deck.begin() + 2);  // no aperture: nothing to scale
        ASSERT_EQ(run(deck), 0) << screen;
        const std::string w = warned();
        EXPECT_EQ(w.find(" **Error: " + c.says), std::string::npos) << w;
        EXPECT_NE(w.find(" **Warning: " + c.says.substr(0, c.says.find(' ')) + " on deck line"), std::string::npos) << w;
    }
}

// The voxel loads are made when no QMAP3D or QMAP3DH card gives the lens loads: the VOX3D
// card is then passed over, with its faults as warnings saying why.
TEST_F(HeatmapChecks, VoxelsBesideLensMapsAreWarned)
{
    const std::string map = "%       map.txt";
    ASSERT_EQ(run({card({"SOL", "SLOAD3D"}), card({"SURFACE", "1", "A"}), card({"SURFACE", "2", "B"}),
                   card({"LENS", "3", "L", "PROP", "1", "2"}), card({"LENDEF", "3", "5"}), card({"QMAP3D", "1", "3"}), card({}),
                   map, map, card({"VOX3D", "1", "3"}), card({"", "2", "0.", "1."}), card({"", "2", "0.", "1."}),
                   card({"", "2", "0.", "1."}), map}),
              0)
        << screen;
    const std::string w = warned();
    EXPECT_NE(w.find(" **Warning: VOX3D on deck line 10, field 7, columns 49-56: no method\n"), std::string::npos) << w;
    EXPECT_NE(w.find("   (the QMAP3D or QMAP3DH cards give the loads of this run)\n"), std::string::npos) << w;
    // The same missing method is an input error in the SLOAD3D row of the test above. Only the
    // QMAP3D card beside it makes the difference here.
    EXPECT_EQ(ctx.cardcounts.inputerror, 0) << w;
}

}  // namespace
}  // namespace marvex
