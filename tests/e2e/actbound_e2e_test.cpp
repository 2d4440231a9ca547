// End to end through the engine binary: bounded actuator corrections of a flat disc. The
// three influence functions (2xy, x²−y², x³−3xy²) are orthogonal and the first two of equal
// weight on the disc's rotationally symmetric mesh, so the bounded optimum of each case is
// known in closed form: a stroke outside its bound sits on it, and a violated row
// x11 + x12 <= 0.5 moves both strokes down by the same amount.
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
#include "../support/textfiles.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

double actbnd_influence(int k, double x, double y)
{
    if (k == 0) return 2.0e-7 * x * y;
    if (k == 1) return 1.0e-7 * (x * x - y * y);
    return 1.0e-9 * (x * x * x - 3.0 * x * y * y);
}

// Three disturbance cases: within the bounds; actuator 11 far below its bound; the two
// bounded actuators inside their bounds but breaking the row.
const std::vector<std::vector<double>> kActbndCoef = {{0.5, -0.5, 0.2}, {3.0, 0.5, -0.4}, {-0.8, -0.6, 0.3}};

std::string actbnd_punch(const std::vector<DiscNode>& nodes, int firstsub, const std::vector<std::vector<double>>& coef)
{
    int line = 1;
    std::string p;
    for (std::size_t c = 0; c < coef.size(); ++c) {
        char sub[40];
        std::snprintf(sub, sizeof sub, "$SUBCASE ID =%12d", firstsub + static_cast<int>(c));
        for (const char* t : {"$TITLE   = CASE", "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT"}) p += punchrow(t, line);
        p += punchrow(sub, line);
        for (const DiscNode& n : nodes) {
            double z = 0.0;
            for (std::size_t k = 0; k < coef[c].size(); ++k) z += coef[c][k] * actbnd_influence(static_cast<int>(k), n.x, n.y);
            char b[100];
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, z);
            p += punchrow(b, line);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
            p += punchrow(b, line);
        }
    }
    return p;
}

std::string actbnd_run(const fs::path& dir, const std::vector<std::string>& more, int& status)
{
    const std::vector<DiscNode> nodes = discnodes(100.0, 4, 12);
    writefile(dir / "disc.bdf", discmodel("$ flat disc", nodes, 4, 12, [](double, double) { return 0.0; }));
    writefile(dir / "act.pch", actbnd_punch(nodes, 11, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    writefile(dir / "dist.pch", actbnd_punch(nodes, 1, kActbndCoef));
    std::string d = "$ flat disc with bounded actuators\n" + cardline({"OUTNAME%disc"}) +
                    cardline({"SOL", "ACT", "1.0", "SAG", "LIN"}) + cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) +
                    cardline({"OPTPROG", "CODEV", "MM"}) + "MODFILE%disc.bdf\nDFFILE% dist.pch\nAFFILE% act.pch\n" +
                    cardline({"DIAGPRT", "STD"}) + cardline({"SURFACE", "1", "DISC", "PROP", "0"}) +
                    cardline({"SURDEF", "1", "1"}) + cardline({"SURGEOM", "1", "FLAT"}) +
                    cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) + cardline({"SUBT", "1", "ALL", "NONE"}) +
                    cardline({"AFCASE", "11", "12", "-1.", "1."});
    for (const std::string& m : more) d += m;
    writefile(dir / "disc.dat", d);
    const auto run = runbinary(dir, {"disc.dat"});
    status = run.status;
    return readfile(dir / "disc.fit");
}

// The strokes of actuator `id` in the actuator table (first block) and their marks.
std::vector<std::pair<double, char>> actbnd_row(const std::string& rep, int id)
{
    char head[16];
    std::snprintf(head, sizeof head, "\n%8d ", id);
    std::vector<std::pair<double, char>> out;
    const std::size_t p = rep.find(head, rep.find("  Act_Id "));
    if (p == std::string::npos) return out;
    const std::string line = rep.substr(p + 10, rep.find('\n', p + 1) - p - 10);
    for (std::size_t i = 0; i + 12 <= line.size() + 1 && i + 11 <= line.size(); i += 12)
        out.emplace_back(std::stod(line.substr(i, 11)), i + 11 < line.size() ? line[i + 11] : ' ');
    return out;
}

TEST(ActuatorBoundedEndToEnd, MaxvalHoldsTheViolatingStrokeOfCaseTwo)
{
    TempDir dir;
    int status = -1;
    const std::string rep = actbnd_run(dir.path, {cardline({"ACTPRM", "LIMIT", "", "", "MAXVAL"})}, status);
    ASSERT_EQ(status, 0) << rep;
    EXPECT_NE(rep.find("\n  Act_Id        1           2           3    \n"
                       "           unbounded   **bounded   unbounded\n"),
              std::string::npos)
        << rep;
    const double want[3][3] = {{-0.5, -1.0, 0.8}, {0.5, -0.5, 0.6}, {-0.2, 0.4, -0.3}};
    for (int a = 0; a < 3; ++a) {
        const auto row = actbnd_row(rep, 11 + a);
        ASSERT_EQ(row.size(), 3u) << a;
        for (int d = 0; d < 3; ++d) {
            EXPECT_NEAR(row[static_cast<std::size_t>(d)].first, want[a][d], 2e-4) << a << " " << d;
            // Only case 2 is bounded, and only actuator 11 sits on its bound.
            EXPECT_EQ(row[static_cast<std::size_t>(d)].second, a == 0 && d == 1 ? '*' : ' ') << a << " " << d;
        }
    }
    // The RMS table marks the stroke of the bounded case.
    std::istringstream in(rep.substr(rep.find("<--------Surface RMS (waves)------>")));
    std::string l;
    std::getline(in, l);
    std::getline(in, l);
    for (int d = 1; d <= 3; ++d) {
        std::getline(in, l);
        EXPECT_EQ(l.back(), d == 2 ? '*' : ' ') << l;
    }
    EXPECT_NE(rep.find("  Begin bounded search for loadcase =       2"), std::string::npos);
    EXPECT_EQ(rep.find("  Begin bounded search for loadcase =       1"), std::string::npos);
    EXPECT_EQ(rep.find("Constraint values for ACEQN"), std::string::npos);
}

TEST(ActuatorBoundedEndToEnd, OptimiserMethodsReachTheBoundedOptimumUnderAConstraintRow)
{
    const double want[3][3] = {{-0.5, -1.0, 0.35}, {0.5, -0.5, 0.15}, {-0.2, 0.4, -0.3}};
    for (const char* method : {"ADSOPT", "DOTOPT"}) {
        SCOPED_TRACE(method);
        TempDir dir;
        int status = -1;
        const std::string rep = actbnd_run(dir.path,
                                           {cardline({"ACTPRM", "LIMIT", "", "", method}), cardline({"ACEPRM", "DATA"}),
                                            cardline({"ACEQN", "5", "LT", "0.5"}), cardline({"", "11", "12", "1."})},
                                           status);
        ASSERT_EQ(status, 0) << rep;
        EXPECT_NE(rep.find("           unbounded   **bounded   unbounded\n"), std::string::npos) << rep;
        for (int a = 0; a < 3; ++a) {
            const auto row = actbnd_row(rep, 11 + a);
            ASSERT_EQ(row.size(), 3u) << a;
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(row[static_cast<std::size_t>(d)].first, want[a][d], 2e-4) << a << " " << d;
        }
        // Every case is searched (a row exists); the row is active in case 3 only.
        for (int d = 1; d <= 3; ++d)
            EXPECT_NE(rep.find("  Begin bounded search for loadcase =       " + std::to_string(d)), std::string::npos);
        const std::size_t ct = rep.find("  Constraint values for ACEQN constraints\n");
        ASSERT_NE(ct, std::string::npos) << rep;
        const std::size_t row = rep.find("\n       5 ", rep.find("  Con_Id ", ct));
        ASSERT_NE(row, std::string::npos) << rep.substr(ct);
        const std::string line = rep.substr(row + 10, 36);
        EXPECT_EQ(line.substr(0, 12), "-1.0000E+00 ") << line;
        EXPECT_EQ(line.substr(12, 12), "-4.0000E+00 ") << line;
        EXPECT_LT(std::fabs(std::stod(line.substr(24, 11))), 1e-4) << line;
        EXPECT_EQ(line[35], '*') << line;
        EXPECT_EQ(rep.find("**Warning: Bounded actuator search"), std::string::npos);
    }
}

}  // namespace
}  // namespace marvex::testing::e2e
