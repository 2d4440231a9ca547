// Named components of listing models: what is kept, the component report, the instance
// of each occurrence, and the stops for missing names and unreadable blocks.
#include "model/readcomp.hpp"

#include "listingtest.hpp"

namespace marvex {
namespace {

// Names in the component table are compared at their full width of 64, so an expected name has to
// be padded in the same way before the two can be equal.
std::string readcomp_name64(const std::string& n)
{
    return padto(n, 64);
}

// A run with the model program chosen and the report opened before any model text is read. The
// tests pass 2 for an ANSYS listing, 5 for ABAQUS and 1 for a bulk data model, which is no
// listing. The model is opened separately, so a test can use the shared listing or write its own
// text.
struct CompRun : test::ModelRun {
    explicit CompRun(int feaprog)
    {
        ctx.runcontrol.feaprog = static_cast<FeaProg>(feaprog);
        openreport();
    }
    void listing() { openmodel(test::datafile("assembly.lis")); }
};

TEST(ReadComp, OnlyTheComponentsTheDeckNamesAreKept)
{
    CompRun run(2);
    run.listing();
    test::addcomp(run.ctx, 10, "MIRROR_TOP", 0);
    namedcomponents(run.ctx);
    const CompTab& tab = run.ctx.model.comptab;
    EXPECT_EQ(tab.ncomp, 1);
    EXPECT_EQ(tab.nnode, 3);
    EXPECT_EQ(tab.nelem, 0);
    EXPECT_EQ(tab.compnam[1], readcomp_name64("MIRROR_TOP"));
    EXPECT_EQ(tab.compinst[1], 0);
    // A row holds instance, component number and node id, in that order. Rows and components count
    // from 1, so nodes 1 to 3 of the only component give {0, 1, 1} to {0, 1, 3}.
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(tab.compnode[static_cast<std::size_t>(r)], (std::array<int, 3>{0, 1, r}));
    auto lines = test::splitlines(run.report());
    std::vector<std::string> want{"",
                                  "  Named components in model file",
                                  "    Number Components   =      1",
                                  "    Number in Node List =      3",
                                  "    Number in Elem List =      0",
                                  "    Comp   1  " + readcomp_name64("MIRROR_TOP")};
    EXPECT_EQ(lines, want);
    EXPECT_EQ(run.screen, "");
}

TEST(ReadComp, AnsysListingsIgnoreInstanceLines)
{
    CompRun run(2);
    run.listing();
    // The deck's instances are set up here as in the ABAQUS test below, so the zeros expected come
    // from the program chosen and not from an empty instance list.
    test::cellassembly(run.ctx);
    test::addcomp(run.ctx, 30, "PADS", 0);
    namedcomponents(run.ctx);
    const CompTab& tab = run.ctx.model.comptab;
    ASSERT_EQ(tab.ncomp, 2);  // PADS occurs twice
    EXPECT_EQ(tab.compinst[1], 0);
    EXPECT_EQ(tab.compinst[2], 0);
    EXPECT_EQ(tab.nnode, 3);
}

// ABAQUS: the same name under two instance lines gives two components, each with its
// instance and its own rows; names are wanted from any of the deck's lists.
TEST(ReadComp, AssemblyOccurrencesKeepTheirInstance)
{
    CompRun run(5);
    // At this print level the report also lists the rows, and the screen gets the progress lines
    // checked at the end. The first test leaves the level alone and expects neither.
    run.ctx.outopts.diagprt = 3;
    run.listing();
    test::cellassembly(run.ctx);
    test::addcomp(run.ctx, 30, "PADS", 2);
    test::addvector(run.ctx, "RBSET");
    // The count is raised before it is used because the list counts from 1: with no entry so far,
    // x becomes 1.
    auto x = static_cast<std::size_t>(++run.ctx.ssopts.nxnodeset);
    run.ctx.ssopts.xnodeset.name.set(x, "FACES");
    namedcomponents(run.ctx);
    const CompTab& tab = run.ctx.model.comptab;
    ASSERT_EQ(tab.ncomp, 4);
    EXPECT_EQ(tab.compnam[1], readcomp_name64("PADS"));
    EXPECT_EQ(tab.compinst[1], 2);
    EXPECT_EQ(tab.compnam[2], readcomp_name64("RBSET"));
    EXPECT_EQ(tab.compinst[2], 2);
    EXPECT_EQ(tab.compnam[3], readcomp_name64("PADS"));
    EXPECT_EQ(tab.compinst[3], 3);
    EXPECT_EQ(tab.compnam[4], readcomp_name64("FACES"));  // a kind of no use here: named, no rows
    EXPECT_EQ(tab.compinst[4], 3);
    // PADS under instance 2 gives two rows, RBSET two, PADS under instance 3 one and FACES none: 2
    // + 2 + 1 + 0 = 5.
    EXPECT_EQ(tab.nnode, 5);
    EXPECT_EQ(tab.nelem, 0);
    std::string report = run.report();
    EXPECT_TRUE(test::hasline(report, "  Node list: Tree#,Comp#,Id"));
    // All five rows share one line. The first two, (2, 1, 1) and (2, 1, 4), are nodes 1 and 4 of
    // component 1 under instance 2; the last, (3, 3, 2), is node 2 of component 3 under instance
    // 3.
    EXPECT_TRUE(test::hasline(report, "   2   1       1   2   1       4   2   2       2   2   2       3   3   3       2"));
    EXPECT_TRUE(test::hasline(report, "  Elem list: Inst#,Comp#,Id"));
    EXPECT_NE(run.screen.find(listdirected({"Allocating compnode to ", 5})), std::string::npos);
    EXPECT_NE(run.screen.find(listdirected({"Calling readinst"})), std::string::npos);
}

TEST(ReadComp, ElementComponentsFillTheElementRows)
{
    CompRun run(2);
    run.listing();
    test::addlenscomp(run.ctx, 7, "BRACKET", 0);
    namedcomponents(run.ctx);
    const CompTab& tab = run.ctx.model.comptab;
    EXPECT_EQ(tab.ncomp, 1);
    EXPECT_EQ(tab.nnode, 0);
    // This has to hold before row 10 is read below, so a failure ends the test here.
    ASSERT_EQ(tab.nelem, 10);
    EXPECT_EQ(tab.compelem[10], (std::array<int, 3>{0, 1, 10}));
}

TEST(ReadComp, EveryMissingNameIsReportedBeforeTheStop)
{
    CompRun run(2);
    run.listing();
    // This name is in the listing, so it must not turn up among the errors; the other two are
    // missing.
    test::addcomp(run.ctx, 10, "MIRROR_TOP", 0);
    test::addcomp(run.ctx, 11, "SECONDARY", 0);
    test::addlenscomp(run.ctx, 7, "BASE", 0);
    EXPECT_EQ(run.stopcode([&] { namedcomponents(run.ctx); }), 1);
    std::vector<std::string> want{"",
                                  "  **ERROR: missing surface component in model file",
                                  "  " + readcomp_name64("SECONDARY"),
                                  "",
                                  "  **ERROR: missing lens    component in model file",
                                  "  " + readcomp_name64("BASE"),
                                  "",
                                  "  Stop Program"};
    // The whole report is compared, which also shows that no component table is printed ahead of
    // the stop.
    EXPECT_EQ(test::splitlines(run.report()), want);
    // The screen's lines end at their last character that is not a blank.
    for (std::string& line : want) line = std::string(rtrim(line));
    EXPECT_EQ(test::splitlines(run.screen), want);
}

TEST(ReadComp, AModelWithoutComponentBlockMissesEveryName)
{
    CompRun run(5);
    run.model(" NODE OUTPUT\n 1 0 0 0\n END NODE\n", "nocomp.lis");
    test::addvector(run.ctx, "LOADS");
    EXPECT_EQ(run.stopcode([&] { namedcomponents(run.ctx); }), 1);
    EXPECT_TRUE(test::hasline(run.screen, "  **ERROR: missing vector  component in model file"));
}

TEST(ReadComp, NonListingModelsGetAnEmptyTableAndNoReport)
{
    CompRun run(1);
    run.model("GRID    1\n", "model.bdf");
    // The model has no such component, yet the name is not reported as missing: for this program
    // the names are not looked up.
    test::addcomp(run.ctx, 10, "ANYTHING", 0);
    namedcomponents(run.ctx);
    EXPECT_EQ(run.ctx.model.comptab.ncomp, 0);
    // Even with no components the name list has entries 0 and 1.
    EXPECT_EQ(run.ctx.model.comptab.compnam.size(), 2u);
    EXPECT_EQ(run.report(), "");
}

// Member ids over several lines, a component of no members followed by one skipped line.
TEST(ReadComp, MembersSpreadOverLines)
{
    CompRun run(2);
    // The line after a count of 0 is passed over, so 99 98 97 is taken neither for members nor for
    // a name. RING wants 5 ids: 11 12, then 13, then 14 15 past the blank line; the 16 left on
    // that line is dropped.
    run.model(" COMPONENT OUTPUT\n NONE\n NODE\n 0\n 99 98 97\n RING\n NODE\n 5\n 11 12\n 13\n\n 14 15 16\n"
              " END COMPONENT\n",
              "ring.lis");
    test::addcomp(run.ctx, 10, "RING", 0);
    test::addcomp(run.ctx, 11, "NONE", 0);
    namedcomponents(run.ctx);
    const CompTab& tab = run.ctx.model.comptab;
    ASSERT_EQ(tab.nnode, 5);
    // NONE counts as a component although it adds no row.
    EXPECT_EQ(tab.ncomp, 2);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(tab.compnode[static_cast<std::size_t>(r)][2], 10 + r);
}

TEST(ReadComp, UnreadableBlocksStopNamingFileAndLine)
{
    struct Case {
        std::string text;
        std::string shown;  // the line shown, or "" for the end-of-file message
        int line;
    } cases[] = {
        {" COMPONENT OUTPUT\n RING\n NODE\n five\n 1 2 3 4 5\n END COMPONENT\n", " five", 4},
        {" COMPONENT OUTPUT\n RING\n NODE\n\n 1 2\n END COMPONENT\n", "", 4},
        {" COMPONENT OUTPUT\n RING\n NODE\n 3\n 1 x 3\n END COMPONENT\n", " 1 x 3", 5},
        {" COMPONENT OUTPUT\n RING\n NODE\n 3\n 1 2\n END COMPONENT\n", " END COMPONENT", 6},
        {" COMPONENT OUTPUT\n RING\n NODE\n 3\n 1 2\n", "end", 5},
    };
    for (const Case& c : cases) {
        // Each case needs its own run, since the number of screen lines is checked and messages of
        // an earlier case would add to it.
        CompRun run(2);
        run.model(c.text, "bad.lis");
        test::addcomp(run.ctx, 10, "RING", 0);
        EXPECT_EQ(run.stopcode([&] { namedcomponents(run.ctx); }), 1) << c.text;
        auto lines = test::splitlines(run.screen);
        // The word "end" marks the case where the file runs out: there is no offending line to
        // show, so the message is one line shorter.
        ASSERT_EQ(lines.size(), c.shown == "end" ? 3u : 4u) << c.text;
        EXPECT_EQ(lines[0], " **Format Error while reading components");
        if (c.shown == "end") {
            EXPECT_EQ(lines[1], " **The model file ends inside the members of component RING");
        } else {
            EXPECT_EQ(lines[1], " **The following line cannot be read");
            // The offending line is shown behind one extra blank, so " five" appears as "  five";
            // a blank line is left empty once trimmed.
            EXPECT_EQ(std::string(rtrim(lines[2])), c.shown.empty() ? "" : " " + c.shown);
        }
        EXPECT_EQ(lines.back(), "   in file " + run.path("bad.lis") + ", line " + std::to_string(c.line)) << c.text;
    }
}

}  // namespace
}  // namespace marvex
