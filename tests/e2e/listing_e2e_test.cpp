// End to end through the engine binary: a FIT deck on an ANSYS model given as listings, a
// 3 x 3 quad surface selected by property from the element listing, and two static cases
// of the displacement listing: the kept elements and nodes, the load-case table, the
// punch copy of the cases as read, and the displacement export in each node's own axes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "common/fortran_format.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writelines;

// Node 106 may carry nodal rotation angles (THXY, THYZ, THZX) after its coordinates.
std::vector<std::string> modellisting(const std::string& angles106 = "")
{
    std::vector<std::string> l = {" VERSION 2020R1e", " TYPE OUTPUT", " 1 181", " END TYPE", " ELEMENT OUTPUT"};
    int eid = 1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int g = 101 + i + 4 * j;
            l.push_back(" " + std::to_string(eid++) + " 0 7 1 " + std::to_string(g) + " " + std::to_string(g + 1) + " " +
                        std::to_string(g + 5) + " " + std::to_string(g + 4) + " 0 0");
            l.push_back(" 0 0 0 0 0 0 0 0 0 0");
            l.push_back(" 0 0 0 0");
        }
    l.push_back(" END ELEMENT");
    l.push_back(" NODE OUTPUT");
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            l.push_back(" " + std::to_string(101 + i + 4 * j) + " " + std::to_string(10 * i) + ".0 " +
                        std::to_string(10 * j) + ".0 0.0" + (i == 1 && j == 1 ? angles106 : ""));
    l.push_back(" END NODE");
    return l;
}

// Case sc moves node 100 + n by (ux, 0, 1e-3 sc n).
std::vector<std::string> resultlisting(double ux = 0.0)
{
    std::vector<std::string> l = {" NODAL DISPLACEMENTS"};
    for (int sc = 1; sc <= 2; ++sc) {
        l.push_back(" $--- CASE " + std::to_string(sc));
        l.push_back(" LINEAR STATIC");
        l.push_back(" ");
        l.push_back(" " + std::to_string(sc) + " 1 1.0");
        for (int n = 1; n <= 16; ++n)
            l.push_back(fmt("(I5,6(1PE14.6))", {100 + n, ux, 0.0, 1e-3 * sc * n, 0.0, 0.0, 0.0}));
    }
    l.push_back(" END NODAL DISPLACEMENTS");
    return l;
}

TEST(ListingEndToEnd, AnsysListingsGiveElementsNodesAndCases)
{
    TempDir dir;
    writelines(dir.path / "quad.lis", modellisting());
    writelines(dir.path / "quad.res", resultlisting());
    writelines(dir.path / "quad.dat",
               {"OUTNAME%quad", card({"SOL", "FIT", "0.6328", "SAG", "LIN"}), card({"FEAPROG", "ANSYS", "MM"}),
                "MODFILE%quad.lis", "DFFILE% quad.res", card({"DIAGPRT", "STD"}), card({"PARAM", "OUTNAS", "DEBUG"}),
                card({"SURFACE", "1", "QUAD", "PROP", "0"}), card({"SURDEF", "1", "7", "7"})});
    auto run = runbinary(dir.path, {"quad.dat"});
    const std::string rep = readfile(dir.path / "quad.fit");
    EXPECT_EQ(run.status, 0) << run.screen << rep;
    EXPECT_NE(run.screen.find("Number 2D+3D Elements Retained =           9"), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("NO Nodes found"), std::string::npos);
    EXPECT_NE(rep.find("  # FEA Disturbance case=        2\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("        2   FEA         2        1    1.0000E+00    1.0000E+00\n"), std::string::npos) << rep;
    ASSERT_TRUE(fs::exists(dir.path / "quad_copy.pch"));
    const std::string copy = readfile(dir.path / "quad_copy.pch");
    EXPECT_NE(copy.find("$TITLE   =CASE 2"), std::string::npos) << copy;
    EXPECT_NE(copy.find("       106       G      0.000000E+00      0.000000E+00      1.200000E-02\n"), std::string::npos)
        << copy;
    ASSERT_TRUE(fs::exists(dir.path / "quad_copy.bdf"));
    EXPECT_NE(readfile(dir.path / "quad_copy.bdf").find("CQUAD4         1       7     101     102     106     105"),
              std::string::npos);
}

// The ANSYS displacement export of a fitting run gives each node's values in its own
// rotated axes: node 106, turned 90 degrees about z (THXY), gets the global x motion as
// minus its y component; a node without angles keeps the global axes.
TEST(ListingEndToEnd, AnsysExportIsInEachNodesAxes)
{
    TempDir dir;
    writelines(dir.path / "quad.lis", modellisting(" 90.0 0.0 0.0"));
    writelines(dir.path / "quad.res", resultlisting(1e-3));
    writelines(dir.path / "quad.dat",
               {"OUTNAME%quad", card({"SOL", "FIT", "0.6328", "SAG", "LIN"}), card({"FEAPROG", "ANSYS", "MM", "ANSYS"}),
                "MODFILE%quad.lis", "DFFILE% quad.res", card({"DIAGPRT", "STD"}), card({"OUTDIS", "YES"}),
                card({"SURFACE", "1", "QUAD", "PROP", "0"}), card({"SURDEF", "1", "7", "7"}),
                card({"SURGEOM", "1", "FLAT"}), card({"SUBT", "1", "NONE", "NONE"})});
    auto run = runbinary(dir.path, {"quad.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::string dis = readfile(dir.path / "quad_c001.dis");
    auto translations = [&dis](const std::string& node) {
        const std::string head = " dnsol," + node + ",U,  X,";
        const std::size_t at = dis.find(head);
        std::array<double, 3> v{9, 9, 9};
        if (at == std::string::npos) return v;
        std::sscanf(dis.c_str() + at + head.size(), "%lf,%lf,%lf", &v[0], &v[1], &v[2]);
        return v;
    };
    const auto turned = translations("     106"), plain = translations("     105");
    EXPECT_NEAR(turned[0], 0.0, 1e-12) << dis;
    EXPECT_NEAR(turned[1], -1e-3, 1e-12);
    EXPECT_NEAR(turned[2], 6e-3, 1e-12);
    EXPECT_NEAR(plain[0], 1e-3, 1e-12) << dis;
    EXPECT_NEAR(plain[1], 0.0, 1e-12);
    EXPECT_NEAR(plain[2], 5e-3, 1e-12);
}

// A letter in a value column of the displacement listing stops the run with the format
// error, the line and where it stands, and exit status 1.
TEST(ListingEndToEnd, FormatErrorStopsWithStatusOne)
{
    TempDir dir;
    writelines(dir.path / "quad.lis", modellisting());
    auto res = resultlisting();
    res[10] = "  106 0.0 0.0 1.2e-2x 0.0 0.0 0.0";
    writelines(dir.path / "quad.res", res);
    writelines(dir.path / "quad.dat",
               {"OUTNAME%quad", card({"SOL", "FIT", "0.6328", "SAG", "LIN"}), card({"FEAPROG", "ANSYS", "MM"}),
                "MODFILE%quad.lis", "DFFILE% quad.res", card({"SURFACE", "1", "QUAD", "PROP", "0"}),
                card({"SURDEF", "1", "7", "7"})});
    auto run = runbinary(dir.path, {"quad.dat"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.screen.find(" **Format Error while reading displacements"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("quad.res, line 11"), std::string::npos) << run.screen;
}

}  // namespace
}  // namespace marvex
