// The applied-load vectors of the force tables: VECTOR cards in grid and component form,
// the vector file and the OLOAD blocks of a punch file, and the stops on bad lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "common/fortran_format.hpp"
#include "modal/readoload.hpp"
#include "run/runcontext.hpp"

namespace marvex {
namespace {

using Six = std::array<double, 6>;

// Two components: WING (nodes 101, 102 of no instance, 301 of instance 1), TAIL (201).
void components(RunContext& ctx)
{
    // Entry 0 of both tables is a filler, as components and nodes count from 1. A compnode row is
    // instance, component, node; the row of TAIL stands between those of WING, so a component's
    // nodes need not be adjacent.
    CompTab& t = ctx.model.comptab;
    t.ncomp = 2;
    t.compnam = {"", padto("WING", 64), padto("TAIL", 64)};
    t.compnode = {{0, 0, 0}, {0, 1, 101}, {0, 2, 201}, {0, 1, 102}, {1, 1, 301}};
    t.nnode = 4;
}

// Appends one card. A grid of 0 together with a name makes it the component form, and the raised
// count is the slot, so slot 0 stays unused.
void vectorcard(RunContext& ctx, int id, int grid, Six v, const std::string& name = "", int inst = 0)
{
    const auto e = static_cast<std::size_t>(++ctx.cardcounts.vector);
    ctx.vectab.id[e] = id;
    ctx.vectab.grid[e] = grid;
    ctx.vectab.comp[e] = v;
    ctx.vectab.name.set(e, name);
    ctx.vectab.asmset[e] = inst;
}

// Reduces the loads to grid and instance in their stored order, so comparisons also check the
// order in which loads were added.
std::vector<std::array<int, 2>> gridsof(const std::vector<GridLoad>& loads)
{
    std::vector<std::array<int, 2>> g;
    for (const GridLoad& l : loads) g.push_back({l.grid, l.inst});
    return g;
}

// An OLOAD data line and its continuation in the punch columns.
std::vector<std::string> oloadlines(int grid, Six v)
{
    // Both lines put their first value in column 24: 10 + 7 + 1 + 5 columns here and 6 + 17 on the
    // continuation. Values then repeat every 18 columns.
    return {fmt("(I10,7X,A1,5X,3(1P,E13.6,5X))", {grid, "G", v[0], v[1], v[2]}),
            fmt("(A6,17X,3(1P,E13.6,5X))", {"-CONT-", v[3], v[4], v[5]})};
}

std::vector<std::string> oloadheader(int subcase)
{
    return {"$TITLE   = LOADS", "$OLOAD", "$REAL OUTPUT", fmt("(A,I11)", {"$SUBCASE ID = ", subcase})};
}

TEST(ReadOload, VectorCardsGridThenComponentForms)
{
    struct Case {
        const char* what;
        int trees;  // assembly sets of the deck
        int inst;   // instance of the component card
        std::vector<std::array<int, 2>> want;
    };
    const Case cases[] = {
        {"no assembly trees: instance column 0", 0, 1, {{11, 0}, {12, 0}, {101, 0}, {102, 0}}},
        {"assembly trees: the card's instance", 1, 1, {{11, 0}, {12, 0}, {301, 1}}},
    };
    for (const Case& c : cases) {
        RunContext ctx;
        components(ctx);
        ctx.asmnames.nasmset = c.trees;
        // The component card comes first on purpose. The expected lists still start with grids 11
        // and 12, so grid cards are handled before component cards.
        vectorcard(ctx, 5, 0, {1, 0, 0, 0, 0, 0}, "WING", c.inst);
        vectorcard(ctx, 5, 11, {1, 2, 3, 4, 5, 6});
        // Set 6 is not the one asked for, so grid 13 must not appear.
        vectorcard(ctx, 6, 13, {1, 1, 1, 1, 1, 1});
        vectorcard(ctx, 5, 12, {0, 0, 0, 0, 0, 0});  // all zero: still a load
        // An unknown component adds no load and does not stop the run.
        vectorcard(ctx, 5, 0, {1, 0, 0, 0, 0, 0}, "NOSUCH");
        const CompNodeIndex ix = compnodeindex(ctx.model.comptab);
        std::vector<GridLoad> loads;
        EXPECT_EQ(readoload(ctx, VecSource::Data, 5, ix, loads), static_cast<int>(c.want.size())) << c.what;
        EXPECT_EQ(gridsof(loads), c.want) << c.what;
        EXPECT_EQ(loads[0].v, (Six{1, 2, 3, 4, 5, 6}));
        // The last load comes from the component card, whose vector is given to each of the
        // component's nodes.
        EXPECT_EQ(loads.back().v, (Six{1, 0, 0, 0, 0, 0}));
        // 7 is no source the reader knows. It returns 0 even though loads still holds the entries
        // of the call before, so the result is not simply the size of the vector.
        EXPECT_EQ(readoload(ctx, static_cast<VecSource>(7), 5, ix, loads), 0) << "unknown source";
    }
}

TEST(ReadOload, VectorFileLinesAndComponentForms)
{
    testing::TempDir dir;
    RunContext ctx;
    components(ctx);
    const std::string path = dir.file("loads.vec");
    // Commas and blanks both separate values, and a line may give three components instead of six,
    // the rest being zero. A grid of 0 is the component form, with its name on the '%' lines that
    // follow.
    testing::writelines(path, {"$ comment", "! comment", "", "5, 21, 1, 2, 3, 4, 5, 6", "5 22 7 8 9",
                               "7 23 1 1 1 1 1 1", "7 0 1 1 1 1 1 1", "%       WING", "%", "5 24 0 0 0 0 0 0",
                               "5 -25 1 1 1", "5 0 2 0 0 0 0 0", "%       TAIL", "%", "5 0 3 0 0 0 0 0",
                               "%       NOSUCH", "%", "5 0 4 0 0", "5 26 1 0 0"});
    // Grid 24 is all zero and gives no load, unlike an all-zero VECTOR card. Grid -25 gives none
    // either.
    ASSERT_TRUE(ctx.io.open(ctx.units.vec, path, FileStatus::Old));
    const CompNodeIndex ix = compnodeindex(ctx.model.comptab);
    std::vector<GridLoad> loads;
    // 21 (six values), 22 (three), TAIL's node 201; the unknown component gives none; the
    // component form without '%' lines ends and its next line is read as usual.
    ASSERT_EQ(readoload(ctx, VecSource::Vecfile, 5, ix, loads), 4);
    EXPECT_EQ(gridsof(loads), (std::vector<std::array<int, 2>>{{21, 0}, {22, 0}, {201, 0}, {26, 0}}));
    EXPECT_EQ(loads[0].v, (Six{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(loads[1].v, (Six{7, 8, 9, 0, 0, 0}));
    EXPECT_EQ(loads[2].v, (Six{2, 0, 0, 0, 0, 0}));
    loads.clear();
    // The unit is not reopened, so the reader has to start from the top of the file by itself. The
    // lines of set 7 lie ahead of the last lines read for set 5.
    EXPECT_EQ(readoload(ctx, VecSource::Vecfile, 7, ix, loads), 3);  // 23 and WING's 101, 102
}

TEST(ReadOload, OloadBlocksOfOneSubcase)
{
    testing::TempDir dir;
    RunContext ctx;
    // Subcase 3 comes in two blocks with subcase 4 between them, so the reader has to go on after
    // the first block and skip grid 41.
    std::vector<std::string> l = oloadheader(3);
    for (auto& s : oloadlines(31, {1, 2, 3, 4, 5, 6})) l.push_back(s);
    for (auto& s : oloadlines(32, {0, 0, 0, 0, 0, 0})) l.push_back(s);  // all zero: no load
    for (auto& s : oloadheader(4)) l.push_back(s);
    for (auto& s : oloadlines(41, {1, 1, 1, 1, 1, 1})) l.push_back(s);
    for (auto& s : oloadheader(3)) l.push_back(s);
    // The only nonzero value is the sixth, on the continuation line. A zero test on the first line
    // alone would drop grid 33.
    for (auto& s : oloadlines(33, {0, 0, 0, 0, 0, -2.5})) l.push_back(s);
    const std::string path = dir.file("oload.pch");
    testing::writelines(path, l);
    ASSERT_TRUE(ctx.io.open(ctx.units.old, path, FileStatus::Old));
    const CompNodeIndex ix = compnodeindex(ctx.model.comptab);
    std::vector<GridLoad> loads;
    ASSERT_EQ(readoload(ctx, VecSource::Oldfile, 3, ix, loads), 2);
    EXPECT_EQ(gridsof(loads), (std::vector<std::array<int, 2>>{{31, 0}, {33, 0}}));
    EXPECT_EQ(loads[0].v, (Six{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(loads[1].v, (Six{0, 0, 0, 0, 0, -2.5}));
    loads.clear();
    // A subcase that is not in the file gives 0 loads and no stop.
    EXPECT_EQ(readoload(ctx, VecSource::Oldfile, 9, ix, loads), 0);
}

TEST(ReadOload, BadLinesStopNamingFileAndLine)
{
    struct Case {
        const char* what;
        VecSource source;
        std::vector<std::string> lines;
        const char* message;
    };
    // Grid 32's data line stands where the -CONT- line of grid 31 is due.
    std::vector<std::string> nocont = oloadheader(3);
    nocont.push_back(oloadlines(31, {1, 2, 3, 4, 5, 6})[0]);
    nocont.push_back(oloadlines(32, {1, 2, 3, 4, 5, 6})[0]);
    std::vector<std::string> badfield = oloadheader(3);
    // The bad characters sit inside the first value field, so the grid number and the G before it
    // still read well.
    badfield.push_back("        31       G      1.0000ZZE+00");
    badfield.push_back("-CONT-");
    const Case cases[] = {
        {"vector file: unreadable value", VecSource::Vecfile, {"5 21 1 x 3 4 5 6"}, " **Format Error while reading loads"},
        {"vector file: unreadable id", VecSource::Vecfile, {"five 21 1 2 3"}, " **Format Error while reading loads"},
        {"vector file: short line", VecSource::Vecfile, {"$", "5 21 1"}, "line 2"},
        {"OLOAD: missing continuation", VecSource::Oldfile, nocont, "  **ERROR: OLOAD vector out of order"},
        {"OLOAD: unreadable field", VecSource::Oldfile, badfield, " **Format Error while reading loads"},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        RunContext ctx;
        const std::string path = dir.file("in.txt");
        testing::writelines(path, c.lines);
        // Each source reads from its own unit, so the file has to be opened on the one the reader
        // will use.
        const int unit = c.source == VecSource::Vecfile ? ctx.units.vec : ctx.units.old;
        ASSERT_TRUE(ctx.io.open(unit, path, FileStatus::Old));
        const CompNodeIndex ix = compnodeindex(ctx.model.comptab);
        std::vector<GridLoad> loads;
        // The id is 5 for the vector file and 5 - 2 = 3 for the punch file, matching the set in
        // the lines and the subcase in the headers. With another id the bad OLOAD lines would
        // belong to an unwanted subcase.
        const std::string screen = testing::screenofstop(ctx, [&] { readoload(ctx, c.source, 5 - 2 * (c.source == VecSource::Oldfile), ix, loads); });
        EXPECT_NE(screen.find(c.message), std::string::npos) << c.what << "\n" << screen;
        // The full path is required in the message, whichever reader stopped.
        EXPECT_NE(screen.find(path), std::string::npos) << c.what << "\n" << screen;
    }
}

// A tab in a line of an OLOAD block is refused as any unreadable value; a blank line among
// the block's lines is named itself, as blank; blank lines at the end of the file end it.
TEST(ReadOload, TabsAndBlankLinesInAnOloadBlock)
{
    std::vector<std::string> good = oloadheader(3);
    for (auto& s : oloadlines(31, {1, 2, 3, 4, 5, 6})) good.push_back(s);
    for (auto& s : oloadlines(32, {1, 0, 0, 0, 0, 0})) good.push_back(s);
    // Returns the screen text of the stop and hands the path back through the argument, since the
    // directory object ends with the call. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in
    // a function that returns a value.
    auto stopof = [](const std::vector<std::string>& lines, std::string& path) {
        testing::TempDir dir;
        RunContext ctx;
        path = dir.file("oload.pch");
        testing::writelines(path, lines);
        EXPECT_TRUE(ctx.io.open(ctx.units.old, path, FileStatus::Old));
        const CompNodeIndex ix = compnodeindex(ctx.model.comptab);
        std::vector<GridLoad> loads;
        return testing::screenofstop(ctx, [&] { readoload(ctx, VecSource::Oldfile, 3, ix, loads); });
    };
    {
        std::vector<std::string> l = good;
        // The first E+00 belongs to the first value of grid 31, so the tab splits its mantissa
        // from its exponent.
        l[4].insert(l[4].find("E+00"), "\t");
        std::string path;
        const std::string screen = stopof(l, path);
        EXPECT_NE(screen.find(" **Format Error while reading loads"), std::string::npos) << screen;
        EXPECT_NE(screen.find("<TAB>"), std::string::npos) << screen;
        EXPECT_NE(screen.find(path + ", line 5"), std::string::npos) << screen;
    }
    for (std::size_t at : {6u, 7u}) {
        std::vector<std::string> l = good;
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), "");
        std::string path;
        const std::string screen = stopof(l, path);
        EXPECT_NE(screen.find("\n\n     **ERROR: blank line in OLOAD punch block\n   in file "), std::string::npos)
            << screen;
        EXPECT_NE(screen.find(path + ", line " + std::to_string(at + 1) + "\n"), std::string::npos) << screen;
        // At index 7 the continuation is not where it is due, which could also be reported as a
        // wrong order; the blank line has to be named instead.
        EXPECT_EQ(screen.find("out of order"), std::string::npos) << screen;
    }
    testing::TempDir dir;
    RunContext ctx;
    std::vector<std::string> l = good;
    l.push_back("");
    // A line of blanks counts as blank just like an empty one.
    l.push_back("   ");
    const std::string path = dir.file("oload.pch");
    testing::writelines(path, l);
    ASSERT_TRUE(ctx.io.open(ctx.units.old, path, FileStatus::Old));
    const CompNodeIndex ix = compnodeindex(ctx.model.comptab);
    std::vector<GridLoad> loads;
    // Both loads are kept and nothing stops, so blank lines are an error only when more lines of
    // the block follow.
    EXPECT_EQ(readoload(ctx, VecSource::Oldfile, 3, ix, loads), 2);
}

}  // namespace
}  // namespace marvex
