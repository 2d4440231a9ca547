// The model read phase on converted flow models: the conversion, the element read-back and
// the driver's own node read of the converted file, for CGNS and OVERFLOW.
#include <gtest/gtest.h>

#include <regex>

#include "driver/driverstate.hpp"
#include "driver/modelrefs.hpp"
#include "driver/readmodel.hpp"
#include "run/stop.hpp"
#include "model/chkelemgrids.hpp"
#include "model/nodelist.hpp"

#include "cgns_fixture.hpp"
#include "cgns_testrun.hpp"
#include "overflow_fixture.hpp"

namespace marvex::testing {

namespace {

class ReadModelFlowTest : public FlowRunTest {
protected:
    void SetUp() override
    {
        FlowRunTest::SetUp();
        ctx->io.capturescreen(&screenout);
        ctx->cardcounts.modfile = 1;
        addlens(7, 1);
        addlendef(7, 50, 150);
    }

    // A structured CGNS block as the model and the same block as the disturbance file.
    void cgnsmodel()
    {
        ctx->runcontrol.feaprog = FeaProg::Cgns;
        CgnsFixtureSpec spec;
        spec.unstructured = false;
        spec.solutions = {{"FlowSolution"}};
        writecgnsfixture(path("model.cgns"), spec);
        writecgnsfixture(path("dist.cgns"), spec);
        ctx->filenames.modfile = padto(path("model.cgns"), 492);
        ctx->dffile.name = padto(path("dist.cgns"), 492);
    }

    // One OVERFLOW zone of 3 x 2 x 2 grids as the model, with its solution file.
    void overflowmodel()
    {
        ctx->runcontrol.feaprog = FeaProg::Oflow;
        std::vector<FlowZone> zones{{3, 2, 2}};
        writeflowgrid(path("grid.in"), zones, {}, "");
        writeflowq(path("q.save"), zones, {});
        ctx->filenames.modfile = padto(path("grid.in"), 492);
        ctx->dffile.name = padto(path("q.save"), 492);
    }

    std::string screenout;
    ModelTables tables;
};

TEST_F(ReadModelFlowTest, OverflowZoneBecomesLensElementsAndNodes)
{
    overflowmodel();
    readmodel(*ctx, tables);

    EXPECT_EQ(tables.cfd.nodes, 12);
    EXPECT_EQ(tables.cfd.elems, 12);
    EXPECT_EQ(ctx->model.elmcnt.perlens[1], 2);  // the two hexahedra of zone 1 (property 100)
    EXPECT_EQ(ctx->model.nodcnt.perlens[1], 12);
    std::vector<std::string> want{
        listdirected({"  Begin Read OVERFLOW file"}),
        listdirected({"  Begin Read Elements"}),
        listdirected({"  Number 2D+3D Elements Retained =", 2}),
        listdirected({"  Number Temporary 3D Elements   =", 0}),
        listdirected({"  Begin Read Nodes"}),
        listdirected({"  Number of Nodes Retained       =", 12}),
    };
    EXPECT_EQ(splitlines(screenout), want);
    std::string rep = report();
    EXPECT_NE(rep.find("\n\n  Begin read OVERFLOW\n  " + path("grid.in")), std::string::npos);
    EXPECT_NE(rep.find("  Number flow nodes =      12\n  Number flow elems =      12\n  Number flow cases =       1\n"),
              std::string::npos);
    EXPECT_NE(rep.find(listdirected({"  ", " Begin read flow nodes"})), std::string::npos);

    // Converted lens elements name their nodes by position within the lens's node entries.
    std::vector<NodeRec> nodes = loadnodes(*ctx);
    chkelemgrids(*ctx, tables.elemtab, nodes);
    for (ElemView e : tables.elemtab) {
        for (int j = 1; j <= e.nn(); ++j) EXPECT_EQ(nodes[static_cast<std::size_t>(e.grid(j) - 1)].gid(), e.grid(j));
    }
}

TEST_F(ReadModelFlowTest, CgnsBlockBecomesLensNodes)
{
    cgnsmodel();
    readmodel(*ctx, tables);

    EXPECT_EQ(tables.cfd.nodes, 12);
    EXPECT_EQ(ctx->model.nodcnt.perlens[1], 12);
    std::string rep = report();
    EXPECT_NE(rep.find("  Number cgns nodes =      12\n"), std::string::npos);
    EXPECT_NE(rep.find(listdirected({"  ", "  Begin read ", 12, " cgns nodes"})), std::string::npos);
    EXPECT_NE(rep.find(listdirected({"  End   read ", 12, " cgns nodes"})), std::string::npos);
    // Structured point (i, j, k), counted from 1, lies at (10 i, 20 j, 30 k): node 12 is
    // the far corner (3, 2, 2).
    const NodeRec& last = ctx->model.noderecs.back();
    EXPECT_EQ(last.gid(), 12);
    EXPECT_DOUBLE_EQ(last.x[0], 30.0);
    EXPECT_DOUBLE_EQ(last.x[1], 40.0);
    EXPECT_DOUBLE_EQ(last.x[2], 60.0);
}

// A note of a deck field that names a grid or a property of the model, on deck line `line`.
void flownote(RunContext& ctx, RefKind kind, int id, int line)
{
    static const RefRow grid{"LENDEF", 1, 3, RefKind::Grid}, prop{"LENDEF", 1, 3, RefKind::Property};
    RefNote note;
    note.row = kind == RefKind::Grid ? &grid : &prop;
    note.line = line;
    note.place = {1, 3, 17, 24};
    note.first = note.last = id;
    note.card = "LENDEF";
    ctx.deckrefs.notes.push_back(note);
}

// The converted models' readers mark the grids and zones (the converted elements'
// properties) they meet for the deck's fields that name them.
TEST_F(ReadModelFlowTest, ConvertedModelsMarkTheIdsTheDeckNames)
{
    overflowmodel();
    flownote(*ctx, RefKind::Grid, 12, 10);
    flownote(*ctx, RefKind::Grid, 13, 11);
    flownote(*ctx, RefKind::Property, 100, 12);
    flownote(*ctx, RefKind::Property, 5, 13);
    readmodel(*ctx, tables);
    screenout.clear();
    EXPECT_THROW(judgemodel(*ctx), RunStop);
    EXPECT_NE(screenout.find("LENDEF on deck line 11,"), std::string::npos) << screenout;
    EXPECT_NE(screenout.find("LENDEF on deck line 13,"), std::string::npos) << screenout;
    EXPECT_EQ(screenout.find("deck line 10,"), std::string::npos) << screenout;
    EXPECT_EQ(screenout.find("deck line 12,"), std::string::npos) << screenout;
}

TEST_F(ReadModelFlowTest, CgnsNodesAreMarkedForTheDeck)
{
    cgnsmodel();
    flownote(*ctx, RefKind::Grid, 1, 10);
    flownote(*ctx, RefKind::Grid, 99, 11);
    readmodel(*ctx, tables);
    screenout.clear();
    EXPECT_THROW(judgemodel(*ctx), RunStop);
    EXPECT_NE(screenout.find("LENDEF on deck line 11,"), std::string::npos) << screenout;
    EXPECT_EQ(screenout.find("deck line 10,"), std::string::npos) << screenout;
}

TEST_F(ReadModelFlowTest, CgnsTimingLinesAtPrintLevelTwo)
{
    cgnsmodel();
    ctx->outopts.diagprt = 2;
    RunBanner start;
    start.date = "16-DEC-2026";
    start.time = "21:13:45";
    readmodel(*ctx, tables, &start);
    std::string rep = report();
    std::string clock = "[0-9]{2}:[0-9]{2}:[0-9]{2}\n";
    EXPECT_TRUE(std::regex_search(rep, std::regex("\n   Start=16-DEC-2026  21:13:45\n before readcgns time=" + clock)))
        << rep;
    EXPECT_TRUE(std::regex_search(rep, std::regex("  Number cgns cases = +[0-9]+\n after  readcgns time=" + clock))) << rep;
    EXPECT_TRUE(std::regex_search(rep, std::regex("\n before readnode time=" + clock))) << rep;
    EXPECT_TRUE(std::regex_search(rep, std::regex("\n after  readnode time=" + clock))) << rep;
}

}  // namespace

}  // namespace marvex::testing
