// End to end through the engine binary: transient runs of a flat mirror with one mode of
// 10 Hz (2% damping) that moves the mirror by a uniform Tz, under a constant force from
// time 0. The histories hold the marked steps of the TSTEP print interval, and the largest
// RB-Tz is the step response's overshoot F/ω²·(1 + e^(−ζπ/√(1−ζ²))) at t = π/ω_d.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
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

// The deck prints the force with one decimal and the damping with three, while the expected peak
// uses these constants directly. A damping of 0.0205 would therefore reach the engine rounded and
// shift the result away from the formula.
constexpr double kTranE2eFn = 10.0, kTranE2eZeta = 0.02, kTranE2eForce = 50.0;

// One mode of kTranE2eFn Hz moving every node by a unit Tz.
std::string trane2e_mode(const std::vector<testing::e2e::DiscNode>& nodes)
{
    // The lambda holds this counter by reference, so all rows of the file draw on one running
    // count.
    int line = 1;
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p = row("$TITLE   = MODES") + row("$SUBTITLE=") + row("$LABEL   =") + row("$EIGENVECTOR") + row("$REAL OUTPUT") +
                    row("$SUBCASE ID =           1");
    char b[100];
    const double w = 6.283185307179586 * kTranE2eFn;
    // The punch file carries the eigenvalue ω², not the frequency: (2π·10)² is about 3947.84.
    std::snprintf(b, sizeof b, "$EIGENVALUE = %14.7E  MODE = %5d", w * w, 1);
    p += row(b);
    for (const auto& n : nodes) {
        // Each node takes two rows, the translations (0, 0, 1) and then a -CONT- row with zero
        // rotations. Equal values at all nodes make the mode a pure rigid shift, so the response
        // shows up in RB-Tz.
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, 1.0);
        p += row(b);
        std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
        p += row(b);
    }
    return p;
}

// The constructor does the whole job: it writes model, mode and deck, runs the engine and reads
// the report. The folder is a member, so surfrows can still read the history file while the object
// lives.
struct TranE2eRun {
    TempDir dir;
    testing::BinaryRun run;
    std::string report;

    // The arguments are finished card text placed at the end of the deck, and one string may hold
    // several cards.
    explicit TranE2eRun(const std::string& tstep, const std::string& extra = "")
    {
        // The same node list and the same 3 and 8 must go to the model and the mode, or the two
        // files would describe different meshes.
        const auto nodes = testing::e2e::discnodes(50.0, 3, 8);
        writefile(dir.path / "mirror.bdf",
                  testing::e2e::discmodel("$ flat mirror", nodes, 3, 8, [](double, double) { return 0.0; }));
        writefile(dir.path / "mirror.pch", trane2e_mode(nodes));
        char force[32];
        std::snprintf(force, sizeof force, "%.1f", kTranE2eForce);
        char zeta[32];
        std::snprintf(zeta, sizeof zeta, "%.3f", kTranE2eZeta);
        writefile(dir.path / "mirror.dat",
                  "$ flat mirror, transient\n" + cardline({"OUTNAME%mirror"}) +
                      cardline({"SOL", "TRAN", "1.0", "SAG", "LIN"}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
                      cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%mirror.bdf\nDFFILE% mirror.pch\n" +
                      cardline({"DIAGPRT", "STD"}) + cardline({"SURFACE", "1", "MIRROR", "PROP", "0", "", "", "-1"}) +
                      cardline({"SURDEF", "1", "1"}) + cardline({"SURGEOM", "1", "FLAT"}) +
                      cardline({"VECTOR", "7", "1", "0.", "0.", force}) + cardline({"TRANTYP", "7", "DATA", "7"}) +
                      cardline({"DMPTYP", "", "", "", zeta}) + tstep + extra);
        // The exit status is not checked here; the tests assert it before they look at rows or
        // report.
        run = runbinary(dir.path, {"mirror.dat"});
        report = readfile(dir.path / "mirror.fit");
    }

    // The surface history of <job>_dyn_tran.csv: per row the time and the eleven values.
    std::vector<std::vector<double>> surfrows()
    {
        // A file without the heading gives no rows, so the row count asserted by the caller fails.
        const std::string csv = readfile(dir.path / "mirror_dyn_tran.csv");
        std::vector<std::vector<double>> rows;
        const std::size_t head = csv.find("      Time,       RB-Tx");
        if (head == std::string::npos) return rows;
        std::istringstream in(csv.substr(csv.find('\n', head) + 1));
        // Reading ends at the first blank line, which keeps later text away from std::stod; that
        // call throws on a cell without a number.
        for (std::string line; std::getline(in, line) && !line.empty();) {
            std::vector<double> v;
            std::istringstream cells(line);
            for (std::string c; std::getline(cells, c, ',');) v.push_back(std::stod(c));
            rows.push_back(v);
        }
        return rows;
    }
};

TEST(TransientEndToEnd, PrintIntervalKeepsTheMarkedSteps)
{
    // Ten steps of 0.01 s with every fifth one kept leave steps 0, 5 and 10, hence the times 0,
    // 0.05 and 0.1.
    TranE2eRun r(cardline({"TSTEP", "10", "0.01", "5"}) + cardline({"OUTDYN", "YES"}));
    ASSERT_EQ(r.run.status, 0) << r.run.screen;
    const auto rows = r.surfrows();
    ASSERT_EQ(rows.size(), 3u) << readfile(r.dir.path / "mirror_dyn_tran.csv");
    const double t[] = {0.0, 0.05, 0.1};
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(rows[j][0], t[j], 1e-9);
    EXPECT_NE(r.report.find("  Peak responses from Transient response\n"), std::string::npos) << r.report;
    EXPECT_NE(r.report.find(" End Transient Analysis\n Time history results in following file\nmirror_dyn_tran.csv\n"),
              std::string::npos)
        << r.report;
    EXPECT_NE(r.run.screen.find("  End Transient Analysis\n"), std::string::npos) << r.run.screen;
}

TEST(TransientEndToEnd, StepResponseOvershootOfOneMode)
{
    const double dt = 2.0e-4;
    // 500 steps of 0.0002 s cover 0.1 s, one full period, so the first peak near 0.05 s lies well
    // inside. Time 0 adds the 501st row.
    TranE2eRun r(cardline({"TSTEP", "500", "0.0002", "1"}) + cardline({"OUTDYN", "YES"}));
    ASSERT_EQ(r.run.status, 0) << r.run.screen;
    const auto rows = r.surfrows();
    ASSERT_EQ(rows.size(), 501u);
    const double w = 6.283185307179586 * kTranE2eFn, wd = w * std::sqrt(1.0 - kTranE2eZeta * kTranE2eZeta);
    // With these constants F/ω² is about 0.012665 and the exponential about 0.9391, which gives a
    // peak near 0.02456.
    const double peak = kTranE2eForce / (w * w) * (1.0 + std::exp(-kTranE2eZeta * 3.141592653589793 / std::sqrt(1.0 - kTranE2eZeta * kTranE2eZeta)));
    // Starting below zero lets the row at time 0 count, and the strict comparison keeps the
    // earliest of equal maxima. Column 0 is the time, so RB-Tz is column 3.
    double best = -1.0, bestt = 0.0;
    for (const auto& v : rows)
        if (v[3] > best) best = v[3], bestt = v[0];
    // The true peak can lie half a step, 1e-4 s, from a sample. That lowers the sampled maximum by
    // about 1e-5 of its value, well within this tolerance.
    EXPECT_NEAR(best, peak, 1e-4 * peak);
    EXPECT_NEAR(bestt, 3.141592653589793 / wd, dt);
    // The summary's largest RB-Tz and its time are those of the history.
    const std::string csv = readfile(r.dir.path / "mirror_dyn_tran.csv");
    // The leading newline ties the match to the start of a row; the cut below then begins one
    // character later.
    const std::size_t max = csv.find("\n       Max,");
    ASSERT_NE(max, std::string::npos) << csv;
    std::istringstream cells(csv.substr(max + 1, csv.find('\n', max + 1) - max - 1));
    std::vector<std::string> c;
    for (std::string s; std::getline(cells, s, ',');) c.push_back(s);
    // The label and eleven values make twelve cells, so RB-Tz has index 3 here as in the history
    // rows.
    ASSERT_EQ(c.size(), 12u);
    EXPECT_NEAR(std::stod(c[3]), best, 1e-5 * peak);
}

}  // namespace
}  // namespace marvex
