// End to end through the engine binary: a flat disc whose punched sag is a known mix of
// Zernike defocus and astigmatism (made with the engine's own basis, plus piston and
// tilt) is fitted on the linear path; the coefficient file gives the same coefficients
// back, the piston and tilt having gone with the rigid-body subtraction. With a slope
// weight the punched node rotations of the same surface are fitted as slopes too. A
// harmonic run stops where the linear path hands over to the dynamics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../poly/fitsupport.hpp"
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

constexpr double kRadius = 100.0;
constexpr int kRings = 8, kSpokes = 24;

using Node = testing::e2e::DiscNode;

// The flat disc: kRings rings of kSpokes nodes round centre node 1, out to kRadius.
std::vector<Node> discnodes() { return testing::e2e::discnodes(kRadius, kRings, kSpokes); }

std::string model(const std::vector<Node>& nodes)
{
    return testing::e2e::discmodel("$ flat disc", nodes, kRings, kSpokes, [](double, double) { return 0.0; });
}

struct Term {
    int n, m;
    double a, b;  // cosine and sine coefficients
};

// The punched case; with rotations, the node rotations are those of the surface
// (Rx = dz/dy, Ry = -dz/dx), else zero.
std::string punchcase(int subcase, const std::string& title, const std::vector<Node>& nodes,
                      const std::vector<Term>& terms, int& line, bool rotations = false)
{
    const FitFamily fam{10, kRadius, 0.0, 0.0, false};
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p = row("$TITLE   = " + title) + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") +
                    row("$REAL OUTPUT") + row("$SUBCASE ID =           " + std::to_string(subcase));
    auto sag = [&](double x, double y) {
        // piston and tilt the rigid-body subtraction takes out
        double z = 2.0e-4 + 1.0e-6 * x - 3.0e-6 * y;
        for (const Term& t : terms) z += testing::termvalue(fam, t.n, t.m, t.a, t.b, x, y, 0.0);
        return z;
    };
    const double h = 1e-3;
    for (const Node& n : nodes) {
        const double z = sag(n.x, n.y);
        const double rx = rotations ? (sag(n.x, n.y + h) - sag(n.x, n.y - h)) / (2 * h) : 0.0;
        const double ry = rotations ? -(sag(n.x + h, n.y) - sag(n.x - h, n.y)) / (2 * h) : 0.0;
        char b[100];
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, z);
        p += row(b);
        std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", rx, ry, 0.0);
        p += row(b);
    }
    return p;
}

// Anm and Bnm of each (case, N, M) row of a _cof2.csv file.
std::map<std::tuple<int, int, int>, std::pair<double, double>> cof2rows(const std::string& text)
{
    std::map<std::tuple<int, int, int>, std::pair<double, double>> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '$') continue;
        std::vector<std::string> f;
        std::stringstream ls(line);
        for (std::string s; std::getline(ls, s, ',');) f.push_back(s);
        if (f.size() < 11 || f[5].find("inp") != std::string::npos) continue;
        try {
            out[{std::stoi(f[0]), std::stoi(f[5]), std::stoi(f[6])}] = {std::stod(f[9]), std::stod(f[10])};
        } catch (const std::exception&) {
        }
    }
    return out;
}

TEST(FitPathEndToEnd, KnownZernikeMixComesBackInTheCoefficientFile)
{
    TempDir dir;
    const std::vector<Node> nodes = discnodes();
    // case 1 defocus and 0-degree astigmatism, case 2 defocus and 45-degree astigmatism and coma
    const std::vector<std::vector<Term>> cases = {{{2, 0, 4.0e-3, 0.0}, {2, 2, -2.5e-3, 0.0}},
                                                  {{2, 0, -1.5e-3, 0.0}, {2, 2, 0.0, 3.0e-3}, {3, 1, 1.0e-3, -2.0e-3}}};
    int line = 1;
    const std::string pch = punchcase(1, "FOCUS AND ASTIGMATISM", nodes, cases[0], line) +
                            punchcase(2, "FOCUS ASTIGMATISM AND COMA", nodes, cases[1], line);
    writefile(dir.path / "disc.bdf", model(nodes));
    writefile(dir.path / "disc.pch", pch);
    const std::string deck = "$ flat disc fitted with Zernike polynomials\n" + cardline({"OUTNAME%disc"}) +
                             cardline({"SOL", "FIT", "1.0", "SAG", "LIN"}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
                             cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%disc.bdf\nDFFILE% disc.pch\n" +
                             cardline({"DIAGPRT", "STD"}) + cardline({"OUTCOF2", "YES"}) +
                             cardline({"SURFACE", "1", "DISC", "PROP", "0"}) + cardline({"SURDEF", "1", "1"}) +
                             cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) +
                             cardline({"SUBT", "1", "ALL", "NONE"});
    writefile(dir.path / "disc.dat", deck);
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("Begin Polynomial Fit"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("  End-of-Job"), std::string::npos) << run.screen;
    const std::string rep = readfile(dir.path / "disc.fit");
    EXPECT_NE(rep.find("Polynomial Coefficients"), std::string::npos) << rep;

    const auto rows = cof2rows(readfile(dir.path / "disc_cof2.csv"));
    ASSERT_FALSE(rows.empty()) << readfile(dir.path / "disc_cof2.csv");
    for (int c = 0; c < 2; ++c) {
        std::map<std::pair<int, int>, std::pair<double, double>> want;
        for (const Term& t : cases[static_cast<std::size_t>(c)]) want[{t.n, t.m}] = {t.a, t.b};
        int seen = 0;
        for (const auto& [key, ab] : rows) {
            const auto [lc, n, m] = key;
            if (lc != c + 1) continue;
            ++seen;
            const auto it = want.find({n, m});
            const double a = it == want.end() ? 0.0 : it->second.first;
            const double b = it == want.end() ? 0.0 : it->second.second;
            // piston and tilt went with the rigid-body subtraction; every other term is the
            // one put in, to the punch file's seven digits (about 1e-6 relative)
            if (n <= 1) continue;
            EXPECT_NEAR(ab.first, a, 1e-6 * std::abs(a) + 1e-9) << "case " << c + 1 << " N " << n << " M " << m;
            EXPECT_NEAR(ab.second, b, 1e-6 * std::abs(b) + 1e-9) << "case " << c + 1 << " N " << n << " M " << m;
        }
        EXPECT_GT(seen, 5) << c;
    }
}

std::string discdeck(const std::string& sol, const std::string& slopeweight)
{
    return "$ flat disc fitted with Zernike polynomials\n" + cardline({"OUTNAME%disc"}) + cardline({"SOL", sol, "1.0", "SAG", "LIN"}) +
           cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", "CODEV", "MM"}) +
           "MODFILE%disc.bdf\nDFFILE% disc.pch\n" + cardline({"DIAGPRT", "STD"}) + cardline({"OUTCOF2", "YES"}) +
           cardline({"SURFACE", "1", "DISC", "PROP", "0"}) + cardline({"SURDEF", "1", "1"}) + cardline({"SURGEOM", "1", "FLAT"}) +
           cardline({"FITPOLY", "1", "ZRN", "4", "4", "100.", "", slopeweight}) + cardline({"SUBT", "1", "ALL", "NONE"});
}

TEST(FitPathEndToEnd, SlopeWeightedFitTakesTheNodeRotations)
{
    TempDir dir;
    const std::vector<Node> nodes = discnodes();
    const std::vector<Term> terms = {{2, 0, 4.0e-3, 0.0}, {2, 2, -2.5e-3, 1.0e-3}, {3, 1, 1.0e-3, -2.0e-3}};
    int line = 1;
    writefile(dir.path / "disc.bdf", model(nodes));
    writefile(dir.path / "disc.pch", punchcase(1, "SURFACE WITH ROTATIONS", nodes, terms, line, true));
    writefile(dir.path / "disc.dat", discdeck("FIT", "0.5"));
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const auto rows = cof2rows(readfile(dir.path / "disc_cof2.csv"));
    int seen = 0;
    for (const auto& [key, ab] : rows) {
        const auto [lc, n, m] = key;
        if (lc != 1 || n <= 1) continue;
        ++seen;
        double a = 0.0, b = 0.0;
        for (const Term& t : terms)
            if (t.n == n && t.m == m) a = t.a, b = t.b;
        // values and slopes describe one surface, so the weighted fit returns its terms
        // (to the punch file's seven digits)
        EXPECT_NEAR(ab.first, a, 2e-6 * std::abs(a) + 2e-9) << "N " << n << " M " << m;
        EXPECT_NEAR(ab.second, b, 2e-6 * std::abs(b) + 2e-9) << "N " << n << " M " << m;
    }
    EXPECT_GT(seen, 5);
}

// A grating across x on the disc; the disc is stretched in x, which moves the lines apart
// and gives a path difference linear in x that the second pass fits with the FITPHA
// polynomial.
TEST(FitPathEndToEnd, GratingPathDifferenceIsFittedInASecondPass)
{
    TempDir dir;
    const std::vector<Node> nodes = discnodes();
    const double strain = 1e-6;
    int line = 1;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string pch = row("$TITLE   = STRETCH") + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") +
                      row("$REAL OUTPUT") + row("$SUBCASE ID =           1");
    for (const Node& n : nodes) {
        char b[100];
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, strain * n.x, 0.0, 0.0);
        pch += row(b);
        std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
        pch += row(b);
    }
    writefile(dir.path / "disc.bdf", model(nodes));
    writefile(dir.path / "disc.pch", pch);
    std::string deck = discdeck("FIT", "");
    const std::string surf = cardline({"SURFACE", "1", "DISC", "PROP", "0"});
    deck.replace(deck.find(surf), surf.size(), surf + cardline({"", "GRT"}));
    deck += cardline({"SURGRT", "1", "1", "0.01", "MM", "1.", "0.", "0."}) + cardline({"FITPHA", "1", "ZRN", "2", "2", "100."});
    writefile(dir.path / "disc.dat", deck);
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::string rep = readfile(dir.path / "disc.fit");
    const auto at = rep.find("Diffractive Delta-OPD: Best-Fit");
    ASSERT_NE(at, std::string::npos) << rep;
    // OPD = -lambda * (strain x) / Deff with lambda 1: the tilt term -strain * Rn / Deff
    // OPD = -lambda * (strain x) / Deff with lambda 1: a tilt of magnitude strain * Rn / Deff
    // pointing to -x (phase -180), and nothing else
    const std::string fit = rep.substr(at, rep.find("Percent NOT fit", at) - at);
    EXPECT_NE(fit.find("Tilt                0.01000  -180.0"), std::string::npos) << fit;
    EXPECT_NE(fit.find("Power (Defocus)     0.00000"), std::string::npos) << fit;
}

TEST(FitPathEndToEnd, HarmonicRunStopsWhereTheDynamicsWouldBegin)
{
    TempDir dir;
    const std::vector<Node> nodes = discnodes();
    int line = 1;
    writefile(dir.path / "disc.bdf", model(nodes));
    writefile(dir.path / "disc.pch", punchcase(1, "MODE 1", nodes, {{2, 0, 4.0e-3, 0.0}}, line));
    writefile(dir.path / "disc.dat", discdeck("HARM", ""));
    const auto run = runbinary(dir.path, {"disc.dat"});
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find("Dynamics phases are not available in this build"), std::string::npos)
        << run.screen;
    EXPECT_EQ(run.screen.find("Begin Polynomial Fit"), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("End-of-Job"), std::string::npos) << run.screen;
    // the linear path ran up to the hand-over: radial correction and rigid-body subtraction
    const std::string rep = readfile(dir.path / "disc.fit");
    EXPECT_NE(rep.find("After after any RB and dRoC subtraction"), std::string::npos) << rep;
    EXPECT_TRUE(cof2rows(readfile(dir.path / "disc_cof2.csv")).empty());
}

}  // namespace
}  // namespace marvex
