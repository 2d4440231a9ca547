// End to end through the engine binary: FIT decks on a 3 x 3 quad surface given as a MARC
// model with a MARC results file, and as a COSMOS command-file model with a COSMOS results
// listing; the load-case table of the report and the punch copy of the cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "common/fortran_format.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writelines;

// Grid 100 + n of the 4 x 4 grid at (10 i, 10 j, 0).
double gx(int n) { return 10.0 * ((n - 1) % 4); }
// The inner division is an integer one, so it gives the row: n = 6 has (6 - 1) / 4 = 1 and y = 10,
// while gx(6) is 10 from the remainder 1.
double gy(int n) { return 10.0 * ((n - 1) / 4); }

// Builds the MARC model in fixed columns: nine quads on grids 101 to 116. The grid numbers and the
// order of the coordinates must stay in step with gx, gy and the results rows, which use 100 + n
// too.
std::vector<std::string> marcmodel()
{
    std::vector<std::string> l = {"title               quad surface", "connectivity", "    0    0    1"};
    int eid = 1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Lower left corner of the quad. The four corners run round its edge: for i = j = 0
            // they are 101, 102, 106, 105, and the last quad ends at grid 116.
            const int g = 101 + i + 4 * j;
            // The 75 in the second field is the number the MARC decks select in SURDEF.
            l.push_back(fmt("(6I5)", {eid++, 75, g, g + 1, g + 5, g + 4}));
        }
    l.push_back("coordinates");
    // The 16 has to equal the number of coordinate rows written below.
    l.push_back("    3   16    0    1");
    for (int n = 1; n <= 16; ++n) l.push_back(fmt("(I5,3F10.3)", {100 + n, gx(n), gy(n), 0.0}));
    l.push_back("end option");
    return l;
}

// The same surface as comma-separated commands, so field widths don't matter here and
// std::to_string can write the coordinates. ACTSET comes first because it sets what the later
// commands use; the deck selects property 1.
std::vector<std::string> cosmosmodel()
{
    std::vector<std::string> l = {"C* quad surface", "ACTSET,CS,0", "ACTSET,RC,1"};
    for (int n = 1; n <= 16; ++n)
        l.push_back("ND," + std::to_string(100 + n) + "," + std::to_string(gx(n)) + "," + std::to_string(gy(n)) + ",0.0");
    int eid = 1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int g = 101 + i + 4 * j;
            l.push_back("EL," + std::to_string(eid++) + ",SF,0,4," + std::to_string(g) + "," + std::to_string(g + 1) +
                        "," + std::to_string(g + 5) + "," + std::to_string(g + 4));
        }
    return l;
}

// The deck of a FIT run of the quad surface selected by property `prop`.
std::vector<std::string> marccosmoscasese2e_deck(const std::string& feaprog, const std::string& model, const std::string& results,
                              const std::string& prop)
{
    // OUTNAME sets the root of the names the tests read back, quad.fit and quad_copy.pch, whatever
    // the model and results files are called.
    return {"OUTNAME%quad",
            card({"SOL", "FIT", "0.6328", "SAG", "LIN"}),
            card({"FEAPROG", feaprog, "MM", "PATRAN"}),
            "MODFILE%" + model,
            "DFFILE% " + results,
            card({"DIAGPRT", "STD"}),
            card({"PARAM", "OUTNAS", "YES"}),
            card({"DISTYP", "NO", "ALL"}),
            card({"SURFACE", "1", "QUAD", "PROP", "0"}),
            card({"SURDEF", "1", prop})};
}

// The punch copy's lines of grid `gid` with translations (t1, 0, 0).
std::string marccosmoscasese2e_copylines(int gid, double t1)
{
    // The second line holds the rotations, zero in these cases. Both are matched as one string, so
    // they must stand next to each other in the copy. The 1P scale factor stays in force for the
    // later E13.6 fields, which is why it is given once.
    return fmt("(I10,7X,A1,5X,1PE13.6,5X,E13.6,5X,E13.6)", {gid, "G", t1, 0.0, 0.0}) + "\n" +
           fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", 0.0, 0.0, 0.0}) + "\n";
}

// Expects the numbers in the block headings, not the blocks' positions, as the case numbers.
TEST(MarcCosmosCasesEndToEnd, MarcBlocksAreTheCasesOfAFitRun)
{
    TempDir dir;
    writelines(dir.path / "quad.dat", marcmodel());
    std::vector<std::string> res = {"  MARC results of increment 1"};
    // Numbers 4 and 9 differ from the positions 1 and 2, so a mix-up of the two would show in the
    // table.
    for (int sc : {4, 9}) {
        res.push_back(fmt("(2X,A9,25X,I4)", {"NODE DISP", sc}));
        res.push_back("  node   displacements");
        for (int n = 1; n <= 16; ++n) res.push_back(fmt("(I5,3(1PE14.5))", {100 + n, 1e-3 * sc * n, 0.0, 0.0}));
        res.push_back("");
    }
    writelines(dir.path / "quad.out", res);
    // The deck is run.dat since quad.dat is already the MARC model.
    writelines(dir.path / "run.dat", marccosmoscasese2e_deck("MARC", "quad.dat", "quad.out", "75"));
    auto run = runbinary(dir.path, {"run.dat"});
    const std::string rep = readfile(dir.path / "quad.fit");
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(rep.find("  # FEA Disturbance case=        2\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("        1   FEA         4        0    0.0000E+00    1.0000E+00\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("        2   FEA         9        0    0.0000E+00    1.0000E+00\n"), std::string::npos) << rep;
    const std::string copy = readfile(dir.path / "quad_copy.pch");
    // Grid 106 is n = 6, so case 9 gives 0.009 x 6 = 5.4E-02. Case 4 gives 2.4E-02 there, so the
    // match proves that the second block was copied with its own values.
    EXPECT_NE(copy.find(marccosmoscasese2e_copylines(106, 9e-3 * 6)), std::string::npos) << copy;
}

// Takes the COSMOS listing, which has rotation columns as well, through the same checks. Its table
// rows show 1 and 1.0000E+00 where the MARC rows show 0 and 0.0000E+00.
TEST(MarcCosmosCasesEndToEnd, CosmosLoadCasesAreTheCasesOfAFitRun)
{
    TempDir dir;
    writelines(dir.path / "quad.gfm", cosmosmodel());
    std::vector<std::string> res = {"  COSMOS/M displacement listing"};
    for (int lc : {1, 2}) {
        res.push_back(fmt("(30X,A4,8X,I4)", {"Load", lc}));
        res.push_back("   Node   X-Disp   Y-Disp   Z-Disp   X-Rot   Y-Rot   Z-Rot");
        for (int n = 1; n <= 16; ++n)
            res.push_back(fmt("(I7,6(1PE12.4))", {100 + n, 1e-3 * lc * n, 0.0, 0.0, 0.0, 0.0, 0.0}));
        res.push_back("");
    }
    writelines(dir.path / "quad.lis", res);
    writelines(dir.path / "run.dat", marccosmoscasese2e_deck("COSMOS", "quad.gfm", "quad.lis", "1"));
    auto run = runbinary(dir.path, {"run.dat"});
    const std::string rep = readfile(dir.path / "quad.fit");
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(rep.find("  # FEA Disturbance case=        2\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("        2   FEA         2        1    1.0000E+00    1.0000E+00\n"), std::string::npos) << rep;
    const std::string copy = readfile(dir.path / "quad_copy.pch");
    // Load case 2 at n = 6: 0.002 x 6 = 1.2E-02, against 6.0E-03 in load case 1.
    EXPECT_NE(copy.find(marccosmoscasese2e_copylines(106, 2e-3 * 6)), std::string::npos) << copy;
}

// A results row that can't be read must end the run with status 1 and a message on the screen
// naming the file and line.
TEST(MarcCosmosCasesEndToEnd, UnreadableMarcLineStopsWithStatusOne)
{
    TempDir dir;
    writelines(dir.path / "quad.dat", marcmodel());
    writelines(dir.path / "quad.out", {fmt("(2X,A9,25X,I4)", {"NODE DISP", 1}), "  skipped", "  101  1.0E-03"});
    writelines(dir.path / "run.dat", marccosmoscasese2e_deck("MARC", "quad.dat", "quad.out", "75"));
    auto run = runbinary(dir.path, {"run.dat"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.screen.find(" **Format Error while reading displacements"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("quad.out, line 3"), std::string::npos) << run.screen;
}

}  // namespace
}  // namespace marvex
