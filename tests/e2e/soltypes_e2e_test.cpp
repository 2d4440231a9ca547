// End to end through the engine binary: the README's example deck run as every solution
// type that takes displacement cases, and with output requests this build cannot serve.
// A run ends with status 0 only with its results (the fit of the mirror); every run whose
// path or requested output is not in this build stops with status 1 and says which.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;

const fs::path kExamples = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";

const char* const kSoltypesInputErrors = " **The deck has input errors: the analysis was not run.";
const std::string kSoltypesVector = "VECTOR  5       1       0.      0.      1.";
const std::string kSoltypesFreq = "FREQ    1.      10.     1.";
const std::string kSoltypesTstep = "TSTEP   10      0.001   1";
std::string soltypes_force(const std::string& card)
{
    return card + " 1       DATA    5";
}

// The example's displacement cases as the eigenvectors of modes 1, 2, ... (at 15.9, 31.8,
// ... Hz), which the dynamics runs read their mode shapes from.
std::string soltypes_asmodes(const std::string& pch)
{
    std::string out;
    int mode = 0;
    for (std::size_t at = 0; at < pch.size();) {
        std::size_t end = pch.find('\n', at);
        if (end == std::string::npos) end = pch.size();
        std::string line = pch.substr(at, end - at);
        at = end + 1;
        if (line.rfind("$DISPLACEMENTS", 0) == 0) line.replace(0, 14, "$EIGENVECTOR  ");
        out += line + "\n";
        if (line.rfind("$SUBCASE ID", 0) != 0) continue;
        ++mode;
        char b[100];
        std::snprintf(b, sizeof b, "$EIGENVALUE = %14.7E  MODE = %5d", 1.0e4 * mode * mode, mode);
        std::string ev = b;
        ev.resize(80, ' ');
        out += ev + "\n";
    }
    return out;
}

TEST(SolutionTypes, NoRunEndsWithStatusZeroWithoutItsResults)
{
    struct Case {
        const char* sol;
        std::vector<std::string> more;  // cards added to the example deck
        int status;
        const char* says;  // on the screen (status 1) or in the report (status 0)
    } cases[] = {
        {"FIT", {}, 0, "Percent NOT fit by polynomials"},
        {"RACK", {}, 0, "Percent NOT fit by polynomials"},  // no segments: a fitting run
        {"ACT", {"AFFILE% example.pch"}, 0, "**TABLE-ACTUATION"},
        // a dynamics run without its force or its steps has nothing to do: an input error
        {"HARM", {}, 1, kSoltypesInputErrors},
        {"HARM", {soltypes_force("HARMTYP"), kSoltypesVector, kSoltypesFreq}, 0, "  Peak responses from Harmonic transfer functions"},
        {"RAND", {soltypes_force("HARMTYP"), kSoltypesVector, kSoltypesFreq}, 0, "  Random Response Analysis"},
        {"RAND", {kSoltypesVector, kSoltypesFreq}, 1, kSoltypesInputErrors},
        {"TRAN", {}, 1, kSoltypesInputErrors},
        {"TRAN", {soltypes_force("TRANTYP"), kSoltypesVector, kSoltypesTstep}, 0, "  Peak responses from Transient response"},
        {"STATE", {}, 1, " **ERROR: State space requires SSEQN input"},
        {"EQNGEN", {"EQNPOL  YES"}, 0, " Begin Write MPC for Polynomial Coef"},
        {"SLOAD2D", {}, 1, kSoltypesInputErrors},  // no QMAP2D cards: nothing to do
        {"MULTI", {}, 1, "**Error: NO Disturbances found, can NOT continue"},
        {"FIT", {"OUTOPT  YES"}, 0, "Percent NOT fit by polynomials"},  // the CODE V files are written
        {"FIT", {"OUTNOD  YES"}, 0, "Percent NOT fit by polynomials"},  // the nodal files are written
        {"FIT", {"OUTCOF1 YES"}, 0, "Percent NOT fit by polynomials"},  // the coefficient table is written
        {"FIT", {"OUTRSD  YES"}, 0, "Percent NOT fit by polynomials"},  // written since the exports exist
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sol << (c.more.empty() ? "" : " with " + c.more[0]));
        TempDir dir;
        fs::copy_file(kExamples / "example.bdf", dir.path / "example.bdf");
        const std::string pch = readfile(kExamples / "example.pch");
        const bool dynamics = std::string(c.sol) == "HARM" || std::string(c.sol) == "RAND" || std::string(c.sol) == "TRAN";
        std::ofstream(dir.path / "example.pch") << (dynamics ? soltypes_asmodes(pch) : pch);
        std::string deck = readfile(kExamples / "example.dat");
        const std::string solfield = (std::string(c.sol) + "        ").substr(0, 8);
        deck = std::regex_replace(deck, std::regex("SOL     FIT     "), "SOL     " + solfield);
        for (const std::string& m : c.more) deck += m + "\n";
        std::ofstream(dir.path / "example.dat") << deck;
        auto r = runbinary(dir.path, {"example.dat"});
        const std::string rep = readfile(dir.path / "example.fit");
        EXPECT_EQ(r.status, c.status) << r.screen;
        if (c.status == 0) {
            EXPECT_NE(rep.find(c.says), std::string::npos) << rep;
            EXPECT_NE(r.screen.find("\n  End-of-Job\n"), std::string::npos) << r.screen;
        } else {
            EXPECT_NE(r.screen.find(c.says), std::string::npos) << r.screen;
        }
    }
}

}  // namespace
}  // namespace marvex
