// End to end through the engine binary: a lens of two CHEXA and two CTETRA under a
// CQUAD4 entrance face. A DNDT deck reads its temperatures from TEMP cards of a punch
// block, and from plain TEMP cards by SID; a DNDS deck reads a CHEXA and a CTETRA stress
// block. The report's case counts and load-case table show the cases read; the path
// integration that would follow is not in this build, and each solution type stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

std::string lenscasese2e_num(double x) { return fmt("(F8.3)", {x}); }

// Grids 1..12: two unit cubes stacked along z; grid 13 on top. Face CQUAD4 on grids 1-4.
std::vector<std::string> lensbdf()
{
    std::vector<std::string> l = {card({"PSHELL", "1", "1", "1."}), card({"PSOLID", "2", "1"}),
                                  card({"MAT1", "1", "7.+4", "", ".17"})};
    const double sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int layer = 0; layer < 3; ++layer)
        for (int c = 0; c < 4; ++c)
            l.push_back(card({"GRID", std::to_string(1 + 4 * layer + c), "", lenscasese2e_num(sq[c][0]), lenscasese2e_num(sq[c][1]),
                              lenscasese2e_num(layer)}));
    l.push_back(card({"GRID", "13", "", lenscasese2e_num(0.5), lenscasese2e_num(0.5), lenscasese2e_num(3.0)}));
    l.push_back(card({"CQUAD4", "1", "1", "1", "2", "3", "4"}));
    l.push_back(card({"CHEXA", "101", "2", "1", "2", "3", "4", "5", "6"}) + "+H1");
    l.push_back(card({"+H1", "7", "8"}));
    l.push_back(card({"CHEXA", "102", "2", "5", "6", "7", "8", "9", "10"}) + "+H2");
    l.push_back(card({"+H2", "11", "12"}));
    l.push_back(card({"CTETRA", "201", "2", "9", "10", "11", "13"}));
    l.push_back(card({"CTETRA", "202", "2", "9", "11", "12", "13"}));
    l.push_back("ENDDATA");
    return l;
}

std::vector<std::string> lenscasese2e_deck(const std::string& sol, const std::vector<std::string>& more)
{
    std::vector<std::string> d = {"OUTNAME%lens",
                                  card({"SOL", sol, "0.6328", "SAG", "LIN"}),
                                  card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
                                  "MODFILE%lens.bdf",
                                  "DFFILE% lens.pch",
                                  card({"DIAGPRT", "STD"}),
                                  card({"SURFACE", "1", "FACE", "PROP", "0"}),
                                  card({"SURDEF", "1", "1"}),
                                  card({"LENS", "1", "LENS1", "PROP", "1", "1"}),
                                  card({"LENDEF", "1", "2"})};
    d.insert(d.end(), more.begin(), more.end());
    return d;
}

std::string tempcard(int sid, int g, double t) { return "TEMP    " + fmt("(I8,I8,F8.2)", {sid, g, t}); }

TEST(LensCasesEndToEnd, TemperaturesFromAPunchBlockAndFromTempCards)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", lensbdf());
    // A selected punch block, then only TEMP cards of two SIDs, DFCASE-selected.
    std::vector<std::string> block = {"$TITLE   =HOT", "$SUBTITLE=", "$LABEL   =", "$TEMPERATURE", "$REAL OUTPUT",
                                      "$SUBCASE ID =           3"};
    for (int g = 1; g <= 13; ++g) block.push_back(tempcard(3, g, 20.0 + g));
    std::vector<std::string> cards;
    for (int sid : {4, 5})
        for (int g = 1; g <= 13; ++g) cards.push_back(tempcard(sid, g, 1.0 * sid));
    struct Run {
        std::vector<std::string> pch;
        std::string counts, row;
    };
    const Run runs[] = {
        {block, "  # FEA Disturbance case=        1\n", "        1   FEA         3        1    1.0000E+00    1.0000E+00\n"},
        {cards, "  # FEA Disturbance case=        2\n", "        2   FEA         5        1    1.0000E+00    2.0000E+00\n"},
    };
    for (const Run& r : runs) {
        writelines(dir.path / "lens.pch", r.pch);
        writelines(dir.path / "lens.dat",
                   lenscasese2e_deck("DNDT", {card({"DISTYP", "NO", "RANGES"}), card({"DFCASE", "1", "4", "1.0", "1.0"}),
                                 card({"DFCASE", "5", "5", "2.0", "2.0"})}));
        auto run = runbinary(dir.path, {"lens.dat"});
        const std::string rep = readfile(dir.path / "lens.fit");
        // The cases are read and stored; the lens here has no material for the path
        // integration that would use them, and the run stops saying so.
        EXPECT_EQ(run.status, 1) << run.screen << rep;
        EXPECT_NE(run.screen.find(" **Error: no material found for a lens"), std::string::npos) << run.screen;
        EXPECT_NE(rep.find(r.counts), std::string::npos) << rep;
        EXPECT_NE(rep.find(r.row), std::string::npos) << rep;
    }
}

// Element blocks of a CHEXA and a CTETRA pair, stresses or strains.
std::vector<std::string> elementpunch(const std::string& what)
{
    std::vector<std::string> pch;
    auto block = [&](int etype, const std::vector<int>& eids, int points) {
        for (const std::string& h : {std::string("$TITLE   =LOAD"), std::string("$SUBTITLE="), std::string("$LABEL   ="),
                                     what, std::string("$REAL OUTPUT"),
                                     std::string("$SUBCASE ID =           1"), fmt("(A,I12)", {"$ELEMENT TYPE =", etype})})
            pch.push_back(h);
        for (int eid : eids) {
            pch.push_back(fmt("(I10,10X,I8,A)", {eid, 0, "GRID CS  8 GP"}));
            for (int L = 1; L <= 7 * points; ++L) {
                const double a = eid + 0.01 * L;
                if ((L - 1) % 7 == 0)
                    pch.push_back(fmt("(A6,35X,1PE13.6,5X,E13.6)", {"-CONT-", a, a}));
                else
                    pch.push_back(fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", a, a, a}));
            }
        }
    };
    block(67, {101, 102}, 9);
    block(39, {201, 202}, 5);
    return pch;
}

TEST(LensCasesEndToEnd, StressesOfHexaAndTetraBlocks)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", lensbdf());
    writelines(dir.path / "lens.pch", elementpunch("$ELEMENT STRESSES"));
    writelines(dir.path / "lens.dat", lenscasese2e_deck("DNDS", {card({"DISTYP", "NO", "ALL"})}));
    auto run = runbinary(dir.path, {"lens.dat"});
    const std::string rep = readfile(dir.path / "lens.fit");
    EXPECT_EQ(run.status, 1) << run.screen << rep;  // read, then the lens has no material to integrate through
    EXPECT_NE(run.screen.find(" **Error: NO material found for lens"), std::string::npos) << run.screen;
    EXPECT_NE(rep.find("  # FEA Disturbance case=        1\n"), std::string::npos) << rep;
    EXPECT_NE(run.screen.find("   Begin Read of Stresses"), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find("   Begin Read of Dist Subcase     =       1 Type=  39"), std::string::npos) << run.screen;
}

// Every path-integration solution stops with status 1 after its cases are read: the lens
// here has no material. AERO takes its densities from converted CFD models only, so a
// NASTRAN lens has no case for it.
TEST(LensCasesEndToEnd, PathIntegrationSolutionsDoNotEndAsIfTheyHadRun)
{
    std::vector<std::string> temps = {"$TITLE   =HOT", "$SUBTITLE=", "$LABEL   =", "$TEMPERATURE", "$REAL OUTPUT",
                                      "$SUBCASE ID =           3"};
    for (int g = 1; g <= 13; ++g) temps.push_back(tempcard(3, g, 20.0 + g));
    struct Case {
        const char* sol;
        std::vector<std::string> pch;
        const char* says;
    } cases[] = {
        {"DNDT", temps, " **Error: no material found for a lens"},
        {"DNDS", elementpunch("$ELEMENT STRESSES"), " **Error: NO material found for lens"},
        {"BIRE", elementpunch("$ELEMENT STRESSES"), " **Error: NO material found for lens"},
        {"DNDE", elementpunch("$ELEMENT STRAINS"), " **Error: NO material found for lens"},
        {"AERO", temps, "**Error: NO Disturbances found, can NOT continue"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writelines(dir.path / "lens.bdf", lensbdf());
        writelines(dir.path / "lens.pch", c.pch);
        writelines(dir.path / "lens.dat", lenscasese2e_deck(c.sol, {card({"DISTYP", "NO", "ALL"})}));
        auto run = runbinary(dir.path, {"lens.dat"});
        EXPECT_EQ(run.status, 1) << c.sol << "\n" << run.screen;
        EXPECT_NE(run.screen.find(c.says), std::string::npos) << c.sol << "\n" << run.screen;
    }
}

}  // namespace
}  // namespace marvex
