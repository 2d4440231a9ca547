// Option checks on what a run is given to do: the force vectors that HARMTYP and TRANTYP
// name (judged with the deck's references), and the cards without which a solution type
// has no work. Each is an input error:
// the deck goes to End-of-Job after its echo with exit status 1, and the warnings name the
// card.
#include <gtest/gtest.h>

#include "checkrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CheckRun;
using testing::hasrun;

class WorkChecks : public CheckRun {};

std::string work_joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

const std::string kWorkVector5 = card({"VECTOR", "5", "1", "0.", "0.", "1."});
const std::string kWorkFreq = card({"FREQ", "1.", "10.", "1."});
const std::string kWorkTstep = card({"TSTEP", "100", "0.001", "1"});

// A force vector id that no card or file card gives stops the deck, naming the card, its
// deck line, the field and the id; a vector that is given passes, and the vectors of
// excitations the run does not read are warned. The references are judged by the one pass
// of the deck's references (deck/resolverefs.hpp).
TEST_F(WorkChecks, ForceVectorsMustBeDefined)
{
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        std::vector<std::string> error;  // the lines of its block, empty when none
        bool inputerror = true;
    };
    const auto undefined = [](std::string_view card, int line, const std::string& what) {
        return std::vector<std::string>{" **Error: " + std::string(card) + " on deck line " + std::to_string(line) +
                                            ", field 4, columns 25-32:",
                                        "   force vector " + what + " is not defined"};
    };
    const std::string drives = "   no VECTOR or VECTOR1 card gives it; the force vector drives the modes";
    const std::vector<Case> cases = {
        {"HARM, vector defined", {card({"SOL", "HARM"}), card({"HARMTYP", "1", "DATA", "5"}), kWorkVector5, kWorkFreq}, {}, false},
        {"HARM, vector defined after the card", {card({"SOL", "HARM"}), kWorkVector5, card({"HARMTYP", "1", "", "5"}), kWorkFreq}, {},
         false},
        {"HARM, by VECTOR1", {card({"SOL", "HARM"}), card({"HARMTYP", "1", "DATA", "5"}), card({"VECTOR1", "5", "1", "1."}), kWorkFreq},
         {}, false},
        {"HARM, no VECTOR card", {card({"SOL", "HARM"}), card({"HARMTYP", "1", "DATA", "5"}), kWorkFreq}, undefined("HARMTYP", 2, "5")},
        {"HARM, another vector id",
         {card({"SOL", "HARM"}), card({"HARMTYP", "1", "DATA", "5"}), card({"VECTOR", "6", "1", "0.", "0.", "1."}), kWorkFreq},
         undefined("HARMTYP", 2, "5")},
        {"RAND, no VECTOR card", {card({"SOL", "RAND"}), card({"HARMTYP", "1", "DATA", "5"}), kWorkFreq}, undefined("HARMTYP", 2, "5")},
        {"TRAN, no VECTOR card", {card({"SOL", "TRAN"}), card({"TRANTYP", "7", "DATA", "12"}), kWorkTstep},
         undefined("TRANTYP", 2, "12")},
        {"HARM, VECFILE without its card",
         {card({"SOL", "HARM"}), card({"HARMTYP", "2", "VECFILE", "5"}), kWorkFreq},
         {" **Error: HARMTYP on deck line 2, field 3, columns 17-24:", "   file card \"VECFILE%\" is not defined", "   the deck has no such card; the force vector is read from that card's file"}},
        {"HARM, VECFILE with its card", {card({"SOL", "HARM"}), card({"HARMTYP", "2", "VECFILE", "5"}), "VECFILE%loads.vec", kWorkFreq},
         {}, false},
        {"HARM, OLDFILE without its card",
         {card({"SOL", "HARM"}), card({"HARMTYP", "3", "OLDFILE", "101"}), kWorkFreq},
         {" **Error: HARMTYP on deck line 2, field 3, columns 17-24:", "   file card \"OLDFILE%\" is not defined", "   the deck has no such card; the force vector is read from that card's file"}},
        {"HARM, OLDFILE with its card", {card({"SOL", "HARM"}), card({"HARMTYP", "3", "OLDFILE", "101"}), "OLDFILE%oload.pch", kWorkFreq},
         {}, false},
        // The modal factors of a file take the place of the forces: the field is not used.
        {"HARM, MODFAC READ", {card({"SOL", "HARM"}), card({"MODFAC", "READ"}), card({"HARMTYP", "1", "DATA", "5"})},
         {" **Warning: HARMTYP on deck line 3, field 4, columns 25-32:", "   force vector 5 is not defined",
          "   no VECTOR or VECTOR1 card gives it; the run does not use it"},
         false},
        // A transient run reads the TRANTYP entries only (a HARMTYP card before it shares its
        // row, which the TRANTYP card then fills), a harmonic run the HARMTYP ones.
        {"TRAN, an earlier HARMTYP entry",
         {card({"SOL", "TRAN"}), card({"HARMTYP", "2", "DATA", "9"}), card({"TRANTYP", "1", "DATA", "5"}), kWorkVector5, kWorkTstep},
         {" **Warning: HARMTYP on deck line 2, field 4, columns 25-32:", "   force vector 9 is not defined",
          "   no VECTOR or VECTOR1 card gives it; SOL TRAN does not use it"},
         false},
        {"FIT, a HARMTYP entry", {card({"SOL", "FIT"}), card({"HARMTYP", "1", "DATA", "5"})},
         {" **Warning: HARMTYP on deck line 2, field 4, columns 25-32:", "   force vector 5 is not defined",
          "   no VECTOR or VECTOR1 card gives it; SOL FIT does not use it"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(c.deck), 0) << screen;
        std::vector<std::string> want = c.error;
        if (c.inputerror && !want.empty()) want.push_back(drives);
        if (c.error.size() == 3) want.pop_back();  // the file-card blocks carry their own last line
        if (want.empty()) {
            EXPECT_FALSE(work_joined(warnings()).find("force vector") != std::string::npos) << work_joined(warnings());
        } else {
            EXPECT_TRUE(hasrun(warnings(), want)) << work_joined(warnings());
        }
        EXPECT_EQ(ctx.cardcounts.inputerror, c.inputerror ? 1 : 0) << work_joined(warnings());
    }
    // Every entry is checked: two undefined vectors, two errors.
    ASSERT_EQ(run({card({"SOL", "HARM"}), card({"HARMTYP", "1", "DATA", "5"}), card({"HARMTYP", "2", "DATA", "6"}), kWorkFreq}), 0);
    std::vector<std::string> five = undefined("HARMTYP", 2, "5"), six = undefined("HARMTYP", 3, "6");
    five.push_back(drives);
    six.push_back(drives);
    EXPECT_TRUE(hasrun(warnings(), five)) << work_joined(warnings());
    EXPECT_TRUE(hasrun(warnings(), six)) << work_joined(warnings());
}

// A solution type whose deck lacks what gives it any work stops with an input error naming
// the card; one that still has work without a card runs.
TEST_F(WorkChecks, SolutionTypesNeedTheirWork)
{
    struct Case {
        const char* what;
        std::vector<std::string> deck;
        std::string error;  // the first line of the error, empty when the deck runs
        std::string second = "   (";  // how its second line begins
        std::size_t count = 3;       // its lines in the warnings, with the blank one before
    };
    const std::string harmtyp = card({"HARMTYP", "1", "DATA", "5"}), trantyp = card({"TRANTYP", "1", "DATA", "5"});
    const std::string lens = card({"LENS", "1", "L1", "PROP", "1", "2"}), lendef = card({"LENDEF", "1", "5"});
    const std::string s1 = card({"SURFACE", "1", "A", "PROP"}), s2 = card({"SURFACE", "2", "B", "PROP"});
    const std::string mesh = card({"SURFACE", "1", "A", "MESH"});
    const std::vector<Case> cases = {
        {"HARM", {card({"SOL", "HARM"}), harmtyp, kWorkVector5, kWorkFreq}, ""},
        {"HARM without HARMTYP", {card({"SOL", "HARM"}), kWorkVector5, kWorkFreq},
         " **Error: SOL HARM has nothing to do without a HARMTYP card"},
        {"HARM without FREQ", {card({"SOL", "HARM"}), harmtyp, kWorkVector5}, " **Error: SOL HARM has nothing to do without a FREQ card"},
        {"HARM, FREQ4 alone adds no frequency", {card({"SOL", "HARM"}), harmtyp, kWorkVector5, card({"FREQ4", "5"})},
         " **Error: SOL HARM has nothing to do without a FREQ card"},
        // A step without an end gives no frequency: the card is named, and the type has no work.
        {"HARM, a step without an end gives none", {card({"SOL", "HARM"}), harmtyp, kWorkVector5, card({"FREQ", "1.", "", "1."})},
         " **Error: FREQ on deck line 4, field 4, columns 25-32: the step 1.000E+00", "   without an end", 8},
        {"HARM, a single frequency", {card({"SOL", "HARM"}), harmtyp, kWorkVector5, card({"FREQ", "5."})}, ""},
        {"HARM with MODFAC READ", {card({"SOL", "HARM"}), card({"MODFAC", "READ"})}, ""},
        {"RAND without PSDTYP (a flat PSD of 1)", {card({"SOL", "RAND"}), harmtyp, kWorkVector5, kWorkFreq}, ""},
        {"RAND without HARMTYP", {card({"SOL", "RAND"}), kWorkFreq}, " **Error: SOL RAND has nothing to do without a HARMTYP card"},
        {"TRAN", {card({"SOL", "TRAN"}), trantyp, kWorkVector5, kWorkTstep}, ""},
        {"TRAN without TRANTYP", {card({"SOL", "TRAN"}), kWorkTstep}, " **Error: SOL TRAN has nothing to do without a TRANTYP card"},
        {"TRAN without TSTEP", {card({"SOL", "TRAN"}), trantyp, kWorkVector5},
         " **Error: SOL TRAN has nothing to do without a TSTEP card"},
        // With a TSTEP card the error names the card and its field that gives no step.
        {"TRAN, steps of no length", {card({"SOL", "TRAN"}), trantyp, kWorkVector5, card({"TSTEP", "100", "0.", "1"})},
         " **Error: TSTEP on deck line 4, field 3, columns 17-24: the increment 0.000E+00",
         "   takes no time step", 5},
        {"STATE without SSRESP", {card({"SOL", "STATE"}), card({"SSGEN", "YES"})}, ""},
        {"EQNGEN without EQNPOL", {card({"SOL", "EQNGEN"}), s1}, ""},
        {"FIT without FITPOLY", {card({"SOL", "FIT"}), s1}, ""},
        {"DNDT", {card({"SOL", "DNDT"}), s1, s2, lens, lendef}, ""},
        {"DNDT without LENS", {card({"SOL", "DNDT"}), s1, s2}, " **Error: SOL DNDT has nothing to do without a LENS card"},
        {"AERO without LENS", {card({"SOL", "AERO"}), s1, s2}, " **Error: SOL AERO has nothing to do without a LENS card"},
        {"MESH", {card({"SOL", "MESH"}), mesh, card({"SURMESH", "1", "POLARQR", "1001", "6", "24", "150.", "150."})}, ""},
        {"MESH without SURMESH", {card({"SOL", "MESH"}), mesh}, " **Error: SOL MESH has nothing to do without a SURMESH card"},
        {"MESH of the surfaces of a model", {card({"SOL", "MESH"}), "MODFILE%model.bdf", s1}, ""},
        {"SLUMP", {card({"SOL", "SLUMP"}), s1, card({"SLUMP", "1", "USEZ"})}, ""},
        {"SLUMP without SLUMP", {card({"SOL", "SLUMP"}), s1}, " **Error: SOL SLUMP has nothing to do without a SLUMP card"},
        {"SLOAD2D without QMAP2D", {card({"SOL", "SLOAD2D"}), s1},
         " **Error: SOL SLOAD2D has nothing to do without a QMAP2D card"},
        {"SLOAD3D without QMAP3D", {card({"SOL", "SLOAD3D"}), s1, s2, lens, lendef},
         " **Error: SOL SLOAD3D has nothing to do without a QMAP3D or VOX3D card"},
        {"COMP3D without QMAP3D", {card({"SOL", "COMP3D"}), s1, s2, lens, lendef},
         " **Error: SOL COMP3D has nothing to do without a QMAP3D card"},
        {"ZMAP without HITOUT (a fitting run)", {card({"SOL", "ZMAP"}), s1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(c.deck), 0) << screen;
        if (c.error.empty()) {
            EXPECT_TRUE(warnings().empty()) << work_joined(warnings());
            EXPECT_EQ(ctx.cardcounts.inputerror, 0);
            continue;
        }
        const std::vector<std::string> lines = warnings();
        ASSERT_EQ(lines.size(), c.count) << work_joined(lines);
        EXPECT_EQ(lines[1], c.error);
        EXPECT_EQ(lines[2].substr(0, c.second.size()), c.second);
        EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    }
}

// The second line says what the card gives the run.
TEST_F(WorkChecks, TheErrorSaysWhatTheCardGives)
{
    ASSERT_EQ(run({card({"SOL", "SLOAD2D"})}), 0);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"  ", " **Error: SOL SLOAD2D has nothing to do without a QMAP2D card",
                                                    "   (the flux map whose heat loads are written)"}));
    ASSERT_EQ(run({card({"SOL", "HARM"}), card({"FREQ", "1."})}), 0);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"  ", " **Error: SOL HARM has nothing to do without a HARMTYP card",
                                                    "   (the force that drives the modes; every response would be 0)"}));
    ASSERT_EQ(run({card({"SOL", "SLOAD3D"}), card({"QMAP3DH", "7", "1", "1.", "1.", "0.1", "0.1", "0.05", "4."}),
                   "%       in.txt"}),
              0);
    EXPECT_TRUE(hasrun(warnings(), {" **Error: SOL SLOAD3D has nothing to do without a QMAP3D or VOX3D card",
                                    "   (the flux maps or the voxel map; QMAP3DH entries alone give no loads)"}));
    // A voxel map (here as its card leaves the count) gives the loads, unless QMAP3DH
    // entries send the run past it.
    auto voxel = [](RunContext& r) { r.cardcounts.vox3d = 1; };
    ASSERT_EQ(run({card({"SOL", "SLOAD3D"})}, voxel), 0);
    EXPECT_TRUE(warnings().empty()) << work_joined(warnings());
    ASSERT_EQ(run({card({"SOL", "SLOAD3D"}), card({"QMAP3DH", "7", "1"}), "%       in.txt"}, voxel), 0);
    EXPECT_TRUE(hasrun(warnings(), {" **Error: SOL SLOAD3D has nothing to do without a QMAP3D or VOX3D card",
                                    "   (the flux maps; with QMAP3DH entries the VOX3D map is not read)"}));
}

}  // namespace
}  // namespace marvex
