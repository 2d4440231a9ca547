// End to end: the equation phase on the example mirror. The equation file, the screen
// stop or End-of-Job and the exit status, for the solution types and options that select
// the phase.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::e2e::card;

const fs::path kEqnExamples = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";

int eqne2e_countlines(const std::string& text, const std::string& start)
{
    int n = 0;
    std::size_t at = 0;
    while ((at = text.find("\n" + start, at)) != std::string::npos) ++n, ++at;
    return n + (text.rfind(start, 0) == 0 ? 1 : 0);
}

// Every card of a NASTRAN equation file begins with its keyword in upper case, as bulk
// data is written: the first line of each card, the DRESP1 or DRESP2 word of a response
// list and the THRU of a scalar-point range (comment, '*' and '+' lines hold no keyword).
void eqne2e_expectuppercards(const std::string& text)
{
    static const std::set<std::string> known = {"GRID", "MPC", "MPC*", "SPOINT", "RBE3", "DRESP1", "DRESP2", "DEQATN"};
    std::istringstream in(text);
    int cards = 0;
    for (std::string l; std::getline(in, l);) {
        if (l.empty() || l[0] == '$' || l[0] == '*' || l[0] == '+') continue;
        const std::string field = l.substr(0, std::min<std::size_t>(8, l.size()));
        const std::string kw = field.substr(0, field.find(' '));
        if (kw.empty()) {
            // a continuation of a response list or of an equation's text
            const std::string flag = l.size() > 8 ? l.substr(8, std::min<std::size_t>(8, l.size() - 8)) : "";
            if (flag.rfind("dresp", 0) == 0 || flag.rfind("DRESP", 0) == 0) {
                EXPECT_TRUE(flag == "DRESP1  " || flag == "DRESP2  ") << l;
            }
            continue;
        }
        ++cards;
        EXPECT_TRUE(known.contains(kw)) << l;
        if (kw == "SPOINT" && l.size() > 16) {
            EXPECT_EQ(l.substr(16, 8), " THRU   ") << l;
        }
    }
    EXPECT_GT(cards, 0) << text;
}

TEST(EqnGenRun, EquationFileStopOrEndAndStatus)
{
    struct Case {
        const char* sol;
        std::vector<std::string> more;  // cards added to the example deck
        int status;           // -1: not looked at (later phases decide)
        const char* screen;   // on the screen
        int grids, mpcs;      // rigid-body GRID and MPC* cards in example_mpc.bdf (-1: not counted, -2: no file)
        int losblocks = 0;    // line-of-sight equation blocks
        int rbe3s = 0;        // RBE3 elements of the rigid-body node
    } cases[] = {
        // 41 coefficient MPCs after the six rigid-body ones; with EQNRES one MPC per weighted grid
        {"EQNGEN", {card({"EQNPOL", "YES"})}, 0, "\n  End-of-Job\n", 1, 47},
        {"EQNGEN", {card({"EQNPOL", "YES"}), card({"EQNRES", "YES"})}, 0, "\n  End-of-Job\n", 1, 263},
        // the rigid-body node as an RBE3 element, the coefficients from the plain MPCs
        {"EQNGEN", {card({"EQNPOL", "YES"}), card({"PARAM", "EQNCORR", "NOCORR"})}, 0, "\n  End-of-Job\n", 1, 41, 0, 1},
        // NUMPDIG 1 holds no 41 coefficients: the slot gets none and the run fails at End-of-Job
        {"EQNGEN", {card({"EQNPOL", "YES", "1", "9", "3", "1"})}, 1, " **Error: more poly terms than numbering allows", -1, 0},
        {"EQNGEN", {}, 0, "\n  End-of-Job\n", 0, 0},
        // a FIT run with EQNLOS writes the rigid-body equations, reads and fits its cases,
        // then traces the line of sight and adds its six equations once
        {"FIT", {card({"EQNLOS", "YES"})}, 0, "   Begin Polynomial Write", 1, 12, 1},
        {"FIT", {card({"PARAM", "DR3TEST", "YES"})}, 0, "\n  End-of-Job\n", 0, 0},
        {"FIT", {card({"PARAM", "DR3TEST", "YES"}), card({"EQNPOL", "YES"})}, 0, "\n  End-of-Job\n", 1, 47},
        // a stop leaves no equation file it had not completed
        {"EQNGEN", {card({"EQNPOL", "YES", "1", "99999"})}, 1,
         " **Error: rigid-body GRID id of surface slot 1 is above 99999999", -2, 0},
        {"EQNGEN", {card({"EQNPOL", "YES", "1", "1", "1", "1"})}, 1,
         " **Error: rigid-body GRID id 110 of surface slot 1 repeats a grid id of the model", -2, 0},
        // heat loads end the run first (the beam map of examples/sload2d on the mirror)
        {"SLOAD2D",
         {card({"EQNPOL", "YES"}), card({"QMAP2D", "11", "1", "1.", "1.", "0.02"}), card({"", "CODEV"}), "%       beam.txt"},
         0,
         "\n  End-of-Job\n",
         -2,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sol << (c.more.empty() ? "" : " with " + c.more[0]));
        testing::TempDir dir;
        for (const char* f : {"example.bdf", "example.pch"}) fs::copy_file(kEqnExamples / f, dir.path / f);
        fs::copy_file(kEqnExamples.parent_path() / "sload2d" / "beam.txt", dir.path / "beam.txt");
        std::string deck = testing::readfile(kEqnExamples / "example.dat");
        deck = std::regex_replace(deck, std::regex("SOL     FIT     "), "SOL     " + (std::string(c.sol) + "        ").substr(0, 8));
        for (const std::string& m : c.more) {
            deck += m + "\n";
        }
        std::ofstream(dir.path / "example.dat") << deck;
        const auto r = testing::runbinary(dir.path, {"example.dat"});
        if (c.status >= 0) {
            EXPECT_EQ(r.status, c.status) << r.screen;
        }
        EXPECT_NE(r.screen.find(c.screen), std::string::npos) << r.screen;
        const fs::path mpc = dir.path / "example_mpc.bdf";
        if (c.grids == -2) {
            EXPECT_FALSE(fs::exists(mpc));
            continue;
        }
        ASSERT_TRUE(fs::exists(mpc));
        const std::string text = testing::readfile(mpc);
        if (c.grids < 0) continue;
        EXPECT_EQ(eqne2e_countlines(text, "GRID     9001000"), c.grids) << text;
        EXPECT_EQ(eqne2e_countlines(text, "MPC*    "), c.mpcs) << text;
        EXPECT_EQ(eqne2e_countlines(text, "RBE3     9001000"), c.rbe3s) << text;
        if (c.grids > 0) eqne2e_expectuppercards(text);
        EXPECT_EQ(eqne2e_countlines(text, "$ End LoS Equation"), c.losblocks) << text;
        EXPECT_EQ(eqne2e_countlines(text, "GRID     9999000"), c.losblocks) << text;
    }
}

// A flat square of 25 grids (4 x 4 CQUAD4 of 25 mm) fitted with the default Zernike set of
// 41 terms: the fit determines nothing. The equation file keeps the slot's rigid-body
// equations and gets no polynomial coefficient equations (no SPOINT, no coefficient MPC),
// with one warning naming the surface; with EQNRES the residual equations stay, without
// polynomial terms.
TEST(EqnGenRun, FitThatDeterminesNothingWritesNoCoefficientEquations)
{
    std::string bdf = "$ flat square\n" + testing::e2e::cardline({"PSHELL", "1", "1", "10.0"}) +
                      testing::e2e::cardline({"MAT1", "1", "7.0+4", "", "0.17"});
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i)
            bdf += testing::e2e::cardline({"GRID", std::to_string(101 + 5 * j + i), "", testing::e2e::num(-50.0 + 25.0 * i),
                                           testing::e2e::num(-50.0 + 25.0 * j), "0."});
    for (int j = 0, e = 1; j < 4; ++j)
        for (int i = 0; i < 4; ++i, ++e) {
            const int g = 101 + 5 * j + i;
            bdf += testing::e2e::cardline({"CQUAD4", std::to_string(e), "1", std::to_string(g), std::to_string(g + 1),
                                           std::to_string(g + 6), std::to_string(g + 5)});
        }
    bdf += "ENDDATA\n";
    for (bool res : {false, true}) {
        SCOPED_TRACE(res ? "with EQNRES" : "EQNPOL alone");
        testing::TempDir dir;
        testing::writefile(dir.path / "flat.bdf", bdf);
        testing::writefile(dir.path / "flat.dat",
                           "$ flat\n" + testing::e2e::cardline({"OUTNAME%flat"}) +
                               testing::e2e::cardline({"SOL", "EQNGEN", ".6328E-3", "SAG", "LIN"}) +
                               testing::e2e::cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + "MODFILE%flat.bdf\n" +
                               testing::e2e::cardline({"DIAGPRT", "STD"}) + testing::e2e::cardline({"SURFACE", "1", "FLAT", "PROP", "0"}) +
                               testing::e2e::cardline({"SURDEF", "1", "1"}) + testing::e2e::cardline({"SURGEOM", "1", "FLAT"}) +
                               testing::e2e::cardline({"EQNPOL", "YES"}) + (res ? testing::e2e::cardline({"EQNRES", "YES"}) : std::string()));
        const auto r = testing::runbinary(dir.path, {"flat.dat"});
        EXPECT_EQ(r.status, 0) << r.screen;
        const std::string text = testing::readfile(dir.path / "flat_mpc.bdf");
        EXPECT_EQ(eqne2e_countlines(text, "GRID     9001000"), 1) << text;
        EXPECT_EQ(eqne2e_countlines(text, "SPOINT  "), 0) << text;
        EXPECT_EQ(text.find("$ Cos Coef="), std::string::npos) << text;
        EXPECT_EQ(text.find("MPCs to calc Polynomial Coef"), std::string::npos) << text;
        // six rigid-body equations, and with EQNRES one residual equation per grid and component
        EXPECT_EQ(eqne2e_countlines(text, "MPC*    "), res ? 6 + 25 : 6) << text;
        const std::string rep = testing::readfile(dir.path / "flat.fit");
        const std::string warn = " **Warning: the fit of SID 1 determines nothing:";
        const std::size_t at = rep.find(warn);
        ASSERT_NE(at, std::string::npos) << rep;
        EXPECT_EQ(rep.find(warn, at + 1), std::string::npos) << rep;
        EXPECT_NE(rep.find("   no polynomial coefficient equations are written for it"), std::string::npos) << rep;
    }
}

}  // namespace
}  // namespace marvex
