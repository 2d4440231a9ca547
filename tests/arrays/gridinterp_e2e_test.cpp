// End to end through the engine binary: a flat disc whose punched cases are two planes
// and a cubic asks for grid-file interpolation of the input, modified and residual data
// at the model's own grids, the OUTDATA residual table and the input and residual vector
// tables. Every file is written; a second run that reads the input punch file back as its
// cases holds the same input vectors; the residual table is what the fit leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "common/fortran_format.hpp"

namespace marvex {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;
using testing::e2e::cardline;
using GridNode = testing::e2e::DiscNode;

constexpr double kGridE2eRadius = 40.0;
constexpr int kGridE2eRings = 6, kGridE2eSpokes = 48;

// Case c at (x, y): T3 and the rotations R1 = dT3/dy, R2 = -dT3/dx.
struct GridE2eField {
    double a, b, c, k;  // a + b x + c y + k x^3
    double w(double x, double y) const { return a + b * x + c * y + k * x * x * x; }
};
const std::vector<GridE2eField> kGridE2eCases = {{1e-4, 2e-6, -3e-6, 0.0}, {-5e-5, -1e-6, 4e-6, 0.0},
                                                 {0.0, 0.0, 0.0, 1e-4 / 64000.0}};

std::string gride2e_punch(const std::vector<GridNode>& nodes)
{
    int line = 1;
    std::string p;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    for (std::size_t c = 0; c < kGridE2eCases.size(); ++c) {
        const GridE2eField& f = kGridE2eCases[c];
        p += row("$TITLE   = FIELD " + std::to_string(c + 1)) + row("$SUBTITLE=") + row("$LABEL   =") +
             row("$DISPLACEMENTS") + row("$REAL OUTPUT") + row("$SUBCASE ID =           " + std::to_string(c + 1));
        for (const GridNode& n : nodes) {
            char b[100];
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, f.w(n.x, n.y));
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", f.c, -(f.b + 3.0 * f.k * n.x * n.x), 0.0);
            p += row(b);
        }
    }
    return p;
}

std::string gride2e_fem(const std::string& kind)
{
    return cardline({"HITOUT", "1", kind, "SAG", "FEM"}) + cardline({""}) + cardline({"", "ISO"});
}

std::string gride2e_deck(const std::string& cases, const std::string& more)
{
    return "$ flat disc for the grid-file outputs\n" + cardline({"OUTNAME%disc"}) +
           cardline({"SOL", "FIT", "6.328-4", "SAG", "LIN"}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
           cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%disc.bdf\n" + cases + cardline({"DIAGPRT", "STD"}) +
           cardline({"SURFACE", "1", "DISC", "PROP", "0"}) + cardline({"SURDEF", "1", "1"}) +
           cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "2", "2", "40."}) +
           cardline({"SUBT", "1", "NONE", "NONE"}) + cardline({"SURAPER", "1", "ELLI", "40.", "40."}) + more;
}

std::vector<std::string> gride2e_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The data rows of a vector table: (case, grid) -> the six values as written.
std::vector<std::string> gride2e_rows(const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& l : gride2e_lines(text))
        if (!l.empty() && l[0] != '$') out.push_back(l);
    return out;
}

TEST(GridInterpEndToEnd, FittingRunWritesEveryGridFileAndTableOutput)
{
    TempDir dir;
    const std::vector<GridNode> nodes = testing::e2e::discnodes(kGridE2eRadius, kGridE2eRings, kGridE2eSpokes);
    const std::string model =
        testing::e2e::discmodel("$ flat disc", nodes, kGridE2eRings, kGridE2eSpokes, [](double, double) { return 0.0; });
    writefile(dir.path / "disc.bdf", model);
    writefile(dir.path / "disc.pch", gride2e_punch(nodes));
    writefile(dir.path / "disc.dat",
              gride2e_deck("DFFILE% disc.pch\n", "GRDFILE%disc.bdf\n" + gride2e_fem("INPUT") + gride2e_fem("MOD") +
                                                     gride2e_fem("RSD") + cardline({"OUTDATA", "RSD"}) +
                                                     cardline({"OUTVEC", "INPUT", "RSD"})));
    const testing::BinaryRun run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    for (const char* f : {"disc_fe1.pch", "disc_fe2.pch", "disc_fe3.pch", "disc_fe1_c001.nod", "disc_fe1_c003.nod",
                          "disc_fe2_c002.nod", "disc_fe3_c003.nod", "disc_data_01.csv", "disc_inp_vec.csv", "disc_rsd_vec.csv"})
        EXPECT_TRUE(std::filesystem::exists(dir.path / f)) << f;
    const std::string rep = readfile(dir.path / "disc.fit");
    EXPECT_NE(rep.find("Total Grid points  =" + fmt_i(static_cast<std::int64_t>(nodes.size()), 8)), std::string::npos);

    // The residual table: zero for the planes, the cubic's residual for case 3, which the
    // fit's piston term leaves with a zero weighted mean.
    const std::vector<std::string> data = gride2e_lines(readfile(dir.path / "disc_data_01.csv"));
    ASSERT_GT(data.size(), nodes.size() + 4);
    double sum = 0.0, sumabs = 0.0, top = 0.0, planes = 0.0;
    for (std::size_t r = 4; r < 4 + nodes.size(); ++r) {
        std::vector<double> v;
        std::istringstream in(data[r]);
        for (std::string f; std::getline(in, f, ',');) v.push_back(std::stod(f));
        ASSERT_EQ(v.size(), 8u) << data[r];
        sum += v[4] * v[7];
        sumabs += v[4] * std::abs(v[7]);
        top = std::max(top, std::abs(v[7]));
        planes = std::max({planes, std::abs(v[5]), std::abs(v[6])});
    }
    EXPECT_GT(top, 1e-5);  // FE units: the cubic is no fitted term
    EXPECT_LT(planes, 1e-6 * top);
    EXPECT_LT(std::abs(sum), 1e-6 * sumabs);

    // The input punch file read back as the cases of a second run gives the same input
    // vectors.
    const std::filesystem::path again = dir.path / "again";
    std::filesystem::create_directories(again);
    writefile(again / "disc.bdf", model);
    std::filesystem::copy_file(dir.path / "disc_fe1.pch", again / "in.pch");
    writefile(again / "disc.dat", gride2e_deck("DFFILE% in.pch\n", cardline({"OUTVEC", "INPUT"})));
    const testing::BinaryRun second = runbinary(again, {"disc.dat"});
    ASSERT_EQ(second.status, 0) << second.screen;
    const std::vector<std::string> a = gride2e_rows(readfile(dir.path / "disc_inp_vec.csv"));
    const std::vector<std::string> b = gride2e_rows(readfile(again / "disc_inp_vec.csv"));
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), 3 * nodes.size());
    for (std::size_t r = 0; r < a.size(); ++r) {
        std::vector<double> va, vb;
        std::istringstream ia(a[r]), ib(b[r]);
        for (std::string f; std::getline(ia, f, ',');) va.push_back(std::stod(f));
        for (std::string f; std::getline(ib, f, ',');) vb.push_back(std::stod(f));
        ASSERT_EQ(va.size(), 8u);
        ASSERT_EQ(vb.size(), 8u);
        EXPECT_EQ(va[1], vb[1]) << r;
        for (std::size_t k = 2; k < 8; ++k) EXPECT_NEAR(va[k], vb[k], 2e-6 * std::abs(va[k]) + 1e-15) << r << " " << k;
    }
}

}  // namespace
}  // namespace marvex
