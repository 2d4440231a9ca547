// The model read phase on listing, COSMOS and MARC models: the named components and
// their report, the coordinate systems, and the kept elements and nodes of each program.
#include "common/fortran_format.hpp"
#include "deck/readdeck.hpp"
#include "deck/setdefaults.hpp"
#include "driver/modelrefs.hpp"
#include "driver/readmodel.hpp"
#include "listingtest.hpp"

namespace marvex {
namespace {

// A run of the model `file` (of data/) read as program `feaprog`, with one surface that
// selects the elements of property `prop`.
void listingreadmodel_setup(test::ModelRun& run, int feaprog, const std::string& file, int prop)
{
    run.ctx.runcontrol.feaprog = static_cast<FeaProg>(feaprog);
    run.ctx.filenames.modfile = padto(test::datafile(file), 492);
    run.openmodel(test::datafile(file));
    if (file == "cosmos.lst") run.addcord(3, CordKind::Rect, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    run.addslot(1, 1);
    run.addrange(1, prop, prop);
}

TEST(ListingReadModel, AnsysListingComponentsSystemsAndNodes)
{
    test::ModelRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Ansys;
    run.openreport();
    run.openmodel(test::datafile("assembly.lis"));
    run.addslot(10, 4);
    test::addcomp(run.ctx, 10, "MIRROR_TOP", 0);
    ModelTables tables;
    readmodel(run.ctx, tables);
    std::string report = run.report();
    EXPECT_TRUE(test::hasline(report, "    Comp   1  " + padto("MIRROR_TOP", 64)));
    EXPECT_NE(findcord(run.ctx.cordtab, 11), -1);
    // MIRROR_TOP lists nodes 1, 2 and 3; every occurrence has them.
    EXPECT_EQ(run.ctx.model.nodcnt.total, 5);
    EXPECT_NE(run.screen.find(listdirected({"  Number of Nodes Retained       =", 5})), std::string::npos);
}

TEST(ListingReadModel, CosmosAndMarcModels)
{
    struct Case {
        int feaprog;
        std::string file;
        int prop, elements, nodes;
    } cases[] = {{3, "cosmos.lst", 7, 3, 7}, {3, "cosmos.gfm", 13, 1, 3}, {6, "marc_normal.dat", 75, 1, 4}};
    for (const Case& c : cases) {
        test::ModelRun run;
        listingreadmodel_setup(run, c.feaprog, c.file, c.prop);
        ModelTables tables;
        readmodel(run.ctx, tables);
        EXPECT_EQ(run.ctx.model.elmcnt.total, c.elements) << c.file;
        EXPECT_EQ(run.ctx.model.nodcnt.total, c.nodes) << c.file;
    }
}

// The deck's fields that name a grid, a property or an element of the model are judged
// against what each program's reader meets: the listing's nodes and elements (every element
// it lists, of whatever type), the COSMOS and MARC nodes and elements (MARC's elements
// carry their type as the property the surfaces select).
TEST(ListingReadModel, EveryReaderMarksTheIdsTheDeckNames)
{
    struct Case {
        int feaprog;
        std::string file;
        int prop, grid, elem;  // ids each model has
    } cases[] = {{3, "cosmos.lst", 7, 11, 1}, {3, "cosmos.gfm", 13, 1, 7}, {6, "marc_normal.dat", 75, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::ModelRun run;
        listingreadmodel_setup(run, c.feaprog, c.file, c.prop);
        run.addnote(RefKind::Property, c.prop, c.prop, 10);
        run.addnote(RefKind::Grid, c.grid, c.grid, 11);
        run.addnote(RefKind::Element, c.elem, c.elem, 12);
        run.addnote(RefKind::Property, 99999, 99999, 13);
        run.addnote(RefKind::Grid, 99999, 99999, 14);
        ModelTables tables;
        readmodel(run.ctx, tables);
        EXPECT_EQ(run.stopcode([&] { judgemodel(run.ctx); }), 1);
        EXPECT_NE(run.screen.find("deck line 13,"), std::string::npos) << run.screen;
        EXPECT_NE(run.screen.find("deck line 14,"), std::string::npos) << run.screen;
        for (const char* line : {"line 10,", "line 11,", "line 12,"}) EXPECT_EQ(run.screen.find(line), std::string::npos) << run.screen;
    }
    // An ANSYS listing: its nodes and elements.
    test::ModelRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Ansys;
    run.openmodel(test::datafile("assembly.lis"));
    run.addslot(10, 4);
    test::addcomp(run.ctx, 10, "MIRROR_TOP", 0);
    run.addnote(RefKind::Grid, 1, 3, 10);
    run.addnote(RefKind::Grid, 99999, 99999, 11);
    ModelTables tables;
    readmodel(run.ctx, tables);
    EXPECT_EQ(run.stopcode([&] { judgemodel(run.ctx); }), 1);
    EXPECT_NE(run.screen.find("deck line 11,"), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("deck line 10,"), std::string::npos) << run.screen;
}

// A deck of an ABAQUS model whose surfaces are named components of part occurrences (the
// exchange file names only occurrences the deck knows).
TEST(ListingReadModel, DeckDrivenAbaqusRun)
{
    test::ModelRun run;
    setdefaults(run.ctx);
    run.ctx.io.capturescreen(&run.screen);
    std::vector<std::string> deck{
        "OUTNAME%" + run.path("job"),
        "MODFILE%" + test::datafile("assembly.lis"),
        test::small({"SOL", "FIT"}).substr(0, 16),
        test::small({"FEAPROG", "ABAQUS"}).substr(0, 16),
        test::small({"SURFACE", "30", "PADS", "NAME", "0"}).substr(0, 40),
        test::small({"SURDEF1", "30"}).substr(0, 16),
        "%       PADS",
        "%       Cell",
        "%       Bracket-1",
        test::small({"SURFACE", "40", "BASE", "NODE", "0"}).substr(0, 40),
        test::small({"SURDEF", "40", "1", "2"}).substr(0, 32),
        "%       Cell",
        "%       Bracket-2",
    };
    ASSERT_EQ(run.stopcode([&] { readdecklines(run.ctx, "test.dat", deck); }), -1) << run.screen;
    ASSERT_EQ(codeof(run.ctx.runcontrol.feaprog), 5);
    ASSERT_EQ(run.ctx.asmnames.nasm, 3);
    run.openmodel(std::string(rtrim(run.ctx.filenames.modfile)));
    ModelTables tables;
    ASSERT_EQ(run.stopcode([&] { readmodel(run.ctx, tables); }), -1) << run.screen << run.report();
    std::string report = run.report();
    // PADS is wanted by name: both of its occurrences are kept.
    EXPECT_TRUE(test::hasline(report, "    Number Components   =      2")) << report;
    EXPECT_TRUE(test::hasline(report, "    Number in Node List =      3"));
    std::vector<int> gids;
    for (const NodeRec& r : run.ctx.model.noderecs) gids.push_back(r.gid());
    // Nodes 1 and 4 of Bracket-1 for surface 30, nodes 1 and 2 of Bracket-2 for surface 40.
    EXPECT_EQ(gids, (std::vector<int>{1, 4, 1, 2}));
}

}  // namespace
}  // namespace marvex
