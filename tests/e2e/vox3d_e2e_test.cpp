// End to end: voxel heat loads (SLOAD3D with VOX3D cards) on a lens of 2 x 2 x 2 hexahedra
// with grids at x, y in {-1, 0, 1} and z in {0, 1, 2}. One table of voxel grids: how the
// power of each voxel reaches the nodes (CELL shares, ELEM shape functions, the nearest
// nodes), the FRED reading order, the scales, and the entries that stop the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../support/runbinary.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "lensdeck3d.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;

struct Vox3dCase {
    const char* what;
    std::string source = "FRED", method = "CELL", cid = "0", lscale = "1.", qscale = "1.";
    std::array<int, 3> n{};
    std::array<double, 3> start{}, end{};
    std::vector<std::string> file;
    int status = 0;
    std::map<int, double> loads;  // every written load (when exact)
    bool exact = true;
    double pin = 0.0;
    int nnear = 0, nzero = 0;
    std::string message;  // on the screen or in the report of a stopped run
};

// Grid id of the lens grid at (x, y, z).
int vox3de2e_gid(int x, int y, int z)
{
    LensBlock b;
    b.m = 2, b.mz = 2;
    return b.gid(x + 1, y + 1, z);
}

struct Vox3dRun {
    BinaryRun run;
    std::string rep, bdf;
};

Vox3dRun vox3de2e_run(const Vox3dCase& c)
{
    TempDir dir;
    LensBlock b;
    b.m = 2, b.mz = 2;
    // CORD2R 20: x along basic y, y along basic -x.
    writelines(dir.path / "lens.bdf",
               lensdeck_bdf(b, {card({"CORD2R", "20", "0", "0.", "0.", "0.", "0.", "0.", "1."}) + "+C20", card({"+C20", "0.", "1.", "0."})}));
    std::vector<std::string> deck = lensdeck_deck("SLOAD3D", b);
    deck.push_back(card({"VOX3D", "12", "1", c.lscale, c.qscale, c.source, c.method, "", c.cid}));
    for (std::size_t a = 0; a < 3; ++a)
        deck.push_back(card({"", std::to_string(c.n[a]), lensdeck_num(c.start[a]), lensdeck_num(c.end[a])}));
    deck.push_back("%       vox.txt");
    writelines(dir.path / "lens.dat", deck);
    writelines(dir.path / "vox.txt", c.file);
    Vox3dRun r;
    r.run = runbinary(dir.path, {"lens.dat"});
    r.rep = readfile(dir.path / "lens.fit");
    if (fs::exists(dir.path / "lens_sload_L001_c012.bdf")) r.bdf = readfile(dir.path / "lens_sload_L001_c012.bdf");
    return r;
}

TEST(Vox3dRun, VoxelPowerReachesTheLensNodes)
{
    const int g000 = vox3de2e_gid(0, 0, 0);
    // The voxel (0.5..1, 0..0.5, 0..1) of basic coordinates: trilinear weights at its centre.
    std::map<int, double> elem;
    for (int x : {0, 1})
        for (int y : {0, 1})
            for (int z : {0, 1}) elem[vox3de2e_gid(x, y, z)] = (x ? 0.75 : 0.25) * (y ? 0.25 : 0.75) * 0.5 * 4.0;
    const std::vector<Vox3dCase> cases = {
        {"2 x 1 x 1, powers 4 and 0", "FRED", "CELL", "0", "1.", "2.", {2, 1, 1}, {-1.5, -0.5, -0.5}, {0.5, 0.5, 0.5},
         {"4. 0."}, 0, {{vox3de2e_gid(-1, 0, 0), 8.0}}, true, 8.0, 0, 1, ""},
        {"three nodes in a voxel", "FRED", "CELL", "0", "1.", "1.", {1, 1, 1}, {-0.5, -0.5, -0.5}, {0.5, 0.5, 2.5},
         {"3."}, 0, {{g000, 1.0}, {vox3de2e_gid(0, 0, 1), 1.0}, {vox3de2e_gid(0, 0, 2), 1.0}}, true, 3.0, 0, 0, ""},
        {"start face in, end face out", "FRED", "CELL", "0", "1.", "1.", {1, 1, 1}, {0.0, -0.5, -0.5}, {1.0, 0.5, 0.5},
         {"2."}, 0, {{g000, 2.0}}, true, 2.0, 0, 0, ""},
        {"length scale 10", "FRED", "CELL", "0", "10.", "1.", {1, 1, 1}, {0.0, -0.05, -0.05}, {0.1, 0.05, 0.05},
         {"2."}, 0, {{g000, 2.0}}, true, 2.0, 0, 0, ""},
        {"empty voxel to the nearest nodes", "FRED", "CELL", "0", "1.", "1.", {1, 1, 2}, {-0.5, -0.5, -0.5}, {0.5, 0.5, 5.5},
         {"3.", "6."}, 0, {}, false, 9.0, 1, 0, ""},
        {"FRED order: k, then j, a record of nx values", "FRED", "CELL", "0", "1.", "1.", {2, 1, 2}, {-1.5, -0.5, -0.5},
         {0.5, 0.5, 1.5}, {"1. 2.", "3.", "4. 99."}, 0,
         {{vox3de2e_gid(-1, 0, 0), 1.0}, {g000, 2.0}, {vox3de2e_gid(-1, 0, 1), 3.0}, {vox3de2e_gid(0, 0, 1), 4.0}}, true, 10.0, 0, 0, ""},
        {"ELEM in the basic system", "FRED", "ELEM", "0", "1.", "1.", {1, 1, 1}, {0.5, 0.0, 0.0}, {1.0, 0.5, 1.0},
         {"4."}, 0, elem, true, 4.0, 0, 0, ""},
        {"ELEM in a turned system", "FRED", "ELEM", "20", "1.", "1.", {1, 1, 1}, {0.0, -1.0, 0.0}, {0.5, -0.5, 1.0},
         {"4."}, 0, elem, true, 4.0, 0, 0, ""},
        {"ELEM centre outside the lens", "FRED", "ELEM", "0", "1.", "1.", {1, 1, 1}, {2.0, 2.0, 2.0}, {3.0, 3.0, 3.0},
         {"5."}, 0, {}, false, 5.0, 1, 0, ""},
        {"CODEV voxel file", "CODEV", "CELL", "0", "1.", "1.", {1, 1, 1}, {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0},
         {"1."}, 1, {}, true, 0.0, 0, 0, "field 6, columns 41-48: CODEV"},
        // A blank method, or a word that is neither, spread nothing and ended with status 0.
        {"blank method", "FRED", "", "0", "1.", "1.", {1, 1, 1}, {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0},
         {"1."}, 1, {}, true, 0.0, 0, 0, "field 7, columns 49-56: no method"},
        {"neither CELL nor ELEM", "FRED", "NODE", "0", "1.", "1.", {1, 1, 1}, {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0},
         {"1."}, 1, {}, true, 0.0, 0, 0, "the field takes CELL or ELEM"},
        {"no voxel along y", "FRED", "CELL", "0", "1.", "1.", {1, 0, 1}, {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0},
         {"1."}, 1, {}, true, 0.0, 0, 0, "takes 1 or more voxels (here y)"},
        {"power scale 0", "FRED", "CELL", "0", "1.", "0.", {1, 1, 1}, {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0},
         {"1."}, 1, {}, true, 0.0, 0, 0, "field 5, columns 33-40: scale 0"},
        {"short voxel file", "FRED", "CELL", "0", "1.", "1.", {2, 1, 2}, {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0},
         {"1. 2."}, 1, {}, true, 0.0, 0, 0, "vox.txt ends after line 1 before its 4 values are read"},
        {"no extent", "FRED", "CELL", "0", "1.", "1.", {1, 1, 1}, {0.0, 0.0, 1.0}, {1.0, 1.0, 1.0},
         {"1."}, 1, {}, true, 0.0, 0, 0, "along z the end (scaled by field 4) equals the start"},
    };
    for (const Vox3dCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Vox3dRun r = vox3de2e_run(c);
        ASSERT_EQ(r.run.status, c.status) << r.run.screen << r.rep;
        if (c.status != 0) {
            EXPECT_NE((r.run.screen + r.rep).find(c.message), std::string::npos) << r.run.screen << r.rep;
            continue;
        }
        const double pin = lensdeck_after(r.rep, "  Total VOX  Input  Load        =");
        const double pfe = lensdeck_after(r.rep, "  Total FEA  Output Load        =");
        EXPECT_NEAR(pin, c.pin, 1e-9);
        EXPECT_NEAR(pfe, c.pin, 1e-9);
        EXPECT_EQ(lensdeck_after(r.rep, "  # closest used                ="), c.nnear);
        EXPECT_EQ(lensdeck_after(r.rep, "  # voxels with no Q            ="), c.nzero);
        const std::map<int, double> got = lensdeck_sloads(r.bdf);
        double sum = 0.0;
        for (const auto& [gid, v] : got) sum += v;
        EXPECT_NEAR(sum, pfe, 1e-5 * pfe);
        if (c.exact) {
            ASSERT_EQ(got.size(), c.loads.size()) << r.bdf;
            for (const auto& [gid, v] : c.loads) EXPECT_NEAR(got.count(gid) ? got.at(gid) : -1.0, v, 1e-5) << gid;
        }
        EXPECT_EQ(r.bdf.rfind("$VOX3D  load for case =    12\n", 0), 0u) << r.bdf;
    }
}

// The ELEM locations run over the cores in fixed blocks of voxels: a grid of 9 x 7 x 11
// voxels over the lens and beyond its faces (the centres outside go to the nearest nodes)
// gives the same load files, byte for byte, on one thread and on several.
TEST(Vox3dRun, ElemLoadsDoNotDependOnTheThreadCount)
{
    Vox3dCase c;
    c.method = "ELEM";
    c.n = {9, 7, 11};
    c.start = {-1.2, -1.1, -0.3};
    c.end = {1.3, 1.0, 2.4};
    for (int k = 0; k < c.n[2]; ++k)
        for (int j = 0; j < c.n[1]; ++j) {
            std::string line;
            for (int i = 0; i < c.n[0]; ++i) line += " " + std::to_string(((i * 7 + j * 3 + k) % 5) * 0.25);
            c.file.push_back(line);
        }
    std::string loads[5];
    const char* counts[5] = {"1", "4", "2", "3", nullptr};  // the last: unset, every core
    for (int t = 0; t < 5; ++t) {
        if (counts[t]) ::setenv("OMP_NUM_THREADS", counts[t], 1);
        const Vox3dRun r = vox3de2e_run(c);
        ::unsetenv("OMP_NUM_THREADS");
        ASSERT_EQ(r.run.status, 0) << r.run.screen << r.rep;
        ASSERT_GT(lensdeck_after(r.rep, "  # closest used                ="), 0.0) << r.rep;
        loads[t] = r.bdf;
    }
    for (int t = 1; t < 5; ++t) EXPECT_EQ(loads[0], loads[t]) << (counts[t] ? counts[t] : "unset");
    EXPECT_GT(lensdeck_sloads(loads[0]).size(), 20u) << loads[0];
}

}  // namespace
}  // namespace marvex::testing::e2e
