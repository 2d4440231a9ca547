// End to end through the engine binary on copies of the worked examples, each with one
// change to its deck or its files that a run used to pass over and end with status 0
// (or stop with a message that pointed elsewhere): a selection range that holds no case,
// a reference the solution type does not use, surfaces without a grid, a lens with no
// usable path, a tab inside a number, and TSTEP segments that give no step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex::testing {
namespace {

namespace fs = std::filesystem;

using DeckEdit = std::function<void(std::vector<std::string>&)>;

std::vector<std::string> deckranges_lines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line of the deck that begins with `head` becomes `line`.
DeckEdit replaced(std::string head, std::string line)
{
    return [head, line](std::vector<std::string>& deck) {
        for (std::string& l : deck)
            if (l.rfind(head, 0) == 0) {
                l = line;
                return;
            }
        ADD_FAILURE() << "no deck line begins with " << head;
    };
}

DeckEdit appended(std::vector<std::string> more)
{
    return [more](std::vector<std::string>& deck) { deck.insert(deck.end(), more.begin(), more.end()); };
}

struct ExampleRun {
    int status = -1;
    std::string screen, report;
    std::vector<std::string> deck;  // as run

    // The 1-based line of the deck that equals `line` (0 when none does).
    int lineof(const std::string& line) const
    {
        for (std::size_t i = 0; i < deck.size(); ++i)
            if (deck[i] == line) return static_cast<int>(i + 1);
        return 0;
    }
};

// A worked example: its folder in examples/, its deck and the job name of its report.
struct Example {
    const char* folder;
    const char* deck;
    const char* job;
};
const Example kFit{"fit", "example.dat", "example"}, kMulti{"multi", "multi.dat", "multi"}, kAct{"act", "dm.dat", "dm"},
    kBire{"bire", "window.dat", "window"}, kDnds{"dnds", "window.dat", "window"}, kDndt{"dndt", "slab.dat", "slab"},
    kLos{"los", "fold.dat", "fold"}, kTran{"tran", "tran.dat", "tran"};

// Runs a copy of the example whose deck has the edits applied.
ExampleRun runexample(const Example& ex, const std::vector<DeckEdit>& edits)
{
    TempDir dir;
    fs::copy(fs::path(MARVEX_SOURCE_DIR) / "examples" / ex.folder, dir.path, fs::copy_options::recursive);
    ExampleRun run;
    run.deck = deckranges_lines(dir.path / ex.deck);
    for (const DeckEdit& e : edits) e(run.deck);
    writelines(dir.path / ex.deck, run.deck);
    const BinaryRun r = runbinary(dir.path, {ex.deck});
    run.status = r.status;
    run.screen = r.screen;
    run.report = readfile(dir.path / (std::string(ex.job) + ".fit"));
    return run;
}

bool has(const std::string& text, const std::string& want) { return text.find(want) != std::string::npos; }

// Lines as the WARNINGS section holds them: each padded to 80 columns.
std::string warned(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + std::string(l.size() < 80 ? 80 - l.size() : 0, ' ') + "\n";
    return out;
}

const std::string kRanges = "DISTYP  NO      RANGES";

TEST(DeckRangesEndToEnd, RangesThatSelectNoCaseAreWarnedWithTheirCardAndLine)
{
    struct Case {
        const char* what;
        Example ex;
        std::vector<std::string> added;  // the last of them is the range that selects nothing
        std::string second;              // the warning's second line
    };
    const Case cases[] = {
        {"DFCASE 43 beside DFCASE 1 2", kFit, {kRanges, "DFCASE  1       2", "DFCASE  43"},
         "   no subcase (or mode) of the results files is 43"},
        {"DFCASE1", kFit, {kRanges, "DFCASE  1       2", "DFCASE1 9       12"}, "   no subcase of the results files lies in 9 to 12"},
        {"OUTPLOT beyond the run's cases", kFit, {"OUTPLOT 1       5       6"},
         "   no case number of the run's 2 cases lies in 5 to 6"},
        {"DVCASE", kMulti, {"DVCASE  7"}, "   no vector of the vector file is 7"},
        {"AFCASE", kAct, {"ACTTYP  NO      RANGES", "AFCASE  101     107", "AFCASE  207"},
         "   no subcase of the actuator results files is 207"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExampleRun run = runexample(c.ex, {appended(c.added)});
        EXPECT_EQ(run.status, 0) << run.screen;
        const std::string card = c.added.back().substr(0, c.added.back().find(' '));
        const std::string first =
            " **Warning: " + card + " on deck line " + std::to_string(run.lineof(c.added.back())) + " selects no case:";
        EXPECT_TRUE(has(run.report, warned({first, c.second}))) << run.report;
        EXPECT_EQ(countof(run.report, "selects no case"), 1) << "a range that holds cases is warned";
    }
}

TEST(DeckRangesEndToEnd, TheStopOfARunWithoutDisturbancesNamesTheRangesItTried)
{
    const ExampleRun run = runexample(kFit, {appended({kRanges, "DFCASE  43", "DFCASE  7       9"})});
    EXPECT_EQ(run.status, 1);
    const std::string tried = "   These selection ranges hold no case of their files:\n"
                              "     DFCASE on deck line " + std::to_string(run.lineof("DFCASE  43")) + ": 43\n"
                              "     DFCASE on deck line " + std::to_string(run.lineof("DFCASE  7       9")) + ": 7 to 9\n";
    EXPECT_TRUE(has(run.screen, " **Error: NO Disturbances found, can NOT continue\n" + tried + "   Run terminated\n"))
        << run.screen;
    EXPECT_TRUE(has(run.report, " **Error: NO Disturbances found\n   Check Disturbance input and file data\n" + tried))
        << run.report;
}

// The lines of a message with the deck line of `card` put in for "<line>".
std::vector<std::string> deckranges_atline(const ExampleRun& run, const std::string& card, std::vector<std::string> lines)
{
    for (std::string& l : lines)
        if (std::size_t at = l.find("<line>"); at != std::string::npos) l.replace(at, 6, std::to_string(run.lineof(card)));
    return lines;
}

TEST(DeckRangesEndToEnd, ReferencesTheSolutionTypeDoesNotUseAreWarned)
{
    struct Case {
        const char* what;
        Example ex;
        std::string head, line;  // the edit: the line that begins with `head` becomes `line`
        std::vector<std::string> warning;
    };
    const Case cases[] = {
        {"SURFACE MCID 77 in SOL FIT", kFit, "SURFACE 1", "SURFACE 1       PRIMARY PROP    0                               77",
         {" **Warning: SURFACE on deck line <line>, field 9, columns 65-72:", "   coordinate system 77 is not defined",
          "   neither the model nor a CORD card gives it; the run does not use it"}},
        {"SURFACE material 77 in SOL FIT", kFit, "SURFACE 1", "SURFACE 1       PRIMARY PROP    0                       77",
         {" **Warning: SURFACE on deck line <line>, field 8, columns 57-64:", "   material 77 is not defined",
          "   no MAT card gives it; the run does not use it"}},
        {"MATN1 table in SOL BIRE", kBire, "MATN1", "MATN1   5       1.5             0.      DATA    LINLIN  12",
         {" **Warning: MATN1 5, field 7: table 12 is not defined", "   no TABLE card gives it; SOL BIRE does not use it",
          "   (it stops SOL DNDT for a lens of material 5)"}},
        {"MATN1 dispersion formula in SOL BIRE", kBire, "MATN1", "MATN1   5       1.5             0.      DATA    DISP    3",
         {" **Warning: MATN1 5, field 7: dispersion formula 3 is not defined",
          "   no NDSP card gives it; SOL BIRE does not use it", "   (it stops SOL DNDT for a lens of material 5)"}},
        {"material of an exit surface in SOL DNDT", kDndt, "SURFACE 2", "SURFACE 2       EXIT    PROP    10                      77",
         {" **Warning: SURFACE on deck line <line>, field 8, columns 57-64:", "   material 77 is not defined",
          "   no MAT card gives it; the run does not use it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExampleRun run = runexample(c.ex, {replaced(c.head, c.line)});
        EXPECT_EQ(run.status, 0) << run.screen;
        EXPECT_TRUE(has(run.report, warned(deckranges_atline(run, c.line, c.warning)))) << run.report;
    }
}

TEST(DeckRangesEndToEnd, TheSameReferencesStopTheTypesThatUseThem)
{
    struct Case {
        const char* what;
        Example ex;
        std::string head, line;
        std::vector<std::string> stop;  // on the screen, or in the report for an input error
        bool inputerror;
    };
    const Case cases[] = {
        {"MCID of a lens entrance in SOL DNDS", kDnds, "SURFACE 1",
         "SURFACE 1       ENTRANCEPROP    0                       5       77",
         {" **Error: SURFACE on deck line <line>, field 9, columns 65-72:", "   coordinate system 77 is not defined",
          "   neither the model nor a CORD card gives it;", "   the crystal axes of the lens entering through the surface"},
         false},
        {"MATN1 table in SOL DNDT", kDndt, "MATN1", "MATN1   5       1.5             0.      DATA    LINLIN  12",
         {"**Table data NOT Found Table=          12"}, false},
        {"material of a surface the line of sight traces", kLos, "SURFACE 1",
         "SURFACE 1       FOLD    PROP    1                       77",
         {" **Error: SURFACE on deck line <line>, field 8, columns 57-64:", "   material 77 is not defined",
          "   no MAT card gives it;", "   the ray trace of the line of sight takes the index after the surface from it"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExampleRun run = runexample(c.ex, {replaced(c.head, c.line)});
        EXPECT_EQ(run.status, 1) << run.screen;
        std::string stop;
        for (const std::string& l : deckranges_atline(run, c.line, c.stop)) stop += (stop.empty() ? "" : "\n") + l;
        if (c.inputerror)
            EXPECT_TRUE(has(run.report, warned(deckranges_atline(run, c.line, c.stop)))) << run.report;
        else
            EXPECT_TRUE(has(run.screen, stop)) << run.screen;
    }
}

// A range that names nothing of the model stops the run once the model is read, naming the
// card, its line and the range, and the model file it was looked for in.
TEST(DeckRangesEndToEnd, SurfaceRangesThatNameNothingStopNamingTheCard)
{
    struct Case {
        const char* what;
        DeckEdit edit;
        std::string range;
    };
    const Case cases[] = {
        {"SURDEF of a property no element has", replaced("SURDEF  1", "SURDEF  1       57"), "property 57"},
        {"MODFILE% naming the punch file", replaced("MODFILE%", "MODFILE%example.pch"), "property 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExampleRun run = runexample(kFit, {c.edit});
        EXPECT_EQ(run.status, 1) << run.screen;
        const std::string line = std::to_string(run.lineof(c.range == "property 57" ? "SURDEF  1       57" : "SURDEF  1       1"));
        EXPECT_TRUE(has(run.screen, " **Error: SURDEF on deck line " + line + ", field 3, columns 17-24:\n   " + c.range +
                                        " is not defined\n   no element of the model has that property;\n"
                                        "   the surface takes its nodes from it\n"))
            << run.screen;
        EXPECT_FALSE(has(run.screen, "End-of-Job")) << run.screen;
    }
}

TEST(DeckRangesEndToEnd, ALensWithNoUsablePathStopsWhateverOmitpthSays)
{
    // LENDEF 1 9: no element of the model has property 9, so every path leaves the lens.
    // With OMITPTH YES the miss flag of every path entered the fit (a piston of -8.5E+19).
    for (bool omit : {false, true}) {
        SCOPED_TRACE(omit ? "OMITPTH YES" : "OMITPTH NO");
        std::vector<DeckEdit> edits = {replaced("LENDEF", "LENDEF  1       9")};
        if (omit) edits.push_back(appended({"PARAM   OMITPTH YES"}));
        const ExampleRun run = runexample(kDndt, edits);
        EXPECT_EQ(run.status, 1) << run.screen;
        const std::string stop = " **Error: NO usable path through lens LenID=1: all its paths failed\n"
                                 "   LENS on deck line " + std::to_string(run.lineof("LENS    1       WINDOW  PROP    1       2               20.")) +
                                 ": entrance SID=1, exit SID=2, 0 elements kept\n"
                                 "   LENS 1 selects PROP 9 (LENDEF on deck line " + std::to_string(run.lineof("LENDEF  1       9")) + ")\n";
        EXPECT_TRUE(has(run.screen, stop)) << run.screen;
        EXPECT_FALSE(has(run.report, "E+19")) << run.report;
        EXPECT_FALSE(has(run.screen, "Set PARAM,OMITPTH,YES")) << run.screen;
    }
}

TEST(DeckRangesEndToEnd, ATabInsideANumberOfTheDeckStops)
{
    // Read as a blank, the tab made the exit surface's VCID 10 and the run went on.
    const ExampleRun run =
        runexample(kDndt, {replaced("SURFACE 2", "SURFACE 2       EXIT    PROP    1\t0")});
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_TRUE(has(run.screen, " **Error: Input conversion error in deck slab.dat, line " +
                                    std::to_string(run.lineof("SURFACE 2       EXIT    PROP    1\t0")) +
                                    "\n   card SURFACE, field 5, columns 33-40: \"1<TAB>0     \" has a tab inside its number\n"))
        << run.screen;
}

TEST(DeckRangesEndToEnd, TimeStepsThatGiveNoStepNameTheField)
{
    struct Case {
        const char* what;
        std::string line;
        std::string where;  // after "TSTEP on deck line <n>, "
    };
    const Case cases[] = {
        {"0 steps", "TSTEP   0       0.0002  1", "field 1: 0 steps"},
        {"an increment of 0", "TSTEP   1000    0.      1", "field 2: increment 0.000E+00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExampleRun run = runexample(kTran, {replaced("TSTEP", c.line)});
        EXPECT_EQ(run.status, 1) << run.screen;
        EXPECT_TRUE(has(run.report, warned({" **Error: SOL TRAN has nothing to do: no TSTEP segment gives a time step",
                                            "   TSTEP on deck line " + std::to_string(run.lineof(c.line)) + ", " + c.where,
                                            "   (a segment takes 1 or more steps of an increment above 0)"})))
            << run.report;
        EXPECT_FALSE(has(run.report, "no TSTEP card gives one")) << run.report;
    }
}

}  // namespace
}  // namespace marvex::testing
