// End to end through the engine binary: a flat disc with one case of pure rigid-body
// motion and one of known astigmatism, a hand-written linear optics model file of two
// models, and SOL FIT with the system analysis. The coefficients of `disc_cof_wfe.csv`
// are the product of each model and the surface results; a second run that reads the
// first run's `disc_wfe_lom.csv` as its model file gives the same coefficients. With plots
// and the evaluation mesh the run writes the PNG files, the mesh RMS and the plot mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../poly/fitsupport.hpp"
#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing::e2e {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

constexpr double kSyswfee2eRadius = 100.0;
constexpr int kSyswfee2eRings = 6, kSyswfee2eSpokes = 24;
constexpr double kSyswfee2ePiston = 2.0e-4, kSyswfee2eAstig = 3.0e-3;
constexpr int kSyswfee2ePolyCols = 60;  // more than the run's term-table size: the rest is dropped

// Case 1: piston and tilt only; case 2: 0-degree astigmatism only.
std::string syswfee2e_punch(const std::vector<DiscNode>& nodes)
{
    const FitFamily fam{10, kSyswfee2eRadius, 0.0, 0.0, false};
    int line = 1;
    auto row = [&line](const std::string& text) { return punchrow(text, line); };
    std::string p;
    for (int c = 1; c <= 2; ++c) {
        p += row("$TITLE   = CASE " + std::to_string(c)) + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") +
             row("$REAL OUTPUT") + row("$SUBCASE ID =           " + std::to_string(c));
        for (const DiscNode& n : nodes) {
            const double z = c == 1 ? kSyswfee2ePiston + 1.0e-6 * n.x - 3.0e-6 * n.y
                                    : testing::termvalue(fam, 2, 2, kSyswfee2eAstig, 0.0, n.x, n.y, 0.0);
            char b[100];
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, z);
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
            p += row(b);
        }
    }
    return p;
}

// Sensitivities of model l: row j to the slot's Tz, and to every polynomial coefficient.
double syswfee2e_tz(int l, int j) { return 0.5 * j * l; }
double syswfee2e_poly(int l, int j) { return 0.25 * (j + 1) * l; }

std::string syswfee2e_lomfile()
{
    std::string t = "$ hand-written linear optics model of the disc\n";
    for (int l = 1; l <= 2; ++l) {
        char b[200];
        std::snprintf(b, sizeof b, "$LOMNUM=%8d%8d%8d\n$LOMDAT=%14.6E%14.6E%14.6E%14.6E%14.6E\n", l, l, 1, 0.0, 0.1 * l, 1.0,
                      632.8, 1.0);
        t += b;
        t += "$WFDATA=      10       2       2  1.000000E+00\n$RBHEAD=       1       8       7\n";
        for (int j = 1; j <= 8; ++j) {
            std::snprintf(b, sizeof b, "%5d", j);
            t += b;
            for (int p = 1; p <= 7; ++p) {
                std::snprintf(b, sizeof b, ",%17.9E", p == 3 ? syswfee2e_tz(l, j) : 0.0);
                t += b;
            }
            t += "\n";
        }
        std::snprintf(b, sizeof b, "$SPHEAD=%8d%8d%8d%8d%8d%8d%16.6E%16.6E\n", 1, 8, kSyswfee2ePolyCols, 10, 4, 4,
                      kSyswfee2eRadius, 1.0);
        t += b;
        for (int j = 1; j <= 8; ++j) {
            std::snprintf(b, sizeof b, "%5d", j);
            t += b;
            for (int p = 1; p <= kSyswfee2ePolyCols; ++p) {
                std::snprintf(b, sizeof b, ",%17.9E", syswfee2e_poly(l, j));
                t += b;
            }
            t += "\n";
        }
    }
    return t;
}

std::string syswfee2e_deck(const std::string& lomfile, const std::string& syswfe3 = "", const std::string& syswfe4 = "")
{
    return "$ flat disc and its system wavefront error\n" + cardline({"OUTNAME%disc"}) +
           cardline({"SOL", "FIT", "1.0", "SAG", "LIN"}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
           cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%disc.bdf\nDFFILE% disc.pch\nWFEFILE%" + lomfile + "\n" +
           cardline({"DIAGPRT", "STD"}) + cardline({"SURFACE", "1", "DISC", "PROP", "0"}) + cardline({"SURDEF", "1", "1"}) +
           cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) +
           cardline({"SUBT", "1", "ALL", "NONE"}) + cardline({"SYSWFE", "YES", "FILE", syswfe3, syswfe4}) +
           cardline({"FITWFE", "ZRN", "2", "2"}) + cardline({"SYSFLDN", "1", "2"}) + cardline({"SYSWVLN", "1"}) +
           cardline({"OUTSYS", "YES"}) + cardline({"OUTSENS", "YES"}) + cardline({"OUTSUM1", "YES"}) +
           cardline({"PARAM", "WFEBIAS", "YES"}) + cardline({"PARAM", "WFETILT", "YES"});
}

struct SysWfeE2e {
    TempDir dir;
    SysWfeE2e()
    {
        const std::vector<DiscNode> nodes = discnodes(kSyswfee2eRadius, kSyswfee2eRings, kSyswfee2eSpokes);
        writefile(dir.path / "disc.bdf",
                  discmodel("$ flat disc", nodes, kSyswfee2eRings, kSyswfee2eSpokes, [](double, double) { return 0.0; }));
        writefile(dir.path / "disc.pch", syswfee2e_punch(nodes));
        writefile(dir.path / "hand.csv", syswfee2e_lomfile());
    }
};

// (LOM, LID, N, M) -> (Anm, Bnm) of a _cof_wfe.csv file.
std::map<std::vector<int>, std::pair<double, double>> syswfee2e_rows(const std::string& text)
{
    std::map<std::vector<int>, std::pair<double, double>> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '$') continue;
        std::vector<std::string> f;
        std::stringstream ls(line);
        for (std::string s; std::getline(ls, s, ',');) f.push_back(s);
        if (f.size() < 10) continue;
        out[{std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[3]), std::stoi(f[4])}] = {std::stod(f[7]), std::stod(f[8])};
    }
    return out;
}

TEST(SystemWavefrontEndToEnd, CoefficientsAreTheModelTimesTheSurfaceResults)
{
    SysWfeE2e e;
    writefile(e.dir.path / "disc.dat", syswfee2e_deck("hand.csv"));
    const auto run = runbinary(e.dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("Begin System Analysis"), std::string::npos);
    const std::string cof = readfile(e.dir.path / "disc_cof_wfe.csv");
    const auto rows = syswfee2e_rows(cof);
    ASSERT_EQ(rows.size(), 2u * 2u * 4u) << cof;
    const int terms[4][2] = {{0, 0}, {1, 1}, {2, 0}, {2, 2}};
    for (int l = 1; l <= 2; ++l)
        for (int k = 0; k < 4; ++k) {
            const int n = terms[k][0], m = terms[k][1];
            // Case 1: only the rigid-body Tz (the piston) acts; the fit leaves nothing.
            const auto r1 = rows.at({l, 1, n, m});
            EXPECT_NEAR(r1.first, syswfee2e_tz(l, 2 * k + 1) * kSyswfee2ePiston, 1e-6 * syswfee2e_tz(l, 2 * k + 1) * kSyswfee2ePiston);
            EXPECT_NEAR(r1.second, syswfee2e_tz(l, 2 * k + 2) * kSyswfee2ePiston, 1e-6 * syswfee2e_tz(l, 2 * k + 2) * kSyswfee2ePiston);
            // Case 2: only the astigmatism coefficient, through every polynomial column.
            const auto r2 = rows.at({l, 2, n, m});
            EXPECT_NEAR(r2.first, syswfee2e_poly(l, 2 * k + 1) * kSyswfee2eAstig, 2e-6 * syswfee2e_poly(l, 2 * k + 1) * kSyswfee2eAstig)
                << l << " " << n << " " << m;
            EXPECT_NEAR(r2.second, syswfee2e_poly(l, 2 * k + 2) * kSyswfee2eAstig, 2e-6 * syswfee2e_poly(l, 2 * k + 2) * kSyswfee2eAstig);
        }
    const std::string rep = readfile(e.dir.path / "disc.fit");
    EXPECT_NE(rep.find("**TABLE-SYSTEM-F"), std::string::npos);
    const std::string sum = readfile(e.dir.path / "disc_sum_wfe.csv");
    EXPECT_NE(sum.find("$ System Level WFE RMS in waves - input"), std::string::npos) << sum;

    // The model file this run wrote is the next run's input: the same coefficients.
    std::filesystem::copy_file(e.dir.path / "disc_wfe_lom.csv", e.dir.path / "again.csv");
    std::filesystem::remove(e.dir.path / "disc_cof_wfe.csv");
    writefile(e.dir.path / "disc.dat", syswfee2e_deck("again.csv"));
    const auto again = runbinary(e.dir.path, {"disc.dat"});
    ASSERT_EQ(again.status, 0) << again.screen;
    EXPECT_EQ(readfile(e.dir.path / "disc_cof_wfe.csv"), cof);
}

// Plots and the evaluation mesh: one PNG per case and model for each, the mesh block of
// the report, the obstructed RMS columns of the summary, and the plot mesh as bulk data.
TEST(SystemWavefrontEndToEnd, PlotsEvaluationMeshAndPlotMeshFile)
{
    SysWfeE2e e;
    writefile(e.dir.path / "disc.dat", syswfee2e_deck("hand.csv", "YES", "YES") + cardline({"PARAM", "OUTFP", "YES"}));
    const auto run = runbinary(e.dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    for (const char* name : {"disc_wfe_c001_L01.png", "disc_wfe_c002_L02.png", "disc_wfe_c001_mesh_L01.png",
                             "disc_wfe_c002_mesh_L02.png"})
        EXPECT_TRUE(std::filesystem::exists(e.dir.path / name)) << name;
    const std::string rep = readfile(e.dir.path / "disc.fit");
    EXPECT_NE(rep.find("  MESH created for WFE analysis"), std::string::npos);
    EXPECT_NE(rep.find("     Number Nodes ="), std::string::npos);
    EXPECT_NE(rep.find("     Normalized wt   =  1.0000E+00"), std::string::npos) << rep;
    const std::string bdf = readfile(e.dir.path / "disc_wfe.bdf");
    EXPECT_EQ(bdf.rfind("CTRIA3  ", 0), 0u);
    EXPECT_NE(bdf.find("\nGRID           1       0 0.00000 0.00000 0.00000\n"), std::string::npos) << bdf.substr(0, 400);
    // Case 2 (astigmatism) has an obstructed RMS: the summary's mesh columns are filled.
    const std::string sum = readfile(e.dir.path / "disc_sum_wfe.csv");
    bool meshrms = false;
    for (const std::string& line : testing::splitlines(sum)) {
        if (line.empty() || line[0] == '$') continue;
        std::vector<std::string> f;
        std::stringstream ls(line);
        for (std::string v; std::getline(ls, v, ',');) f.push_back(v);
        if (f.size() >= 8 && std::stoi(f[3]) == 2 && std::stod(f[6]) > 0.0) meshrms = true;
    }
    EXPECT_TRUE(meshrms) << sum;
}

}  // namespace
}  // namespace marvex::testing::e2e
