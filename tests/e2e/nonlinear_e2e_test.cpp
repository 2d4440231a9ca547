// End to end through the engine binary on the nonlinear surface path: a sphere cap that
// grows in its own plane (its nodes slide along the sphere) and carries a known defocus at
// the positions where its nodes land. Two correction passes remove the slide exactly, so
// the coefficient file gives the defocus back; the report carries the pass line and the
// nonlinear fit's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

constexpr double kNonlineare2eR = 1000.0, kNonlineare2eRadius = 100.0, kGrowth = 1.0e-3, kFocus = 4.0e-3;
constexpr int kNonlineare2eRings = 6, kNonlineare2eSpokes = 16;

double nonlineare2e_sag(double r) { return kNonlineare2eR - std::sqrt(kNonlineare2eR * kNonlineare2eR - r * r); }

using Nonlineare2eNode = testing::e2e::DiscNode;

std::vector<Nonlineare2eNode> capnodes() { return testing::e2e::discnodes(kNonlineare2eRadius, kNonlineare2eRings, kNonlineare2eSpokes); }

std::string nonlineare2e_model(const std::vector<Nonlineare2eNode>& nodes)
{
    return testing::e2e::discmodel("$ sphere cap", nodes, kNonlineare2eRings, kNonlineare2eSpokes, [](double x, double y) { return nonlineare2e_sag(std::hypot(x, y)); });
}

// Uniform growth: every node slides along the sphere to radius (1 + g) r and picks up the
// defocus 2 rho^2 - 1 of its landing point.
std::string nonlineare2e_punch(const std::vector<Nonlineare2eNode>& nodes)
{
    int line = 1;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p = row("$TITLE   = GROWTH AND FOCUS") + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") +
                    row("$REAL OUTPUT") + row("$SUBCASE ID =           1");
    for (const Nonlineare2eNode& n : nodes) {
        const double r = std::hypot(n.x, n.y), r1 = r * (1.0 + kGrowth);
        const double rho = r1 / kNonlineare2eRadius;
        const double uz = nonlineare2e_sag(r1) - nonlineare2e_sag(r) + kFocus * (2.0 * rho * rho - 1.0);
        char b[100];
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, kGrowth * n.x, kGrowth * n.y, uz);
        p += row(b);
        std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
        p += row(b);
    }
    return p;
}

// Anm of each (N, M) row of case 1 in a _cof2.csv file.
std::map<std::pair<int, int>, double> cof2a(const std::string& text)
{
    std::map<std::pair<int, int>, double> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '$') continue;
        std::vector<std::string> f;
        std::stringstream ls(line);
        for (std::string s; std::getline(ls, s, ',');) f.push_back(s);
        if (f.size() < 11 || f[5].find("inp") != std::string::npos) continue;
        try {
            if (std::stoi(f[0]) == 1) out[{std::stoi(f[5]), std::stoi(f[6])}] = std::stod(f[9]);
        } catch (const std::exception&) {
        }
    }
    return out;
}

std::string nonlineare2e_deck(const std::string& radcor, const std::string& extra)
{
    return "$ sphere cap on the nonlinear path\n" + cardline({"OUTNAME%cap"}) + cardline({"SOL", "FIT", "1.0", "SAG", radcor}) +
           cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + "MODFILE%cap.bdf\nDFFILE% cap.pch\n" + cardline({"DIAGPRT", "STD"}) +
           cardline({"OUTCOF2", "YES"}) + cardline({"SURFACE", "1", "CAP", "PROP", "0"}) + cardline({"SURDEF", "1", "1"}) +
           cardline({"SURGEOM", "1", "CONIC", "1000."}) + cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) +
           cardline({"SUBT", "1", "ALL", "NONE"}) + extra;
}

TEST(NonlinearPathEndToEnd, SlideAlongTheSphereIsRemovedAndTheDefocusComesBack)
{
    TempDir dir;
    const std::vector<Nonlineare2eNode> nodes = capnodes();
    writefile(dir.path / "cap.bdf", nonlineare2e_model(nodes));
    writefile(dir.path / "cap.pch", nonlineare2e_punch(nodes));
    writefile(dir.path / "cap.dat", nonlineare2e_deck("NL", cardline({"PARAM", "NLPASS", "2"})));
    const auto run = runbinary(dir.path, {"cap.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("Begin NL Polynomial Fit"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("  End-of-Job"), std::string::npos) << run.screen;
    const std::string rep = readfile(dir.path / "cap.fit");
    EXPECT_NE(rep.find("\n  Begin NL Correction Pass # =   2\n"), std::string::npos) << rep;
    EXPECT_EQ(rep.find("Begin NL Correction Pass # =   3"), std::string::npos);
    EXPECT_NE(rep.find("INPUT SURFACE: AFTER NL radial correction"), std::string::npos);
    EXPECT_NE(rep.find("  Begin NL Poly Fit of Surface =    1  SID=       1"), std::string::npos) << rep;
    EXPECT_NE(rep.find("**TABLE-INPUT-E"), std::string::npos);

    const auto a = cof2a(readfile(dir.path / "cap_cof2.csv"));
    ASSERT_FALSE(a.empty()) << readfile(dir.path / "cap_cof2.csv");
    ASSERT_TRUE(a.contains({2, 0}));
    // The defocus to the punch file's seven digits; no other term above that level.
    EXPECT_NEAR(a.at({2, 0}), kFocus, 2e-8);
    for (const auto& [nm, v] : a) {
        if (nm.first >= 2 && nm != std::make_pair(2, 0)) {
            EXPECT_NEAR(v, 0.0, 2e-8) << nm.first << " " << nm.second;
        }
    }
}

TEST(NonlinearPathEndToEnd, TotalPositionsOfNltpMakeTheFitValueTheSurfaceHeight)
{
    // NLTP: the fit value is the height of the deformed surface, sag plus displacement, so
    // the fit of a cap that does not move is the sphere's own shape (its defocus term).
    TempDir dir;
    const std::vector<Nonlineare2eNode> nodes = capnodes();
    writefile(dir.path / "cap.bdf", nonlineare2e_model(nodes));
    writefile(dir.path / "cap.pch", nonlineare2e_punch(nodes));
    writefile(dir.path / "cap.dat", nonlineare2e_deck("NLTP", ""));
    const auto run = runbinary(dir.path, {"cap.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const auto a = cof2a(readfile(dir.path / "cap_cof2.csv"));
    ASSERT_TRUE(a.contains({2, 0}));
    // The sphere's sag over the aperture is mostly defocus: about r^2 / (4 R) per unit of 2 rho^2.
    EXPECT_GT(a.at({2, 0}), 1.0);
}

}  // namespace
}  // namespace marvex
