// Weight input files: the vector file, the $OLOAD blocks of a punch file and the COSMOS
// node list, with their format errors.
#include <gtest/gtest.h>

#include <fstream>

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "surface/weightreaders.hpp"
#include "surftest.hpp"

namespace marvex {
namespace {

using test::SurfRun;

// Two slots holding grids 1001 and 1002 each (entries 1-2 and 3-4).
struct TwoSlots : SurfRun {
    testing::TempDir dir;
    // Entries are numbered in the order of the addnode calls, so grid 1001 is entry 1 in slot 1
    // and entry 3 in slot 2, and grid 1002 is entry 2 and entry 4. The positions in the tests
    // below depend on this order.
    TwoSlots()
    {
        for (int s = 1; s <= 2; ++s) {
            addslot(s);
            addnode(s, 1001, {0, 0, 0});
            addnode(s, 1002, {1, 0, 0});
        }
        finish();
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the unit is opened. The tests of the stop messages build the same name, "w" plus the
    // unit number, to check the path that is shown.
    void file(int unit, const std::string& text)
    {
        std::string path = dir.file("w" + std::to_string(unit) + ".txt");
        std::ofstream(path) << text;
        ctx.io.open(unit, path, FileStatus::Old);
    }
    // The pass picks the pair of tables: fitwt and fitwtid for Area, rbwt and rbwtid for
    // RigidBody. They are indexed by the slot number itself, without subtracting 1. The id is the
    // vector id for Vecfile and the subcase for an Oldfile read by readoloadwt.
    void options(int s, WeightPass mode, WeightOpt option, int id)
    {
        auto us = static_cast<std::size_t>(s);
        (mode == WeightPass::Area ? ctx.surftab.fitwt[us] : ctx.surftab.rbwt[us]) = option;
        (mode == WeightPass::Area ? ctx.surftab.fitwtid[us] : ctx.surftab.rbwtid[us]) = id;
    }
    // Takes a position counted from 1, as raw does, while loaddir counts from 0.
    Vec3 dir_(int pos) const { return g.loaddir[static_cast<std::size_t>(pos - 1)]; }
};

TEST(Readvecwt, LinesGiveLengthsAndDirections)
{
    struct Case {
        const char* line;
        double weight;
        Vec3 dir;
    };
    // Blanks and commas both separate fields, and a sixth field (99) is ignored. A single value
    // acts along z with its sign moved to the direction: -2.5 gives length 2.5 and (0, 0, -1).
    // Three values give length and unit vector: 3, 4, 0 gives 5 and (0.6, 0.8, 0). The 1e-8
    // component must come back as 0, because leaving it in would miss the 1e-12 tolerance on the
    // direction. A line without values gives zero length and no direction.
    const Case cases[] = {
        {"7, 1001, 0.0, 0.0, 2.5", 2.5, {0, 0, 1}},
        {"7 1001 -2.5", 2.5, {0, 0, -1}},
        {"7,1001,3.0,4.0,0.0, 99", 5.0, {0.6, 0.8, 0}},
        {"7 1001 1e-8 0 1", std::sqrt(1 + 1e-16), {0, 0, 1}},
        {"7 1001", 0.0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        TwoSlots run;
        run.ctx.cardcounts.vecfile = 1;
        run.options(1, WeightPass::Area, WeightOpt::Vecfile, 7);
        // The "$" line and the empty line must be passed over before the first vector.
        run.file(run.ctx.units.vec, "$ vectors\n\n" + std::string(c.line) + "\n8 1002 1 1 1\n");
        readvecwt(run.ctx, WeightPass::Area, run.g);
        EXPECT_NEAR(run.raw(1, 0), c.weight, 1e-12) << c.line;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(run.dir_(1)[static_cast<std::size_t>(k)], c.dir[static_cast<std::size_t>(k)], 1e-12) << c.line;
        EXPECT_EQ(run.raw(2, 0), 0.0);  // vector id 8 names no slot
        EXPECT_EQ(run.raw(3, 0), 0.0);  // slot 2 does not read the vector file
    }
}

TEST(Readvecwt, RigidBodyPassLeavesTheAreaColumn)
{
    TwoSlots run;
    run.ctx.cardcounts.vecfile = 1;
    run.options(2, WeightPass::RigidBody, WeightOpt::Vecfile, 4);
    // Index 2 is entry 3, grid 1001 of slot 2. The area weight and direction are preset so that a
    // write by the rigid-body pass would show: 0, 3, 4 has length 5, which belongs in column 1
    // only, and its direction (0, 0.6, 0.8) must not replace (1, 0, 0).
    run.g.filewt[2][0] = 9.0;
    run.g.loaddir[2] = {1, 0, 0};
    run.file(run.ctx.units.vec, "4 1001 0 3 4\n");
    readvecwt(run.ctx, WeightPass::RigidBody, run.g);
    EXPECT_DOUBLE_EQ(run.raw(3, 1), 5.0);
    EXPECT_DOUBLE_EQ(run.raw(3, 0), 9.0);
    EXPECT_EQ(run.dir_(3), (Vec3{1, 0, 0}));
}

TEST(Readvecwt, BadNumberStopsWithTheFormatError)
{
    TwoSlots run;
    run.ctx.cardcounts.vecfile = 1;
    run.options(1, WeightPass::Area, WeightOpt::Vecfile, 7);
    run.file(run.ctx.units.vec, "7 1001 x.5\n");
    run.ctx.io.capturescreen(nullptr);
    // The text is taken from the return value here, since the call is expected to stop instead of
    // returning.
    std::string screen = testing::screenofstop(run.ctx, [&] { readvecwt(run.ctx, WeightPass::Area, run.g); });
    EXPECT_NE(screen.find(" **Format Error while reading loads\n **The following line cannot be read\n"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("7 1001 x.5"), std::string::npos);
}

// One $OLOAD block: header lines, then data line pairs (grid, three components in
// columns 24-36, 42-54, 60-72 as NASTRAN writes them; "-" continuation with the moments).
std::string oloadblock(int subcase, std::initializer_list<std::pair<int, Vec3>> lines)
{
    // Right-aligns in 13 columns, which "%.6E" fills exactly for a negative value with a two-digit
    // exponent (-1.234567E+00). A longer string would wrap the unsigned difference and make the
    // string constructor throw.
    auto num = [](const std::string& s) { return std::string(13 - s.size(), ' ') + s; };
    std::string out = "$OLOAD RESULTANT\n$REAL OUTPUT\n$SUBCASE ID =" + std::string(12 - std::to_string(subcase).size(), ' ') +
                      std::to_string(subcase) + "\n";
    for (const auto& [gid, v] : lines) {
        std::string g = std::to_string(gid);
        // Ten columns of grid number and 13 up to the first value make 23, so the first component
        // starts in column 24. The five blanks after each number lead to columns 42 and 60.
        out += std::string(10 - g.size(), ' ') + g + "       G     ";
        for (double c : v) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.6E", c);
            out += num(buf) + "     ";
        }
        out += "\n-CONT-" + std::string(17, ' ') + num("0.0") + "     " + num("0.0") + "     " + num("0.0") + "\n";
    }
    return out;
}

TEST(Readoloadwt, TakesTheBlockOfTheSlotsSubcase)
{
    TwoSlots run;
    run.ctx.outopts.diagprt = 1;
    run.options(1, WeightPass::Area, WeightOpt::Oldfile, 2);
    run.options(2, WeightPass::Area, WeightOpt::Oldfile, 2);
    // Subcase 1 also holds grid 1001, with length 1, so taking the wrong block would show. In
    // subcase 2 the lengths are 5 for (0, 3, 4) and 2 for (0, 0, -2).
    std::string text = oloadblock(1, {{1001, {1, 0, 0}}}) + oloadblock(2, {{1001, {0, 3, 4}}, {1002, {0, 0, -2}}}) + "$END\n";
    // A component without a decimal point has six implied decimals.
    text += "$OLOAD\n$REAL\n$SUBCASE ID =           3\n      1001       G           2500000\n-CONT-\n";
    run.file(run.ctx.units.old, text);
    readoloadwt(run.ctx, WeightPass::Area, run.g);
    EXPECT_DOUBLE_EQ(run.raw(1, 0), 5.0);
    EXPECT_DOUBLE_EQ(run.raw(3, 0), 5.0);
    EXPECT_DOUBLE_EQ(run.raw(2, 0), 2.0);
    EXPECT_EQ(run.dir_(2), (Vec3{0, 0, -1}));
    EXPECT_EQ(run.dir_(1), (Vec3{0, 0.6, 0.8}));
    std::string begin = "  Begin Read of OLOAD Subcase    =";
    // Both slots ask for subcase 2, yet the block is announced once: first and last match
    // coincide. They would also coincide if the text were absent, which the next check rules out.
    EXPECT_EQ(run.screen.find(begin), run.screen.rfind(begin)) << run.screen;
    EXPECT_NE(run.screen.find(begin + "           2"), std::string::npos) << run.screen;

    // The second read uses the same open unit, with slot 1 now on subcase 3. There 2500000 ends in
    // column 36 and means 2.5; the other two components lie past the end of the line and count as
    // zero.
    run.options(1, WeightPass::Area, WeightOpt::Oldfile, 3);
    readoloadwt(run.ctx, WeightPass::Area, run.g);
    EXPECT_DOUBLE_EQ(run.raw(1, 0), 2.5);
}

TEST(Readoloadwt, DataLineWithoutContinuationStops)
{
    TwoSlots run;
    run.options(1, WeightPass::Area, WeightOpt::Oldfile, 1);
    std::string block = oloadblock(1, {{1001, {1, 0, 0}}});
    block = block.substr(0, block.find("-CONT-"));
    block += "      1002       G      1.0\n";
    run.file(run.ctx.units.old, block);
    run.ctx.io.capturescreen(nullptr);
    std::string screen = testing::screenofstop(run.ctx, [&] { readoloadwt(run.ctx, WeightPass::Area, run.g); });
    EXPECT_NE(screen.find("\n\n     **ERROR: format error on load continuation line"), std::string::npos) << screen;
    // the line that should have continued the data line is named by its file and number
    EXPECT_NE(screen.find("line\n   in file " + run.dir.file("w" + std::to_string(run.ctx.units.old) + ".txt") + ", line 5\n"),
              std::string::npos)
        << screen;
}

// A component written wider than NASTRAN's E13.6 fills its whole 18-column field and is
// read whole; a line that cannot be read stops naming the file and the line.
TEST(Readoloadwt, ComponentsFromTheirWholeFieldsAndStopsNamingTheLine)
{
    TwoSlots run;
    run.options(1, WeightPass::Area, WeightOpt::Oldfile, 1);
    std::string block = oloadblock(1, {{1001, {0, 0, 0}}});
    const std::string zero = std::string(15, ' ') + "0.0";
    // Starting just after the G, in column 19, the 54 characters replaced are three fields of 18
    // columns. Reading only columns 24-36 would see 456789012E+00 instead of 1.23456789012E+00.
    block.replace(block.find("G     ") + 1, 54, " 1.23456789012E+00" + zero + zero);
    run.file(run.ctx.units.old, block);
    readoloadwt(run.ctx, WeightPass::Area, run.g);
    EXPECT_DOUBLE_EQ(run.raw(1, 0), 1.23456789012);

    TwoSlots bad;
    bad.options(1, WeightPass::Area, WeightOpt::Oldfile, 1);
    bad.file(bad.ctx.units.old, oloadblock(1, {{1001, {1, 0, 0}}}) + "      1002       G      1.0000ZZE+00\n-CONT-\n");
    bad.ctx.io.capturescreen(nullptr);
    const std::string screen = testing::screenofstop(bad.ctx, [&] { readoloadwt(bad.ctx, WeightPass::Area, bad.g); });
    EXPECT_NE(screen.find(" **Format Error while reading loads"), std::string::npos) << screen;
    EXPECT_NE(screen.find("   in file " + bad.dir.file("w" + std::to_string(bad.ctx.units.old) + ".txt") + ", line 6"),
              std::string::npos)
        << screen;
}

TEST(Readcoswt, NodeValuesApplyToEveryOldfileSlot)
{
    TwoSlots run;
    run.options(1, WeightPass::RigidBody, WeightOpt::Oldfile, 0);
    run.options(2, WeightPass::RigidBody, WeightOpt::Oldfile, 0);
    // Header, comment and empty lines are passed over, the third field (77) is ignored, and -3 is
    // stored as the magnitude 3.
    run.file(run.ctx.units.old, "$ header\n* comment\n\n1002 0.25 77\n1001, -3\n");
    readcoswt(run.ctx, WeightPass::RigidBody, run.g);
    // Entries 2 and 4 are grid 1002 in the two slots; the one line of the list must reach both.
    EXPECT_DOUBLE_EQ(run.raw(2, 1), 0.25);
    EXPECT_DOUBLE_EQ(run.raw(4, 1), 0.25);
    EXPECT_DOUBLE_EQ(run.raw(1, 1), 3.0);
    EXPECT_EQ(run.dir_(1), (Vec3{0, 0, 0}));  // the rigid-body pass sets no direction
}

TEST(Weightreaders, VectorFileKeepsTheOldfileWeights)
{
    TwoSlots run;
    run.ctx.cardcounts.vecfile = 1;
    run.options(1, WeightPass::Area, WeightOpt::Oldfile, 0);  // OLDFILE (COSMOS list)
    run.options(2, WeightPass::Area, WeightOpt::Vecfile, 5);  // VECFILE
    run.file(run.ctx.units.old, "1001 4.0\n");
    run.file(run.ctx.units.vec, "5 1001 0 0 6\n");
    // Both readers write column 0. The list also names grid 1001, which slot 2 holds too, but slot
    // 2 takes its 6 from the vector file, and the second read must leave the 4 of slot 1 alone.
    readcoswt(run.ctx, WeightPass::Area, run.g);
    readvecwt(run.ctx, WeightPass::Area, run.g);
    EXPECT_DOUBLE_EQ(run.raw(1, 0), 4.0);
    EXPECT_DOUBLE_EQ(run.raw(3, 0), 6.0);
}

}  // namespace
}  // namespace marvex
