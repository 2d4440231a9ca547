// End to end through the engine binary: the worked examples' decks, each with a card it
// needs taken out. A deck that lacks what gives its solution type any work stops with
// exit status 1 and a message that names the card; a deck whose type still has work
// without the card runs to End-of-Job with status 0, as before. A run never ends with
// status 0 having done nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writefile;

const fs::path kWorkExamples = fs::path(MARVEX_SOURCE_DIR) / "examples";
const char* const kWorkInputErrors = " **The deck has input errors: the analysis was not run.";

// The keyword of a deck line: columns 1-8 without their blanks.
std::string work_keyword(const std::string& line)
{
    std::string kw = line.substr(0, 8);
    while (!kw.empty() && kw.back() == ' ') kw.pop_back();
    return kw;
}

// The deck without the cards whose keyword is one of `drop`, with their continuation
// lines (a blank keyword field, '*' or '%' in column 1).
std::string work_withoutcards(const std::string& deck, const std::set<std::string>& drop)
{
    std::string out, line;
    bool dropping = false;
    for (std::size_t at = 0; at < deck.size();) {
        std::size_t end = deck.find('\n', at);
        if (end == std::string::npos) end = deck.size();
        line = deck.substr(at, end - at);
        at = end + 1;
        const bool continues = !line.empty() && (line[0] == '*' || line[0] == '%' ||
                                                 (line.find_first_not_of(' ') != std::string::npos && work_keyword(line).empty()));
        if (dropping && continues) continue;
        dropping = drop.count(work_keyword(line)) > 0;
        if (!dropping) out += line + "\n";
    }
    return out;
}

struct WorkCase {
    const char* example;
    const char* deck;
    std::set<std::string> drop;
    int status;
    const char* says;  // status 1: on the screen, or in the report after an input error
};

TEST(SolutionWork, EachTypeWithoutTheCardsItNeeds)
{
    const std::vector<WorkCase> cases = {
        // The force names a vector no card defines.
        {"harm", "harm.dat", {"VECTOR"}, 1, " **Error: HARMTYP on deck line 15, field 4, columns 25-32:"},
        {"harm", "harm.dat", {"HARMTYP"}, 1, " **Error: SOL HARM has nothing to do without a HARMTYP card"},
        {"harm", "harm.dat", {"FREQ"}, 1, " **Error: SOL HARM has nothing to do without a FREQ card"},
        {"harm", "harm.dat", {"DMPTYP"}, 0, nullptr},
        {"rand", "rand.dat", {"HARMTYP"}, 1, " **Error: SOL RAND has nothing to do without a HARMTYP card"},
        {"rand", "rand.dat", {"FREQ"}, 1, " **Error: SOL RAND has nothing to do without a FREQ card"},
        {"rand", "rand.dat", {"PSDTYP"}, 0, nullptr},  // a flat PSD of 1.0
        {"tran", "tran.dat", {"TRANTYP"}, 1, " **Error: SOL TRAN has nothing to do without a TRANTYP card"},
        {"tran", "tran.dat", {"VECTOR"}, 1, " **Error: TRANTYP on deck line 15, field 4, columns 25-32:"},
        {"tran", "tran.dat", {"TSTEP"}, 1, " **Error: SOL TRAN has nothing to do without a TSTEP card"},
        {"tran", "tran.dat", {"DMPTYP"}, 0, nullptr},
        {"state", "state.dat", {"SSRESP", "SSURRB"}, 0, nullptr},
        {"state", "state.dat", {"SSFOR", "SSXFOR"}, 0, nullptr},
        {"state", "state.dat", {"SSGEN"}, 1, " **ERROR: State space requires SSEQN input"},
        {"eqngen", "flat.dat", {"EQNPOL"}, 0, nullptr},
        {"fit", "example.dat", {"FITPOLY"}, 0, nullptr},
        {"fit", "example.dat", {"DFFILE%"}, 1, " **Error: no DFFILE% card gives the FE results file"},
        {"act", "dm.dat", {"AFFILE%"}, 1, " **Error: AFFILE Actuator file NOT found:"},
        {"dndt", "slab.dat", {"LENS", "LENDEF"}, 1, " **Error: SOL DNDT has nothing to do without a LENS card"},
        {"dndt", "slab.dat", {"FITPOLY"}, 0, nullptr},
        {"multi", "multi.dat", {"DVCASE", "DPINP"}, 1, "**Error: NO Disturbances found, can NOT continue"},
        {"mesh", "mesh.dat", {"SURMESH"}, 1, " **Error: SOL MESH has nothing to do without a SURMESH card"},
        {"slump", "slump.dat", {"SLUMP"}, 1, " **Error: SOL SLUMP has nothing to do without a SLUMP card"},
        {"sload2d", "mirror.dat", {"QMAP2D"}, 1, " **Error: SOL SLOAD2D has nothing to do without a QMAP2D card"},
        {"sload3d", "window.dat", {"QMAP3D"}, 1, " **Error: SOL SLOAD3D has nothing to do without a QMAP3D or VOX3D card"},
        {"comp3d", "blank.dat", {"QMAP3D"}, 1, " **Error: SOL COMP3D has nothing to do without a QMAP3D card"},
        {"comp3d", "blank.dat", {"COMPDAT"}, 0, nullptr},
        {"zmap", "fold.dat", {"HITOUT"}, 0, nullptr},  // the fit of the maps is still made
    };
    for (const WorkCase& c : cases) {
        std::string dropped;
        for (const std::string& d : c.drop) dropped += " " + d;
        SCOPED_TRACE(std::string(c.example) + " without" + dropped);
        TempDir dir;
        fs::copy(kWorkExamples / c.example, dir.path, fs::copy_options::recursive);
        const std::string deck = readfile(dir.path / c.deck);
        const std::string changed = work_withoutcards(deck, c.drop);
        ASSERT_NE(changed, deck);
        writefile(dir.path / c.deck, changed);
        const auto r = runbinary(dir.path, {c.deck});
        EXPECT_EQ(r.status, c.status) << r.screen;
        if (c.status == 0) {
            EXPECT_NE(r.screen.find("\n  End-of-Job\n"), std::string::npos) << r.screen;
            continue;
        }
        const bool inputerror = r.screen.find(kWorkInputErrors) != std::string::npos;
        if (!inputerror) {
            EXPECT_NE(r.screen.find(c.says), std::string::npos) << r.screen;
            continue;
        }
        // An input error: the report's warnings name the card (each example's job name is
        // the name of its deck).
        const std::string job = std::string(c.deck).substr(0, std::string(c.deck).find('.'));
        const std::string report = readfile(dir.path / (job + ".fit"));
        EXPECT_NE(report.find(c.says), std::string::npos) << report;
    }
}

// A force vector read from a file that the file does not give (no line or block of its id,
// or only zero loads) would drive the modes with no force: the run stops once the model is
// read, naming the card, the field, the id and the file. One the file gives runs.
TEST(SolutionWork, AForceVectorThatItsFileDoesNotGiveStopsTheRun)
{
    struct Case {
        const char* what;
        const char* source;
        const char* file;  // its name and text
        const char* text;
        const char* says;  // on the screen after the stop, nullptr when the run ends well
    };
    const Case cases[] = {
        {"the vector file gives it", "VECFILE", "loads.vec", "$ one unit force\n5 1 0. 0. 1. 0. 0. 0.\n", nullptr},
        {"the vector file gives another vector", "VECFILE", "loads.vec", "6 1 0. 0. 1. 0. 0. 0.\n",
         " **Error: HARMTYP on deck line 15, field 4, columns 25-32: force vector 5 gives no load\n"
         "   the vector file loads.vec holds no load of vector 5\n   Run terminated\n"},
        {"the vector file gives it no load", "VECFILE", "loads.vec", "5 1 0. 0. 0. 0. 0. 0.\n",
         " **Error: HARMTYP on deck line 15, field 4, columns 25-32: force vector 5 gives no load\n"},
        {"the punch file has no OLOAD block of it", "OLDFILE", "oload.pch", "$TITLE   = NO LOADS\n",
         " **Error: HARMTYP on deck line 15, field 4, columns 25-32: force vector 5 gives no load\n"
         "   the OLOAD punch file oload.pch holds no load of subcase 5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::copy(kWorkExamples / "harm", dir.path, fs::copy_options::recursive);
        std::string deck = work_withoutcards(readfile(dir.path / "harm.dat"), {"VECTOR"});
        const std::string data = "HARMTYP 1       DATA    5";
        ASSERT_NE(deck.find(data), std::string::npos);
        deck.replace(deck.find(data), data.size(), "HARMTYP 1       " + (std::string(c.source) + "        ").substr(0, 8) + "5");
        deck += std::string(c.source) + "%" + c.file + "\n";
        writefile(dir.path / "harm.dat", deck);
        writefile(dir.path / c.file, c.text);
        const auto r = runbinary(dir.path, {"harm.dat"});
        if (c.says == nullptr) {
            EXPECT_EQ(r.status, 0) << r.screen;
            EXPECT_NE(r.screen.find("\n  End-of-Job\n"), std::string::npos) << r.screen;
            continue;
        }
        EXPECT_EQ(r.status, 1) << r.screen;
        EXPECT_NE(r.screen.find(c.says), std::string::npos) << r.screen;
        // The stop comes before any case is read.
        EXPECT_EQ(r.screen.find("Begin Read of Displacements"), std::string::npos) << r.screen;
    }
}

}  // namespace
}  // namespace marvex
