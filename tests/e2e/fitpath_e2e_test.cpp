// End to end through the engine binary: a flat disc whose punched sag is a known mix of
// Zernike defocus and astigmatism (made with the engine's own basis, plus piston and
// tilt) is fitted on the linear path; the coefficient file gives the same coefficients
// back, the piston and tilt having gone with the rigid-body subtraction. With a slope
// weight the punched node rotations of the same surface are fitted as slopes too. The
// surface plots and the coefficient files follow the fit. A fit of too few nodes says in
// the warnings that it determines nothing. A harmonic run stops where the linear path hands
// over to the dynamics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../deck/deckrun.hpp"
#include "../poly/fitsupport.hpp"
#include "../support/pngimage.hpp"
#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing::e2e {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

constexpr double kFitpathe2eRadius = 100.0;
constexpr int kFitpathe2eRings = 8, kFitpathe2eSpokes = 24;

using Fitpathe2eNode = testing::e2e::DiscNode;

// The flat disc: kRings rings of kSpokes nodes round centre node 1, out to kRadius.
std::vector<Fitpathe2eNode> fitpathe2e_discnodes() { return testing::e2e::discnodes(kFitpathe2eRadius, kFitpathe2eRings, kFitpathe2eSpokes); }

std::string fitpathe2e_model(const std::vector<Fitpathe2eNode>& nodes)
{
    return testing::e2e::discmodel("$ flat disc", nodes, kFitpathe2eRings, kFitpathe2eSpokes, [](double, double) { return 0.0; });
}

struct Fitpathe2eTerm {
    int n, m;
    double a, b;  // cosine and sine coefficients
};

// The punched case; with rotations, the node rotations are those of the surface
// (Rx = dz/dy, Ry = -dz/dx), else zero.
std::string punchcase(int subcase, const std::string& title, const std::vector<Fitpathe2eNode>& nodes,
                      const std::vector<Fitpathe2eTerm>& terms, int& line, bool rotations = false)
{
    const FitFamily fam{10, kFitpathe2eRadius, 0.0, 0.0, false};
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p = row("$TITLE   = " + title) + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") +
                    row("$REAL OUTPUT") + row("$SUBCASE ID =           " + std::to_string(subcase));
    auto sag = [&](double x, double y) {
        // piston and tilt the rigid-body subtraction takes out
        double z = 2.0e-4 + 1.0e-6 * x - 3.0e-6 * y;
        for (const Fitpathe2eTerm& t : terms) z += testing::termvalue(fam, t.n, t.m, t.a, t.b, x, y, 0.0);
        return z;
    };
    const double h = 1e-3;
    for (const Fitpathe2eNode& n : nodes) {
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
    const std::vector<Fitpathe2eNode> nodes = fitpathe2e_discnodes();
    // case 1 defocus and 0-degree astigmatism, case 2 defocus and 45-degree astigmatism and coma
    const std::vector<std::vector<Fitpathe2eTerm>> cases = {{{2, 0, 4.0e-3, 0.0}, {2, 2, -2.5e-3, 0.0}},
                                                  {{2, 0, -1.5e-3, 0.0}, {2, 2, 0.0, 3.0e-3}, {3, 1, 1.0e-3, -2.0e-3}}};
    int line = 1;
    const std::string pch = punchcase(1, "FOCUS AND ASTIGMATISM", nodes, cases[0], line) +
                            punchcase(2, "FOCUS ASTIGMATISM AND COMA", nodes, cases[1], line);
    writefile(dir.path / "disc.bdf", fitpathe2e_model(nodes));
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
        for (const Fitpathe2eTerm& t : cases[static_cast<std::size_t>(c)]) want[{t.n, t.m}] = {t.a, t.b};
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

// Twelve nodes fitted with the default Zernike orders: the coefficients are not
// determined. The run goes on to End-of-Job with status 0 as before, and its warnings say,
// per case, that the fit of the surface determines nothing, with the inverse-check error.
TEST(FitPathEndToEnd, FitThatDeterminesNothingSaysSoForEachCase)
{
    TempDir dir;
    const std::vector<Fitpathe2eNode> nodes = testing::e2e::discnodes(50.0, 1, 11);
    int line = 1;
    writefile(dir.path / "disc.bdf", testing::e2e::discmodel("$ small disc", nodes, 1, 11, [](double, double) { return 0.0; }));
    writefile(dir.path / "disc.pch", punchcase(1, "ONE", nodes, {{2, 0, 1.0e-3, 0.0}}, line) +
                                         punchcase(2, "TWO", nodes, {{2, 2, 0.0, 1.0e-3}}, line));
    writefile(dir.path / "disc.dat", "$ small disc\n" + cardline({"OUTNAME%disc"}) + cardline({"SOL", "FIT", "1.0", "SAG", "LIN"}) +
                                         cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
                                         "MODFILE%disc.bdf\nDFFILE% disc.pch\n" + cardline({"DIAGPRT", "STD"}) +
                                         cardline({"SURFACE", "1", "DISC", "PROP", "0"}) + cardline({"SURDEF", "1", "1"}) +
                                         cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN"}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    const std::string rep = readfile(dir.path / "disc.fit");
    const std::size_t warn = rep.find("*          WARNINGS          *");
    ASSERT_NE(warn, std::string::npos) << rep;
    for (const char* c : {"1", "2"}) {
        const std::string head = " **Warning: the fit of SID 1, case " + std::string(c) + " determines nothing";
        const std::size_t at = rep.find(head, warn);
        ASSERT_NE(at, std::string::npos) << rep.substr(warn);
        const std::size_t next = rep.find('\n', rep.find('\n', at) + 1);
        const std::string second = rep.substr(rep.find('\n', at) + 1, next - rep.find('\n', at) - 1);
        EXPECT_EQ(second.rfind("   inverse check error ", 0), 0u) << second;
        EXPECT_GT(std::stod(second.substr(23, 12)), 1.0) << second;
    }
    EXPECT_NE(rep.find("  *End-of-Job*"), std::string::npos);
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
    const std::vector<Fitpathe2eNode> nodes = fitpathe2e_discnodes();
    const std::vector<Fitpathe2eTerm> terms = {{2, 0, 4.0e-3, 0.0}, {2, 2, -2.5e-3, 1.0e-3}, {3, 1, 1.0e-3, -2.0e-3}};
    int line = 1;
    writefile(dir.path / "disc.bdf", fitpathe2e_model(nodes));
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
        for (const Fitpathe2eTerm& t : terms)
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
    const std::vector<Fitpathe2eNode> nodes = fitpathe2e_discnodes();
    const double strain = 1e-6;
    int line = 1;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string pch = row("$TITLE   = STRETCH") + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") +
                      row("$REAL OUTPUT") + row("$SUBCASE ID =           1");
    for (const Fitpathe2eNode& n : nodes) {
        char b[100];
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, strain * n.x, 0.0, 0.0);
        pch += row(b);
        std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
        pch += row(b);
    }
    writefile(dir.path / "disc.bdf", fitpathe2e_model(nodes));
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

// The plots and coefficient files of the output stage: the OUTPLOT card with a blank last
// case plots case 1 only, quantity 6 shows the (6,0) term the fit leaves, and the SURPOLY*
// cards of the .cof4 file read back through the deck reader to the coefficients of the
// coefficient table.
TEST(FitPathEndToEnd, PlotsAndCoefficientFilesFollowTheFit)
{
    TempDir dir;
    const std::vector<Fitpathe2eNode> nodes = fitpathe2e_discnodes();
    const std::vector<std::vector<Fitpathe2eTerm>> cases = {{{2, 0, 4.0e-3, 0.0}, {2, 2, -2.5e-3, 0.0}, {6, 0, 1.0e-3, 0.0}},
                                                  {{2, 0, -1.5e-3, 0.0}, {3, 1, 1.0e-3, -2.0e-3}}};
    int line = 1;
    writefile(dir.path / "disc.bdf", fitpathe2e_model(nodes));
    writefile(dir.path / "disc.pch", punchcase(1, "FOCUS ASTIGMATISM AND MORE", nodes, cases[0], line) +
                                         punchcase(2, "FOCUS AND COMA", nodes, cases[1], line));
    writefile(dir.path / "disc.dat", discdeck("FIT", "") + cardline({"OUTCOF1", "YES"}) + cardline({"OUTCOF4", "YES"}) +
                                         cardline({"OUTCOF5", "YES"}) + cardline({"OUTPLOT", "1", "1"}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;

    // MIN: the modified surface and what the fit leaves, case 1 only
    const testing::PngImage mod = testing::readpng((dir.path / "disc_sur_plt_s001_c001_p03_ds-mod.png").string());
    const testing::PngImage all = testing::readpng((dir.path / "disc_sur_plt_s001_c001_p06_ds-all.png").string());
    ASSERT_TRUE(mod.ok);
    ASSERT_TRUE(all.ok);
    EXPECT_FALSE(mod.onecolour());
    EXPECT_FALSE(all.onecolour());
    EXPECT_FALSE(std::filesystem::exists(dir.path / "disc_sur_plt_s001_c002_p03_ds-mod.png"));

    // (case, N, M) -> (Anm, Bnm) of the coefficient table's term lines
    const std::string cof1 = readfile(dir.path / "disc_cof1.csv");
    ASSERT_NE(cof1.find("$ INPUT Surface fitted coefficients"), std::string::npos) << cof1;
    std::map<std::tuple<int, int, int>, std::pair<double, double>> table;
    int inp = 0;
    std::istringstream in(cof1);
    for (std::string l; std::getline(in, l);) {
        if (l.empty() || l[0] == '$') continue;
        std::vector<std::string> f;
        std::stringstream ls(l);
        for (std::string x; std::getline(ls, x, ',');) f.push_back(x);
        ASSERT_EQ(f.size(), 13u) << l;
        if (f[5] == "inp") {
            ++inp;
            continue;
        }
        table[{std::stoi(f[0]), std::stoi(f[5]), std::stoi(f[6])}] = {std::stod(f[9]), std::stod(f[10])};
    }
    EXPECT_EQ(inp, 2);

    const std::string cof4 = readfile(dir.path / "disc.cof4");
    std::vector<std::string> cards;
    std::istringstream c4(cof4);
    for (std::string l; std::getline(c4, l);) cards.push_back(l);
    testing::DeckRun deck(cards);
    ASSERT_EQ(deck.status, 0) << deck.screen;
    const int nent = deck.ctx.cardcounts.surpoly;
    ASSERT_GT(nent, 10);
    ASSERT_EQ(nent % 2, 0);
    for (int e = 1; e <= nent; ++e) {
        const auto k = static_cast<std::size_t>(e);
        const int lc = e <= nent / 2 ? 1 : 2;
        const auto it = table.find({lc, deck.ctx.surfpoly.n[k], deck.ctx.surfpoly.m[k]});
        ASSERT_NE(it, table.end()) << e;
        EXPECT_EQ(deck.ctx.surfpoly.sid[k], 1);
        EXPECT_EQ(deck.ctx.surfpoly.coef[k], it->second.first) << e;
        EXPECT_EQ(deck.ctx.surfpoly.coef2[k], it->second.second) << e;
        if (lc == 2 && deck.ctx.surfpoly.n[k] == 3 && deck.ctx.surfpoly.m[k] == 1) {
            EXPECT_NEAR(deck.ctx.surfpoly.coef[k], 1.0e-3, 1e-8);
            EXPECT_NEAR(deck.ctx.surfpoly.coef2[k], -2.0e-3, 1e-8);
        }
    }
    const std::string cof5 = readfile(dir.path / "disc.cof5");
    EXPECT_NE(cof5.find("$ DPPRM          1 ZRN    SAG     AB      "), std::string::npos) << cof5;
}

TEST(FitPathEndToEnd, HarmonicRunHandsItsModesToTheDynamicsUnfitted)
{
    TempDir dir;
    const std::vector<Fitpathe2eNode> nodes = fitpathe2e_discnodes();
    int line = 1;
    writefile(dir.path / "disc.bdf", fitpathe2e_model(nodes));
    // The case as the eigenvector of mode 1 (at 15.9 Hz), so that the force at grid 1 drives it.
    std::string modes = punchcase(1, "MODE 1", nodes, {{2, 0, 4.0e-3, 0.0}}, line);
    modes.replace(modes.find("$DISPLACEMENTS "), 15, "$EIGENVECTOR   ");
    const std::size_t subcase = modes.find("$SUBCASE ID");
    modes.insert(modes.find('\n', subcase) + 1, padto("$EIGENVALUE =  1.0000000E+04  MODE =     1", 72) + "       0\n");
    writefile(dir.path / "disc.pch", modes);
    writefile(dir.path / "disc.dat", discdeck("HARM", "") + cardline({"HARMTYP", "1", "DATA", "9"}) +
                                         cardline({"VECTOR", "9", "1", "0.", "0.", "1."}) + cardline({"FREQ", "10.", "50.", "10."}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("  End Harmonic/Random Analysis"), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("Begin Polynomial Fit"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("End-of-Job"), std::string::npos) << run.screen;
    // the linear path ran up to the hand-over: radial correction and rigid-body subtraction
    const std::string rep = readfile(dir.path / "disc.fit");
    EXPECT_NE(rep.find("After after any RB and dRoC subtraction"), std::string::npos) << rep;
    EXPECT_TRUE(cof2rows(readfile(dir.path / "disc_cof2.csv")).empty());
}

}  // namespace
}  // namespace marvex
