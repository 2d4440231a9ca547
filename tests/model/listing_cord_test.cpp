// Coordinate blocks of ANSYS, ABAQUS and SolidWorks Simulation listings.
#include "model/listing_cord.hpp"

#include <cmath>

#include "listingtest.hpp"

namespace marvex {
namespace {

// A negative index from findcord means the id is not in the table, and the callers see that as
// null. The pointer leads into the table's own entries, so the tests fetch it only after the read
// that fills the table.
const CordEntry* listingcord_entry(const RunContext& ctx, int id)
{
    int k = findcord(ctx.cordtab, id);
    return k < 0 ? nullptr : &ctx.cordtab.entries[static_cast<std::size_t>(k)];
}

// The tolerance is absolute, which leaves room for the rounding of sines, cosines and products
// with a placement matrix. EXPECT rather than ASSERT lets one failure report all the wrong
// components.
void listingcord_expectvec(const std::array<double, 3>& v, double x, double y, double z)
{
    EXPECT_NEAR(v[0], x, 1e-12);
    EXPECT_NEAR(v[1], y, 1e-12);
    EXPECT_NEAR(v[2], z, 1e-12);
}

// Column c of a system's matrix: its axis c in basic coordinates.
std::array<double, 3> axis(const CordEntry& e, int c)
{
    return {e.axis(0, c), e.axis(1, c), e.axis(2, c)};
}

TEST(ListingCord, AnsysSystemsAreReadFromTheFirstBlock)
{
    test::ModelRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Ansys;
    run.openmodel(test::datafile("assembly.lis"));
    readcordlist(run.ctx);
    ASSERT_EQ(run.ctx.cordtab.entries.size(), 3u);  // basic, 11, 12; the second block is not read
    const CordEntry* c11 = listingcord_entry(run.ctx, 11);
    ASSERT_NE(c11, nullptr);
    EXPECT_EQ(c11->type, CordKind::Cyl);
    EXPECT_EQ(c11->ref, 0);
    listingcord_expectvec(c11->origin, 10, 0, 5);
    // For 30 degrees the expected x axis is about (0.866, -0.5, 0), a clockwise turn seen from +z.
    // The sign of the second component is what tells the two directions apart; the z axis check
    // below passes for either.
    double c = std::cos(30 * 0.017453292519943295), s = std::sin(30 * 0.017453292519943295);
    listingcord_expectvec(axis(*c11, 0), c, -s, 0);  // the angle about z, as the angle forms define it
    listingcord_expectvec(axis(*c11, 2), 0, 0, 1);
    const CordEntry* c12 = listingcord_entry(run.ctx, 12);
    ASSERT_NE(c12, nullptr);
    EXPECT_EQ(c12->type, CordKind::Rect);
    listingcord_expectvec(c12->origin, 1, 2, 3);  // the angles may be left off
    // An unturned x axis shows that angles left off count as zero.
    listingcord_expectvec(axis(*c12, 0), 1, 0, 0);
    EXPECT_EQ(listingcord_entry(run.ctx, 99), nullptr);
}

TEST(ListingCord, AbaqusSystemsComeFromTheDeckAlone)
{
    test::ModelRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Abaqus;
    run.openmodel(test::datafile("assembly.lis"));
    run.addcord(5, CordKind::Rect, 0, {0, 0, 1}, {0, 0, 2}, {1, 0, 1});
    readcordlist(run.ctx);
    // Basic and system 5 only. The same listing gives an ANSYS run systems 11 and 12, so a larger
    // count would mean that its block had been read here too.
    ASSERT_EQ(run.ctx.cordtab.entries.size(), 2u);
    EXPECT_NE(listingcord_entry(run.ctx, 5), nullptr);
}

TEST(ListingCord, CopyOfTheTableInTheModelCopy)
{
    test::ModelRun run;
    run.ctx.runcontrol.feaprog = FeaProg::Ansys;
    run.ctx.outopts.outnas = Outnas::Debug;
    run.openmodel(test::datafile("assembly.lis"));
    ASSERT_TRUE(run.ctx.io.open(run.ctx.units.copybdf, run.path("job_copy.bdf"), FileStatus::Unknown));
    readcordlist(run.ctx);
    // The unit is closed before the file is read back, so that no card is still held in a buffer.
    run.ctx.io.close(run.ctx.units.copybdf);
    auto lines = test::splitlines(test::readfile(run.dir / "job_copy.bdf"));
    // Two systems at two lines each, so the second card starts at lines[2]; the basic system gets
    // no card.
    ASSERT_EQ(lines.size(), 4u);
    // The first 24 columns are three fields of 8: card name, system id and reference system. The
    // name follows the type, CORD2C for the cylindrical 11 and CORD2R for the rectangular 12.
    EXPECT_EQ(lines[0].substr(0, 24), "CORD2C        11       0");
    EXPECT_EQ(lines[2].substr(0, 24), "CORD2R        12       0");
}

TEST(ListingCord, UnreadableOrCutSystemLinesStop)
{
    // A word in place of a number, a line that ends after one coordinate, and an empty line.
    for (std::string bad : {" 13 0 one 2 3", " 14 0 1.0", ""}) {
        test::ModelRun run;
        run.ctx.runcontrol.feaprog = FeaProg::Ansys;
        run.model(" COORDINATE SYS\n 12 0 1 2 3\n" + bad + "\n END COOR\n", "cord.lis");
        EXPECT_EQ(run.stopcode([&] { readcordlist(run.ctx); }), 1) << bad;
        auto lines = test::splitlines(run.screen);
        ASSERT_EQ(lines.size(), 4u) << bad;
        EXPECT_EQ(lines[0], " **Format Error while reading coord systems");
        EXPECT_EQ(lines[1], " **The following line cannot be read");
        // The line is echoed from a 500-column field. For the empty case this leaves a blank line,
        // which still counts towards the four.
        EXPECT_EQ(lines[2], rtrim(listdirected({padto(bad, 500)})));
        EXPECT_EQ(lines[3], "   in file " + run.path("cord.lis") + ", line 3");
    }
}

// The deck: Assem1 = 1, Part1-1 = 2; instances 1 = (Assem1), 2 = (Assem1, Part1-1); CORDN
// 100 "CS1" of instance 2 and 200 "TOPCS" of the top-level tree; the largest surface id 20.
void swdeck(test::ModelRun& run)
{
    run.ctx.runcontrol.feaprog = FeaProg::Swsimul;
    test::asmnames(run.ctx, {"Assem1", "Part1-1"});
    test::instance(run.ctx, {1});
    test::instance(run.ctx, {1, 2});
    // Placement ids are the negative of this value plus the instance number: instance 1 gives -21
    // and instance 2 gives -22. Being negative, they cannot meet the positive ids of the deck's
    // systems.
    run.ctx.maxsurfid = 20;
    auto named = [&](int cid, const std::string& name, int inst) {
        // The count is raised before it is used as the index, so the names are stored from element
        // 1.
        auto e = static_cast<std::size_t>(++run.ctx.cardcounts.cordn);
        run.ctx.cordnames.cid[e] = cid;
        run.ctx.cordnames.name.set(e, name);
        run.ctx.cordnames.asmset[e] = inst;
    };
    named(100, "CS1", 2);
    named(200, "TOPCS", 1);
    run.openreport();
}

TEST(ListingCord, SolidWorksPlacementAndNamedSystems)
{
    test::ModelRun run;
    swdeck(run);
    run.openmodel(test::datafile("swcoord.lis"));
    readcordsw(run.ctx);
    // basic, the placements of Assem1 (-21) and Part1-1 (-22), CS1 (100) and TOPCS (200)
    ASSERT_EQ(run.ctx.cordtab.entries.size(), 5u);
    const CordEntry* part = listingcord_entry(run.ctx, -22);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->ref, 0);
    listingcord_expectvec(part->origin, 10, 0, 0);
    listingcord_expectvec(axis(*part, 0), 0, 1, 0);  // row 1 of the matrix is the x axis
    listingcord_expectvec(axis(*part, 1), -1, 0, 0);
    const CordEntry* cs1 = listingcord_entry(run.ctx, 100);
    ASSERT_NE(cs1, nullptr);
    // The reference stays the placement, although the origin checked next is already in basic
    // coordinates.
    EXPECT_EQ(cs1->ref, -22);
    // The y axis of the placement is (-1, 0, 0) and its origin (10, 0, 0), so the origin becomes
    // 10 - 5 = 5 along x.
    listingcord_expectvec(cs1->origin, 5, 0, 0);  // (0, 5, 0) in the placement of Part1-1
    const CordEntry* top = listingcord_entry(run.ctx, 200);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->ref, 0);  // systems of the top-level assembly are given in basic
    EXPECT_EQ(top->type, CordKind::Cyl);
    listingcord_expectvec(top->origin, 1, 2, 3);
    EXPECT_NE(listingcord_entry(run.ctx, -21), nullptr);
    auto lines = test::splitlines(run.report());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "  Top Level Tree =    1");
    // The same model gives three of these warnings at print level 2, below.
    EXPECT_FALSE(test::hasline(run.report(), "  **Warning: above coord sys not required by marvex"));
}

TEST(ListingCord, SolidWorksTraceAtMediumPrintLevel)
{
    test::ModelRun run;
    swdeck(run);
    run.ctx.outopts.diagprt = 2;
    run.openmodel(test::datafile("swcoord.lis"));
    readcordsw(run.ctx);
    std::string report = run.report();
    EXPECT_TRUE(test::hasline(report, "  SW cord proc=    3     " + padto("Assem1/Part1-1*CS1", 80)));
    // With the next line this shows the chain of references: CS1 rests on placement -22, which
    // rests on basic.
    EXPECT_TRUE(test::hasline(report, "  cid=  100  typ=    1  ref=  -22  trp=    2"));
    EXPECT_TRUE(test::hasline(report, "  cid=  -22  typ=    1  ref=    0  trp=    2"));
    // Assem1*CS1, Assem1/Part2-1 and "My Assem/Part1-1" are not asked for.
    int warnings = 0;
    // Each comparison adds 1 for a line equal to the whole text; hasline would tell only that
    // there is at least one.
    for (const std::string& l : test::splitlines(report)) warnings += l == "  **Warning: above coord sys not required by marvex";
    EXPECT_EQ(warnings, 3);
}

TEST(ListingCord, SolidWorksStops)
{
    {
        test::ModelRun run;
        swdeck(run);
        // The ninth of the thirteen values is a word.
        run.model(" COORDINATE SYS\n Assem1\n 1 0 0 0 1 0 0 0 one 0 0 0 1\n END COOR\n", "sw.lis");
        EXPECT_EQ(run.stopcode([&] { readcordsw(run.ctx); }), 1);
        auto lines = test::splitlines(run.screen);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], " **Format Error while reading coord systems");
        EXPECT_EQ(lines[2], "  1 0 0 0 1 0 0 0 one 0 0 0 1");
        EXPECT_EQ(lines[3], "   in file " + run.path("sw.lis") + ", line 3");
    }
    {
        test::ModelRun run;
        swdeck(run);
        // Only twelve values, one fewer than a full placement line.
        run.model(" COORDINATE SYS\n Assem1\n 1 0 0 0 1 0 0 0 1 0 0 0\n END COOR\n", "short.lis");
        EXPECT_EQ(run.stopcode([&] { readcordsw(run.ctx); }), 1);
    }
    {
        test::ModelRun run;
        swdeck(run);
        // The placement line is complete here, but the file ends before END COOR.
        run.model(" COORDINATE SYS\n Assem1\n 1 0 0 0 1 0 0 0 1 0 0 0 1\n", "open.lis");
        EXPECT_EQ(run.stopcode([&] { readcordsw(run.ctx); }), 1);
        auto lines = test::splitlines(run.screen);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], " **Format Error while reading NO END COORD found");
        EXPECT_EQ(lines[1], " **The following line cannot be read");
    }
}

}  // namespace
}  // namespace marvex
