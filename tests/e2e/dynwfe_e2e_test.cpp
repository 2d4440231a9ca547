// End to end through the engine binary: a flat disc fitted with Zernike polynomials of order
// 4 and three mode shapes (astigmatism, a hexafoil the fit family cannot describe, and a
// rigid-body motion), with and without the system wavefront error of a hand-written linear
// optics model and the state-space request. The mode-shape fitting errors follow what each
// shape is; the dynamics branch runs its steps in order for every combination of SYSWFE and
// SSGEN; a random run writes the system N-sigma table and the system rows of its files,
// with the radial correction LIN or NONE.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../poly/fitsupport.hpp"
#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing::e2e {
namespace {

constexpr double kDynwfee2eRadius = 100.0;
constexpr int kDynwfee2eRings = 6, kDynwfee2eSpokes = 24;

double dynwfee2e_shape(int mode, double x, double y)
{
    const FitFamily fam{10, kDynwfee2eRadius, 0.0, 0.0, false};
    if (mode == 1) return testing::termvalue(fam, 2, 2, 3.0e-3, 0.0, x, y, 0.0);
    if (mode == 2) return testing::termvalue(fam, 6, 6, 2.0e-3, 0.0, x, y, 0.0);
    return 2.0e-4 + 1.0e-6 * x - 3.0e-6 * y;
}

std::string dynwfee2e_modes(const std::vector<DiscNode>& nodes)
{
    int line = 1;
    auto row = [&line](const std::string& text) { return punchrow(text, line); };
    std::string p;
    for (int k = 1; k <= 3; ++k) {
        char b[100];
        p += row("$TITLE   = MODES") + row("$SUBTITLE=") + row("$LABEL   =") + row("$EIGENVECTOR") + row("$REAL OUTPUT") +
             row("$SUBCASE ID =           1");
        std::snprintf(b, sizeof b, "$EIGENVALUE = %14.7E  MODE = %5d", 4.0e4 * k * k, k);
        p += row(b);
        for (const DiscNode& n : nodes) {
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0,
                          dynwfee2e_shape(k, n.x, n.y));
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
            p += row(b);
        }
    }
    return p;
}

// One model (60 polynomial columns, more than the run's term-table size): the WFE rows of a ZRN 2 2 system polynomial (eight coefficients) from the
// disc's Tz and its polynomial coefficients.
std::string dynwfee2e_lomfile()
{
    std::string t = "$ hand-written linear optics model of the disc\n";
    char b[200];
    std::snprintf(b, sizeof b, "$LOMNUM=%8d%8d%8d\n$LOMDAT=%14.6E%14.6E%14.6E%14.6E%14.6E\n", 1, 1, 1, 0.0, 0.1, 1.0, 632.8, 1.0);
    t += b;
    t += "$WFDATA=      10       2       2  1.000000E+00\n$RBHEAD=       1       8       7\n";
    for (int j = 1; j <= 8; ++j) {
        std::snprintf(b, sizeof b, "%5d", j);
        t += b;
        for (int p = 1; p <= 7; ++p) {
            std::snprintf(b, sizeof b, ",%17.9E", p == 3 ? 0.5 * j : 0.0);
            t += b;
        }
        t += "\n";
    }
    std::snprintf(b, sizeof b, "$SPHEAD=%8d%8d%8d%8d%8d%8d%16.6E%16.6E\n", 1, 8, 60, 10, 4, 4, kDynwfee2eRadius, 1.0);
    t += b;
    for (int j = 1; j <= 8; ++j) {
        std::snprintf(b, sizeof b, "%5d", j);
        t += b;
        for (int p = 1; p <= 60; ++p) {
            std::snprintf(b, sizeof b, ",%17.9E", 0.01 * ((j + p) % 5) - 0.02);
            t += b;
        }
        t += "\n";
    }
    return t;
}

struct DynWfeE2e {
    TempDir dir;
    BinaryRun run;
    std::string report;

    DynWfeE2e(const std::string& sol, const std::string& radcor, const std::string& extra)
    {
        const std::vector<DiscNode> nodes = discnodes(kDynwfee2eRadius, kDynwfee2eRings, kDynwfee2eSpokes);
        writefile(dir.path / "disc.bdf",
                  discmodel("$ flat disc", nodes, kDynwfee2eRings, kDynwfee2eSpokes, [](double, double) { return 0.0; }));
        writefile(dir.path / "disc.pch", dynwfee2e_modes(nodes));
        writefile(dir.path / "lom.csv", dynwfee2e_lomfile());
        writefile(dir.path / "disc.dat",
                  "$ flat disc, modes and system wavefront\n" + cardline({"OUTNAME%disc"}) +
                      cardline({"SOL", sol, "1.0", "SAG", radcor}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
                      cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%disc.bdf\nDFFILE% disc.pch\nWFEFILE%lom.csv\n" +
                      cardline({"DIAGPRT", "MED"}) + cardline({"SURFACE", "1", "DISC", "PROP", "0"}) +
                      cardline({"SURDEF", "1", "1"}) + cardline({"SURGEOM", "1", "FLAT"}) +
                      cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) + cardline({"SUBT", "1", "ALL", "NONE"}) +
                      cardline({"HARMTYP", "1", "DATA", "9"}) + cardline({"VECTOR", "9", "1", "0.", "0.", "1."}) +
                      cardline({"FREQ", "10.", "100.", "10."}) + extra);
        run = runbinary(dir.path, {"disc.dat"});
        report = readfile(dir.path / "disc.fit");
    }
};

const std::string kDynwfee2eSys = cardline({"SYSWFE", "YES", "FILE"}) + cardline({"FITWFE", "ZRN", "2", "2"}) +
                                  cardline({"SYSFLDN", "1"}) + cardline({"SYSWVLN", "1"});

// The rows of the slot's mode-shape fitting table: lid, mode, freq, in, after, resid, ErrPol, ErrNet.
std::vector<std::vector<double>> dynwfee2e_fitrows(const std::string& rep)
{
    std::vector<std::vector<double>> rows;
    const std::size_t at = rep.find("Mode Shape Fitting error:  Surf#=    1");
    if (at == std::string::npos) return rows;
    std::istringstream in(rep.substr(rep.find("ErrNet\n", rep.find("   Lid  Mode", at)) + 7));
    for (std::string line; std::getline(in, line) && !line.empty();) {
        std::istringstream cells(line);
        std::vector<double> v;
        for (std::string c; cells >> c;) v.push_back(std::stod(c));
        rows.push_back(v);
    }
    return rows;
}

TEST(DynamicsSystemWfeEndToEnd, ModeShapeFittingErrorsFollowTheShapes)
{
    for (const char* radcor : {"NONE", "LIN"}) {
        DynWfeE2e r("RAND", radcor, kDynwfee2eSys + cardline({"OUTDYN", "ALL", "ALL", "", "", "ALL"}));
        SCOPED_TRACE(radcor);
        ASSERT_EQ(r.run.status, 0) << r.run.screen;
        const auto rows = dynwfee2e_fitrows(r.report);
        ASSERT_EQ(rows.size(), 3u) << r.report;
        for (const auto& v : rows) ASSERT_EQ(v.size(), 8u);
        // astigmatism: fitted exactly
        EXPECT_LT(rows[0][6], 0.01);
        EXPECT_LT(rows[0][7], 0.01);
        EXPECT_NEAR(rows[0][3], rows[0][4], 1e-3 * rows[0][3]);  // no rigid body to take out
        // hexafoil: none of it fitted
        EXPECT_NEAR(rows[1][6], 100.0, 0.5);
        EXPECT_NEAR(rows[1][7], 100.0, 0.5);
        // rigid body: nothing left after the subtraction
        EXPECT_GT(rows[2][3], 1e-5);
        EXPECT_EQ(rows[2][6], 0.0);
        EXPECT_LT(rows[2][7], 0.01);
        EXPECT_EQ(rows[2][1], 3.0);
        // The system results of the random run.
        EXPECT_NE(r.report.find("  System WFE Random Analysis results from Linear Optics Model"), std::string::npos) << r.report;
        EXPECT_NE(r.report.find("  Each modes contribution to System WFE PSD for LOM#  1"), std::string::npos);
        EXPECT_NE(r.report.find("               System WFE Total"), std::string::npos);
        EXPECT_NE(r.report.find(" End Sys Harmonic/Random"), std::string::npos);
        const std::string rand = readfile(r.dir.path / "disc_dyn_rand.csv");
        EXPECT_NE(rand.find("$ PSD Response funtion:: Total System WFE RMS\n"), std::string::npos) << rand;
        EXPECT_NE(rand.find("      Freq, Sys-WFE    , WFE  0  0  , WFE  0  0  , WFE  1  1  , WFE  1  1  , WFE  2  0  ,"),
                  std::string::npos)
            << rand;
        const std::string harm = readfile(r.dir.path / "disc_dyn_harm.csv");
        EXPECT_NE(harm.find("$ Transfer function response:: Total System WFE RMS\n"), std::string::npos);
        const std::string modes = readfile(r.dir.path / "disc_dyn_mode%.csv");
        EXPECT_NE(modes.find("$ Each modes % contribution to WFE per LOM\n$ Mode,    Freq ,LOM=  1\n"), std::string::npos) << modes;
    }
}

// The dynamics branch by SYSWFE and SSGEN: the screen lines of its steps in order, the
// state-space output last.
TEST(DynamicsSystemWfeEndToEnd, BranchStepsBySystemSwitchAndStateSpace)
{
    const std::string fit = "  Begin Fit Mode Shapes", sys = "  Begin System WFE Analysis - dynamics",
                      wfe = "  Begin Sys Harmonic/Random", ss = "  Begin State Space Output";
    struct Case {
        const char* what;
        std::string cards;
        int status;
        std::vector<std::string> order, absent;
    } cases[] = {
        {"neither", "", 0, {}, {fit, sys, wfe, ss}},
        {"SSGEN", cardline({"SSGEN", "YES"}), 0, {fit, ss}, {sys, wfe}},
        {"SYSWFE", kDynwfee2eSys, 0, {fit, sys, "  Begin System Analysis", wfe, "  Begin LOM#="}, {ss}},
        {"SYSWFE and SSGEN", kDynwfee2eSys + cardline({"SSGEN", "YES"}), 0, {fit, sys, wfe, ss}, {}},
    };
    for (const Case& c : cases) {
        DynWfeE2e r("HARM", "LIN", c.cards);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.run.status, c.status) << r.run.screen;
        std::size_t at = 0;
        for (const std::string& s : c.order) {
            const std::size_t next = r.run.screen.find(s, at);
            ASSERT_NE(next, std::string::npos) << s << "\n" << r.run.screen;
            at = next;
        }
        for (const std::string& s : c.absent) EXPECT_EQ(r.run.screen.find(s), std::string::npos) << s;
        if (c.status == 0) {
            EXPECT_NE(r.run.screen.find("  End-of-Job"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace marvex::testing::e2e
