// Node blocks of listing models: node ownership by instance, named node components,
// rigid-body sets by name, the ANSYS nodal angles, the GRID copy and the stops.
#include "model/listing_node.hpp"

#include "model/readcomp.hpp"
#include "listingtest.hpp"

namespace marvex {
namespace {

struct NodeRun : test::ModelRun {
    explicit NodeRun(int feaprog = 5)
    {
        ctx.runcontrol.feaprog = static_cast<FeaProg>(feaprog);
        openmodel(test::datafile("assembly.lis"));
    }
    void read()
    {
        namedcomponents(ctx);
        readnodelist(ctx, {}, {});
    }
    // (owner, grid id, x) of every node record, in the order written.
    std::vector<std::array<double, 3>> records() const
    {
        std::vector<std::array<double, 3>> out;
        for (const NodeRec& r : ctx.model.noderecs) out.push_back({double(r.owner()), double(r.gid()), r.x[0]});
        return out;
    }
};

using Recs = std::vector<std::array<double, 3>>;

// NODE surfaces 10 (range 1-1 of Bracket-1) and 20 (range 1-1 of Bracket-2): each takes
// the node 1 of its own occurrence.
TEST(ListingNode, NodesGoToTheSurfacesOfTheirInstance)
{
    NodeRun run;
    test::cellassembly(run.ctx);
    run.addslot(10, 3);
    test::addrange(run, 10, 1, 1, 2);
    run.addslot(20, 3);
    test::addrange(run, 20, 1, 1, 3);
    run.read();
    EXPECT_EQ(run.records(), (Recs{{1, 1, 0}, {2, 1, 5}}));
    EXPECT_EQ(run.ctx.model.nodcnt.total, 2);
    EXPECT_EQ(run.ctx.model.nodcnt.perslot[1], 1);
    EXPECT_EQ(run.ctx.model.nodcnt.perslot[2], 1);
}

TEST(ListingNode, WithoutAssemblyNamesEveryNodeIsOfferedToEverySurface)
{
    NodeRun run;
    run.addslot(10, 3);
    run.addrange(10, 1, 1);
    run.addslot(20, 3);
    run.addrange(20, 1, 1);
    run.read();
    EXPECT_EQ(run.records(), (Recs{{1, 1, 0}, {2, 1, 0}, {1, 1, 5}, {2, 1, 5}}));
    EXPECT_EQ(run.ctx.model.nodcnt.shared, 2);
}

// NAME surfaces without elements take exactly the nodes of their named component of the
// same instance.
TEST(ListingNode, NamedNodeComponentsOfTheSameInstance)
{
    NodeRun run;
    test::cellassembly(run.ctx);
    run.addslot(30, 4);
    test::addcomp(run.ctx, 30, "PADS", 2);
    run.addslot(40, 4);
    test::addcomp(run.ctx, 40, "PADS", 3);
    run.read();
    EXPECT_EQ(run.records(), (Recs{{1, 1, 0}, {1, 4, 1}, {2, 2, 6}}));
}

// A NAME surface with kept elements takes its nodes through them, never from a node list.
TEST(ListingNode, NameSurfaceWithElementsUsesThem)
{
    NodeRun run;
    test::cellassembly(run.ctx);
    run.addslot(30, 4);
    test::addcomp(run.ctx, 30, "PADS", 2);
    ElemRec e;
    e.at(1) = 1;
    e.at(2) = 3;
    e.at(3) = 1;
    e.grid(1) = 2;
    e.grid(2) = 3;
    e.grid(3) = 4;
    namedcomponents(run.ctx);
    readnodelist(run.ctx, {e}, {});
    EXPECT_EQ(run.records(), (Recs{{1, 2, 1}, {1, 3, 0}, {1, 4, 1}}));
}

// Rigid-body sets by name: the (slot, node) pair always; a node record only when no
// surface took the node in the same call. The SURRB1 card alone makes its component one the
// deck asks for.
TEST(ListingNode, RigidBodySetsByName)
{
    NodeRun run;
    test::cellassembly(run.ctx);
    int s30 = run.addslot(30, 3);
    test::addrange(run, 30, 3, 3, 2);
    int s50 = run.addslot(50, 3);
    test::addrange(run, 50, 1, 1, 2);
    run.ctx.surftab.rbwt[static_cast<std::size_t>(s50)] = WeightOpt::Name;
    test::addrbcomp(run.ctx, 50, "RBSET", 2);
    run.read();
    // Node 2 is on no surface: its record goes to slot 50; node 3 is slot 30's already.
    EXPECT_EQ(run.records(), (Recs{{2, 1, 0}, {2, 2, 1}, {1, 3, 0}}));
    std::vector<std::array<int, 2>> pairs{{s50, 2}, {s50, 3}};
    EXPECT_EQ(run.ctx.model.rbnamepairs, pairs);
    EXPECT_EQ(run.ctx.model.nodcnt.rbtotal, 0);
    (void)s30;
}

// The three further reals of an ANSYS node line are its nodal rotation angles: every ANSYS
// run keeps them with the node records (the exports turn values into the node's axes with
// them); an ABAQUS exchange file's are not kept.
TEST(ListingNode, AnsysRecordsCarryTheNodalAngles)
{
    struct Case {
        int feaprog, soltype;
        bool kept;
    } cases[] = {{2, -1, true}, {2, 0, true}, {2, 1, true}, {5, 0, false}};
    for (const Case& c : cases) {
        NodeRun run(c.feaprog);
        run.ctx.runcontrol.soltype = static_cast<SolType>(c.soltype);
        run.addslot(10, 3);
        run.addrange(10, 2, 2);
        run.read();
        ASSERT_EQ(run.ctx.model.noderecs.size(), 2u);
        if (c.kept) {
            ASSERT_EQ(run.ctx.model.nodeeqn.size(), 2u) << c.soltype;
            EXPECT_EQ(run.ctx.model.nodeeqn[0], (std::array<double, 3>{0.4, 0.5, 0.6}));
        } else {
            EXPECT_TRUE(run.ctx.model.nodeeqn.empty());
        }
    }
}

// Outside equation generation a node line without angles is a node in global axes (an
// equation-generation run stops on such a line, below).
TEST(ListingNode, NodeLineWithoutAnglesIsGlobalOutsideEquationGeneration)
{
    test::ModelRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Ansys;
    run.model(" NODE OUTPUT\n 7 1.0 2.0 0.0\n 8 3.0 2.0 0.0 90.0 0.0 0.0\n END NODE\n", "angles.lis");
    run.addslot(10, 3);
    run.addrange(10, 7, 8);
    readnodelist(run.ctx, {}, {});
    ASSERT_EQ(run.ctx.model.nodeeqn.size(), 2u);
    EXPECT_EQ(run.ctx.model.nodeeqn[0], (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_EQ(run.ctx.model.nodeeqn[1], (std::array<double, 3>{90.0, 0.0, 0.0}));
}

TEST(ListingNode, DebugCopyWritesGridCardsAndKeepsTheRoundedValue)
{
    test::ModelRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Ansys;
    run.ctx.outopts.outnas = Outnas::Debug;
    run.model(" NODE OUTPUT\n 7 -9.9999996 0.5 1.0\n END NODE\n", "debug.lis");
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.copybdf, run.path("job_copy.bdf"), FileStatus::Unknown));
    run.addslot(10, 3);
    run.addrange(10, 7, 7);
    readnodelist(run.ctx, {}, {});
    run.ctx.io.close(run.ctx.units.copybdf);
    EXPECT_EQ(test::readfile(run.dir / "job_copy.bdf"), "GRID           7       0-10.00000.500000 1.00000       0\n");
    ASSERT_EQ(run.ctx.model.noderecs.size(), 1u);
    EXPECT_EQ(run.ctx.model.noderecs[0].x[0], -10.0);
}

TEST(ListingNode, LensesTakeNodesOfTheirElementsInTheirInstance)
{
    NodeRun run;
    test::cellassembly(run.ctx);
    int s = run.addslot(1, 0);
    run.addlens(7, 1, s);
    run.addlensrange(7, 5, 5);
    run.ctx.lensrange.asmset[1] = 3;
    ElemRec e;
    e.at(1) = -1;
    e.at(2) = 4;
    e.at(3) = 1;
    e.at(4) = 5;
    for (int j = 1; j <= 4; ++j) e.grid(j) = j;
    namedcomponents(run.ctx);
    readnodelist(run.ctx, {e}, {});
    EXPECT_EQ(run.records(), (Recs{{-1, 1, 5}, {-1, 2, 6}}));
    EXPECT_EQ(run.ctx.model.nodcnt.perlens[1], 2);
}

TEST(ListingNode, UnreadableOrCutNodeLinesStop)
{
    struct Case {
        std::string line;
        int feaprog, soltype;
    } cases[] = {{" 5 1.0 x 2.0", 5, 0}, {" 5 1.0 2.0", 5, 0}, {"", 5, 0}, {" 5 1.0 2.0 3.0", 2, -1}};
    for (const Case& c : cases) {
        test::ModelRun run;
        run.ctx.runcontrol.feaprog = static_cast<FeaProg>(c.feaprog);
        run.ctx.runcontrol.soltype = static_cast<SolType>(c.soltype);
        run.model(" NODE OUTPUT\n 4 0.0 0.0 0.0 1 2 3\n" + c.line + "\n END NODE\n", "bad.lis");
        EXPECT_EQ(run.stopcode([&] { readnodelist(run.ctx, {}, {}); }), 1) << c.line;
        auto lines = test::splitlines(run.screen);
        ASSERT_EQ(lines.size(), 4u) << c.line;
        EXPECT_EQ(lines[0], " **Format Error while reading nodes");
        EXPECT_EQ(lines[1], " **The following line cannot be read");
        EXPECT_EQ(lines[2], rtrim(listdirected({padto(c.line, 500)})));
        EXPECT_EQ(lines[3], "   in file " + run.path("bad.lis") + ", line 3");
    }
}

TEST(ListingNode, AModelWithoutNodeBlockHasNoNodes)
{
    test::ModelRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Ansys;
    run.model(" COMPONENT OUTPUT\n END COMPONENT\n", "nonodes.lis");
    run.addslot(10, 3);
    run.addrange(10, 1, 100);
    readnodelist(run.ctx, {}, {});
    EXPECT_EQ(run.ctx.model.nodcnt.total, 0);
    EXPECT_EQ(run.screen, "");
}

}  // namespace
}  // namespace marvex
