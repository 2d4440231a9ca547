// End to end through the engine binary: a harmonic run of a flat mirror with two mode
// shapes. The dynamics branch announces the analysis, creates the response files the
// OUTDYN card asks for with the deck's title lines, and obtains the modal factors: a
// MODFAC READ run without its factor file stops saying so.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../dynamics/facfilewriters.hpp"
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

// Builds the mode-shape punch text one row at a time. Mode 1 is a rigid tilt: Tz = 1e-4 x goes
// with a rotation of -1e-4 about y, so a grid at x = 50 moves 5e-3. Mode 2 is a uniform Tz of
// 2e-3.
std::string dyne2e_modes(const std::vector<testing::e2e::DiscNode>& nodes)
{
    // One counter serves both modes, captured by reference so that row numbering does not restart
    // at the second eigenvector.
    int line = 1;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p;
    for (int k = 0; k < 2; ++k) {
        char b[100];
        p += row("$TITLE   = MODES") + row("$SUBTITLE=") + row("$LABEL   =") + row("$EIGENVECTOR") + row("$REAL OUTPUT") +
             row("$SUBCASE ID =           1");
        // Eigenvalues are 1e4 and 2e4, the squares of the circular frequencies, which puts the
        // modes near 15.9 and 22.5 Hz.
        std::snprintf(b, sizeof b, "$EIGENVALUE = %14.7E  MODE = %5d", 1.0e4 * (k + 1), k + 1);
        p += row(b);
        for (const auto& n : nodes) {
            // Three translations here and three rotations on the -CONT- row below. Each row fills
            // 72 characters, so the buffer holds it without truncation.
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0,
                          k == 0 ? 1.0e-4 * n.x : 2.0e-3);
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, k == 0 ? -1.0e-4 : 0.0, 0.0);
            p += row(b);
        }
    }
    return p;
}

// Writes the inputs, runs the engine and reads the report, all in the constructor. The directory
// stays a member so that a test can still open the response files afterwards.
struct DynE2eRun {
    TempDir dir;
    testing::BinaryRun run;
    std::string report;

    // Neither factor argument adds a card to the deck: the FACFILE% line that names the file has
    // to come in through extra.
    explicit DynE2eRun(const std::string& extra, bool factorfile = false, const std::string& punchfactors = "")
    {
        // A lone comment line: the file exists but holds no subcase.
        if (factorfile) writefile(dir.path / "modes.f06", "$ factors\n");
        if (!punchfactors.empty()) writefile(dir.path / "modes.pch", punchfactors);
        // The same nodes feed the mesh and the mode shapes, so the grid ids agree; the 3 and 8
        // must match those given to discmodel.
        const auto nodes = testing::e2e::discnodes(50.0, 3, 8);
        writefile(dir.path / "mirror.bdf",
                  testing::e2e::discmodel("$ flat mirror", nodes, 3, 8, [](double, double) { return 0.0; }));
        writefile(dir.path / "mirror.pch", dyne2e_modes(nodes));
        writefile(dir.path / "mirror.dat",
                  "$ flat mirror, dynamics\n" + cardline({"OUTNAME%mirror"}) +
                      cardline({"SOL", "HARM", "1.0", "SAG", "LIN"}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
                      cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%mirror.bdf\nDFFILE% mirror.pch\n" +
                      cardline({"DIAGPRT", "STD"}) + cardline({"SURFACE", "1", "MIRROR", "PROP", "0", "", "", "-1"}) +
                      cardline({"SURDEF", "1", "1"}) + cardline({"SURGEOM", "1", "FLAT"}) + extra);
        // The exit status is not checked here because some tests expect the run to fail.
        run = runbinary(dir.path, {"mirror.dat"});
        report = readfile(dir.path / "mirror.fit");
    }
};

TEST(DynamicsEndToEnd, HarmonicRunOpensItsResponseFilesThenObtainsTheFactors)
{
    DynE2eRun r(cardline({"HARMTYP", "1", "DATA", "9"}) + cardline({"VECTOR", "9", "1", "0.", "0.", "1."}) +
                cardline({"FREQ", "10.", "50.", "10."}) + cardline({"OUTDYN", "YES"}));
    EXPECT_EQ(r.run.status, 0) << r.run.screen;
    EXPECT_NE(r.run.screen.find("  Begin Harmonic Analysis\n"), std::string::npos) << r.run.screen;
    EXPECT_NE(r.report.find("\n  Harmonic Response Analysis \n"), std::string::npos) << r.report;
    const std::string harm = readfile(r.dir.path / "mirror_dyn_harm.csv");
    // Searching backwards from position 0 matches only at the very start of the file. The deck's
    // title after its $ is 22 characters, padded with 58 blanks to 80.
    EXPECT_EQ(harm.rfind("$  flat mirror, dynamics" + std::string(58, ' ') + "\n", 0), 0u) << harm;
    EXPECT_NE(harm.find("$ Transfer Function peak over Phaser Results for SID=       1\n"), std::string::npos) << harm;
    EXPECT_FALSE(std::filesystem::exists(r.dir.path / "mirror_dyn_rand.csv"));
}

TEST(DynamicsEndToEnd, FactorFileReadStopsWithoutItsFile)
{
    struct Case {
        const char* what;
        std::string cards;
        bool makefile;
        const char* screen;
        const char* report;
    } cases[] = {
        {"no FACFILE% card", cardline({"MODFAC", "READ"}), false, " **Error: FACFILE Modal Factor file NOT found:",
         "\n\n  **Error: FACFILE Modal Factor file NOT found:\n \n   No such file or directory\n"},
        {"FACFILE% names a missing file", cardline({"MODFAC", "READ"}) + "FACFILE%modes.f06\n", false,
         " **Error: FACFILE Modal Factor file NOT found:",
         "\n\n  **Error: FACFILE Modal Factor file NOT found:\n modes.f06\n   No such file or directory\n"},
        {"a file without the run's subcase", cardline({"MODFAC", "READ"}) + "FACFILE%modes.f06\n", true,
         "**ERROR: requested subcase 1 not found in modal factor file", ""},
    };
    for (const Case& c : cases) {
        DynE2eRun r(c.cards, c.makefile);
        EXPECT_EQ(r.run.status, 1) << c.what << r.run.screen;
        EXPECT_NE(r.run.screen.find(c.screen), std::string::npos) << c.what << r.run.screen;
        // An empty report text means that only the screen message is checked for that case.
        if (*c.report) {
            EXPECT_NE(r.report.find(c.report), std::string::npos) << c.what << r.report;
        }
    }
}

// A harmonic run on the modal factors of the FE program's own solution: the punch file
// holds q(f) = 1 / (wn^2 - w^2 + 2 i zeta wn w) for mode 2 (a uniform Tz of 2e-3) and 0 for
// mode 1, so the rigid-body Tz of the surface is 2e-3 q(f) at every step, to the six
// digits of the file's numbers.
TEST(DynamicsEndToEnd, FactorFileDrivesTheTransferFunction)
{
    // wn2 has to equal the eigenvalue written for mode 2, 1.0e4 * 2.
    const double wn2 = 2.0e4, zeta = 0.02;
    testing::FacSet set;
    set.points = {1, 2};
    // The steps lie on both sides of the 22.5 Hz resonance, so the real part of q changes sign
    // between 20 and 30 Hz.
    set.steps = {5.0, 10.0, 20.0, 30.0};
    std::vector<std::complex<double>> q;
    for (double f : set.steps) {
        const double w = 2.0 * 3.141592653589793 * f;
        // At 20 Hz, w is 125.66 and the denominator 4208.6 + 710.9i, giving q = 2.310e-4 -
        // 3.90e-5i and an expected Tz of 4.62e-7 - 7.80e-8i.
        q.push_back(1.0 / std::complex<double>(wn2 - w * w, 2.0 * zeta * std::sqrt(wn2) * w));
        set.factors.push_back({0.0, q.back()});
    }
    DynE2eRun r(cardline({"MODFAC", "READ"}) + "FACFILE%modes.pch\n" + cardline({"OUTDYN", "YES", "", "SURF", "IMAG"}),
                false, testing::pchfile(set, testing::PchForm::RealImag, false));
    ASSERT_EQ(r.run.status, 0) << r.run.screen;
    const std::string csv = readfile(r.dir.path / "mirror_dyn_frfn.csv");
    const std::size_t head = csv.find("      Freq,");
    ASSERT_NE(head, std::string::npos) << csv;
    std::istringstream rows(csv.substr(csv.find('\n', head) + 1));
    std::string line;
    std::size_t step = 0;
    // Rows after the last expected step are not compared; too few rows show up in the final count.
    while (std::getline(rows, line) && step < set.steps.size()) {
        std::vector<double> v;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) v.push_back(std::stod(cell));
        // Must stop the test here, since cells up to index 6 are read next.
        ASSERT_GE(v.size(), 7u) << line;
        EXPECT_NEAR(v[0], set.steps[step], 1e-6 * set.steps[step]) << line;
        // The tolerance scales with the magnitude of the complex response, not with each part: at
        // 5 Hz the imaginary part is only about 1% of the real one.
        EXPECT_NEAR(v[5], 2.0e-3 * q[step].real(), 2e-5 * std::abs(2.0e-3 * q[step])) << line;
        EXPECT_NEAR(v[6], 2.0e-3 * q[step].imag(), 2e-5 * std::abs(2.0e-3 * q[step])) << line;
        ++step;
    }
    EXPECT_EQ(step, set.steps.size()) << csv;
}

}  // namespace
}  // namespace marvex
