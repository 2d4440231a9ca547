// End to end through the engine binary: a harmonic run of a flat mirror with two mode
// shapes. The dynamics branch announces the analysis, creates the response files the
// OUTDYN card asks for with the deck's title lines, and obtains the modal factors: a
// MODFAC READ run without its factor file stops saying so.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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

std::string dyne2e_modes(const std::vector<testing::e2e::DiscNode>& nodes)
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
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0,
                          k == 0 ? 1.0e-4 * n.x : 2.0e-3);
            p += row(b);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, k == 0 ? -1.0e-4 : 0.0, 0.0);
            p += row(b);
        }
    }
    return p;
}

struct DynE2eRun {
    TempDir dir;
    testing::BinaryRun run;
    std::string report;

    explicit DynE2eRun(const std::string& extra, bool factorfile = false)
    {
        if (factorfile) writefile(dir.path / "modes.f06", "$ factors\n");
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
        run = runbinary(dir.path, {"mirror.dat"});
        report = readfile(dir.path / "mirror.fit");
    }
};

TEST(DynamicsEndToEnd, HarmonicRunOpensItsResponseFilesThenObtainsTheFactors)
{
    DynE2eRun r(cardline({"OUTDYN", "YES"}));
    EXPECT_EQ(r.run.status, 0) << r.run.screen;
    EXPECT_NE(r.run.screen.find("  Begin Harmonic Analysis \n"), std::string::npos) << r.run.screen;
    EXPECT_NE(r.report.find("\n  Harmonic Response Analysis \n"), std::string::npos) << r.report;
    const std::string harm = readfile(r.dir.path / "mirror_dyn_harm.csv");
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
         "\n\n **Error: FACFILE Modal Factor file NOT found:\n\n"},
        {"FACFILE% names a missing file", cardline({"MODFAC", "READ"}) + "FACFILE%modes.f06\n", false,
         " **Error: FACFILE Modal Factor file NOT found:", "\n\n **Error: FACFILE Modal Factor file NOT found:\nmodes.f06\n"},
        {"a file without the run's subcase", cardline({"MODFAC", "READ"}) + "FACFILE%modes.f06\n", true,
         "**ERROR: requested subcase 1 not found in modal factor file", ""},
    };
    for (const Case& c : cases) {
        DynE2eRun r(c.cards, c.makefile);
        EXPECT_EQ(r.run.status, 1) << c.what << r.run.screen;
        EXPECT_NE(r.run.screen.find(c.screen), std::string::npos) << c.what << r.run.screen;
        if (*c.report) {
            EXPECT_NE(r.report.find(c.report), std::string::npos) << c.what << r.report;
        }
    }
}

}  // namespace
}  // namespace marvex
