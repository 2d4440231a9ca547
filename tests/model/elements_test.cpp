// Element cards of NASTRAN models and the rules that keep them for surfaces and lenses.
#include "common/fortran_format.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/nastran_include.hpp"
#include "model/keepelem.hpp"
#include "model/nastran_elem.hpp"
#include "modeltest.hpp"
#include "../support/onecore.hpp"

#include <optional>

namespace marvex {
namespace {

using test::large;
using test::small;

// Grids are numbered from 1 and the vector holds exactly nn() of them, so comparing it with an
// expected list checks the number of grids and their order at once.
std::vector<int> elements_grids(ElemView e)
{
    std::vector<int> g;
    for (int j = 1; j <= e.nn(); ++j) g.push_back(e.grid(j));
    return g;
}

// A run whose slot 1 (surface 1) and lens 1 select property 1..100 unless told otherwise.
struct ElemRun : test::ModelRun {
    // Surface and lens take the same properties, so the kind of element decides where it goes: a
    // shell gives a record with owner 1, a solid one with owner -1 for the lens and also a
    // temporary record for slot 1.
    ElemRun()
    {
        addslot(1, 1);
        addrange(1, 1, 100);
        addlens(5, 1, 1);
        addlensrange(5, 1, 100);
    }
    // The order matters: readinclude finds the INCLUDE files, and readelemnas then reads the model
    // file and those files.
    void read(const std::string& model)
    {
        this->model(model);
        readinclude(ctx);
        readelemnas(ctx);
    }
    const ElemTable& kept() const { return ctx.model.keptrecs; }
};

TEST(ReadElemNas, FreeFieldShellWithItsFirstCommaInColumnSeven)
{
    ElemRun run;
    // The keyword fills columns 1 to 6, so the comma in column 7 still lies inside the 8-column
    // keyword field of a fixed-field card.
    run.read("CQUAD4,10,3,1,2,3,4\nCTRIA3, 11, 3, 5, 6, 7\n");
    ASSERT_EQ(run.kept().size(), 2u);
    EXPECT_EQ(run.kept()[0].owner(), 1);
    EXPECT_EQ(run.kept()[0].eid(), 10);
    EXPECT_EQ(run.kept()[0].pid(), 3);
    EXPECT_EQ(elements_grids(run.kept()[0]), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(elements_grids(run.kept()[1]), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(run.ctx.model.elmcnt.total, 2);
    EXPECT_EQ(run.ctx.model.elmcnt.perslot[1], 2);
}

TEST(ReadElemNas, HexaInFreeAndLargeField)
{
    ElemRun run;
    std::string model = "CHEXA,1,2,1,2,3,4,5,6\n,7,8,9,10,11,12,13,14\n,15,16,17,18,19,20\n" +
                        large({"CHEXA*", "2", "2", "1", "2"}) + large({"*", "3", "4", "5", "6"}) +
                        large({"*", "7", "8", "9", "10"}) + large({"*", "11", "12", "13", "14"}) +
                        large({"*", "15", "16", "17", "18"}) + large({"*", "19", "20"}) +
                        large({"CHEXA*", "3", "2", "1", "2"}) + large({"*", "3", "4", "5", "6"}) +
                        large({"*", "7", "8", "9", "10"}) + small({"CQUAD4", "4", "2", "1", "2", "3", "4"});
    run.read(model);
    // The hexahedra are lens elements (shells are never lens elements).
    ASSERT_EQ(run.kept().size(), 3u + 1u);
    std::vector<int> all20(20);
    for (int i = 0; i < 20; ++i) all20[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_EQ(run.kept()[0].owner(), -1);
    EXPECT_EQ(elements_grids(run.kept()[0]), all20);
    EXPECT_EQ(elements_grids(run.kept()[1]), all20);
    // Grids 9 and 10 were on the card, but an incomplete mid-side set is dropped whole.
    EXPECT_EQ(elements_grids(run.kept()[2]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(run.kept()[3].eid(), 4);  // the line after the optional lines was not lost
    EXPECT_EQ(run.ctx.model.elmcnt.perlens[1], 3);
    EXPECT_EQ(run.ctx.model.elmcnt.temptotal, 3);  // and temporary 3-D elements of slot 1
}

TEST(ReadElemNas, CommaBeforeAsteriskMeansFreeField)
{
    ElemRun run;
    // The asterisk alone would announce 16-column fields; the comma after it makes the card free
    // field, and its continuation too: 6 grids plus 2 give the CHEXA its 8 corners.
    run.read("CQUAD4*,10,3,1,2,3,4\nCHEXA*,11,3,1,2,3,4,5,6\n,7,8\n");
    ASSERT_EQ(run.kept().size(), 2u);
    EXPECT_EQ(run.kept()[0].eid(), 10);
    EXPECT_EQ(elements_grids(run.kept()[0]), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(run.kept()[1].eid(), 11);
    EXPECT_EQ(run.kept()[1].nn(), 8);
}

TEST(ReadElemNas, KeywordsExactInAnyCase)
{
    ElemRun run;
    // CQUAD is only the beginning of a known keyword, so element 3 is passed over and four cards
    // leave three records.
    run.read(small({"ctetra", "1", "1", "1", "2", "3", "4"}) + small({"Ctetra", "2", "1", "1", "2", "3", "4"}) +
             small({"CQUAD", "3", "1", "1", "2", "3", "4"}) + small({"cquad4", "4", "1", "1", "2", "3", "4"}));
    ASSERT_EQ(run.kept().size(), 3u);
    EXPECT_EQ(run.kept()[0].eid(), 1);
    EXPECT_EQ(run.kept()[1].eid(), 2);
    EXPECT_EQ(run.kept()[2].eid(), 4);
}

TEST(ReadElemNas, OptionalContinuationLines)
{
    ElemRun run;
    // A first line holds 6 grids, so a 10-grid CTETRA needs 4 more from a line whose first field
    // is blank or a plus sign. Without such a line the element keeps its 4 corners, and the line
    // looked at must be given back to the reader.
    run.read(small({"CTETRA", "1", "1", "1", "2", "3", "4", "5", "6"}) + small({"", "7", "8", "9", "10"}) +
             small({"CTETRA", "2", "1", "1", "2", "3", "4"}) +
             small({"CQUAD4", "3", "1", "1", "2", "3", "4"}) +
             small({"CTETRA", "4", "1", "1", "2", "3", "4", "5", "6"}) + small({"+", "7", "8", "9", "10"}) +
             small({"GRID", "1"}));
    ASSERT_EQ(run.kept().size(), 4u);
    EXPECT_EQ(run.kept()[0].nn(), 10);
    EXPECT_EQ(run.kept()[1].nn(), 4);
    EXPECT_EQ(run.kept()[2].eid(), 3);  // looked at as a continuation of element 2, then read
    EXPECT_EQ(run.kept()[3].nn(), 10);
}

TEST(ReadElemNas, FieldsAfterTheGridsAreNotRead)
{
    ElemRun run;
    // 45.5 and 0.1 stand right after the third grid. Read as integers they would stop the run, as
    // the property "1." does below.
    run.read(small({"CTRIA3", "1", "1", "1", "2", "3", "45.5", "0.1"}));
    ASSERT_EQ(run.kept().size(), 1u);

    ElemRun bad;
    std::string line = small({"CTRIA3", "1", "1.", "1", "2", "3"});
    bad.model(line);
    readinclude(bad.ctx);
    EXPECT_EQ(bad.stopcode([&] { readelemnas(bad.ctx); }), 1);
    auto screen = test::splitlines(bad.screen);
    ASSERT_EQ(screen.size(), 4u);
    EXPECT_EQ(screen[0], " **Format Error while reading elements");
    EXPECT_EQ(screen[1], " **The following line cannot be read");
    EXPECT_EQ(screen[2], " " + std::string(rtrim(line.substr(0, line.size() - 1))));
    EXPECT_EQ(screen[3], "   in file " + bad.path("model.bdf") + ", line 1");
}

TEST(ReadElemNas, SmallFieldCardsGiveTheGridsOfLargeFieldOnes)
{
    // Single-line small-field cards are read where they stand; large-field ones gather
    // their fields first. Blanks inside a field and a plus sign read alike either way.
    struct Case {
        std::string small, large;
    };
    // The small CQUAD4 carries two reals after its grids that the large one leaves out, so equal
    // records also show that those fields are not taken in.
    const std::vector<Case> cases{
        {small({"CTRIA3", "7", "1", "11", "+12", " 1 3"}), large({"CTRIA3*", "7", "1", "11", "+12"}) + large({"*", " 1 3"})},
        {small({"CQUAD4", "8", "2", "21", "22", "23", "24", "30.", ".1"}),
         large({"CQUAD4*", "8", "2", "21", "22"}) + large({"*", "23", "24"})},
        {small({"CTRIA6", "9", "3", "31", "32", "33", "34", "35", "36"}),
         large({"CTRIA6*", "9", "3", "31", "32"}) + large({"*", "33", "34", "35", "36"})},
    };
    for (const Case& c : cases) {
        ElemRun a, b;
        a.read(c.small);
        b.read(c.large);
        ASSERT_EQ(a.kept().size(), 1u) << c.small;
        ASSERT_EQ(b.kept().size(), 1u) << c.small;
        EXPECT_EQ(a.kept()[0].eid(), b.kept()[0].eid()) << c.small;
        EXPECT_EQ(a.kept()[0].pid(), b.kept()[0].pid()) << c.small;
        EXPECT_EQ(elements_grids(a.kept()[0]), elements_grids(b.kept()[0])) << c.small;
        // Both readings could lose the same grid and still agree, so the number of grids is fixed
        // as well.
        EXPECT_EQ(elements_grids(a.kept()[0]).size(), c.small.starts_with("CQUAD4") ? 4u : c.small.starts_with("CTRIA3") ? 3u : 6u);
    }
}

TEST(ReadElemNas, ACardCutShortBeforeItsCornersStops)
{
    // The first card ends after one corner of four. The second has its third corner but a blank
    // second one: a gap among the corners stops the run just as a short card does.
    for (const std::string& line : {small({"CQUAD4", "39", "1", "301"}), small({"CTRIA3", "2", "1", "1", "", "3"})}) {
        ElemRun bad;
        bad.model(line);
        readinclude(bad.ctx);
        EXPECT_EQ(bad.stopcode([&] { readelemnas(bad.ctx); }), 1) << line;
        auto screen = test::splitlines(bad.screen);
        ASSERT_EQ(screen.size(), 4u) << line;
        EXPECT_EQ(screen[0], " **Format Error while reading elements");
    }
    // Mid-side grids may be left out.
    ElemRun run;
    run.read(small({"CQUAD8", "1", "1", "1", "2", "3", "4", "5"}) + small({"", "", "", ""}));
    EXPECT_EQ(run.kept().size(), 1u);
}

TEST(ReadElemNas, ShellsWithBlankMidSideGridsKeepTheirCorners)
{
    // Quadratic shells with none, some and all of their mid-side grids, in the three field
    // forms; only a complete mid-side set is kept. A CQUAD8 given by its corners may end
    // its file without a continuation line.
    struct Case {
        std::string what, card;
        std::vector<int> kept;
    };
    // After eid and pid a small-field line has room for 6 grids: all of a CTRIA6, but a CQUAD8
    // needs a continuation for its last two. Example: mid-side fields 4, blank, 6 are 2 of 3, so
    // they are dropped and the corners 1, 2, 3 remain.
    const std::vector<Case> cases{
        {"CTRIA6 all", small({"CTRIA6", "1", "1", "1", "2", "3", "4", "5", "6"}), {1, 2, 3, 4, 5, 6}},
        {"CTRIA6 some", small({"CTRIA6", "1", "1", "1", "2", "3", "4", "", "6"}), {1, 2, 3}},
        {"CTRIA6 none", small({"CTRIA6", "1", "1", "1", "2", "3"}), {1, 2, 3}},
        {"CTRIA6 large some", large({"CTRIA6*", "1", "1", "1", "2"}) + large({"*", "3", "", "5", "6"}), {1, 2, 3}},
        {"CTRIA6 free none", "CTRIA6,1,1,1,2,3,,,\n", {1, 2, 3}},
        {"CQUAD8 all", small({"CQUAD8", "1", "1", "1", "2", "3", "4", "5", "6"}) + small({"", "7", "8"}),
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"CQUAD8 some", small({"CQUAD8", "1", "1", "1", "2", "3", "4", "5", "6"}) + small({"", "", "8"}), {1, 2, 3, 4}},
        {"CQUAD8 none, blank continuation", small({"CQUAD8", "1", "1", "1", "2", "3", "4"}) + small({"", "", ""}),
         {1, 2, 3, 4}},
        {"CQUAD8 none, last line of the file", small({"CQUAD8", "1", "1", "1", "2", "3", "4"}), {1, 2, 3, 4}},
        {"CQUAD8 large all", large({"CQUAD8*", "1", "1", "1", "2"}) + large({"*", "3", "4", "5", "6"}) + large({"*", "7", "8"}),
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"CQUAD8 large none", large({"CQUAD8*", "1", "1", "1", "2"}) + large({"*", "3", "4"}), {1, 2, 3, 4}},
        {"CQUAD8 free some", "CQUAD8,1,1,1,2,3,4,5,6\n,7\n", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        ElemRun run;
        run.read(c.card);
        ASSERT_EQ(run.kept().size(), 1u) << c.what;
        EXPECT_EQ(run.kept()[0].nn(), static_cast<int>(c.kept.size())) << c.what;
        EXPECT_EQ(elements_grids(run.kept()[0]), c.kept) << c.what;
        EXPECT_EQ(run.ctx.model.elmcnt.total, 1) << c.what;
        EXPECT_EQ(run.ctx.model.elmcnt.perslot[1], 1) << c.what;
    }
}

TEST(ReadElemNas, QuadxContinuationFourthField)
{
    ElemRun run;
    // G5-G8 and a coordinate-system id in the fourth field: five mid-side ids, not four.
    run.read(small({"CQUADX", "1", "1", "1", "2", "3", "4", "5", "6"}) + small({"", "7", "8", "9", "12"}));
    ASSERT_EQ(run.kept().size(), 1u);
    // The mid-side ids do not come to exactly four, so they are dropped like an incomplete set and
    // the corners stay.
    EXPECT_EQ(run.kept()[0].nn(), 4);

    ElemRun bad;
    // The fourth continuation field adds no grid to the record above, yet it is still read as an
    // integer: 1.5 there stops the run.
    bad.model(small({"CQUADX", "1", "1", "1", "2", "3", "4", "5", "6"}) + small({"", "7", "8", "9", "1.5"}));
    readinclude(bad.ctx);
    EXPECT_EQ(bad.stopcode([&] { readelemnas(bad.ctx); }), 1);
}

TEST(ReadElemNas, IncludeFilesInOrderAndTheLastCardOfAFile)
{
    ElemRun run;
    run.openreport();
    run.ctx.outopts.diagprt = 2;
    // The CTETRA ends its file after 4 grids, so the look for an optional continuation meets the
    // end of a.inc; the element must still be kept.
    run.write("a.inc", small({"CQUAD4", "2", "1", "1", "2", "3", "4"}) + small({"CTETRA", "3", "1", "1", "2", "3", "4"}));
    run.write("b.inc", small({"CHEXA", "4", "1", "1", "2", "3", "4", "5", "6"}));  // its required line is missing
    run.write("c.inc", small({"CTRIA3", "5", "1", "1", "2", "3"}));
    run.read("INCLUDE 'a.inc'\nINCLUDE 'b.inc'\nINCLUDE 'c.inc'\n" + small({"CTRIA3", "1", "1", "1", "2", "3"}));
    std::vector<int> eids;
    for (ElemView e : run.kept()) eids.push_back(e.eid());
    // The main file comes first, although its card stands after the INCLUDE lines, then the
    // include files in their order. Element 4 is absent: its CHEXA has 6 of 8 corners when b.inc
    // ends, and it is passed over without a stop and without taking a line from c.inc.
    EXPECT_EQ(eids, (std::vector<int>{1, 2, 3, 5}));
    std::string report = run.report();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NE(report.find("  Search for Elems in include file# =" + fmt_i(i, 5) + "\n"), std::string::npos) << i;
    }
}

TEST(KeepElement, MidSideSetsMustBeComplete)
{
    ElemRun run;
    // The CHEXA gives 6 + 8 + 5 = 19 of its 20 grids, one short of a complete set. The CTRIAX6
    // lists its grids around the edge, corner and mid-side in turn.
    run.read(small({"CHEXA", "1", "1", "1", "2", "3", "4", "5", "6"}) + small({"", "7", "8", "9", "10", "11", "12", "13", "14"}) +
             small({"", "15", "16", "17", "18", "19", ""}) + small({"CTRIAX6", "2", "1", "101", "102", "103", "104", "105", "106"}));
    ASSERT_EQ(run.kept().size(), 2u);
    EXPECT_EQ(elements_grids(run.kept()[0]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // A record puts the corners first: the first, third and fifth grids of the card, then the
    // mid-side grids between them.
    EXPECT_EQ(elements_grids(run.kept()[1]), (std::vector<int>{101, 103, 105, 102, 104, 106}));
    const auto& temp = run.ctx.model.temprecs;
    ASSERT_EQ(temp.size(), 2u);
    // In a temporary record the corners start at place 5 and the mid-side grids fill places 13 to
    // 24. The 11 mid-side grids on the card must leave no trace here.
    for (int p = 13; p <= 24; ++p) EXPECT_EQ(temp[0].at(p), 0);
    EXPECT_EQ(temp[1].at(5), 101);
    // Place 8 is the fourth corner, which a triangle lacks. It stays 0, and the mid-side grids
    // still start at 13 instead of moving up behind the third corner.
    EXPECT_EQ(temp[1].at(8), 0);
    EXPECT_EQ(temp[1].at(13), 102);
    EXPECT_EQ(temp[1].nn(), 6);
}

TEST(KeepElement, SegmentsLensesAndTemporarySolids)
{
    test::ModelRun run;
    // The parent gets no range of its own and receives elements through its segment. The returned
    // slot numbers serve below as owners and as indices of the counts.
    int parent = run.addslot(1, 99);
    int seg = run.addsegment(2, 1, parent);
    run.addrange(2, 10, 10);
    int twice = run.addslot(3, 1);
    run.addrange(3, 20, 30);
    // The ranges overlap from 25 to 30, so property 27 matches twice and property 20 once.
    run.addrange(3, 25, 40);
    // Kind 2 selects by element id, kind 1 by property: element 550 has property 0 and is kept
    // because it lies in 500 to 599.
    int byelem = run.addslot(4, 2);
    run.addrange(4, 500, 599);
    run.addlens(6, 1, 1);
    run.addlensrange(6, 50, 50);
    run.model(small({"CQUAD4", "1", "10", "1", "2", "3", "4"}) +  // segment and parent
              small({"CQUAD4", "2", "50", "1", "2", "3", "4"}) +  // lens property: not kept
              small({"CTETRA", "3", "20", "1", "2", "3", "4"}) +  // solid of a surface: temporary
              small({"CTRIA3", "4", "27", "1", "2", "3"}) +       // in two ranges of slot 3
              small({"CTRIA3", "550", "0", "1", "2", "3"}));      // by element id
    readinclude(run.ctx);
    readelemnas(run.ctx);
    const auto& kept = run.ctx.model.keptrecs;
    std::vector<std::pair<int, int>> owners;
    for (ElemView e : kept) owners.emplace_back(e.eid(), e.owner());
    // Records follow the cards, and a segment comes before its parent. Element 3 has no record
    // here because no lens takes property 20.
    EXPECT_EQ(owners, (std::vector<std::pair<int, int>>{{1, seg}, {1, parent}, {4, twice}, {4, twice}, {550, byelem}}));
    const ElemCounts& c = run.ctx.model.elmcnt;
    EXPECT_EQ(c.total, 5);
    EXPECT_EQ(c.perslot[static_cast<std::size_t>(seg)], 1);
    EXPECT_EQ(c.perslot[static_cast<std::size_t>(parent)], 1);
    EXPECT_EQ(c.perslot[static_cast<std::size_t>(twice)], 2);
    EXPECT_EQ(c.temptotal, 1);
    EXPECT_EQ(c.tempslot[static_cast<std::size_t>(twice)], 1);
    EXPECT_EQ(run.ctx.model.temprecs[0].eid(), 3);
}

// What an element read kept: the records, the temporary records, the counts and the stop.
struct KeptOutcome {
    // The raw integers of the records laid end to end, so that two runs compare place by place and
    // in order.
    std::vector<std::int32_t> elems, temps;
    std::vector<int> counts;
    std::string screen;
    // -1 is also what stopcode gives when the read ends without a stop.
    int code = -1;
};

// `cores` 0 reads on all the cores.
KeptOutcome keptwith(const std::string& model, TextBlocks sizes, int cores)
{
    ElemRun run;
    // Slot 1 and lens 1 of ElemRun take properties 20 to 30 as well, so a solid of property 25
    // belongs to two slots and a lens.
    int solids = run.addslot(3, 1);
    run.addrange(3, 20, 30);
    run.model(model);
    KeptOutcome out;
    {
        // The limit on the cores lasts as long as the guard, that is for the two reads; left
        // empty, it sets no limit.
        std::optional<testing::FirstCores> guard;
        if (cores > 0) guard.emplace(cores);
        out.code = run.stopcode([&] {
            readinclude(run.ctx, sizes);
            readelemnas(run.ctx, sizes);
        });
    }
    for (const ElemView e : run.kept()) out.elems.insert(out.elems.end(), e.data(), e.data() + e.size());
    for (const ElemRec& e : run.ctx.model.temprecs) out.temps.insert(out.temps.end(), e.v.begin(), e.v.end());
    const ElemCounts& c = run.ctx.model.elmcnt;
    out.counts = {c.total, c.temptotal, c.perslot[1], c.perslot[static_cast<std::size_t>(solids)], c.perlens[1],
                  c.tempslot[static_cast<std::size_t>(solids)]};
    const std::string dir = run.path("");
    out.screen = run.screen;
    // A stop prints the model's path, so the run's directory is replaced by a fixed word to make
    // the screens of different runs comparable as text.
    for (std::size_t p; (p = out.screen.find(dir)) != std::string::npos;) out.screen.replace(p, dir.size(), "DIR/");
    return out;
}

// The blocks' kept records are joined into the run's table on the cores: the records,
// the temporary solids and the counts are those of the walk card by card at every thread
// count and block size, with blocks that keep nothing (comments, other cards, elements of
// no slot), ids out of order, and a card that cannot be read in the middle of the model.
TEST(ReadElemNas, KeptRecordsJoinedOnTheCoresReadAsTheWalk)
{
    std::string model = "$ elements\n";
    for (int i = 0; i < 40; ++i) {
        // Ids fall from 1000 to 727 in steps of 7, so a join that sorted the records by id would
        // not give the order of the cards.
        const std::string eid = std::to_string(1000 - 7 * i);
        if (i % 5 == 0) model += "$ a stretch of comments\n$\n$\nPSHELL         1\n";
        if (i % 4 == 0) model += small({"CQUAD4", eid, "500", "1", "2", "3", "4"});  // kept by no slot
        model += small({"CQUAD4", eid, "1", "1", "2", "3", std::to_string(i + 4)});
        if (i % 3 == 0) model += small({"CTETRA", eid, "25", "1", "2", "3", "4"});  // a temporary solid
        if (i % 7 == 0) model += small({"CTRIA6", eid, "1", "1", "2", "3", "4", "5", ""});
    }
    const std::string bad = small({"CQUAD4", "77", "1", "1", "2x", "3", "4"});
    const std::string middle = model.substr(0, model.size() / 2) + bad + model.substr(model.size() / 2);
    for (bool stops : {false, true}) {
        const std::string& text = stops ? middle : model;
        const KeptOutcome walked = keptwith(text, {0, 0}, 0);
        EXPECT_EQ(walked.code, stops ? 1 : -1) << walked.screen;
        // The whole model has 40 CQUAD4 of property 1, 6 triangles and 14 tetrahedra. The lower
        // bounds keep the comparisons below from passing on empty tables.
        EXPECT_GT(walked.counts[0], stops ? 20 : 40);  // the records before the stop are kept
        EXPECT_GT(walked.counts[1], 5);
        // 4 sizes by 5 core counts give 20 runs for each text, all compared with the one walk
        // above; the trace tells which of them failed.
        for (TextBlocks sizes : {TextBlocks{64, 1}, TextBlocks{200, 30}, TextBlocks{1000, 90}, TextBlocks{}}) {
            for (int cores : {1, 2, 3, 5, 0}) {
                SCOPED_TRACE(std::to_string(sizes.window) + " " + std::to_string(sizes.block) + " cores " + std::to_string(cores));
                const KeptOutcome b = keptwith(text, sizes, cores);
                EXPECT_EQ(b.code, walked.code);
                EXPECT_EQ(b.elems, walked.elems);
                EXPECT_EQ(b.temps, walked.temps);
                EXPECT_EQ(b.counts, walked.counts);
                EXPECT_EQ(b.screen, walked.screen);
            }
        }
    }
}

}  // namespace
}  // namespace marvex
