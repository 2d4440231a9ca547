// End to end through the engine binary: actuator layout searches on a flat disc (and on two
// discs) whose disturbance cases are combinations of five actuator influence functions. The
// search leaves its layout for the correction run; the enumeration's fitness of a layout is
// the largest corrected RMS that the correction run reports for it.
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
#include "../support/textfiles.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

// At the rim of the 100-radius disc the tilt and bowl shapes reach 1.0e-3, the same size as the
// piston: 1.0e-5 * 100 and 1.0e-7 * 100^2. Coefficients of different actuators therefore compare
// directly.
double genacte2e_influence(int k, double x, double y)
{
    switch (k) {
    case 0: return 1.0e-3;
    case 1: return 1.0e-5 * x;
    case 2: return 1.0e-5 * y;
    case 3: return 1.0e-7 * (x * x + y * y);
    // A bump centred at (30, 0), not at a node ring's centre, so none of the other four shapes can
    // stand in for it. Any k above 3 also lands here, so a coefficient row longer than five would
    // repeat this shape.
    default: return 1.0e-3 * std::exp(-((x - 30) * (x - 30) + y * y) / 800.0);
    }
}

// Three disturbance cases of actuators 1, 2 and 5 (and a little of 3 in case 3).
const std::vector<std::vector<double>> kGenE2eCoef = {{1.0, 2.0, 0.0, 0.0, 1.0}, {0.5, -1.0, 0.0, 0.0, 2.0}, {0.0, 1.0, 0.2, 0.0, -1.0}};

// Nodes of ids above 10000 (the second disc) take `second` times the values.
std::string genacte2e_punch(const std::vector<DiscNode>& nodes, int firstsub, const std::vector<std::vector<double>>& coef,
                            double second)
{
    // One row counter runs through all the cases of the file; punchrow takes it by reference, so
    // rows have to be appended in file order.
    int line = 1;
    std::string p;
    for (std::size_t c = 0; c < coef.size(); ++c) {
        char sub[40];
        // Subcase ids count up from firstsub: 11 with five coefficient rows gives 11 to 15, and 1
        // with three rows gives 1 to 3.
        std::snprintf(sub, sizeof sub, "$SUBCASE ID =%12d", firstsub + static_cast<int>(c));
        for (const char* t : {"$TITLE   = CASE", "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT"}) p += punchrow(t, line);
        p += punchrow(sub, line);
        for (const DiscNode& n : nodes) {
            double z = 0.0;
            // The position in the coefficient row picks the influence function, so row {0.5, -1,
            // 0, 0, 2} is half the piston, minus the x tilt and twice the bump.
            for (std::size_t k = 0; k < coef[c].size(); ++k) z += coef[c][k] * genacte2e_influence(static_cast<int>(k), n.x, n.y);
            if (n.id > 10000) z *= second;
            char b[100];
            // Both rows of a node fill 72 columns, with the three numbers in the same columns: 10
            // + 8 for id and type, then three times 5 + 13. The continuation row starts with 18
            // characters in their place.
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, z);
            p += punchrow(b, line);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
            p += punchrow(b, line);
        }
    }
    return p;
}

// One disc, or two discs (the second of ids 10000 higher, property 2, twice the disturbance).
void genacte2e_files(const fs::path& dir, bool two)
{
    const std::vector<DiscNode> nodes = discnodes(100.0, 4, 12);
    // Starts as the first disc's nodes, so the loop below appends only those of the second; the
    // punch files need both discs, each node once.
    std::vector<DiscNode> all = nodes;
    std::string m = "$ discs\n" + cardline({"PSHELL", "1", "1", "10."}) + cardline({"PSHELL", "2", "1", "10."}) +
                    cardline({"MAT1", "1", "7.0+4", "", "0.17"});
    for (int off : two ? std::vector<int>{0, 10000} : std::vector<int>{0}) {
        for (const DiscNode& n : nodes) m += cardline({"GRID", std::to_string(n.id + off), "", num(n.x), num(n.y), num(0.0)});
        if (off > 0)
            for (const DiscNode& n : nodes) all.push_back({n.id + off, n.x, n.y});
        // Has to give the ids discnodes gave: 1 for the centre, 100 * ring + spoke + 1 elsewhere.
        // The modulo closes the ring: on ring 1, k = 11 is node 112 and k = 12 comes back to 101.
        auto id = [off](int i, int k) { return off + (i == 0 ? 1 : 100 * i + k % 12 + 1); };
        // Element ids restart for each disc: 12 triangles and 36 quads make 1 to 48, and 10001 to
        // 10048 on the second disc.
        int e = 1 + off;
        const std::string prop = off > 0 ? "2" : "1";
        for (int k = 0; k < 12; ++k)
            m += cardline({"CTRIA3", std::to_string(e++), prop, std::to_string(id(0, 0)), std::to_string(id(1, k)), std::to_string(id(1, k + 1))});
        for (int i = 1; i < 4; ++i)
            for (int k = 0; k < 12; ++k)
                m += cardline({"CQUAD4", std::to_string(e++), prop, std::to_string(id(i, k)), std::to_string(id(i + 1, k)),
                               std::to_string(id(i + 1, k + 1)), std::to_string(id(i, k + 1))});
    }
    writefile(dir / "disc.bdf", m + "ENDDATA\n");
    // An identity matrix makes each actuator case one pure influence function: case 11 is the
    // piston, 12 the x tilt, 13 the y tilt, 14 the bowl and 15 the bump.
    std::vector<std::vector<double>> unit(5, std::vector<double>(5, 0.0));
    for (int k = 0; k < 5; ++k) unit[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)] = 1.0;
    writefile(dir / "act.pch", genacte2e_punch(all, 11, unit, 1.0));
    // Actuator cases move both discs alike while the disturbance is doubled on the second, so the
    // two surfaces ask for different strokes from the same actuators.
    writefile(dir / "dist.pch", genacte2e_punch(all, 1, kGenE2eCoef, 2.0));
}

// The cards in more go last, after 14 lines for one disc. The wrong-source test relies on this
// count for the line number in its message, so a card added here shifts it.
std::string genacte2e_deck(bool two, const std::vector<std::string>& more)
{
    std::string d = "$ layout search on discs\n" + cardline({"OUTNAME%disc"}) + cardline({"SOL", "ACT", "1.0", "SAG", "LIN"}) +
                    cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + cardline({"OPTPROG", "CODEV", "MM"}) +
                    "MODFILE%disc.bdf\nDFFILE% dist.pch\nAFFILE% act.pch\n" + cardline({"DIAGPRT", "STD"}) +
                    cardline({"SURFACE", "1", "DISC", "PROP", "0"}) + cardline({"SURDEF", "1", "1"}) + cardline({"SURGEOM", "1", "FLAT"}) +
                    cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) + cardline({"SUBT", "1", "ALL", "NONE"});
    if (two)
        d += cardline({"SURFACE", "2", "DISC2", "PROP", "0"}) + cardline({"SURDEF", "2", "2"}) + cardline({"SURGEOM", "2", "FLAT"}) +
             cardline({"FITPOLY", "2", "ZRN", "4", "4", "100."}) + cardline({"SUBT", "2", "ALL", "NONE"});
    for (const std::string& m : more) d += m;
    return d;
}

// Blank lines are kept as empty strings, which genacte2e_used needs to find the end of its
// listing.
std::vector<std::string> genacte2e_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The used flags of the correction run's actuator listing, in case order ("11-1" ...).
std::string genacte2e_used(const std::string& rep)
{
    std::string out;
    // Only the first listing in the report is read; without one the result is empty, and the
    // comparisons in the tests fail.
    const std::size_t at = rep.find("     ActId-U");
    if (at == std::string::npos) return out;
    for (const std::string& l : genacte2e_lines(rep.substr(at))) {
        if (l.empty()) break;
        std::istringstream in(l);
        // Every word gets a trailing space, so a search for "-1 " matches a whole flag and the
        // expected text ends in a space too.
        for (std::string w; in >> w;)
            if (w != "ActId-U") out += w + " ";
    }
    return out;
}

// Choosing 3 of 5 actuators gives the 10 layouts expected below. Cases 11, 12 and 15 carry nearly
// all of the disturbance; what they leave is the 0.2 share of 13 in case 3, at most 2.0e-4 at the
// rim, and 14 has no share at all.
TEST(GenActEndToEnd, EnumerationLeavesTheBestLayoutForTheCorrection)
{
    TempDir dir;
    genacte2e_files(dir.path, false);
    writefile(dir.path / "disc.dat", genacte2e_deck(false, {cardline({"ACTPRM", "", "3"}), cardline({"PARAM", "ALOPTM", "FULLPRM"})}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("  Begin Genetic Optimization"), std::string::npos);
    EXPECT_NE(run.screen.find("  Number of layouts to evaluate =          10"), std::string::npos) << run.screen;
    const std::string rep = readfile(dir.path / "disc.fit");
    EXPECT_NE(rep.find(" Best Corrected Surface: "), std::string::npos);
    EXPECT_EQ(genacte2e_used(rep), "11-1 12-1 13-0 14-0 15-1 ") << rep;
}

// Checks how many actuators are chosen, not which, so a search that settles on another three still
// passes. Only the label of the seed is looked for, not its value.
TEST(GenActEndToEnd, GeneticSearchNamesItsSeedAndChoosesThree)
{
    TempDir dir;
    genacte2e_files(dir.path, false);
    writefile(dir.path / "disc.dat", genacte2e_deck(false, {cardline({"ACTPRM", "", "3"}), cardline({"GENPRM", "5", "", "", "", "", "10"})}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::string rep = readfile(dir.path / "disc.fit");
    EXPECT_NE(rep.find("  Random seed        ="), std::string::npos);
    EXPECT_NE(rep.find(" Genetic optimization results summary"), std::string::npos);
    EXPECT_NE(rep.find("  GENETIC OPTIMIZATION ON ACTUATOR LAYOUT"), std::string::npos);
    EXPECT_NE(rep.find("**TABLE-ACTUATION"), std::string::npos);
    const std::string used = genacte2e_used(rep);
    std::size_t ones = 0;
    for (std::size_t p = used.find("-1 "); p != std::string::npos; p = used.find("-1 ", p + 1)) ++ones;
    EXPECT_EQ(ones, 3u) << used;
}

TEST(GenActEndToEnd, TheFitnessIsTheLargestCorrectedRmsOverBothSurfaces)
{
    // One layout: cases 11 and 12 fixed, the groups of 13 and of 14 both chosen; 15 unused.
    TempDir dir;
    genacte2e_files(dir.path, true);
    writefile(dir.path / "disc.dat",
              genacte2e_deck(true, {cardline({"ACTPRM", "", "2"}), cardline({"PARAM", "ALOPTM", "FULLPRM"}), cardline({"GENFIX", "FEA", "11", "12"}),
                                    cardline({"GENGRP", "1", "FEA", "13"}), cardline({"GENGRP", "2", "FEA", "14"})}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::string rep = readfile(dir.path / "disc.fit");
    const std::size_t at = rep.find(" Best Corrected Surface: ");
    ASSERT_NE(at, std::string::npos) << rep;
    // The label is 25 characters long, so the number is read from the 11 columns right after it.
    const double fitness = std::stod(rep.substr(at + 25, 11));
    double largest = 0.0;
    int rows = 0;
    const std::vector<std::string> lines = genacte2e_lines(rep);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Tests for a prefix: rfind from position 0 can match only at the start of the line. The
        // case rows begin two lines below this heading, one for each of the three disturbance
        // cases.
        if (lines[i].rfind("    Load <--------Surface RMS (waves)", 0) != 0) continue;
        for (std::size_t k = i + 2; k < i + 5 && k < lines.size(); ++k, ++rows) {
            std::istringstream in(lines[k]);
            int lc = 0;
            double a = 0, b = 0, c = 0;
            in >> lc >> a >> b >> c;
            // The third number after the case number is the corrected RMS; the maximum runs over
            // both surfaces' tables.
            largest = std::max(largest, c);
        }
    }
    // Three cases on two surfaces; a missing table would otherwise let the maximum come from one
    // disc alone.
    EXPECT_EQ(rows, 6);
    ASSERT_GT(largest, 0.0);
    EXPECT_NEAR(fitness, largest, 1e-3 * largest) << rep;
}

// Number 11 does exist, but as a finite element case; the entry asks for it as a vector, so the
// source has to be matched as well as the number.
TEST(GenActEndToEnd, AFixedEntryOfTheWrongSourceStops)
{
    TempDir dir;
    genacte2e_files(dir.path, false);
    writefile(dir.path / "disc.dat", genacte2e_deck(false, {cardline({"ACTPRM", "", "2"}), cardline({"GENFIX", "VEC", "11"})}));
    const auto run = runbinary(dir.path, {"disc.dat"});
    EXPECT_EQ(run.status, 1);
    // The case pass judges the entry once the actuator cases are read: no vector 11 is one.
    EXPECT_NE(run.screen.find(" **Error: GENFIX on deck line 16, field 3, columns 17-24:\n   vector 11 is not defined\n"),
              std::string::npos)
        << run.screen;
    // The run stopped before any correction, so the report holds no actuation table.
    EXPECT_EQ(readfile(dir.path / "disc.fit").find("TABLE-ACTUATION"), std::string::npos);
}

}  // namespace
}  // namespace marvex::testing::e2e
