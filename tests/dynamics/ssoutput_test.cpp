// The state-space model: A, B, C and D from the modes, and the matrix files.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "dynamics/ssmatfiles.hpp"
#include "dynamics/ssoutput.hpp"
#include "sstest.hpp"

namespace marvex {
namespace {

using sstest::SsRun;
using sstest::readmatrix;
using Mat = Eigen::MatrixXd;
using CMat = Eigen::MatrixXcd;
constexpr double kTwoPi = 6.283185307179586;

// Builds the matrix through the same row-wise ssmatrow call that the file writer is fed with, so
// tests can compare numbers and text. ssmatrow counts rows from 1, Eigen from 0.
Mat densematrix(const SsModel& m, char which)
{
    const auto rows = static_cast<Eigen::Index>(ssmatrows(m, which)), cols = static_cast<Eigen::Index>(ssmatcols(m, which));
    Mat out = Mat::Zero(rows, cols);
    std::vector<double> row(static_cast<std::size_t>(cols));
    for (Eigen::Index r = 0; r < rows; ++r) {
        // The buffer is reused, so without this an entry that ssmatrow leaves untouched would show
        // the value of the row before.
        std::fill(row.begin(), row.end(), 0.0);
        ssmatrow(m, which, r + 1, row.data());
        for (Eigen::Index c = 0; c < cols; ++c) out(r, c) = row[static_cast<std::size_t>(c)];
    }
    return out;
}

// The file of a matrix equals the matrix to the nine digits it is written with.
void expectfile(SsRun& run, const char* name, const Mat& m)
{
    const std::vector<std::vector<double>> f = readmatrix(run.file(name));
    // An ASSERT in a helper returns from the helper only. It protects the indexing below, while
    // the calling test runs on.
    ASSERT_EQ(static_cast<Eigen::Index>(f.size()), m.rows()) << name;
    for (Eigen::Index r = 0; r < m.rows(); ++r) {
        ASSERT_EQ(static_cast<Eigen::Index>(f[static_cast<std::size_t>(r)].size()), m.cols()) << name << " row " << r + 1;
        // Eight decimals after the leading digit round by at most 5e-9 relative to the value, so
        // 6e-9 leaves a little room. The bound scales with the entry, so a zero in the matrix must
        // read back as exactly zero.
        for (Eigen::Index c = 0; c < m.cols(); ++c)
            EXPECT_NEAR(f[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], m(r, c), 6e-9 * std::abs(m(r, c)))
                << name << " (" << r + 1 << "," << c + 1 << ")";
    }
}

// With three modes A is 6 by 6. Each mode contributes the pole pair -zeta*w +- i*w*sqrt(1 -
// zeta^2); the mode at 0 Hz contributes a double pole at zero.
TEST(SsOutput, EigenvaluesOfAAreTheModalPoles)
{
    SsRun run;
    run.setup({1}, {10.0, 0.0, 25.0});
    const double zeta[3] = {0.02, 0.0, 0.0};
    run.scratch([](int, int) { return 0.0; }, [](int, int) { return 0.0; }, [&](int i) { return zeta[i - 1]; });
    const SsModel m = ssbuildmodel(run.ctx, run.data());
    const Mat A = densematrix(m, 'A');
    Eigen::EigenSolver<Mat> es(A);
    std::vector<std::complex<double>> got(es.eigenvalues().begin(), es.eigenvalues().end());
    const double w1 = kTwoPi * 10.0, w3 = kTwoPi * 25.0;
    // 0.0004 is zeta squared for the first mode, 0.02 * 0.02.
    const std::vector<std::complex<double>> want = {{-0.02 * w1, w1 * std::sqrt(1 - 0.0004)}, {-0.02 * w1, -w1 * std::sqrt(1 - 0.0004)},
                                                    {0.0, 0.0}, {0.0, 0.0}, {0.0, w3}, {0.0, -w3}};
    for (const auto& w : want) {
        // The solver promises no order of eigenvalues, so each expected pole takes the nearest
        // computed one. That one is then erased, so the double pole at zero has to be matched by
        // two separate eigenvalues.
        const auto it = std::min_element(got.begin(), got.end(), [&](auto a, auto b) { return std::abs(a - w) < std::abs(b - w); });
        ASSERT_NE(it, got.end());
        // The bound is relative for large poles and absolute below 1. The double zero is a
        // defective eigenvalue, which rounding shifts by far more than it does a simple one.
        EXPECT_LT(std::abs(*it - w), 1e-6 * std::max(1.0, std::abs(w))) << w;
        got.erase(it);
    }
    // The rigid mode's rows hold a single 1 (a free double integrator).
    EXPECT_EQ(A(1, 4), 1.0);
    // States are the N modal displacements, then the N modal velocities. With N = 3, mode 2 has
    // rows 1 and 4 counted from 0; row 4 holds -omega^2 and the damping term, both zero here.
    EXPECT_EQ(A.row(4).cwiseAbs().sum(), 0.0);

    // No forced and no response DOF: B holds 2N empty lines, C nothing, no D without field 5.
    sswritemodel(run.ctx, m);
    expectfile(run, "job_ss_matA.csv", A);
    EXPECT_EQ(run.file("job_ss_matB.csv"), std::string(6, '\n'));
    EXPECT_EQ(run.file("job_ss_matC.csv"), "");
    EXPECT_FALSE(std::filesystem::exists(run.path("job_ss_matD.csv")));
    const std::string rep = run.report();
    for (const char* l : {"    Forced DOF Total       =    0", "    State Space matrices written to csv files",
                          "    Matrix A size =    6    6", "    Matrix B size =    6    0", "    Matrix C size =    0    6",
                          "    Response DOF Total       =    0", "    Total  modes  =    3", "    ResVec modes  =    0"})
        EXPECT_NE(rep.find(std::string(l) + "\n"), std::string::npos) << l;
    EXPECT_EQ(rep.find("Matrix D size"), std::string::npos);
    EXPECT_NE(run.screen.find(" Begin State Space Output"), std::string::npos);
}

// Modes 7 Hz (zeta 0.03) and 31 Hz (zeta 0.01); one SSXFOR node forced in x, y, z; outputs the
// rigid body of surface 5, the polynomial of slot 1 and one extra node with DOF 1, 3 and 5.
struct SsTwoModeCase {
    SsRun run;
    SsModel model;

    // The order matters: the force and node entries must be in ssopts before scratch() sizes its
    // rows from them, and the scratch file must exist before ssbuildmodel reads it.
    SsTwoModeCase()
    {
        run.setup({5, 8}, {7.0, 31.0});
        SsOpts& so = run.ctx.ssopts;
        so.rbout = SsSurfSel::Sid;
        so.nrbsurf = 1;
        // The selection lists are filled from index 1, with the count kept separately in nrbsurf.
        so.rbsurf[1] = 5;
        so.polyout = SsSurfSel::All;
        so.nodeout = SsNodeSel::Node;
        so.accel = 1;
        so.forcein = SsNodeSel::Node;
        run.xforce(700, {1, 1, 1, 0, 0, 0});
        run.xnode(900, {1, 0, 1, 0, 1, 0});
        for (int i = 1; i <= 2; ++i) {
            run.rbset.at(1, i) = {0.1 * i, -0.2, 0.3 * i, 1e-3, -2e-3 * i, 5e-4};
            run.rbset.at(2, i) = {9.0, 9.0, 9.0, 9.0, 9.0, 9.0};  // not selected
        }
        // Term (2,0) has only an A part and term (1,1) has A and B, so two terms give three output
        // rows.
        run.fit(1, 10, {{{2, 0, 1, 1, 0}, {1, 1, 1, 1, 1}}}, [](int t, int p, int i) { return 0.01 * t + 0.002 * p - 0.003 * i; });
        // Forces are non-zero only for records 1 to 3, the DOF that node 700 selects. The node
        // rows have values in all six records although only 1, 3 and 5 are selected, so picking a
        // wrong record would change the numbers.
        run.scratch([](int k, int i) { return k <= 3 ? 0.5 * k - 0.7 * i : 0.0; }, [](int k, int i) { return 0.05 * k + 0.11 * i; },
                    [](int i) { return i == 1 ? 0.03 : 0.01; });
        model = ssbuildmodel(run.ctx, run.data());
    }
};

// Checks the four matrices together: C (iw I - A)^-1 B + D must equal the sum over modes of resp *
// force / (wi^2 - w^2 + 2i z wi w), which is computed here without any of the matrices.
TEST(SsOutput, FrequencyResponseEqualsTheModalSum)
{
    SsTwoModeCase c;
    const SsModel& m = c.model;
    // Rows: 3 polynomial (term 1 A, term 2 A and B), 6 rigid-body, 3 node rows.
    ASSERT_EQ(m.nresp, 12);
    ASSERT_EQ(m.nforce, 3);
    const Mat A = densematrix(m, 'A'), B = densematrix(m, 'B'), C = densematrix(m, 'C'), D = densematrix(m, 'D');
    // 36 is three blocks of the 12 output rows: displacements, then velocities, then
    // accelerations.
    ASSERT_EQ(C.rows(), 36);
    ASSERT_EQ(D.rows(), 36);
    const int n = 2, nr = 12;
    // Frequencies are in rad/s. The modes lie near 44 and 195, so 3 is below both, 88 (twice the
    // first) lies between them and 400 is above both.
    for (double w : {3.0, 2 * kTwoPi * 7.0, 400.0}) {
        const std::complex<double> iw(0.0, w);
        const CMat H = C.cast<std::complex<double>>() *
                           (iw * CMat::Identity(2 * n, 2 * n) - A.cast<std::complex<double>>()).partialPivLu().solve(B.cast<std::complex<double>>()) +
                       D.cast<std::complex<double>>();
        for (int r = 0; r < nr; ++r)
            for (int f = 0; f < 3; ++f) {
                std::complex<double> sum = 0.0;
                // The start value is tiny but not zero, because EXPECT_LT is strict and would fail
                // on 0 < 0 if all terms vanished.
                double scale = 1e-300;  // the size of the terms, against which cancellation is measured
                for (int i = 0; i < n; ++i) {
                    const double wi = m.omega[static_cast<std::size_t>(i)], z = m.zeta[static_cast<std::size_t>(i)];
                    const std::complex<double> term =
                        m.resp.row(r + 1)[i] * m.forcerow(f + 1)[i] / std::complex<double>(wi * wi - w * w, 2 * z * wi * w);
                    sum += term;
                    scale += std::abs(term);
                }
                EXPECT_LT(std::abs(H(r, f) - sum), 1e-12 * scale) << "disp " << r << "," << f << " w " << w;
                EXPECT_LT(std::abs(H(nr + r, f) - iw * sum), 1e-12 * w * scale) << "vel " << r << "," << f;
                // Acceleration is -w^2 times displacement, hence the plus sign in the difference.
                // This block is the one that needs D, since a force acts on acceleration directly
                // and not only through the states.
                EXPECT_LT(std::abs(H(2 * nr + r, f) + w * w * sum), 1e-12 * w * w * scale) << "acc " << r << "," << f;
            }
    }
    // The rows are the tables they come from.
    EXPECT_DOUBLE_EQ(m.resp.row(1)[0], 0.01 - 0.003);      // term 1 A, mode 1
    // Rows run term by term with A before B, so row 3 is term 2 B: 0.01*2 + 0.002*1 - 0.003*2.
    EXPECT_DOUBLE_EQ(m.resp.row(3)[1], 0.022 - 0.006);     // term 2 B, mode 2
    // Rows 4 to 9 are the six rigid-body components after the three polynomial rows, so row 6 is
    // the third of them: 0.3 * 2.
    EXPECT_DOUBLE_EQ(m.resp.row(6)[1], 0.6);               // Tz of surface 5 in mode 2
    // Rows 10 to 12 are node DOF 1, 3 and 5. The second of them reads record 3, not record 2.
    EXPECT_DOUBLE_EQ(m.resp.row(11)[0], 0.05 * 3 + 0.11);  // node DOF 3 = scratch record 3
    EXPECT_DOUBLE_EQ(m.forcerow(2)[1], 1.0 - 1.4);
    EXPECT_DOUBLE_EQ(m.zeta[0], 0.03);

    sswritemodel(c.run.ctx, m);
    expectfile(c.run, "job_ss_matA.csv", A);
    expectfile(c.run, "job_ss_matB.csv", B);
    expectfile(c.run, "job_ss_matC.csv", C);
    expectfile(c.run, "job_ss_matD.csv", D);
    // The first 24 rows are displacements and velocities, which a force reaches only through the
    // states.
    EXPECT_EQ(D.topRows(24).cwiseAbs().sum(), 0.0);
    const std::string rep = c.run.report();
    for (const char* l : {"    Forced DOF for ResVec  =    0  # ResVec   =    0", "    Forced DOF for X Nodes =    3  # X Nodes  =    1",
                          "    Forced DOF Total       =    3", "    Forced DOF order in matrix B & D",
                          "        1    3  NodeID=     700 Disp DOF=111000", "    Matrix A size =    4    4",
                          "    Matrix B size =    4    3", "    Matrix C size =   36    4", "    Matrix D size =   36    3"})
        EXPECT_NE(rep.find(std::string(l) + "\n"), std::string::npos) << l;
}

TEST(SsOutput, DisplacementsOnlyGiveNoDFile)
{
    SsTwoModeCase c;
    // The flag is cleared on the finished model, so this also shows that the matrix sizes follow
    // accel at the time of use and are not fixed by ssbuildmodel.
    c.model.accel = false;
    const Mat C = densematrix(c.model, 'C');
    ASSERT_EQ(C.rows(), 12);
    // With two modes the right two columns belong to the modal velocities, on which displacements
    // do not depend.
    EXPECT_EQ(C.rightCols(2).cwiseAbs().sum(), 0.0);
    sswritemodel(c.run.ctx, c.model);
    EXPECT_FALSE(std::filesystem::exists(c.run.path("job_ss_matD.csv")));
    EXPECT_NE(c.run.report().find("    Matrix C size =   12    4\n"), std::string::npos);
}

TEST(SsMatFiles, ValuesAreOnePE16Point8EachWithAComma)
{
    SsRun run;
    run.setup({1}, {1.0});
    run.ctx.ssopts.rbout = SsSurfSel::All;
    run.rbset.at(1, 1) = {1e-120, -2.5, 0.0, 123456.789, -1e-100, 3.0};
    run.scratch([](int, int) { return 0.0; }, [](int, int) { return 0.0; }, [](int) { return 0.0; });
    ssoutput(run.ctx, run.data());
    // zeta 0 gives an unsigned zero damping entry.
    EXPECT_EQ(run.file("job_ss_matA.csv"), "  0.00000000E+00,  1.00000000E+00,\n -3.94784176E+01,  0.00000000E+00,\n");
    const std::vector<std::string> c = dyntest::linesof(run.file("job_ss_matC.csv"));
    ASSERT_EQ(c.size(), 6U);
    // The third exponent digit takes up one of the two leading blanks that a positive value such
    // as the one in c[3] has.
    EXPECT_EQ(c[0], " 1.00000000E-120,  0.00000000E+00,");  // the exponent keeps its letter
    EXPECT_EQ(c[1], " -2.50000000E+00,  0.00000000E+00,");
    EXPECT_EQ(c[3], "  1.23456789E+05,  0.00000000E+00,");
    EXPECT_EQ(c[4], " -1.00000000E-100,  0.00000000E+00,");
}

// The model is filled by hand with 1100 modes and one output row, which gives C 2200 columns: 1100
// values of 0.25, then 1100 velocity entries.
TEST(SsMatFiles, ALongRowStaysOnOneLine)
{
    SsRun run;
    SsModel m;
    m.ndt = 1100;
    m.nresp = 1;
    m.resp.nresp = 1;
    m.resp.ndt = 1100;
    m.resp.v.assign(1100, 0.25);
    m.omega.assign(1100, 1.0);
    m.omega2 = m.omega;
    m.zeta.assign(1100, 0.0);
    const std::int64_t bytes =
        sswritematrix(run.ctx, "_ss_matC.csv", ssmatrows(m, 'C'), ssmatcols(m, 'C'), [&](std::int64_t r, double* row) { ssmatrow(m, 'C', r, row); });
    const std::vector<std::string> lines = dyntest::linesof(run.file("job_ss_matC.csv"));
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 2200);
    // Each value takes 16 characters and a comma, and the row ends with one newline: 2200 * 17 + 1
    // = 37401. The returned count must include that newline.
    EXPECT_EQ(bytes, 2200 * 17 + 1);
}

TEST(SsMatFiles, AMatrixFileThatCannotBeCreatedStopsNamingItAndTheReason)
{
    SsRun run;
    // A folder of the same name makes the creation fail whatever rights the test runs with, and it
    // fixes the system's reason text that is checked below.
    std::filesystem::create_directory(run.path("job_ss_matA.csv"));  // a folder in the file's place
    EXPECT_EQ(run.stopcode([&] { sswritematrix(run.ctx, "_ss_matA.csv", 1, 1, [](std::int64_t, double*) {}); }), 1);
    EXPECT_NE(run.screen.find(" **Error: output file cannot be created:\n " + run.path("job_ss_matA.csv") +
                              "\n   Is a directory\n"),
              std::string::npos)
        << run.screen;
}

// setup() alone writes no scratch file; only scratch() does, and it is left out on purpose here.
TEST(SsOutput, MissingScratchFileStops)
{
    SsRun run;
    run.setup({1}, {1.0});
    EXPECT_EQ(run.stopcode([&] { ssoutput(run.ctx, run.data()); }), 1);
    EXPECT_NE(run.screen.find("state-space scratch file"), std::string::npos);
}

TEST(SsOutput, MissingNodesAreReported)
{
    SsRun run;
    run.setup({1}, {1.0});
    run.scratch([](int, int) { return 0.0; }, [](int, int) { return 0.0; }, [](int) { return 0.0; });
    // scratch() marks each requested row as found, so the count of missing nodes is set by hand,
    // after that call. It is the 2 printed in the warning.
    run.ctx.sscount[2] = 2;
    ssoutput(run.ctx, run.data());
    const std::string rep = run.report();
    EXPECT_NE(rep.find("\n\n  **Warning: some requested nodes missing in eigenvector input\n    Number nodes missing =    2\n"
                       "    See warnings at bottom of fit file for Id\n    \n"),
              std::string::npos);
    EXPECT_NE(rep.find("  " + std::string(78, '-') + "\n\n  Begin State Space Output\n\n"), std::string::npos);
}

}  // namespace
}  // namespace marvex
