// End to end through the engine binary: a harmonic run of a flat mirror whose mode shapes
// tilt and shift it, driven by a force at its centre. With SYSLOS the coefficients are traced and the line of sight of
// each mode shape is reported under its mode number before the run stops at the dynamics
// phases; without SYSLOS no line of sight is reported; the coefficient cards replace the
// trace; the coefficient files are written.
#include <gtest/gtest.h>

#include <cstdio>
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

constexpr double kLosE2eRadius = 50.0;
constexpr int kLosE2eRings = 4, kLosE2eSpokes = 12;

// Two mode shapes: mode 3 a pure tilt about Y, mode 5 a piston.
std::string losmodes(const std::vector<testing::e2e::DiscNode>& nodes)
{
    int line = 1;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p;
    const int modes[2] = {3, 5};
    for (int k = 0; k < 2; ++k) {
        char b[100];
        p += row("$TITLE   = MODES") + row("$SUBTITLE=") + row("$LABEL   =") + row("$EIGENVECTOR") + row("$REAL OUTPUT") +
             row("$SUBCASE ID =           1");
        std::snprintf(b, sizeof b, "$EIGENVALUE = %14.7E  MODE = %5d", 1.0e4 * (k + 1), modes[k]);
        p += row(b);
        for (const auto& n : nodes) {
            const double z = k == 0 ? 1.0e-4 * n.x : 2.0e-3;
            const double ry = k == 0 ? -1.0e-4 : 0.0;
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, z);
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, ry, 0.0);
            p += row(b);
        }
    }
    return p;
}

std::string losdeck(const std::string& extra)
{
    return "$ flat mirror, line of sight of its mode shapes\n" + cardline({"OUTNAME%mirror"}) +
           cardline({"SOL", "HARM", "1.0", "SAG", "LIN"}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
           cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%mirror.bdf\nDFFILE% mirror.pch\n" + cardline({"DIAGPRT", "STD"}) +
           cardline({"SURFACE", "1", "MIRROR", "PROP", "0", "", "", "-1"}) + cardline({"SURDEF", "1", "1"}) +
           cardline({"SURGEOM", "1", "FLAT"}) + cardline({"LOSRAY", "0", "0.", "0.", "-100.", "0.", "0.", "1."}) +
           cardline({"HARMTYP", "1", "DATA", "9"}) + cardline({"VECTOR", "9", "1", "0.", "0.", "1."}) +
           cardline({"FREQ", "10.", "50.", "10."}) + extra;
}

struct LosE2eRun {
    TempDir dir;
    testing::BinaryRun run;
    std::string report;

    explicit LosE2eRun(const std::string& extra)
    {
        const auto nodes = testing::e2e::discnodes(kLosE2eRadius, kLosE2eRings, kLosE2eSpokes);
        writefile(dir.path / "mirror.bdf",
                  testing::e2e::discmodel("$ flat mirror", nodes, kLosE2eRings, kLosE2eSpokes, [](double, double) { return 0.0; }));
        writefile(dir.path / "mirror.pch", losmodes(nodes));
        writefile(dir.path / "mirror.dat", losdeck(extra));
        run = runbinary(dir.path, {"mirror.dat"});
        report = readfile(dir.path / "mirror.fit");
    }
};

TEST(LosEndToEnd, HarmonicRunReportsTheLineOfSightOfItsModeShapes)
{
    LosE2eRun r(cardline({"SYSLOS", "YES"}) + cardline({"OUTLOSS", "YES", "LITX"}));
    EXPECT_EQ(r.run.status, 0) << r.run.screen;
    // The harmonic run then gives the line of sight at its forcing frequency.
    EXPECT_NE(r.report.find("\n  Peak LOS from parent surfaces\n  LOS        LI-TX"), std::string::npos) << r.report;
    EXPECT_NE(r.report.find("**Begin Calculation of LoS Coefficients"), std::string::npos) << r.report;
    const auto at = r.report.find("  LoS of mode shape vectors");
    ASSERT_NE(at, std::string::npos) << r.report;
    EXPECT_NE(r.report.find("  Line-of-Sight OBJECT SPACE error", at), std::string::npos);
    // The tilt mode turns the reflected ray; the piston along the ray moves nothing in X, Y.
    const auto row1 = r.report.find("\n       1 ", at), row2 = r.report.find("\n       2 ", at);
    ASSERT_NE(row1, std::string::npos);
    ASSERT_NE(row2, std::string::npos);
    const double tiltrv = std::stod(r.report.substr(row1 + 9 + 5 * 12, 12));
    const double pistonrv = std::stod(r.report.substr(row2 + 9 + 5 * 12, 12));
    EXPECT_GT(tiltrv, 1.0e-5) << r.report.substr(at);
    EXPECT_LT(pistonrv, 1.0e-12) << r.report.substr(at);
    const std::string csv = readfile(r.dir.path / "mirror_loss_surf.csv");
    EXPECT_NE(csv.find("     Mode#,  Total-LI-TX,       1     "), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n         3,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n         5,"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("nan"), std::string::npos) << csv;
}

TEST(LosEndToEnd, WithoutTheLineOfSightSwitchTheRunGoesStraightToTheResponse)
{
    LosE2eRun r("");
    EXPECT_EQ(r.run.status, 0) << r.run.screen;
    EXPECT_NE(r.report.find("  Peak responses from Harmonic transfer functions"), std::string::npos) << r.report;
    EXPECT_EQ(r.report.find("LoS Coefficients"), std::string::npos);
    EXPECT_EQ(r.report.find("LoS of mode shape vectors"), std::string::npos);
}

// LOSREAD YES takes the coefficients from the LOSCOF cards instead of tracing, with or
// without the line-of-sight switch, and reports the mode shapes' line of sight from them.
TEST(LosEndToEnd, CoefficientsFromLosCofCardsReplaceTheRayTrace)
{
    const std::string cards = cardline({"LOSREAD", "YES", "MM", "RAD"}) +
                              cardline({"LOSCOF", "1", "LITX", "", "", "", "2.", "", ""}) + cardline({"", "0."});
    for (const std::string& extra : {cards, cardline({"SYSLOS", "YES"}) + cards}) {
        LosE2eRun r(extra);
        EXPECT_EQ(r.run.status, 0) << r.run.screen;
        EXPECT_NE(r.report.find("  Read LoS Coefficients "), std::string::npos) << extra;
        EXPECT_NE(r.report.find("\n       1   4     2.0000     0.0000"), std::string::npos) << r.report;
        EXPECT_NE(r.report.find("  Rigid Body Error check on LoS Equations"), std::string::npos) << extra;
        EXPECT_NE(r.report.find("LoS of mode shape vectors"), std::string::npos) << extra;
        // No ray trace: neither the traced coefficients nor their source checks.
        EXPECT_EQ(r.report.find("Rigid Body Error check with source"), std::string::npos) << extra;
        EXPECT_EQ(r.report.find("These are SENSITIVITIES"), std::string::npos) << extra;
    }
}

// The coefficient files of a traced run: the LOSCOF* cards and the converted
// coefficients.
TEST(LosEndToEnd, TracedRunWritesTheCoefficientCardsAndTheConvertedFile)
{
    LosE2eRun r(cardline({"SYSLOS", "YES"}) + cardline({"OUTLOSC", "YES"}) + cardline({"PARAM", "CONVLOS", "0", "0"}));
    EXPECT_EQ(r.run.status, 0) << r.run.screen;
    const std::string cim = readfile(r.dir.path / "mirror_cim.txt");
    EXPECT_NE(cim.find("LOSCOF*        1        LITX            "), std::string::npos) << cim;
    EXPECT_NE(cim.find("LOSCOF*        1        LORY            "), std::string::npos) << cim;
    const std::string xlos = readfile(r.dir.path / "mirror_xlos.csv");
    EXPECT_EQ(xlos.rfind("$ LOS coeff converted to coord sys id=       0\n", 0), 0u) << xlos;
    EXPECT_NE(xlos.find(" $ Rigid body check = total"), std::string::npos) << xlos;
    EXPECT_EQ(xlos.find("nan"), std::string::npos);
}

}  // namespace
}  // namespace marvex
