// Bulk data as real files write it: tabs, comment lines inside cards, cards that follow a
// card without its continuation, continuations in the other field width, exact keywords,
// forms the readers refuse, duplicate grids and the messages that say where a line stands.
#include <cmath>

#include "common/fortran_format.hpp"
#include "driver/readmodel.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/nastran_include.hpp"
#include "model/nastran_cord.hpp"
#include "model/nastran_elem.hpp"
#include "model/nastran_grid.hpp"
#include "modeltest.hpp"

namespace marvex {
namespace {

using test::large;
using test::small;

// A run whose slot 1 takes properties 1..100 and grids 1..1000, lens 1 properties 1..100.
struct BulkRun : test::ModelRun {
    // The numbers tie the tests' cards to this run: elements with property 1 to 100 match both
    // slot 1 and lens 1, so a snippet whose cards use property 1 or 9 needs no further setup to
    // have its shells and solids kept.
    BulkRun()
    {
        addslot(1, 1);
        addrange(1, 1, 100);
        addlens(5, 1, 1);
        addlensrange(5, 1, 100);
    }
    // Include scan, coordinate systems, elements and grids, as the driver reads them.
    void read(const std::string& model)
    {
        // The parameter hides the inherited function of the same name, so the call needs this->.
        this->model(model);
        // The include scan has to come first: it notes which files and lines hold each kind of
        // card, and the three readers below walk those stretches. Systems come before grids
        // because a grid may be given in one of them.
        readinclude(ctx);
        readcord(ctx);
        readelemnas(ctx);
        // The table is built from the kept element records, so it can only be made after
        // readelemnas and must be ready before readgrid, which takes it as an argument.
        ElemTable elemtab = groupelems(ctx, ctx.model.keptrecs);
        readgrid(ctx, elemtab, ctx.model.temprecs);
    }
    // Gives the grid ids of kept record k in the order the record stores them, which need not be
    // the order on the card.
    std::vector<int> grids(std::size_t k) const
    {
        std::vector<int> g;
        ElemView e = ctx.model.keptrecs[k];
        // Grid positions in a record count from 1 to nn(), unlike the record index k, which counts
        // from 0.
        for (int j = 1; j <= e.nn(); ++j) g.push_back(e.grid(j));
        return g;
    }
};

// Looks a system up by its id and gives nullptr when findcord returns a negative index. The
// pointer goes into the vector of ctx's table, so it holds only while that run lives and its table
// is not rebuilt or extended.
const CordEntry* cord(const RunContext& ctx, int id)
{
    int k = findcord(ctx.cordtab, id);
    return k < 0 ? nullptr : &ctx.cordtab.entries[static_cast<std::size_t>(k)];
}

// What a snippet must give: element records (eid and grids), node records, systems.
struct Want {
    // In record order, not card order. A CTRIAX6 written with grids 1 2 3 4 5 6 is expected as 1 3
    // 5 2 4 6: the three corners first, then the mid-side grids.
    std::vector<std::pair<int, std::vector<int>>> elems;
    std::vector<std::pair<int, Vec3>> nodes;  // grid id and its coordinates (basic)
    // The table of a run always starts with the basic system, so the size expected later is one
    // more than the number of ids listed here.
    std::vector<int> cords;                   // ids besides basic
};

TEST(BulkData, SnippetsGiveTheirElementsNodesAndSystems)
{
    // Property 9 lies in slot 1's range, so the quad is kept. The grid cards used with it also pin
    // down two number forms: 1000 without a decimal point is expected as 1 and 2000 as 2, that is
    // in thousandths, while -1.5-3 is an exponent without its letter, -0.0015.
    const std::string tquad = "CQUAD4\t23\t9\t18\t19\t20\t21\n";
    // Each case is a complete model text with the full result it must give, so a record too many
    // fails as surely as one missing. CQUADX8 and GRIDB appear for that reason: they only begin
    // like known keywords and must leave no record. The CQUAD8 cards with four grids show that
    // absent mid-side grids are not counted in nn().
    struct Case {
        const char* what;
        std::string model;
        Want want;
    } cases[] = {
        {"tabs in a small-field element and grid",
         tquad + "GRID\t18\t\t10.\t0.\t0.\n" + "GRID\t19\t\t1000\t2000\t-1.5-3\n",
         {{{23, {18, 19, 20, 21}}}, {{18, {10, 0, 0}}, {19, {1, 2, -0.0015}}}, {}}},
        {"a short tab line is not dropped", "CTRIA3\t4\t1\t1\t2\t3\nGRID\t1\n",
         {{{4, {1, 2, 3}}}, {{1, {0, 0, 0}}}, {}}},
        {"tabs in large field", "GRID*\t7\t\t1.\t2.\n*\t3.\n", {{}, {{7, {1, 2, 3}}}, {}}},
        {"tabs in a CORD2R and its continuation", "CORD2R\t5\t0\t1.\t0.\t0.\t1.\t0.\t1.\n\t2.\t0.\t0.\n",
         {{}, {}, {5}}},
        {"comment lines between a card and its continuation",
         "CTETRA,1,1,1,2,3,4,5,6\n$,n7,n8,n9,n10\n,7,8,9,10\n" + small({"CTETRA", "2", "1", "1", "2", "3", "4", "5", "6"}) +
             "$ mid-side grids\n$\n" + small({"+", "7", "8", "9", "10"}),
         {{{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}, {}, {}}},
        {"comment line inside a CORD2R",
         small({"CORD2R", "5", "0", "1.", "0.", "0.", "1.", "0.", "1.", "+CRD2"}) + "$+CRD2  2.      0.      0.\n" +
             small({"+CRD2", "2.", "0.", "0."}),
         {{}, {}, {5}}},
        {"a new card is never a continuation",
         small({"CQUAD8", "1", "1", "1", "2", "3", "4"}) + small({"CQUAD8", "2", "1", "5", "6", "7", "8"}) +
             small({"CTETRA", "3", "1", "1", "2", "3", "4"}) + small({"CQUAD4", "4", "1", "1", "2", "3", "4"}),
         {{{1, {1, 2, 3, 4}}, {2, {5, 6, 7, 8}}, {3, {1, 2, 3, 4}}, {4, {1, 2, 3, 4}}}, {}, {}}},
        {"large-field elements going on in small field",
         large({"CQUAD4*", "6", "1", "1", "2"}) + small({"+", "3", "4"}) + small({"CHEXA", "7", "1", "1", "2", "3", "4", "5", "6"}) +
             large({"*", "7", "8", "9", "10"}) + large({"*", "11", "12", "13", "14"}) + small({"+", "15", "16", "17", "18", "19", "20"}),
         {{{6, {1, 2, 3, 4}}, {7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}}}, {}, {}}},
        {"exact keywords in any case",
         small({"CQUADX8", "1", "1", "1", "2", "3", "4", "5", "6"}) + small({"GRIDB", "8", "", "1."}) +
             small({"cquad4", "2", "1", "1", "2", "3", "4"}) + small({"Ctetra", "3", "1", "1", "2", "3", "4"}) +
             small({"Grid", "9", "", "1."}) + small({"CTRIAX6", "4", "1", "1", "2", "3", "4", "5", "6"}) +
             small({"CQUADX", "5", "1", "1", "2", "3", "4"}),
         {{{2, {1, 2, 3, 4}}, {3, {1, 2, 3, 4}}, {4, {1, 3, 5, 2, 4, 6}}, {5, {1, 2, 3, 4}}}, {{9, {1, 0, 0}}}, {}}},
    };
    for (const Case& c : cases) {
        // A fresh run for each case keeps records and systems of one snippet out of the next.
        BulkRun run;
        // Slot 2 takes grids by id, 1 to 1000, whether or not an element uses them. That gives a
        // node record even to a snippet that holds only GRID cards.
        run.addslot(2, 3);
        run.addrange(2, 1, 1000);
        run.read(c.model);
        SCOPED_TRACE(c.what);
        // Shells are kept for slot 1, solids for lens 1: the records in the order read.
        std::vector<std::pair<int, std::vector<int>>> elems;
        for (std::size_t k = 0; k < run.ctx.model.keptrecs.size(); ++k) {
            elems.emplace_back(run.ctx.model.keptrecs[k].eid(), run.grids(k));
        }
        EXPECT_EQ(elems, c.want.elems);
        std::vector<std::pair<int, Vec3>> nodes;
        for (const NodeRec& r : run.ctx.model.noderecs) {
            // Grids of the elements kept for slot 1 can bring node records of their own, so the
            // same grid may stand in the list more than once. Counting only owner 2 leaves one
            // record for each GRID card.
            if (r.owner() == 2) nodes.emplace_back(r.gid(), Vec3{r.x[0], r.x[1], r.x[2]});
        }
        // This has to be an ASSERT: the loop below indexes the expected list with the count of the
        // records found.
        ASSERT_EQ(nodes.size(), c.want.nodes.size());
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            EXPECT_EQ(nodes[k].first, c.want.nodes[k].first);
            for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(nodes[k].second[i], c.want.nodes[k].second[i]);
        }
        EXPECT_EQ(run.ctx.cordtab.entries.size(), 1 + c.want.cords.size());
        for (int id : c.want.cords) {
            // The snippets' system has A at (1, 0, 0), B at (1, 0, 1) and C at (2, 0, 0). C stands
            // on the continuation line, so a continuation lost to a tab or a comment line would
            // leave the system without its third point.
            const CordEntry* e = cord(run.ctx, id);
            ASSERT_NE(e, nullptr);
            EXPECT_NEAR(e->origin[0], 1.0, 1e-12);  // every snippet's system: origin (1, 0, 0), z along basic z
            EXPECT_NEAR(e->axis(2, 2), 1.0, 1e-12);
        }
    }
}

// A small-field line carries eight data fields and a large-field line four, so where a
// continuation begins in the card depends on the width of the lines before it. The test holds the
// eleven fields fixed and moves only the breaks.
TEST(BulkData, MixedFieldWidthsGiveTheSameSystemAsSmallField)
{
    // System 12 on basic, with A (1.5, -2, 3.25), B (1.5, -2, 4.25) and C (2.5, -1, 3.25). All
    // three points differ from zero in every coordinate, so a field read from the wrong place
    // changes the result.
    std::string smallcard = small({"CORD2R", "12", "0", "1.5", "-2.", "3.25", "1.5", "-2.", "4.25"}) + small({"+", "2.5", "-1.", "3.25"});
    // The same eleven fields are split 4 + 7, 4 + 4 + 3 and 8 + 3.
    std::string mixed[] = {
        // large field going on in small field: A3..C3 on the small line
        large({"CORD2R*", "12", "0", "1.5", "-2."}) + small({"+", "3.25", "1.5", "-2.", "4.25", "2.5", "-1.", "3.25"}),
        // two large lines, then the C point in small field
        large({"CORD2R*", "12", "0", "1.5", "-2."}) + large({"*", "3.25", "1.5", "-2.", "4.25"}) + small({"+", "2.5", "-1.", "3.25"}),
        // small field going on in large field
        small({"CORD2R", "12", "0", "1.5", "-2.", "3.25", "1.5", "-2.", "4.25"}) + large({"*", "2.5", "-1.", "3.25"}),
    };
    test::ModelRun ref;
    ref.model(smallcard);
    readinclude(ref.ctx);
    readcord(ref.ctx);
    // The pointer looks into ref's table; ref outlives the loop and is not read again, so it stays
    // valid.
    const CordEntry* want = cord(ref.ctx, 12);
    ASSERT_NE(want, nullptr);
    // Checks the reference against the card itself, since the comparisons below would also pass if
    // all four forms were read wrongly in the same way. The third coordinate of A is the first
    // field to move to another line in large field.
    EXPECT_NEAR(want->origin[2], 3.25, 1e-12);
    for (const std::string& m : mixed) {
        test::ModelRun run;
        run.model(m);
        readinclude(run.ctx);
        readcord(run.ctx);
        const CordEntry* got = cord(run.ctx, 12);
        ASSERT_NE(got, nullptr) << m;
        // Exact equality is meant here: the same digits must give the same numbers and pass
        // through the same arithmetic, so no tolerance is needed.
        EXPECT_EQ(got->origin, want->origin) << m;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(got->axis(i, j), want->axis(i, j)) << m;
    }
}

// Each form must stop in the include scan itself, before any card reader runs, and the message
// must let the user find the line.
TEST(BulkData, FormsNotReadStopNamingFileAndLine)
{
    struct Case {
        std::string model;
        std::string first;  // the message's first line
        std::string shown;  // the line shown
        int line;
    } cases[] = {
        {small({"GRID", "1", "", "1.", "2.", "3."}) + "=       *1      =       *(1.)\n",
         " **Error: replicated entries (=, ==, =n) are not read; write the cards in full", " =       *1      =       *(1.)",
         2},
        {"$ parts\nBEGIN SUPER=2\n" + small({"GRID", "1"}),
         " **Error: superelement sections (BEGIN SUPER) are not read; give the model as one bulk data section",
         " BEGIN SUPER=2", 2},
        {"begin bulk super = 3\n", " **Error: superelement sections (BEGIN SUPER) are not read; give the model as one bulk data section",
         " begin bulk super = 3", 1},
    };
    for (const Case& c : cases) {
        test::ModelRun run;
        // Opened before the scan because the last check of the loop expects the error in the
        // report as well as on the screen.
        run.openreport();
        run.model(c.model);
        EXPECT_EQ(run.stopcode([&] { readinclude(run.ctx); }), 1) << c.model;
        auto screen = test::splitlines(run.screen);
        ASSERT_EQ(screen.size(), 3u) << run.screen;
        EXPECT_EQ(screen[0], c.first);
        // The shown line is compared without trailing blanks, so the check does not depend on how
        // far the card line is padded.
        EXPECT_EQ(rtrim(screen[1]), c.shown);
        EXPECT_EQ(screen[2], "   in file " + run.path("model.bdf") + ", line " + std::to_string(c.line));
        EXPECT_NE(run.report().find(c.first), std::string::npos);
    }
    // BEGIN BULK alone is the ordinary start of the bulk data.
    BulkRun plain;
    // The counterpart to the cases above: BEGIN alone must not trigger the stop, and the element
    // after it must still be read.
    plain.read("BEGIN BULK\n" + small({"CQUAD4", "1", "1", "1", "2", "3", "4"}));
    EXPECT_EQ(plain.ctx.model.keptrecs.size(), 1u);
}

TEST(BulkData, OneGridIdWithTwoPositionsStops)
{
    BulkRun same;
    same.addslot(2, 3);
    same.addrange(2, 1, 9);
    // The positions are compared as numbers, not as text: 1. and 1.0 are the same coordinate, so
    // this pair does not stop the run.
    same.read(small({"GRID", "4", "", "1.", "2.", "3."}) + small({"GRID", "4", "", "1.0", "2.0", "3.0"}));
    EXPECT_EQ(same.ctx.model.nodcnt.total, 2);  // the same position twice: the later is dropped with a warning later

    test::ModelRun run;
    // Only the third coordinate differs, 3.5 against 3, and the second card stands in another
    // file, so the comparison has to reach across the include.
    run.write("part.bdf", small({"GRID", "4", "", "1.", "2.", "3.5"}));
    run.model(small({"GRID", "4", "", "1.", "2.", "3."}) + "INCLUDE 'part.bdf'\n");
    readinclude(run.ctx);
    // The empty element table and records show that the check works for grids no element uses.
    EXPECT_EQ(run.stopcode([&] { readgrid(run.ctx, {}, {}); }), 1);
    auto screen = test::splitlines(run.screen);
    ASSERT_EQ(screen.size(), 3u) << run.screen;
    EXPECT_EQ(screen[0], " **Error: GRID id=4 is given twice with different coordinates");
    // The place named is that of the later card, the first line of the included file, not that of
    // the card it contradicts.
    EXPECT_EQ(screen[2], "   in file " + run.path("part.bdf") + ", line 1");
}

// The three readers share one form of message. Each case puts one unreadable field into an
// included file and runs only the reader concerned.
TEST(BulkData, FormatErrorsNameTheIncludeFileAndShowTabs)
{
    struct Case {
        std::string part;
        std::function<void(RunContext&)> read;
        // The shown text has a leading blank and writes each tab as <TAB>, so that a tab, which
        // cannot be told from blanks on the screen, is visible.
        std::string item, shown;
        int line;
    } cases[] = {
        {"$ grids\nGRID\t1\t\tabc\n", [](RunContext& c) { readgrid(c, {}, {}); }, "nodes          ", " GRID<TAB>1<TAB><TAB>abc", 2},
        {small({"CQUAD4", "1", "1", "1", "2", "3", "4"}) + "CTRIA3\t2\t1.5\t1\t2\t3\n", [](RunContext& c) { readelemnas(c); },
         "elements       ", " CTRIA3<TAB>2<TAB>1.5<TAB>1<TAB>2<TAB>3", 2},
        {small({"CORD2R", "5", "0", "0.", "0.", "0.", "0.", "0.", "1."}) + "$ C point\n" + small({"", "1.", "x", "0."}),
         [](RunContext& c) { readcord(c); }, "coord systems  ", " " + ::marvex::cardline(small({"", "1.", "x", "0."}).substr(0, 32)), 3},
    };
    for (const Case& c : cases) {
        BulkRun run;
        run.write("part.bdf", c.part);
        run.model("$ model\nINCLUDE 'part.bdf'\n");
        readinclude(run.ctx);
        EXPECT_EQ(run.stopcode([&] { c.read(run.ctx); }), 1) << c.part;
        auto screen = test::splitlines(run.screen);
        ASSERT_EQ(screen.size(), 4u) << run.screen;
        EXPECT_EQ(screen[0], " **Format Error while reading " + std::string(rtrim(c.item)));
        EXPECT_EQ(screen[1], " **The following line cannot be read");
        EXPECT_EQ(screen[2], rtrim(c.shown));
        EXPECT_EQ(screen[3], "   in file " + run.path("part.bdf") + ", line " + std::to_string(c.line));
    }
}

// The scans after the include scan walk only the stretch of each file that holds their
// cards: a model whose cards are mixed, split over include files and ended by continuation
// and comment lines reads exactly as a walk over every line reads it.
TEST(BulkData, ScansOfOneCardKindReadAsAWalkOverEveryLine)
{
    // Grid 13 is given in system 9, whose own card is interrupted by a comment. If the stretch for
    // systems ended at that comment, the grid would lose its system too, so the node comparison
    // also guards the CORD2R.
    const std::string part = "$ part\n" + small({"CQUAD4", "7", "1", "11", "12", "13", "14"}) +
                             small({"CORD2R", "9", "0", "0.", "0.", "0.", "0.", "0.", "1."}) + "$ inside\n" +
                             small({"", "1.", "0.", "0."}) + large({"GRID*", "13", "9", "1.", "1."}) + "*       0.\n" +
                             "$ trailing comment\n";
    // Element 5 refers to grids 12 and 14 before their cards appear, and elements, grids and a
    // property card alternate, so no kind of card forms one unbroken block.
    const std::string model = "$ model\n" + small({"GRID", "11", "", "0.", "0.", "0."}) +
                              small({"CTRIA3", "5", "1", "11", "12", "14"}) + "PSHELL         1\n" +
                              small({"GRID", "12", "", "1.", "0.", "0."}) + "INCLUDE 'part.bdf'\n" +
                              small({"CQUAD8", "8", "1", "11", "12", "13", "14"}) + small({"GRID", "14", "", "0.", "1.", "0."}) +
                              "$ end\n";
    // Runs the readers in the same order as BulkRun::read, written out here because the stretches
    // must be dropped between the include scan and the first reader.
    auto readall = [&](bool spans) {
        // Held on the heap so that the run can be handed back and its records compared after the
        // lambda returns.
        auto run = std::make_unique<BulkRun>();
        run->write("part.bdf", part);
        run->model(model);
        readinclude(run->ctx);
        // With no stretches noted, the readers fall back to walking every line, which gives the
        // reference result.
        if (!spans) run->ctx.model.cardlines.files.clear();
        readcord(run->ctx);
        readelemnas(run->ctx);
        ElemTable elemtab = groupelems(run->ctx, run->ctx.model.keptrecs);
        readgrid(run->ctx, elemtab, run->ctx.model.temprecs);
        return run;
    };
    auto walked = readall(false);
    auto spanned = readall(true);
    const ModelRecords& a = walked->ctx.model;
    const ModelRecords& b = spanned->ctx.model;
    // Elements 5, 7 and 8. Fixing the count first keeps two equally empty results from passing as
    // equal.
    ASSERT_EQ(a.keptrecs.size(), 3u);
    ASSERT_EQ(b.keptrecs.size(), a.keptrecs.size());
    for (std::size_t k = 0; k < a.keptrecs.size(); ++k) EXPECT_EQ(b.keptrecs.record(k).v, a.keptrecs.record(k).v) << k;
    // Grids 11 to 14, one of them from the included file.
    ASSERT_EQ(a.noderecs.size(), 4u);
    ASSERT_EQ(b.noderecs.size(), a.noderecs.size());
    for (std::size_t k = 0; k < a.noderecs.size(); ++k) {
        EXPECT_EQ(b.noderecs[k].i, a.noderecs[k].i) << k;
        EXPECT_EQ(b.noderecs[k].x, a.noderecs[k].x) << k;
    }
    ASSERT_NE(cord(spanned->ctx, 9), nullptr);
    EXPECT_EQ(cord(spanned->ctx, 9)->m, cord(walked->ctx, 9)->m);
    EXPECT_EQ(cord(spanned->ctx, 9)->origin, cord(walked->ctx, 9)->origin);
    // The stretches noted for the model file: elements from line 3 to the line after the
    // CQUAD8 (which ends it), no coordinate systems.
    const FileSpans& f0 = b.cardlines.files.at(0);
    EXPECT_EQ(f0.kind[static_cast<std::size_t>(SpanKind::Element)].lineno, 2);
    EXPECT_TRUE(f0.kind[static_cast<std::size_t>(SpanKind::Grid)].any);
    EXPECT_FALSE(f0.kind[static_cast<std::size_t>(SpanKind::Cord)].any);
    // Files are indexed in the order they are opened: 0 is the model file and 1 the included part,
    // where the only CORD2R stands.
    EXPECT_TRUE(b.cardlines.files.at(1).kind[static_cast<std::size_t>(SpanKind::Cord)].any);
}

}  // namespace
}  // namespace marvex
