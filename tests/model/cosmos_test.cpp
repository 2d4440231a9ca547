// COSMOS model files, list and command forms: the element records kept, the node
// records with their coordinate systems, and the format errors.
#include "model/cosmos.hpp"

#include <memory>

#include "model/buildcord.hpp"
#include "listingtest.hpp"

namespace marvex {
namespace {

using CosmosGrids = std::vector<int>;

// (owner, element id, property, grids) of a kept record.
struct Kept {
    int owner, eid, pid;
    CosmosGrids grids;
    bool operator==(const Kept&) const = default;
};

std::vector<Kept> kept(const RunContext& ctx)
{
    std::vector<Kept> out;
    for (ElemView e : ctx.model.keptrecs) {
        CosmosGrids g;
        for (int j = 1; j <= e.nn(); ++j) g.push_back(e.grid(j));
        out.push_back({e.owner(), e.eid(), e.pid(), g});
    }
    return out;
}

// A deck system 3: rectangular, its origin at (100, 0, 0) and its axes those of basic.
void system3(test::ModelRun& run)
{
    run.addcord(3, CordKind::Rect, 0, {100, 0, 0}, {100, 0, 1}, {101, 0, 0});
    auto defs = std::make_unique<CordCards>();
    int count = 0;
    buildcord(run.ctx, *defs, count);
    cordchecks(run.ctx);
}

// A COSMOS run on one of the hand-written models, with deck system 3.
struct CosmosRun : test::ModelRun {
    explicit CosmosRun(const std::string& file)
    {
        ctx.runcontrol.feaprog = FeaProg::Cosmos;
        openmodel(test::datafile(file));
        system3(*this);
    }
    // One NODE surface over the ids first..last.
    void nodesurface(int first, int last)
    {
        addslot(1, 3);
        addrange(1, first, last);
    }
};

TEST(Cosmos, FormFollowsTheModelFileName)
{
    struct Case {
        std::string name;
        int form;
    } cases[] = {{"model.gfm", 1}, {"MODEL.GFM", 1}, {"model.Gfm", 0}, {"model.lst", 0},
                 {"model", 0},     {"gf", 0},        {"dir/a.gfm   rest", 1}};
    for (const Case& c : cases) EXPECT_EQ(cosmosform(c.name), c.form) << c.name;
}

TEST(Cosmos, ListFormElements)
{
    test::ModelRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Cosmos;
    run.openmodel(test::datafile("cosmos.lst"));
    run.addslot(1, 1);
    run.addrange(1, 7, 7);
    run.addslot(2, 1);
    run.addrange(2, 8, 9);
    run.addrange(2, 9, 9);  // overlapping ranges keep an element twice
    readelemcoslst(run.ctx);
    std::vector<Kept> want{
        {1, 1, 7, {11, 12, 13}},           // fourth node equal to the third
        {1, 2, 7, {11, 13, 14, 15}},       //
        {2, 3, 8, {11, 12, 13, 14, 15, 16, 17, 18}},  // the first 8 of 10
        {2, 5, 9, {31, 32, 33}},           //
        {2, 5, 9, {31, 32, 33}},           //
        {1, 6, 7, {11, 12, 13, 15, 16, 17}},  // a second block; 8 nodes, third equal to fourth
    };
    EXPECT_EQ(kept(run.ctx), want);
    EXPECT_EQ(run.ctx.model.elmcnt.total, 6);
    EXPECT_EQ(run.ctx.model.elmcnt.perslot[1], 3);
    EXPECT_EQ(run.ctx.model.elmcnt.perslot[2], 3);
    EXPECT_EQ(run.ctx.model.elmcnt.temptotal, 0);
}

TEST(Cosmos, ListFormNodesInTheListingsSystem)
{
    CosmosRun run("cosmos.lst");
    run.nodesurface(11, 19);
    readnodecoslst(run.ctx, {});
    const auto& recs = run.ctx.model.noderecs;
    ASSERT_EQ(recs.size(), 9u);  // only the first node block
    EXPECT_EQ(recs[0].i[2], 3);  // CP: the listing's coordinate system
    EXPECT_EQ(recs[0].i[3], 0);
    EXPECT_DOUBLE_EQ(recs[0].x[0], 100.0);
    EXPECT_DOUBLE_EQ(recs[4].x[0], 102.0);  // node 15: z left at 0 by the slash
    EXPECT_DOUBLE_EQ(recs[4].x[2], 0.0);
}

TEST(Cosmos, CommandFormElements)
{
    test::ModelRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Cosmos;
    run.openmodel(test::datafile("cosmos.gfm"));
    run.openreport();
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.warn, run.path("warn.txt"), FileStatus::Replace));
    int s = run.addslot(1, 1);
    run.addrange(1, 12, 13);
    run.addlens(7, 1, s);
    run.addlensrange(7, 12, 12);
    readelemcoscmd(run.ctx);
    std::vector<Kept> want{
        {1, 1, 12, {1, 2, 3, 4}},
        {1, 2, 12, {1, 2, 3, 5, 6, 4}},       // 8 nodes, the third equal to the fourth
        {1, 3, 12, {1, 2, 3, 4}},             // the count field rules: the first four
        {-1, 5, 12, {1, 2, 3, 4, 5, 6}},      // volume element for the lens only
        {1, 7, 13, {2, 3, 4}},                // after ACTSET,RC,13
    };
    EXPECT_EQ(kept(run.ctx), want);
    EXPECT_EQ(run.ctx.model.elmcnt.perslot[1], 4);
    EXPECT_EQ(run.ctx.model.elmcnt.perlens[1], 1);
    EXPECT_EQ(run.ctx.model.elmcnt.total, 5);
    run.ctx.io.close(run.ctx.units.warn);
    EXPECT_EQ(test::readfile(run.dir / "warn.txt"),
              "  **Warning: element of more than 8 nodes passed over, EID=       8\n");
}

TEST(Cosmos, CommandFormNodesTakeTheActiveSystem)
{
    CosmosRun run("cosmos.gfm");
    run.nodesurface(1, 6);
    readnodecoscmd(run.ctx, {});
    const auto& recs = run.ctx.model.noderecs;
    ASSERT_EQ(recs.size(), 6u);
    EXPECT_EQ(recs[4].i[2], 0);
    EXPECT_DOUBLE_EQ(recs[4].x[0], 2.0);  // node 5: "2.0,0.0/" leaves z at 0
    EXPECT_DOUBLE_EQ(recs[4].x[2], 0.0);
    EXPECT_EQ(recs[5].i[2], 3);
    EXPECT_DOUBLE_EQ(recs[5].x[0], 101.0);
}

TEST(Cosmos, CommandFormNodesOfElementsOfPropertySurfaces)
{
    CosmosRun run("cosmos.gfm");
    run.addslot(1, 1);
    run.addrange(1, 13, 13);
    readelemcoscmd(run.ctx);
    ElemTable elemtab = run.ctx.model.keptrecs;
    readnodecoscmd(run.ctx, elemtab);
    std::vector<int> gids;
    for (const NodeRec& r : run.ctx.model.noderecs) gids.push_back(r.gid());
    EXPECT_EQ(gids, (std::vector<int>{2, 3, 4}));
}

TEST(Cosmos, UnreadableLinesStopNamingFileAndLine)
{
    struct Case {
        std::string text;
        bool gfm, elements;
        std::string item;
        int line;
    } cases[] = {
        {"  Elem\n    1    1    1    x    0   11   12   13\n", false, true, "elements       ", 2},
        {"ACTSET,RC,twelve\n", true, true, "elements       ", 1},
        {"EL,1,SF,0\n", true, true, "elements       ", 1},
        {"EL,1,SF,0,4,1,2,3\n", true, true, "elements       ", 1},
        {"EL,1,SF,0,4,1,2,x,4\n", true, true, "elements       ", 1},
        {"ND,1,0.0,1.0\n", true, false, "nodes          ", 1},
        {"ACTSET,CS,1.5\n", true, false, "nodes          ", 1},
        {"  Node listing                 Coord System:    x\n", false, false, "nodes          ", 1},
        {"  Node           X-Coord\n    11  1.0  one  0.0\n", false, false, "nodes          ", 2},
    };
    for (const Case& c : cases) {
        test::ModelRun run;
        run.ctx.runcontrol.feaprog = FeaProg::Cosmos;
        run.model(c.text, c.gfm ? "bad.gfm" : "bad.lst");
        run.addslot(1, 3);
        run.addrange(1, 1, 100);
        int code = run.stopcode([&] {
            if (c.elements) {
                c.gfm ? readelemcoscmd(run.ctx) : readelemcoslst(run.ctx);
            } else {
                c.gfm ? readnodecoscmd(run.ctx, {}) : readnodecoslst(run.ctx, {});
            }
        });
        EXPECT_EQ(code, 1) << c.text;
        auto lines = test::splitlines(run.screen);
        ASSERT_EQ(lines.size(), 4u) << c.text;
        // The screen's lines end at their last character that is not a blank.
        EXPECT_EQ(lines[0], " **Format Error while reading " + std::string(rtrim(c.item)));
        EXPECT_EQ(lines[2], " " + std::string(rtrim(test::splitlines(c.text)[static_cast<std::size_t>(c.line - 1)])));
        EXPECT_EQ(lines[3], "   in file " + run.path(c.gfm ? "bad.gfm" : "bad.lst") + ", line " + std::to_string(c.line));
    }
}

}  // namespace
}  // namespace marvex
