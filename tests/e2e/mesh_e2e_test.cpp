// End to end through the engine binary: internal meshing of a spherical mirror and of a
// lens solid (two faces, two element layers). SOL MESH writes the mesh listing and no
// slumped model; a FIT run writes the slumped grids and the shell elements to
// "<job>_slmp.bdf" (each grid once, every grid on its surface) and the slump values to
// "<job>_slmp.vec"; the slumped model reads back as an FE model with the same counts; a
// mesh the mesher refuses stops the run naming the surface.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing::e2e {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

// Mirror (slot 1): a sphere of radius -200 meshed POLARQS, ids from 1000. Lens 1: front
// face slot 2 (sphere of radius 300), back face slot 3 (flat, 10 above in frame 5), meshed
// ELLI n = 3 with two element layers, ids from 2000.
std::string meshe2e_deck(const std::string& job, const std::string& sol, const std::string& mirrormesh, bool outmesh)
{
    std::string d = "$ meshed optics\n" + cardline({"OUTNAME%" + job}) + cardline({"SOL", sol}) +
                    cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", "CODEV", "MM"}) + cardline({"DIAGPRT", "STD"});
    if (sol == "FIT") d += "DFFILE% none.pch\n";
    if (outmesh) d += cardline({"PARAM", "OUTMESH", "YES"});
    d += cardline({"CORD2R", "5", "0", "0.", "0.", "10.", "0.", "0.", "11."}) + cardline({"", "1.", "0.", "10."});
    d += cardline({"SURFACE", "1", "MIRROR", "MESH", "0"}) + cardline({"SURGEOM", "1", "CONIC", "-200."}) + mirrormesh +
         cardline({"FITPOLY", "1", "ZRN", "4", "4", "50."});
    d += cardline({"SURFACE", "2", "FRONT", "NONE", "0"}) + cardline({"SURGEOM", "2", "CONIC", "300."}) +
         cardline({"FITPOLY", "2", "ZRN", "4", "4", "20."});
    d += cardline({"SURFACE", "3", "BACK", "NONE", "5"}) + cardline({"SURGEOM", "3", "FLAT"}) +
         cardline({"FITPOLY", "3", "ZRN", "4", "4", "20."});
    d += cardline({"LENS", "1", "LENS1", "MESH", "2", "3"}) + cardline({"LENMESH", "1", "ELLI", "2000", "3", "0", "2", "20.", "20."});
    return d;
}

std::string mirrormesh(const std::string& a = "50.")
{
    return cardline({"SURMESH", "1", "POLARQS", "1000", "4", "12", a, a});
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

struct Meshe2eGrid {
    int cp = 0;
    double x = 0, y = 0, z = 0;
};

// The large-field GRID* cards of a bulk-data file by id; duplicates are counted.
std::map<int, Meshe2eGrid> meshe2e_grids(const std::string& text, int& duplicates)
{
    std::map<int, Meshe2eGrid> out;
    duplicates = 0;
    std::istringstream in(text);
    std::string a, b;
    while (std::getline(in, a)) {
        if (a.rfind("GRID*", 0) != 0) continue;
        std::getline(in, b);
        int id = std::stoi(a.substr(8, 16));
        Meshe2eGrid g{std::stoi(a.substr(24, 16)), std::stod(a.substr(40, 16)), std::stod(a.substr(56, 16)), std::stod(b.substr(8, 16))};
        if (!out.emplace(id, g).second) ++duplicates;
    }
    return out;
}

double sphere(double R, double x, double y)
{
    double c = 1.0 / R, r2 = x * x + y * y;
    return c * r2 / (1.0 + std::sqrt(1.0 - c * c * r2));
}

TEST(MeshRun, SolMeshWritesTheListingAndNoSlumpedModel)
{
    TempDir dir;
    writefile(dir.path / "m.dat", meshe2e_deck("m", "MESH", mirrormesh(), true));
    auto r = runbinary(dir.path, {"m.dat"});
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find("\n   Begin Mesh Elements\n"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(" Number of Elements Meshed      =          48\n"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(" Number of Nodes Meshed         =          49\n"), std::string::npos) << r.screen;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "m_slmp.bdf"));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "m_slmp.vec"));

    std::string list = readfile(dir.path / "m_mesh.txt");
    EXPECT_NE(list.find("$ begin surfid=       1\n"), std::string::npos);
    for (const char* pass : {"$ begin surf1 of lens\n", "$ begin surf2 of lens\n", "$ begin surf1B of lens\n",
                             "$ begin surf2B of lens\n", "$ begin interior of lens\n"})
        EXPECT_EQ(count(list, pass), 1) << pass;
    // Mirror: 12 fan triangles and 36 quads; lens: 54 triangles per face listed by the
    // mesher and again with the lens, 2 x 54 six-node solids.
    EXPECT_EQ(count(list, "\nCQUAD4  "), 36);
    EXPECT_EQ(count(list, "\nCTRIA3  "), 12 + 4 * 54);
    EXPECT_EQ(count(list, "\nCPENTA  "), 108);
    EXPECT_NE(list.find("\n$surf  =       1\n$option=       2\n$shape =      13\n$n     =       4\n$m     =      12\n"),
              std::string::npos);

    std::string report = readfile(dir.path / "m.fit");
    EXPECT_NE(report.find("  Begin MESH of SID=       1  #Node=      49  #Elem=      48\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  Done  MESH of SID=       1  #Node=      49\n"), std::string::npos) << report;
}

TEST(MeshRun, FitRunWritesSlumpedGridsOnTheirSurfacesAndReadsBack)
{
    TempDir dir;
    // One displacement case for the first mirror grid; NODATA lets the other meshed grids
    // take zero displacements, so the run goes through its cases to End-of-Job.
    writefile(dir.path / "none.pch",
              "$TITLE   = ONE GRID\n$SUBTITLE=\n$LABEL   =\n$DISPLACEMENTS\n$REAL OUTPUT\n$SUBCASE ID =           1\n"
              "      1000       G      0.000000E+00      0.000000E+00      1.000000E-04\n"
              "-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00\n");
    writefile(dir.path / "f.dat", meshe2e_deck("f", "FIT", mirrormesh(), false) + cardline({"PARAM", "NODATA", "YES"}));
    auto r = runbinary(dir.path, {"f.dat"});
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "f_mesh.txt"));

    std::string bdf = readfile(dir.path / "f_slmp.bdf");
    EXPECT_EQ(bdf.rfind("$  meshed optics", 0), 0u) << bdf.substr(0, 200);
    int dup = 0;
    std::map<int, Meshe2eGrid> g = meshe2e_grids(bdf, dup);
    EXPECT_EQ(dup, 0);
    ASSERT_EQ(g.size(), 49u + 2 * 37);
    for (const auto& [id, p] : g) {
        SCOPED_TRACE("grid " + std::to_string(id));
        if (id >= 1000 && id <= 1048) {
            EXPECT_EQ(p.cp, 0);
            EXPECT_NEAR(p.z, sphere(-200, p.x, p.y), 1e-9 * 200);
            EXPECT_LE(std::hypot(p.x, p.y), 50 * (1 + 1e-8));  // the cards carry 9 digits
        } else if (id >= 2000 && id <= 2036) {
            EXPECT_EQ(p.cp, 0);
            EXPECT_NEAR(p.z, sphere(300, p.x, p.y), 1e-9 * 300);
        } else {
            ASSERT_GE(id, 2074);
            ASSERT_LE(id, 2110);
            EXPECT_EQ(p.cp, 5);
            EXPECT_EQ(p.z, 0.0);
        }
    }
    EXPECT_EQ(count(bdf, "\nCQUAD4  "), 36);
    EXPECT_EQ(count(bdf, "\nCTRIA3  "), 12 + 2 * 54);

    std::string vec = readfile(dir.path / "f_slmp.vec");
    EXPECT_EQ(vec.rfind("$ Vec File of slumping dz in slumping CID\n$ For MESH surfaces, slumping CID = FCID\n", 0), 0u);
    EXPECT_EQ(count(vec, "\n 1  "), 123);

    // The slumped model as the FE model of a second run: the same grids and elements.
    writefile(dir.path / "back.bdf", "BEGIN BULK\nINCLUDE 'f_slmp.bdf'\nENDDATA\n");
    std::string back = "$ read back\n" + cardline({"OUTNAME%back"}) + cardline({"SOL", "FIT"}) +
                       cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", "CODEV", "MM"}) +
                       cardline({"DIAGPRT", "STD"}) + cardline({"PARAM", "NODATA", "YES"}) + "MODFILE%back.bdf\nDFFILE% none.pch\n" +
                       cardline({"CORD2R", "5", "0", "0.", "0.", "10.", "0.", "0.", "11."}) + cardline({"", "1.", "0.", "10."});
    const char* pids[] = {"1000", "2000", "2001"};
    for (int s = 1; s <= 3; ++s) {
        std::string id = std::to_string(s);
        back += cardline({"SURFACE", id, "S" + id, "PROP", s == 3 ? "5" : "0"}) + cardline({"SURDEF", id, pids[s - 1]}) +
                cardline({"SURGEOM", id, "FLAT"}) + cardline({"FITPOLY", id, "ZRN", "4", "4", "50."});
    }
    writefile(dir.path / "back.dat", back);
    auto b = runbinary(dir.path, {"back.dat"});
    ASSERT_EQ(b.status, 0) << b.screen;
    EXPECT_NE(b.screen.find(" Number 2D+3D Elements Retained =         156\n"), std::string::npos) << b.screen;
    EXPECT_NE(b.screen.find(" Number of Nodes Retained       =         123\n"), std::string::npos) << b.screen;
}

TEST(MeshRun, RefusedMeshStopsNamingTheSurface)
{
    TempDir dir;
    writefile(dir.path / "none.pch", "");
    writefile(dir.path / "x.dat", meshe2e_deck("x", "FIT", mirrormesh("250."), false));
    auto r = runbinary(dir.path, {"x.dat"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find("Sphere shapes need |a| not above |R|"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("MESH of SID=       1"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("nan"), std::string::npos) << r.screen;
    EXPECT_NE(readfile(dir.path / "x.fit").find("Sphere shapes need |a| not above |R|"), std::string::npos);
}

}  // namespace
}  // namespace marvex
