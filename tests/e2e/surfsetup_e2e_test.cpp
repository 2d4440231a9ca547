// End to end through the engine binary: a plate of solid elements (four CHEXA and one
// CTETRA) carries a flat surface selected by property; the set-up cuts the solids' faces
// into surface elements, writes them to "<job>_surf.bdf" (PARAM OUT2D YES) and the node
// table "<job>_geom.csv" (OUTGEOM YES), reports the element counts and warns about a
// surface without grids. A second run reads the created elements back as its model.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "common/fortran_format.hpp"

namespace marvex {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

std::string surfsetupe2e_i8(int v)
{
    return fmt_i(v, 8);
}

std::string surfsetupe2e_grid(int id, double x, double y, double z)
{
    return "GRID    " + surfsetupe2e_i8(id) + "        " + fmt_f(x, 8, 3) + fmt_f(y, 8, 3) + fmt_f(z, 8, 3) + "\n";
}

// Grids 1-9 on the plane z = 0 (3 x 3, spacing 1) and 11-19 below them, plus 21 on the
// plane and 31 below it; hexahedra between the two layers and one tetrahedron on 3, 21, 6.
std::string gridsonly()
{
    std::string out;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) out += surfsetupe2e_grid(1 + i + 3 * j + 10 * k, i, j, -k);
    out += surfsetupe2e_grid(21, 3, 0, 0) + surfsetupe2e_grid(31, 2.5, 0.3, -1);
    return out;
}

std::string platemodel()
{
    std::string out = "BEGIN BULK\n" + gridsonly();
    int eid = 1;
    for (int a : {1, 2, 4, 5}) {
        int g[8] = {a, a + 1, a + 4, a + 3, a + 10, a + 11, a + 14, a + 13};
        out += "CHEXA   " + surfsetupe2e_i8(eid++) + surfsetupe2e_i8(1);
        for (int k = 0; k < 6; ++k) out += surfsetupe2e_i8(g[k]);
        out += "\n        " + surfsetupe2e_i8(g[6]) + surfsetupe2e_i8(g[7]) + "\n";
    }
    out += "CTETRA  " + surfsetupe2e_i8(5) + surfsetupe2e_i8(1) + surfsetupe2e_i8(3) + surfsetupe2e_i8(21) + surfsetupe2e_i8(6) + surfsetupe2e_i8(31) + "\nENDDATA\n";
    return out;
}

std::string surfsetupe2e_deck(const std::string& job, const std::string& model, int pid)
{
    return "$ flat plate\nOUTNAME%" + job + "\nSOL     FIT     0.6328  SAG     LIN\nFEAPROG NASTRAN MM      PATRAN\n"
           "OPTPROG CODEV   MM\nMODFILE%" + model + "\nDFFILE% plate.pch\nDIAGPRT STD\nOUTGEOM YES\nPARAM   OUT2D   YES\n"
           "SURFACE 1       PLATE   PROP    0\nSURDEF  1       " + std::to_string(pid) + "\nSURGEOM 1       FLAT\n"
           "FITPOLY 1       ZRN     4       4       2.\nSURFACE 2       EMPTY   MESH    0\n"
           "PARAM   NODATA  YES\n";
}

TEST(SurfSetupRun, SolidFacesBecomeTheSurfaceElements)
{
    TempDir dir;
    writefile(dir.path / "plate.bdf", platemodel());
    // One displacement case for grid 1; NODATA gives the other grids zero displacements.
    writefile(dir.path / "plate.pch",
              "$TITLE   = ONE GRID\n$SUBTITLE=\n$LABEL   =\n$DISPLACEMENTS\n$REAL OUTPUT\n$SUBCASE ID =           1\n"
              "         1       G      0.000000E+00      0.000000E+00      1.000000E-04\n"
              "-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00\n");
    writefile(dir.path / "plate.dat", surfsetupe2e_deck("plate", "plate.bdf", 1));
    auto r = runbinary(dir.path, {"plate.dat"});
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find("\n   Number Temporary 3D Elements   =           5\n"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("\n   End Read Model File\n"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("**Warning: NO grids on SID       =           2"), std::string::npos) << r.screen;

    std::string report = readfile(dir.path / "plate.fit");
    EXPECT_NE(report.find("  Total Number Element  =        5     Limit =       5\n"
                          "  #Elem for Surf# =   1 =        5       SID =       1\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\n  End Read Model File \n"), std::string::npos);
    EXPECT_NE(report.find("  **Warning: NO grids on surface    SID=            2\n"
                          "    Check definition of surface on SURDEF\n"),
              std::string::npos)
        << report;

    std::string bdf = readfile(dir.path / "plate_surf.bdf");
    EXPECT_EQ(bdf, "CQUAD4   8000001 8000001       1       2       5       4\n"
                   "CQUAD4   8000002 8000001       2       3       6       5\n"
                   "CQUAD4   8000003 8000001       4       5       8       7\n"
                   "CQUAD4   8000004 8000001       5       6       9       8\n"
                   "CTRIA3   8000005 8000001       3      21       6\n");

    // The node table: the ten grids of the plane with area weights that sum to 1; the
    // centre grid 5 stands for a quarter of every hexahedron's face.
    std::stringstream csv(readfile(dir.path / "plate_geom.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line.rfind(" Surf-ID, Node-ID,    VCID,     NODE-X ,", 0), 0u) << line;
    double total = 0.0;
    int rows = 0;
    while (std::getline(csv, line)) {
        ++rows;
        double w = std::stod(line.substr(line.rfind(',') + 1));
        total += w;
        if (std::stoi(line.substr(9, 8)) == 5) {
            EXPECT_NEAR(w, 1.0 / 4.5, 1e-5) << line;
        }
    }
    EXPECT_EQ(rows, 10);
    EXPECT_NEAR(total, 1.0, 1e-4);

    // The created elements read back as a model: grids plus the surface bulk data.
    writefile(dir.path / "back.bdf", "BEGIN BULK\n" + gridsonly() + "INCLUDE 'plate_surf.bdf'\nENDDATA\n");
    writefile(dir.path / "back.dat", surfsetupe2e_deck("back", "back.bdf", 8000001));
    auto b = runbinary(dir.path, {"back.dat"});
    ASSERT_EQ(b.status, 0) << b.screen;
    EXPECT_NE(b.screen.find("\n   Number 2D+3D Elements Retained =           5\n"), std::string::npos) << b.screen;
    EXPECT_NE(b.screen.find("\n   Number Temporary 3D Elements   =           0\n"), std::string::npos) << b.screen;
    EXPECT_NE(readfile(dir.path / "back.fit").find("  #Elem for Surf# =   1 =        5       SID =       1\n"), std::string::npos);
}

// Quadratic shells whose cards give all, some or none of their mid-side grids: grids on
// a half-unit lattice (id 1 + 2x + 20y); the element listing shows what each one keeps.
TEST(SurfSetupRun, ShellsWithBlankMidSideGridsAreSetUpOnTheirCorners)
{
    TempDir dir;
    auto id = [](double x, double y) { return 1 + static_cast<int>(2 * x) + 20 * static_cast<int>(2 * y); };
    std::string model = "BEGIN BULK\n";
    for (int iy = 0; iy <= 4; ++iy)
        for (int ix = 0; ix <= 6; ++ix) model += surfsetupe2e_grid(id(ix * 0.5, iy * 0.5), ix * 0.5, iy * 0.5, 0.0);
    auto card = [](const std::string& key, int eid, std::initializer_list<int> g) {
        std::string out = key + std::string(8 - key.size(), ' ') + surfsetupe2e_i8(eid) + surfsetupe2e_i8(1);
        int k = 0;
        for (int v : g) {
            if (k++ == 6) out += "\n        ";
            out += v > 0 ? surfsetupe2e_i8(v) : std::string(8, ' ');
        }
        return out + "\n";
    };
    // A: every mid-side grid; C: two of four; D: all three; E: none; F: one of three.
    model += card("CQUAD8", 1, {id(0, 0), id(1, 0), id(1, 1), id(0, 1), id(0.5, 0), id(1, 0.5), id(0.5, 1), id(0, 0.5)});
    model += card("CQUAD8", 3, {id(2, 0), id(3, 0), id(3, 1), id(2, 1), id(2.5, 0), id(3, 0.5), 0, 0});
    model += card("CTRIA6", 4, {id(0, 1), id(1, 1), id(0, 2), id(0.5, 1), id(0.5, 1.5), id(0, 1.5)});
    model += card("CTRIA6", 5, {id(1, 1), id(1, 2), id(0, 2)});
    model += card("CTRIA6", 6, {id(1, 1), id(2, 1), id(1, 2), 0, id(1.5, 1.5)});
    model += "INCLUDE 'quad.inc'\nENDDATA\n";
    writefile(dir.path / "shells.bdf", model);
    // B: a CQUAD8 given by its corners only, the last line of its file.
    writefile(dir.path / "quad.inc", card("CQUAD8", 2, {id(1, 0), id(2, 0), id(2, 1), id(1, 1)}));
    writefile(dir.path / "plate.pch",
              "$TITLE   = ONE GRID\n$SUBTITLE=\n$LABEL   =\n$DISPLACEMENTS\n$REAL OUTPUT\n$SUBCASE ID =           1\n"
              "         1       G      0.000000E+00      0.000000E+00      1.000000E-04\n"
              "-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00\n");
    std::string d = surfsetupe2e_deck("shells", "shells.bdf", 1);
    d.replace(d.find("DIAGPRT STD"), 11, "DIAGPRT MED");
    writefile(dir.path / "shells.dat", d);
    auto r = runbinary(dir.path, {"shells.dat"});
    ASSERT_EQ(r.status, 0) << r.screen;
    EXPECT_EQ(r.screen.find("cannot find grid"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("\n   Number 2D+3D Elements Retained =           6\n"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("\n   End Read Model File\n"), std::string::npos) << r.screen;

    std::string report = readfile(dir.path / "shells.fit");
    EXPECT_NE(report.find("  Total Number Element  =        6     Limit =       6\n"
                          "  #Elem for Surf# =   1 =        6       SID =       1\n"),
              std::string::npos)
        << report;
    auto listed = [](int eid, std::initializer_list<int> g) {
        std::string line = "  " + fmt_i(1, 3) + fmt_i(static_cast<int>(g.size()), 3) + fmt_i(eid, 9) + fmt_i(1, 9);
        int k = 0;
        for (int v : g) {
            if (k++ == 6) line += "\n" + std::string(26, ' ');
            line += fmt_i(v, 9);
        }
        return line + "\n";
    };
    for (const std::string& line :
         {listed(1, {id(0, 0), id(1, 0), id(1, 1), id(0, 1), id(0.5, 0), id(1, 0.5), id(0.5, 1), id(0, 0.5)}),
          listed(3, {id(2, 0), id(3, 0), id(3, 1), id(2, 1)}),
          listed(4, {id(0, 1), id(1, 1), id(0, 2), id(0.5, 1), id(0.5, 1.5), id(0, 1.5)}),
          listed(5, {id(1, 1), id(1, 2), id(0, 2)}), listed(6, {id(1, 1), id(2, 1), id(1, 2)}),
          listed(2, {id(1, 0), id(2, 0), id(2, 1), id(1, 1)})}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << report;
    }
    // The area weights of the plate's surface entries (1 + 1 + 1 + 3 * 0.5 square units)
    // sum to 1; a mid-side grid of an element kept on its corners is no surface entry.
    std::stringstream csv(readfile(dir.path / "shells_geom.csv"));
    std::string line;
    std::getline(csv, line);
    double total = 0.0;
    bool dropped = false;
    while (std::getline(csv, line)) {
        total += std::stod(line.substr(line.rfind(',') + 1));
        dropped = dropped || std::stoi(line.substr(9, 8)) == id(2.5, 0);
    }
    EXPECT_NEAR(total, 1.0, 1e-4);
    EXPECT_FALSE(dropped);
}

}  // namespace
}  // namespace marvex
