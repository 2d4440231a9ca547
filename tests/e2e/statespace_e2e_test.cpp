// End to end through the engine binary: the state-space model of a flat mirror with two
// modes against the harmonic run of the same deck. With viscous modal damping only, a unit
// force on the SSXFOR node gives a rigid-body Tz transfer function of the surface that the
// model's C (iwI - A)^-1 B must reproduce at every forcing frequency. The same deck as a
// random run with the line of sight and its MTF switch gives the jitter MTF.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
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

// Mode 1 a tilt (Tz = 1e-4 x), mode 2 a uniform Tz of 2e-3; eigenvalues 1e4 and 2e4.
std::string sse2e_modes(const std::vector<testing::e2e::DiscNode>& nodes)
{
    int line = 1;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p;
    for (int k = 0; k < 2; ++k) {
        char b[100];
        p += row("$TITLE   = MODES") + row("$SUBTITLE=") + row("$LABEL   =") + row("$EIGENVECTOR") + row("$REAL OUTPUT") +
             row("$SUBCASE ID =           1");
        std::snprintf(b, sizeof b, "$EIGENVALUE = %14.7E  MODE = %5d", 1.0e4 * (k + 1), k + 1);
        p += row(b);
        for (const auto& n : nodes) {
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, k == 0 ? 1.0e-4 * n.x : 2.0e-3);
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, k == 0 ? -1.0e-4 : 0.0, 0.0);
            p += row(b);
        }
    }
    return p;
}

struct SsE2eRun {
    TempDir dir;
    testing::BinaryRun run;
    std::string report;

    SsE2eRun(int node, const std::string& extra, const char* sol = "HARM")
    {
        const auto nodes = testing::e2e::discnodes(50.0, 3, 8);
        writefile(dir.path / "mirror.bdf", testing::e2e::discmodel("$ flat mirror", nodes, 3, 8, [](double, double) { return 0.0; }));
        writefile(dir.path / "mirror.pch", sse2e_modes(nodes));
        writefile(dir.path / "mirror.dat",
                  "$ flat mirror, state space\n" + cardline({"OUTNAME%mirror"}) + cardline({"SOL", sol, "1.0", "SAG", "LIN"}) +
                      cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", "CODEV", "MM"}) +
                      "MODFILE%mirror.bdf\nDFFILE% mirror.pch\n" + cardline({"DIAGPRT", "STD"}) +
                      cardline({"SURFACE", "1", "MIRROR", "PROP", "0", "", "", "-1"}) + cardline({"SURDEF", "1", "1"}) +
                      cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "2", "2"}) + cardline({"HARMTYP", "1", "DATA", "5"}) +
                      cardline({"VECTOR", "5", std::to_string(node), "0.", "0.", "1."}) + cardline({"FREQ", "5.", "30.", "5."}) +
                      cardline({"DMPTYP", "", "", "", "0.02"}) + cardline({"OUTDYN", "YES", "", "SURF", "IMAG"}) + extra);
        run = runbinary(dir.path, {"mirror.dat"});
        report = readfile(dir.path / "mirror.fit");
    }
};

std::vector<std::vector<double>> sse2e_csv(const std::string& text)
{
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<double> v;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            if (cell.find_first_not_of(' ') != std::string::npos) v.push_back(std::strtod(cell.c_str(), nullptr));
        rows.push_back(v);
    }
    return rows;
}

Eigen::MatrixXd sse2e_matrix(const std::string& text)
{
    const auto rows = sse2e_csv(text);
    Eigen::MatrixXd m(static_cast<Eigen::Index>(rows.size()), rows.empty() ? 0 : static_cast<Eigen::Index>(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size() && static_cast<Eigen::Index>(c) < m.cols(); ++c)
            m(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c)) = rows[r][c];
    return m;
}

TEST(StateSpaceEndToEnd, ModelReproducesTheHarmonicTransferFunction)
{
    const int node = 101;  // on the first ring, off the centre: both modes are forced
    SsE2eRun harm(node, "");
    ASSERT_EQ(harm.run.status, 0) << harm.run.screen;
    SsE2eRun ss(node, cardline({"SSGEN", "YES"}) + cardline({"SSRESP", "SID", "", "", "NO"}) + cardline({"SSURRB", "1"}) +
                          cardline({"SSFOR", "NO", "NODE"}) + cardline({"SSXFOR", "", "3", std::to_string(node)}));
    ASSERT_EQ(ss.run.status, 0) << ss.run.screen;
    EXPECT_NE(ss.report.find("\n  State Space matrices written to file\n"), std::string::npos) << ss.report;
    EXPECT_NE(ss.report.find("\n    Matrix A size =    4    4\n"), std::string::npos) << ss.report;
    EXPECT_NE(ss.report.find("\n    Matrix B size =    4    1\n"), std::string::npos) << ss.report;
    EXPECT_NE(ss.report.find("\n    Matrix C size =    6    4\n"), std::string::npos) << ss.report;

    const Eigen::MatrixXd A = sse2e_matrix(readfile(ss.dir.path / "mirror_ss_matA.csv"));
    const Eigen::MatrixXd B = sse2e_matrix(readfile(ss.dir.path / "mirror_ss_matB.csv"));
    const Eigen::MatrixXd C = sse2e_matrix(readfile(ss.dir.path / "mirror_ss_matC.csv"));
    ASSERT_EQ(A.rows(), 4);
    ASSERT_EQ(B.rows(), 4);
    ASSERT_EQ(B.cols(), 1);
    ASSERT_EQ(C.rows(), 6);

    const std::string csv = readfile(harm.dir.path / "mirror_dyn_frfn.csv");
    const std::size_t head = csv.find("      Freq,");
    ASSERT_NE(head, std::string::npos) << csv;
    const auto steps = sse2e_csv(csv.substr(csv.find('\n', head) + 1));
    int compared = 0;
    for (const auto& v : steps) {
        if (v.size() < 7) break;
        const std::complex<double> iw(0.0, 6.283185307179586 * v[0]);
        const Eigen::MatrixXcd H = C.row(2).cast<std::complex<double>>() *
                                   (iw * Eigen::MatrixXcd::Identity(4, 4) - A.cast<std::complex<double>>())
                                       .partialPivLu()
                                       .solve(B.cast<std::complex<double>>());
        const std::complex<double> want(v[5], v[6]);
        // The file gives the frequency to six digits; within the half-power band of a mode of 2%
        // damping the transfer function amplifies that rounding about fifty times.
        EXPECT_LT(std::abs(H(0, 0) - want), 2e-4 * std::abs(want)) << "f " << v[0] << " ss " << H(0, 0) << " harm " << want;
        ++compared;
    }
    // The forcing frequencies of the FREQ card and the added points around the two modes.
    EXPECT_EQ(compared, 12) << csv;
}

// A random run that traces the line of sight with the MTF switch on: the parent pass's
// N-sigma jitter of LI-TX sets the Gaussian image-motion MTF exp(-2 pi^2 s^2 nu^2), which
// multiplies the deck's nominal curve point by point.
TEST(LineOfSightMtfEndToEnd, RandomJitterGivesTheMtfAndStrehlFactor)
{
    const std::string cards =
        cardline({"PSDTYP", "", "CONST", "", "0.25", "3."}) + cardline({"SYSLOS", "YES", "YES"}) +
        cardline({"LOSREAD", "YES", "MM", "RAD"}) + cardline({"LOSCOF", "1", "LITX", "1.", "1.", "1.", "1.", "1.", "1."}) +
        cardline({"", "0."}) + cardline({"LOSMTF", "DATA", "LINLIN", "7", "", "", "", "MM", "LITX"}) +
        cardline({"TABLE", "7", "0.", "1."}) + cardline({"TABLE", "7", "50.", "0.8"}) + cardline({"TABLE", "7", "100.", "0.5"});
    SsE2eRun r(101, cards, "RAND");
    ASSERT_EQ(r.run.status, 0) << r.run.screen;
    const std::size_t at = r.report.find("    MTF function due to JITTER.  MTF units=");
    ASSERT_NE(at, std::string::npos) << r.report;
    const std::size_t based = r.report.find("    Based on (N-sigma) LI-TX =", at);
    ASSERT_NE(based, std::string::npos) << r.report.substr(at, 400);
    const double s = std::stod(r.report.substr(based + 30, 11));
    EXPECT_GT(s, 0.0) << r.report;
    std::istringstream rows(r.report.substr(r.report.find("MTF-Net\n", based) + 8));
    const double nom[] = {1.0, 0.8, 0.5};
    for (int i = 0; i < 3; ++i) {
        double nu = 0, jit = 0, mn = 0, net = 0;
        ASSERT_TRUE(rows >> nu >> jit >> mn >> net) << r.report.substr(based, 600);
        const double want = std::exp(-2.0 * 9.869604401089358 * s * s * nu * nu);
        EXPECT_NEAR(jit, want, 2e-4 * want + 1e-12) << i;
        EXPECT_NEAR(mn, nom[i], 1e-4);
        EXPECT_NEAR(net, want * nom[i], 2e-4 * want + 1e-12);
    }
    EXPECT_NE(r.report.find("     Strehl Ratio Factor (SR-Fac) = ", based), std::string::npos);
    EXPECT_FALSE(readfile(r.dir.path / "mirror_rand_mtf.csv").empty());
}

}  // namespace
}  // namespace marvex
