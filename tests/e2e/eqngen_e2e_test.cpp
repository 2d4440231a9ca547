// End to end: the equation phase on the example mirror. The equation file, the screen
// stop or End-of-Job and the exit status, for the solution types and options that select
// the phase.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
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

TEST(EqnGenRun, EquationFileStopOrEndAndStatus)
{
    struct Case {
        const char* sol;
        std::vector<std::string> more;  // cards added to the example deck
        int status;           // -1: not looked at (later phases decide)
        const char* screen;   // on the screen
        int grids, mpcs;      // rigid-body GRID and MPC* cards in example_mpc.bdf (-1: no file)
        int losblocks = 0;    // line-of-sight equation blocks
    } cases[] = {
        // 41 coefficient MPCs after the six rigid-body ones; with EQNRES one MPC per weighted grid
        {"EQNGEN", {card({"EQNPOL", "YES"})}, 0, "\n  End-of-Job\n", 1, 47},
        {"EQNGEN", {card({"EQNPOL", "YES"}), card({"EQNRES", "YES"})}, 0, "\n  End-of-Job\n", 1, 263},
        // NUMPDIG 1 holds no 41 coefficients: the slot gets none and the run fails at End-of-Job
        {"EQNGEN", {card({"EQNPOL", "YES", "1", "9", "3", "1"})}, 1, " **Error: more poly terms than numbering allows", -1, 0},
        {"EQNGEN", {}, 0, "\n  End-of-Job\n", 0, 0},
        // a FIT run with EQNLOS writes the rigid-body equations, reads and fits its cases,
        // then traces the line of sight and adds its six equations once
        {"FIT", {card({"EQNLOS", "YES"})}, 0, "   Begin Polynomial Write", 1, 12, 1},
        {"FIT", {card({"PARAM", "DR3TEST", "YES"})}, 0, "\n  End-of-Job\n", 0, 0},
        {"FIT", {card({"PARAM", "DR3TEST", "YES"}), card({"EQNPOL", "YES"})}, 0, "\n  End-of-Job\n", 1, 47},
        {"EQNGEN", {card({"EQNPOL", "YES", "1", "99999"})}, 1,
         " **Error: rigid-body GRID id of surface slot 1 is above 99999999", -1, 0},
        {"EQNGEN", {card({"EQNPOL", "YES", "1", "1", "1", "1"})}, 1,
         " **Error: rigid-body GRID id 110 of surface slot 1 repeats a grid id of the model", -1, 0},
        {"SLOAD2D", {card({"EQNPOL", "YES"})}, 0, "\n  End-of-Job\n", -2, 0},  // heat loads end the run first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sol << (c.more.empty() ? "" : " with " + c.more[0]));
        testing::TempDir dir;
        for (const char* f : {"example.bdf", "example.pch"}) fs::copy_file(kEqnExamples / f, dir.path / f);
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
        EXPECT_EQ(eqne2e_countlines(text, "grid     9001000"), c.grids) << text;
        EXPECT_EQ(eqne2e_countlines(text, "mpc*    "), c.mpcs) << text;
        EXPECT_EQ(eqne2e_countlines(text, "$ End LoS Equation"), c.losblocks) << text;
        EXPECT_EQ(eqne2e_countlines(text, "GRID     9999000"), c.losblocks) << text;
    }
}

}  // namespace
}  // namespace marvex
