// End to end through the engine binary: an ACT run with SYSWFE YES on a flat disc whose
// disturbance cases are combinations of five actuator influence functions, with a
// hand-written linear optics model file. The system active control corrects the system
// wavefront error of every case (the corrected RMS falls far below the input), reports
// TABLE-ACTUATION and writes the actuator gain matrix and the SUBSEQ entries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

using SysActE2eField = std::function<double(double, double)>;

// The order here is the actuator order: entry k is the shape of actuator k+1 and pairs with column
// k of the coefficient rows below. The punch writer uses these shapes for both the actuators and
// the disturbances, so each disturbance lies in the span of the actuators and a near-perfect
// correction exists.
const std::vector<SysActE2eField>& sysacte2e_influence()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<SysActE2eField> f = {
        [](double, double) { return 1.0e-3; },
        [](double x, double) { return 1.0e-5 * x; },
        [](double x, double y) { return 1.0e-7 * (x * x - y * y); },
        [](double x, double y) { return 1.0e-7 * (x * x + y * y); },
        [](double x, double y) { return 1.0e-3 * std::exp(-((x - 30) * (x - 30) + y * y) / 800.0); },
    };
    return f;
}

// Five disturbance cases, combinations of the influence functions; case 4 is zero.
const std::vector<std::vector<double>> kSysActE2eCoef = {
    {1.0, 2.0, -1.0, 0.5, 1.0}, {0.0, 0.0, 0.0, 3.0, 0.0}, {0.0, 0.5, 2.0, 0.0, -2.0}, {0.0, 0.0, 0.0, 0.0, 0.0},
    {0.5, 0.5, 0.5, 0.5, 0.5}};

// Writes one subcase per row of coef, numbered upwards from firstsub. A row may hold at most five
// coefficients, because k indexes the influence list without a bounds check.
std::string sysacte2e_punch(const std::vector<DiscNode>& nodes, int firstsub, const std::vector<std::vector<double>>& coef)
{
    int line = 1;
    auto row = [&line](const std::string& t) { return punchrow(t, line); };
    std::string p;
    for (std::size_t c = 0; c < coef.size(); ++c) {
        char sub[40];
        std::snprintf(sub, sizeof sub, "$SUBCASE ID =%12d", firstsub + static_cast<int>(c));
        p += row("$TITLE   = CASE") + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") + row("$REAL OUTPUT") +
             row(sub);
        for (const DiscNode& n : nodes) {
            double z = 0.0;
            // Case 2 has only 3.0 on the fourth shape, so a node at (100, 0) gets 3.0 * 1.0e-7 *
            // 10000 = 3.0e-3. Case 4 gives exactly zero at every node.
            for (std::size_t k = 0; k < coef[c].size(); ++k) z += coef[c][k] * sysacte2e_influence()[k](n.x, n.y);
            char b[100];
            // Only the z displacement is non-zero. Printing it with seven significant digits makes
            // a case differ very slightly from an exact combination, which is why the test asks
            // for a small remainder and not for zero.
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, z);
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
            p += row(b);
        }
    }
    return p;
}

// One model of the disc: eight system rows, sensitivities to the seven rigid-body planes
// and to every polynomial coefficient place that differ from row to row.
std::string sysacte2e_lomfile()
{
    // The $SPHEAD record states this count and the loop below writes that many values per row, so
    // the two must stay equal.
    constexpr int places = 60;
    std::string t = "$ hand-written linear optics model of the disc\n";
    char b[200];
    std::snprintf(b, sizeof b, "$LOMNUM=%8d%8d%8d\n$LOMDAT=%14.6E%14.6E%14.6E%14.6E%14.6E\n", 1, 1, 1, 0.0, 0.1, 1.0, 632.8, 1.0);
    t += b;
    t += "$WFDATA=      10       2       2  1.000000E+00\n$RBHEAD=       1       8       7\n";
    // The eight rows are the A and B coefficients of the four terms up to order 2, in the order
    // (0,0), (1,1), (2,0), (2,2). Row 3 is therefore A of (1,1) and row 4 its B.
    for (int j = 1; j <= 8; ++j) {
        std::snprintf(b, sizeof b, "%5d", j);
        t += b;
        for (int p = 1; p <= 7; ++p) {
            std::snprintf(b, sizeof b, ",%17.9E", std::sin(0.5 * j + 1.3 * p));
            t += b;
        }
        t += "\n";
    }
    std::snprintf(b, sizeof b, "$SPHEAD=%8d%8d%8d%8d%8d%8d%16.6E%16.6E\n", 1, 8, places, 10, 4, 4, 100.0, 1.0);
    t += b;
    for (int j = 1; j <= 8; ++j) {
        std::snprintf(b, sizeof b, "%5d", j);
        t += b;
        for (int p = 1; p <= places; ++p) {
            // The product j * p changes the frequency with the row, so rows are not scaled copies
            // of one another. Row 1, column 1 is cos(1.1), about 0.4536.
            std::snprintf(b, sizeof b, ",%17.9E", std::cos(0.7 * j * p + 0.4 * j));
            t += b;
        }
        t += "\n";
    }
    return t;
}

// The file names must match those the test writes. The fit's ZRN 4 4 with radius 100 agrees with
// $SPHEAD and the disc mesh, and FITWFE 2 2 agrees with $WFDATA.
std::string sysacte2e_deck()
{
    return "$ flat disc, system wavefront error corrected by actuators\n" + cardline({"OUTNAME%disc"}) +
           cardline({"SOL", "ACT", "1.0", "SAG", "LIN"}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
           cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%disc.bdf\nDFFILE% dist.pch\nAFFILE% act.pch\nWFEFILE%hand.csv\n" +
           cardline({"DIAGPRT", "STD"}) + cardline({"SURFACE", "1", "DISC", "PROP", "0"}) + cardline({"SURDEF", "1", "1"}) +
           cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) +
           cardline({"SUBT", "1", "ALL", "NONE"}) + cardline({"SYSWFE", "YES", "FILE"}) + cardline({"FITWFE", "ZRN", "2", "2"}) +
           cardline({"SYSFLDN", "1"}) + cardline({"SYSWVLN", "1"}) + cardline({"OUTSUB", "YES"}) +
           cardline({"PARAM", "ACTMAT", "YES"}) + cardline({"PARAM", "WFEBIAS", "YES"}) + cardline({"PARAM", "WFETILT", "YES"});
}

// A final newline adds no empty entry, so the size of the result can be compared directly with a
// row count.
std::vector<std::string> sysacte2e_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(SystemActiveControlEndToEnd, CorrectsTheSystemErrorAndWritesTheTableGainMatrixAndSubseq)
{
    TempDir dir;
    const std::vector<DiscNode> nodes = discnodes(100.0, 4, 12);
    writefile(dir.path / "disc.bdf", discmodel("$ flat disc", nodes, 4, 12, [](double, double) { return 0.0; }));
    // Row k of this identity matrix is actuator k alone at unit stroke, which lets the same writer
    // produce the influence file.
    std::vector<std::vector<double>> unit(5, std::vector<double>(5, 0.0));
    for (std::size_t k = 0; k < 5; ++k) unit[k][k] = 1.0;
    // Actuator subcases are 11 to 15 and disturbances 1 to 5, so the case numbers checked below
    // can only be those of the disturbances.
    writefile(dir.path / "act.pch", sysacte2e_punch(nodes, 11, unit));
    writefile(dir.path / "dist.pch", sysacte2e_punch(nodes, 1, kSysActE2eCoef));
    writefile(dir.path / "hand.csv", sysacte2e_lomfile());
    writefile(dir.path / "disc.dat", sysacte2e_deck());

    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("  Begin System Active Control"), std::string::npos);
    EXPECT_EQ(run.screen.find("not available"), std::string::npos);
    const std::string rep = readfile(dir.path / "disc.fit");
    ASSERT_NE(rep.find("**Begin SYSTEM WFE Active Control"), std::string::npos) << rep;
    const std::size_t table = rep.find("**TABLE-ACTUATION");
    ASSERT_NE(table, std::string::npos);
    EXPECT_NE(rep.find("  Results of Actuator Correction on System Response     Wavelength= 1.0000E+00", table), std::string::npos);
    EXPECT_NE(rep.find("**TABLE-SYSCORR-F"), std::string::npos);

    // The RMS rows: every non-zero case corrected to a small part of its input.
    const std::vector<std::string> lines = sysacte2e_lines(rep.substr(table));
    // If the heading is missing, head ends at lines.size() and the assertion after the loop stops
    // the test. That assertion also guarantees that all five rows after the heading exist.
    std::size_t head = 0;
    while (head < lines.size() && lines[head].rfind("          A)Input", 0) != 0) ++head;
    ASSERT_LT(head + kSysActE2eCoef.size(), lines.size());
    for (std::size_t c = 0; c < kSysActE2eCoef.size(); ++c) {
        const std::string& l = lines[head + 1 + c];
        SCOPED_TRACE(l);
        ASSERT_GE(l.size(), 53u);
        EXPECT_EQ(std::stoi(l.substr(0, 8)), static_cast<int>(c + 1));
        const double a = std::stod(l.substr(8, 12)), b = std::stod(l.substr(20, 12));
        // The zero case needs its own branch, since b < 1e-3 * a would be 0 < 0 and fail. The
        // field at column 32 must still print as a plain 0.000.
        if (c == 3) {
            EXPECT_EQ(a, 0.0);
            EXPECT_EQ(l.substr(32, 10), "     0.000");
        } else {
            EXPECT_GT(a, 0.0);
            // An input of 0.5 must come out below 0.0005.
            EXPECT_LT(b, 1e-3 * a);
        }
    }

    // The gain matrix: one row per actuator; the report line gives the full column count.
    const std::vector<std::string> grows = sysacte2e_lines(readfile(dir.path / "disc_act_matG.csv"));
    ASSERT_EQ(grows.size(), 5u);
    for (const std::string& g : grows) {
        EXPECT_EQ(g.back(), ',');
        EXPECT_EQ(g.find("NaN"), std::string::npos);
    }
    // The eight columns match the eight system rows of the model file.
    EXPECT_NE(rep.find("  Matrix=G    #rows=   5 #cols=   8"), std::string::npos);

    // SUBSEQ: one block per case with the five actuator strokes, no trailing comma.
    const std::string sub = readfile(dir.path / "disc.subseq");
    for (int c = 1; c <= 5; ++c) {
        char l[40];
        std::snprintf(l, sizeof l, "$ LOADCASE=%5d\nSUBSEQ =", c);
        const std::size_t at = sub.find(l);
        ASSERT_NE(at, std::string::npos) << sub;
        // The $ LOADCASE= line is 16 characters plus its newline, so at + 17 is the start of
        // SUBSEQ = and the search finds the end of that line.
        const std::size_t end = sub.find('\n', at + 17);
        EXPECT_NE(sub[end - 1], ',');
    }
    EXPECT_EQ(sub.find("WARNING"), std::string::npos);
}

}  // namespace
}  // namespace marvex::testing::e2e
