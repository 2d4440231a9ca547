// End to end through the engine binary: a fitting run with OUTOPT YES and OPTPROG CODEV
// reaches the optics output stage after the fit; the driver that walks the cases and
// surfaces through the sequence-file writers is not in this build, so the run stops there
// with the "not available" message and exit status 1 rather than end without its files.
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

using testing::runbinary;
using testing::TempDir;
using testing::writefile;
using testing::e2e::cardline;

std::string codevpunch(const std::vector<testing::e2e::DiscNode>& nodes, int& line)
{
    auto row = [&line](const std::string& text) { return testing::e2e::punchrow(text, line); };
    std::string p = row("$TITLE   = CASE 1") + row("$SUBTITLE=") + row("$LABEL   =") + row("$DISPLACEMENTS") +
                    row("$REAL OUTPUT") + row("$SUBCASE ID =           1");
    for (const auto& n : nodes) {
        char b[100];
        std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, 1.0e-3 + 1.0e-7 * n.x);
        p += row(b);
        p += row("-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00");
    }
    return p;
}

TEST(CodevEndToEnd, SequenceFileRunStopsAtTheOpticsOutputStage)
{
    TempDir dir;
    const auto nodes = testing::e2e::discnodes(100.0, 8, 24);
    writefile(dir.path / "disc.bdf", testing::e2e::discmodel("$ flat disc", nodes, 8, 24, [](double, double) { return 0.0; }));
    int line = 1;
    writefile(dir.path / "disc.pch", codevpunch(nodes, line));
    const std::string deck = "$ flat disc to CODE V\n" + cardline({"OUTNAME%disc"}) + cardline({"SOL", "FIT", "1.0", "SAG", "LIN"}) +
                             cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", "CODEV", "MM"}) +
                             cardline({"OUTOPT", "YES"}) + "MODFILE%disc.bdf\nDFFILE% disc.pch\n" + cardline({"DIAGPRT", "STD"}) +
                             cardline({"SURFACE", "1", "DISC", "PROP", "0", "3"}) + cardline({"SURDEF", "1", "1"}) +
                             cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) +
                             cardline({"SUBT", "1", "ALL", "NONE"});
    writefile(dir.path / "disc.dat", deck);
    const auto run = runbinary(dir.path, {"disc.dat"});
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find(" **Error: CODE V sequence files are not available in this build"), std::string::npos)
        << run.screen;
    EXPECT_NE(run.screen.find("Begin Polynomial Fit"), std::string::npos) << run.screen;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_NE(e.path().extension(), ".seq") << e.path();
}

}  // namespace
}  // namespace marvex
