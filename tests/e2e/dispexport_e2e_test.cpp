// End to end through the engine binary: a flat disc fitted on the linear path with the
// summary files and the displacement exports asked for. The modified displacements in
// <job>_dis.pch are the input less the rigid-body motion the summary files report; the
// residual export of a field the polynomials span holds only rounding; the two summary
// files hold the same lines; and the exported punch file, given back to the engine as its
// disturbance file, gives the same summary figures again.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;
using testing::e2e::cardline;

constexpr double kDiscRadius = 100.0;

// z of case c: a piston and tilt for the rigid-body fit to take out, plus power,
// astigmatism and a cross term, all within the fourth-order Zernike set.
double dispexport_sag(int c, double x, double y)
{
    const double u = x / kDiscRadius, v = y / kDiscRadius;
    if (c == 1) return 2.0e-4 + 1.0e-6 * x - 3.0e-6 * y + 4.0e-3 * (u * u + v * v) - 2.5e-3 * (u * u - v * v);
    return -1.0e-4 - 2.0e-6 * x + 5.0e-7 * y - 1.5e-3 * (u * u + v * v) + 3.0e-3 * u * v;
}

std::string dispexport_punch(const std::vector<testing::e2e::DiscNode>& nodes)
{
    std::string p;
    int line = 1;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    for (int c : {1, 2}) {
        p += row("$TITLE   = SHAPE " + std::to_string(c)) + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") +
             row("$REAL OUTPUT") + row("$SUBCASE ID =           " + std::to_string(c));
        for (const auto& n : nodes) {
            char b[100];
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0,
                          dispexport_sag(c, n.x, n.y));
            p += row(b);
            p += row("-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00");
        }
    }
    return p;
}

std::string dispexport_deck(const std::string& job, const std::string& dffile)
{
    return "$ flat disc with summaries and displacement exports\n" + cardline({"OUTNAME%" + job}) +
           cardline({"SOL", "FIT", "1.0", "SAG", "LIN"}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
           cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%disc.bdf\nDFFILE% " + dffile + "\n" + cardline({"DIAGPRT", "STD"}) +
           cardline({"OUTSUM1", "YES"}) + cardline({"OUTSUM2", "YES"}) + cardline({"OUTDIS", "YES"}) +
           cardline({"OUTRSD", "YES"}) + cardline({"SURFACE", "1", "DISC", "PROP", "0"}) + cardline({"SURDEF", "1", "1"}) +
           cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) +
           cardline({"SUBT", "1", "ALL", "NONE"});
}

// The six values of each grid per case of a punch file written by the engine.
using PunchCases = std::vector<std::map<int, std::array<double, 6>>>;

PunchCases dispexport_readpunch(const std::string& text)
{
    PunchCases out;
    std::istringstream in(text);
    int grid = 0;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("$TITLE", 0) == 0) out.emplace_back();
        if (l.empty() || l[0] == '$' || out.empty()) continue;
        const bool cont = l.rfind("-CONT-", 0) == 0;
        if (!cont) grid = std::stoi(l.substr(2, 8));
        auto& vals = out.back()[grid];
        for (std::size_t k = 0; k < 3; ++k) vals[(cont ? 3 : 0) + k] = std::stod(l.substr(23 + 18 * k, 13));
    }
    return out;
}

// The data lines (not starting with '$') of a file.
std::vector<std::string> dispexport_datalines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '$') out.push_back(l);
    return out;
}

std::vector<double> dispexport_fields(const std::string& line)
{
    std::vector<double> v;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');) v.push_back(std::stod(f));
    return v;
}

TEST(DisplacementExportEndToEnd, FitRunWritesSummariesAndExportsThatReadBack)
{
    TempDir dir;
    const auto nodes = testing::e2e::discnodes(kDiscRadius, 8, 24);
    writefile(dir.path / "disc.bdf",
              testing::e2e::discmodel("$ flat disc", nodes, 8, 24, [](double, double) { return 0.0; }));
    writefile(dir.path / "disc.pch", dispexport_punch(nodes));
    writefile(dir.path / "disc.dat", dispexport_deck("disc", "disc.pch"));
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("  End-of-Job"), std::string::npos) << run.screen;
    for (const char* f : {"disc_dis.pch", "disc_rsd.pch", "disc_c001.dis", "disc_c002.dis", "disc_c001_rsd.dis"})
        EXPECT_TRUE(std::filesystem::exists(dir.path / f)) << f;

    const std::string rep = readfile(dir.path / "disc.fit");
    EXPECT_NE(rep.find("MODIFIED SURFACE: Displacement data summary"), std::string::npos);

    // One surface: both orders are case 1, then case 2, with the same texts.
    const auto sum1 = dispexport_datalines(readfile(dir.path / "disc_sum1.csv"));
    const auto sum2 = dispexport_datalines(readfile(dir.path / "disc_sum2.csv"));
    ASSERT_EQ(sum1.size(), 2u);
    EXPECT_EQ(sum1, sum2);
    EXPECT_NE(readfile(dir.path / "disc_sum1.csv").find("$ MODIFIED SURFACE SUMMARY"), std::string::npos);

    // Modified = input less the rigid-body columns of the summary: z drops by
    // Tz + Rx y - Ry x, the rotations by Rx and Ry (the vertex frame is the basic system).
    const PunchCases dis = dispexport_readpunch(readfile(dir.path / "disc_dis.pch"));
    ASSERT_EQ(dis.size(), 2u);
    for (int c = 1; c <= 2; ++c) {
        const auto f = dispexport_fields(sum1[static_cast<std::size_t>(c - 1)]);
        ASSERT_EQ(f.size(), 18u);
        EXPECT_EQ(f[0], c);
        EXPECT_EQ(f[4], 1);
        const double tz = f[7], rx = f[8], ry = f[9];
        const auto& grids = dis[static_cast<std::size_t>(c - 1)];
        ASSERT_EQ(grids.size(), nodes.size());
        double sumsq = 0.0;
        for (const auto& n : nodes) {
            const auto& v = grids.at(n.id);
            const double want = dispexport_sag(c, n.x, n.y) - (tz + rx * n.y - ry * n.x);
            EXPECT_NEAR(v[2], want, 2e-9) << "case " << c << " grid " << n.id;
            EXPECT_NEAR(v[3], -rx, 1e-12) << "case " << c << " grid " << n.id;
            EXPECT_NEAR(v[4], -ry, 1e-12) << "case " << c << " grid " << n.id;
            sumsq += v[2] * v[2];
        }
        // the tilt and piston of the input went with the rigid-body motion
        EXPECT_NEAR(ry, c == 1 ? -1.0e-6 : 2.0e-6, 1e-9);
        EXPECT_NEAR(rx, c == 1 ? -3.0e-6 : 5.0e-7, 1e-9);
        // DS-RMS: an area-weighted figure of the same values, of their size
        EXPECT_GT(f[12], 0.0);
        EXPECT_LT(f[12], 2.0 * std::sqrt(sumsq / static_cast<double>(nodes.size())));
    }

    // The fourth-order polynomials span the field: the residuals are rounding.
    const PunchCases rsd = dispexport_readpunch(readfile(dir.path / "disc_rsd.pch"));
    ASSERT_EQ(rsd.size(), 2u);
    for (const auto& grids : rsd)
        for (const auto& [id, v] : grids) EXPECT_LT(std::fabs(v[2]), 1e-8) << "grid " << id;

    // The modified displacements given back as disturbances: no rigid-body motion left,
    // the same surface figures to the digits the punch file keeps.
    writefile(dir.path / "back.dat", dispexport_deck("back", "disc_dis.pch"));
    const auto again = runbinary(dir.path, {"back.dat"});
    ASSERT_EQ(again.status, 0) << again.screen;
    const auto back = dispexport_datalines(readfile(dir.path / "back_sum1.csv"));
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        const auto f0 = dispexport_fields(sum1[c]);
        const auto f1 = dispexport_fields(back[c]);
        ASSERT_EQ(f1.size(), 18u);
        for (std::size_t k = 5; k < 11; ++k) EXPECT_NEAR(f1[k], 0.0, 1e-9) << "case " << c + 1 << " field " << k;
        for (std::size_t k = 12; k < 17; ++k)
            EXPECT_NEAR(f1[k], f0[k], 1e-6 * std::fabs(f0[12]) + 1e-11) << "case " << c + 1 << " field " << k;
    }
}

}  // namespace
}  // namespace marvex
