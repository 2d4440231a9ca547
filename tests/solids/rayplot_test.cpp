// The ray-path plot file: ids across two lenses, the NASTRAN cards and the ANSYS commands
// with a coordinate that F10.5 cannot hold.
#include <gtest/gtest.h>

#include "../support/cordentry.hpp"
#include "../support/tempdir.hpp"
#include "../support/runbinary.hpp"
#include "run/runcontext.hpp"
#include "solids/rayplot.hpp"

namespace marvex {
namespace {

// Two lenses with 3 and 2 paths of one segment each, offset 1000.
std::string rayplot_write(bool ansys, const testing::TempDir& dir, double far = 0.0)
{
    // The five segments give ten grid ids, 1001 to 1006 in lens 1 and 1007 to 1010 in lens 2. The
    // far value shifts x of the start points only, so the end points keep coordinates that fit
    // their field.
    RunContext ctx;
    ctx.jobname = (dir.path / "job").string();
    ctx.runcontrol.feaprog = ansys ? FeaProg::Ansys : FeaProg::Nastran;
    testing::addcord(ctx.cordtab, 100, CordKind::Rect, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0, 0.0, 5.0});
    RayPlot rp;
    rayplotopen(ctx, rp, 1000);
    for (int lens : {1, 2}) {
        rayplotlens(ctx, rp, lens, 100);
        for (int p = 0; p < (lens == 1 ? 3 : 2); ++p) {
            // The start point is numbered in a statement of its own because C++ leaves the
            // evaluation order of function arguments open. With both calls inside rayplotsegment
            // the end point could take the lower id, and the tests expect the start first.
            const std::int64_t a = rayplotgrid(ctx, rp, {far + 0.5 * p, 0.25, 0.0});
            rayplotsegment(rp, a, rayplotgrid(ctx, rp, {0.5 * p, 0.25, 2.0}));
        }
        rayplotendlens(ctx, rp);
    }
    // The file is read back by its path, so the units are closed first; output still held in a
    // buffer would be missing from the text.
    ctx.io.closeall();
    return testing::readfile(dir.path / (ansys ? "job_vray.prp" : "job_vray.bdf"));
}

TEST(RayPlot, NastranIdsCardsAndSystems)
{
    testing::TempDir dir;
    const std::string text = rayplot_write(false, dir);
    for (int id = 1001; id <= 1010; ++id) {
        // Three paths of two points fill ids 1001 to 1006 in system 1001, which is offset 1000
        // plus lens 1. Grid numbering runs on into lens 2 and only the system changes, so 1007
        // belongs to 1002.
        const int cp = id <= 1006 ? 1001 : 1002;
        EXPECT_NE(text.find("GRID        " + std::to_string(id) + "    " + std::to_string(cp)),
                  std::string::npos)
            << id << "\n" << text;
    }
    // A segment takes the id of its start grid, hence the step of 2: PLOTEL 1003 joins grids 1003
    // and 1004.
    for (int id = 1001; id <= 1009; id += 2)
        EXPECT_NE(text.find("PLOTEL      " + std::to_string(id) + "    " + std::to_string(id) + "    " + std::to_string(id + 1) + "\n"),
                  std::string::npos)
            << text;
    EXPECT_NE(text.find("CORD2R*             1001               0"), std::string::npos) << text;
    EXPECT_NE(text.find("CORD2R*             1002               0"), std::string::npos) << text;
    EXPECT_EQ(text.find("GRID        1011"), std::string::npos);
}

TEST(RayPlot, AnsysCommandsKeepWideCoordinatesReadable)
{
    testing::TempDir dir;
    const std::string text = rayplot_write(true, dir, -12345.678);
    // Searching backwards from position 0 can match only at the start of the text, so a result of
    // 0 means the file begins with exactly these commands.
    EXPECT_EQ(text.rfind("/PREP7\nET, 200, MESH200\nKEYOPT, 200, 1, 2\nCSYS,  0\nCSYS, 0\nK,       1,", 0), 0u) << text;
    EXPECT_NE(text.find("CSKP,    1001, CART, 1, 2, 3\nKDELE, 1, 3\nCSYS,    1001\n"), std::string::npos) << text;
    EXPECT_NE(text.find("N,     1002,   0.00000,   0.25000,   2.00000\n"), std::string::npos) << text;
    // A fixed-width field that overflows in the Fortran manner is filled with asterisks. In F10.5
    // the value -12345.678 would need 12 characters, so it has to appear in exponent form instead.
    EXPECT_EQ(text.find('*'), std::string::npos) << text;
    EXPECT_NE(text.find("-1.2345678000E+04"), std::string::npos) << text;
    EXPECT_NE(text.find("TYPE, 200\nEN,    1001,    1001,    1002\n"), std::string::npos) << text;
}

// ANSYS local systems 1 to 10 are not allowed: with an offset below 10 the systems of
// lenses 1 and 2 are 11 and 12, with 10 they are 11 and 12 as well; NASTRAN keeps
// offset + lens.
TEST(RayPlot, AnsysSystemsStayAboveTen)
{
    struct Case {
        FeaProg fea;
        int offset;
        std::vector<std::string> systems;
    };
    // Offset 10 reaches 11 and 12 by plain addition, while offset 0 would give 1 and 2 and has to
    // be raised. The comma closing the ANSYS patterns keeps 11 from matching a longer number.
    for (const Case& c : std::vector<Case>{{FeaProg::Ansys, 0, {"CSKP,      11,", "CSKP,      12,"}},
                                           {FeaProg::Ansys, 10, {"CSKP,      11,", "CSKP,      12,"}},
                                           {FeaProg::Nastran, 0, {"CORD2R*                1", "CORD2R*                2"}}}) {
        testing::TempDir dir;
        RunContext ctx;
        ctx.jobname = (dir.path / "job").string();
        ctx.runcontrol.feaprog = c.fea;
        testing::addcord(ctx.cordtab, 100, CordKind::Rect, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0, 0.0, 5.0});
        RayPlot rp;
        rayplotopen(ctx, rp, c.offset);
        for (int lens : {1, 2}) {
            rayplotlens(ctx, rp, lens, 100);
            rayplotgrid(ctx, rp, {0.0, 0.0, 0.0});
            rayplotendlens(ctx, rp);
        }
        ctx.io.closeall();
        const std::string text = testing::readfile(dir.path / (c.fea == FeaProg::Ansys ? "job_vray.prp" : "job_vray.bdf"));
        for (const std::string& sys : c.systems) EXPECT_NE(text.find(sys), std::string::npos) << sys << "\n" << text;
    }
}

// A model of another FE program gets an empty file when the integrator asks for it; the
// grid numbers still count.
TEST(RayPlot, OtherFeProgramGetsAnEmptyFile)
{
    testing::TempDir dir;
    RunContext ctx;
    ctx.jobname = (dir.path / "job").string();
    ctx.runcontrol.feaprog = FeaProg::Cgns;
    testing::addcord(ctx.cordtab, 100, CordKind::Rect, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.0, 0.0, 5.0});
    RayPlot rp;
    // The last argument asks for the file although the program is neither NASTRAN nor ANSYS; it
    // then carries the .bdf name.
    rayplotopen(ctx, rp, 0, true);
    rayplotlens(ctx, rp, 1, 100);
    const std::int64_t a = rayplotgrid(ctx, rp, {0.0, 0.0, 0.0});
    rayplotsegment(rp, a, rayplotgrid(ctx, rp, {0.0, 0.0, 1.0}));
    rayplotendlens(ctx, rp);
    ctx.io.closeall();
    // With offset 0 the first grid is number 1, and the counter stands at 2 after both end points
    // although nothing was written for them.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(rp.counter, 2);
    EXPECT_EQ(testing::readfile(dir.path / "job_vray.bdf"), "");
}

}  // namespace
}  // namespace marvex
