// End to end through the engine binary on copies of the worked examples, each with one
// change to its deck or its files that a run used to pass over and end with status 0
// (or stop with a message that pointed elsewhere): a selection range that holds no case,
// a reference the solution type does not use, surfaces without a grid, a lens with no
// usable path, a tab inside a number, and FREQ and TSTEP segments that give no step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "deck/reader.hpp"
#include "deck/resolverefs.hpp"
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
    kLos{"los", "fold.dat", "fold"}, kTran{"tran", "tran.dat", "tran"}, kHarm{"harm", "harm.dat", "harm"};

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
        std::string what2;               // what it names
        std::string second;              // the warning's line that says why
    };
    const Case cases[] = {
        {"DFCASE 43 beside DFCASE 1 2", kFit, {kRanges, "DFCASE  1       2", "DFCASE  43"}, "subcase 43",
         "   no case of the run has it; the range adds no case"},
        {"DFCASE1", kFit, {kRanges, "DFCASE  1       2", "DFCASE1 9       12"}, "a subcase in 9 to 12",
         "   no case of the run has it; the range adds no case"},
        {"DVCASE", kMulti, {"DVCASE  7"}, "vector 7", "   the vector file has no such vector; the range adds no case"},
        {"AFCASE", kAct, {"ACTTYP  NO      RANGES", "AFCASE  101     107", "AFCASE  207"}, "subcase 207",
         "   no actuator case of the run has it; the range adds no actuator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExampleRun run = runexample(c.ex, {appended(c.added)});
        EXPECT_EQ(run.status, 0) << run.screen;
        const std::string card = c.added.back().substr(0, c.added.back().find(' '));
        std::vector<std::string> lines = reflines(" **Warning: " + card + " on deck line " +
                                                   std::to_string(run.lineof(c.added.back())) +
                                                   ", field 2, columns 9-16: " + c.what2 + " is not defined");
        lines.push_back(c.second);
        EXPECT_TRUE(has(run.report, warned(lines))) << run.report;
        EXPECT_EQ(countof(run.report, ", field 2, columns 9-16:"), 1) << "a range that holds cases is warned";
    }
}

TEST(DeckRangesEndToEnd, AnOutplotRangeBeyondTheRunsCasesIsWarned)
{
    const ExampleRun run = runexample(kFit, {appended({"OUTPLOT 1       5       6"})});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_TRUE(has(run.report, warned({" **Warning: OUTPLOT on deck line " + std::to_string(run.lineof("OUTPLOT 1       5       6")) +
                                            ", field 3, columns 17-24:",
                                        "   a case number in 5 to 6 is not defined",
                                        "   the run has no case of that number; the request plots nothing"})))
        << run.report;
}

TEST(DeckRangesEndToEnd, TheStopOfARunWithoutDisturbancesNamesTheRangesItTried)
{
    const ExampleRun run = runexample(kFit, {appended({kRanges, "DFCASE  43", "DFCASE  7       9"})});
    EXPECT_EQ(run.status, 1);
    const std::string tried = "   These selection ranges hold no case of their files:\n"
                              "     DFCASE on deck line " + std::to_string(run.lineof("DFCASE  43")) +
                              ", field 2, columns 9-16: subcase 43\n"
                              "     DFCASE on deck line " + std::to_string(run.lineof("DFCASE  7       9")) +
                              ", field 2, columns 9-16: a subcase in 7 to 9\n";
    EXPECT_TRUE(has(run.screen, " **Error: NO Disturbances found, can NOT continue\n" + tried + "   Run terminated\n"))
        << run.screen;
    EXPECT_TRUE(has(run.report, " **Error: NO Disturbances found\n   Check Disturbance input and file data\n" + tried))
        << run.report;
}

// The stop of an actuator run whose only range selects nothing names it, as the stop of
// the disturbances does.
TEST(DeckRangesEndToEnd, TheStopOfARunWithoutActuatorsNamesTheRangesItTried)
{
    const ExampleRun run = runexample(kAct, {appended({"ACTTYP  NO      RANGES", "AFCASE  207     209"})});
    EXPECT_EQ(run.status, 1);
    const std::string tried = "   These selection ranges hold no case of their files:\n"
                              "     AFCASE on deck line " + std::to_string(run.lineof("AFCASE  207     209")) +
                              ", field 2, columns 9-16: a subcase in 207 to 209\n";
    EXPECT_TRUE(has(run.screen, " **Error: NO Actuators found, can NOT continue\n" + tried + "   Run terminated\n"))
        << run.screen;
    EXPECT_TRUE(has(run.report, " **Error: NO Actuators found\n   Check Actuator input and file data\n" + tried))
        << run.report;
}

// A polynomial, hit-map or Zernike-file source switched on that gives no case: named by
// the stop of a run that found nothing, warned beside other cases.
TEST(DeckRangesEndToEnd, ASourceThatGivesNoCaseIsNamed)
{
    const ExampleRun none = runexample(kAct, {appended({"ACTTYP  NO      NONE    NONE    DATA"})});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(has(none.screen, " **Error: NO Actuators found, can NOT continue\n"
                                 "   These sources gave no case:\n"
                                 "     ACTTYP field 5, columns 33-40 (DATA): no APINP, APROC, APCC or APRB card gives a case\n"
                                 "   Run terminated\n"))
        << none.screen;
    const ExampleRun beside = runexample(kMulti, {replaced("DISTYP", "DISTYP  NO      NONE    RANGES  DATA    NONE    FILE")});
    EXPECT_EQ(beside.status, 0) << beside.screen;
    EXPECT_TRUE(has(beside.report, warned({" **Warning: DISTYP field 7, columns 49-56 (FILE): the source gives no case",
                                           "   no DZINP card gives a case"})))
        << beside.report;
}

// A list none of whose ranges selects a case, in a run that has cases of another source:
// the stop names every range of the list.
TEST(DeckRangesEndToEnd, AListOfRangesThatSelectsNothingStopsNamingThemAll)
{
    const ExampleRun run = runexample(kMulti, {replaced("DVCASE", "DVCASE  7       8")});
    EXPECT_EQ(run.status, 1) << run.screen;
    const std::string line = std::to_string(run.lineof("DVCASE  7       8"));
    std::string stop;
    for (const std::string& l :
         reflines(" **Error: DVCASE on deck line " + line + ", field 2, columns 9-16: a vector in 7 to 8 is not defined"))
        stop += l + "\n";
    EXPECT_TRUE(has(run.screen, stop + "   the vector file has no such vector;\n"
                                       "   no DVCASE range selects a vector of the vector file\n"))
        << run.screen;
}

// The terms of a combination are held against the cases read as the combination matches
// them (a step of an FE case included), and the Monte Carlo cases against the cases the run
// analyses: the combined LIDs of a run that combines.
TEST(DeckRangesEndToEnd, CombinationTermsAndTheCasesOfACombiningRun)
{
    const std::string step = "DLCOMB1 1       1       0.5     1.0";
    const ExampleRun bad = runexample(kFit, {appended({"DISTYP  YES", "DLCOMB  1       2       1.0", step})});
    EXPECT_EQ(bad.status, 1) << bad.screen;
    std::string stop;
    for (const std::string& l :
         reflines(" **Error: DLCOMB1 on deck line " + std::to_string(bad.lineof(step)) + ", field 3, columns 17-24: subcase 1 is not defined"))
        stop += l + "\n";
    EXPECT_TRUE(has(bad.screen, stop + "   no case of the run has it; the combined case would lack the term\n")) << bad.screen;

    const Example mc{"montecarlo", "mirror.dat", "mirror"};
    const ExampleRun comb = runexample(
        mc, {replaced("MONTE", "MONTE   YES     20      7       COMB            YES     NO      NO"),
             replaced("MCVAR   1", "MCVAR   1       ASTIG   0.0     1.0     UNIF    1.0     8       COMB"),
             replaced("MCVAR   2", "MCVAR   2       COMA    0.0     1.0     NORM    0.5     3       FEA"),
             appended({"DISTYP  YES", "DLCOMB  7       1       1.0", "DLCOMB  8       2       1.0"})});
    EXPECT_EQ(comb.status, 1) << comb.screen;
    // The FEA subcase 3 is read, but no case the run analyses: it combines.
    EXPECT_TRUE(has(comb.screen, " **Error: MCVAR on deck line " + std::to_string(comb.lineof("MCVAR   2       COMA    0.0     1.0     NORM    0.5     3       FEA")) +
                                     ", field 8, columns 57-64:\n   subcase 3 is not defined"))
        << comb.screen;
    EXPECT_FALSE(has(comb.screen, "MCVAR on deck line " + std::to_string(comb.lineof("MCVAR   1       ASTIG   0.0     1.0     UNIF    1.0     8       COMB"))))
        << comb.screen;
    EXPECT_FALSE(has(comb.screen, "MONTE on deck line")) << comb.screen;
}

TEST(DeckRangesEndToEnd, ReferencesTheSolutionTypeDoesNotUseAreWarned)
{
    struct Case {
        const char* what;
        Example ex;
        std::string head, line;  // the deck line that begins with `head` becomes `line`
        std::vector<std::string> warning;
    };
    const Case cases[] = {
        {"SURFACE MCID 77 in SOL FIT", kFit,
         "SURFACE 1", "SURFACE 1       PRIMARY PROP    0                               77",
         {" **Warning: SURFACE on deck line @, field 9, columns 65-72:", "   coordinate system 77 is not defined",
          "   neither the model nor a CORD card gives it; the run does not use it"}},
        {"SURFACE material 77 in SOL FIT", kFit,
         "SURFACE 1", "SURFACE 1       PRIMARY PROP    0                       77",
         {" **Warning: SURFACE on deck line @, field 8, columns 57-64:", "   material 77 is not defined",
          "   no MAT card gives it; the run does not use it"}},
        {"MATN1 table in SOL BIRE", kBire,
         "MATN1", "MATN1   5       1.5             0.      DATA    LINLIN  12",
         {" **Warning: MATN1 on deck line @, field 8, columns 57-64:", "   table 12 is not defined",
          "   no TABLE card gives it; SOL BIRE does not use it"}},
        {"MATN1 dispersion formula in SOL BIRE", kBire,
         "MATN1", "MATN1   5       1.5             0.      DATA    DISP    3",
         {" **Warning: MATN1 on deck line @, field 8, columns 57-64:", "   dispersion formula 3 is not defined",
          "   no NDSP card gives it; SOL BIRE does not use it"}},
        {"material of an exit surface in SOL DNDT", kDndt,
         "SURFACE 2", "SURFACE 2       EXIT    PROP    10                      77",
         {" **Warning: SURFACE on deck line @, field 8, columns 57-64:", "   material 77 is not defined",
          "   no MAT card gives it; the run does not use it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExampleRun run = runexample(c.ex, {replaced(c.head, c.line)});
        EXPECT_EQ(run.status, 0) << run.screen;
        std::vector<std::string> warning = c.warning;
        if (std::size_t at = warning[0].find('@'); at != std::string::npos)
            warning[0].replace(at, 1, std::to_string(run.lineof(c.line)));
        EXPECT_TRUE(has(run.report, warned(warning))) << run.report;
    }
}

TEST(DeckRangesEndToEnd, TheSameReferencesStopTheTypesThatUseThem)
{
    struct Case {
        const char* what;
        Example ex;
        std::string head, line;
        std::vector<std::string> stop;  // on the screen, or in the report for an input error ('@': the line's number)
        bool warnings = false;          // the stop's lines are an input error's in the WARNINGS section
    };
    const Case cases[] = {
        {"MCID of a lens entrance in SOL DNDS", kDnds,
         "SURFACE 1", "SURFACE 1       ENTRANCEPROP    0                       5       77",
         {" **Error: SURFACE on deck line @, field 9, columns 65-72:", "   coordinate system 77 is not defined",
          "   neither the model nor a CORD card gives it;", "   the crystal axes of the lens entering through the surface"}},
        {"MATN1 table in SOL DNDT", kDndt, "MATN1", "MATN1   5       1.5             0.      DATA    LINLIN  12",
         {" **Error: MATN1 on deck line @, field 8, columns 57-64: table 12 is not defined",
          "   no TABLE card gives it;", "   the LINLIN model reads the index against wavelength from it"},
         true},
        {"material of a surface the line of sight traces", kLos,
         "SURFACE 1", "SURFACE 1       FOLD    PROP    1                       77",
         {" **Error: SURFACE on deck line @, field 8, columns 57-64:", "   material 77 is not defined",
          "   no MAT card gives it;", "   the ray trace of the line of sight takes the index after the surface from it"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExampleRun run = runexample(c.ex, {replaced(c.head, c.line)});
        EXPECT_EQ(run.status, 1) << run.screen;
        std::vector<std::string> lines = c.stop;
        if (std::size_t at = lines[0].find('@'); at != std::string::npos) lines[0].replace(at, 1, std::to_string(run.lineof(c.line)));
        // A stop's head, with its second line where the head breaks after the field.
        const std::string head = lines[0].back() == ':' ? lines[0] + "\n" + lines[1] : lines[0];
        const std::string stop = c.warnings ? warned(lines) : head;
        EXPECT_TRUE(has(run.screen, stop) || has(run.report, stop)) << run.screen << run.report;
        EXPECT_FALSE(has(run.report, "is not defined") && !has(stop, "is not defined")) << run.report;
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
        std::string rest;   // the head's second line
    };
    const Case cases[] = {
        {"0 steps", "TSTEP   0       0.0002  1", "field 2, columns 9-16: 0 steps take no time", "   step"},
        {"an increment of 0", "TSTEP   1000    0.      1", "field 3, columns 17-24: the increment 0.000E+00",
         "   takes no time step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExampleRun run = runexample(kTran, {replaced("TSTEP", c.line)});
        EXPECT_EQ(run.status, 1) << run.screen;
        EXPECT_TRUE(has(run.report, warned({" **Error: TSTEP on deck line " + std::to_string(run.lineof(c.line)) + ", " + c.where,
                                            c.rest, "   a segment takes 1 or more steps of an increment above 0; without its steps",
                                            "   the later segments would start at the wrong time"})))
            << run.report;
        EXPECT_FALSE(has(run.report, "no TSTEP card gives one")) << run.report;
    }
}

// A FREQ segment that would not give its frequencies ran with the list it left (299,001
// frequencies 0.001 Hz apart, each within the list's tolerance of the last, gave two; a
// start above the end gave the end alone): the deck now stops, naming the field.
TEST(DeckRangesEndToEnd, FrequencySegmentsThatGiveNoFrequenciesNameTheField)
{
    struct Case {
        const char* what;
        std::string line;
        std::string head;  // after "FREQ on deck line <n>, "
    };
    const Case cases[] = {
        {"a step within the tolerance", "FREQ    1.      300.    0.001",
         "field 4, columns 25-32: the step 1.000E-03 is"},
        {"the start above the end", "FREQ    300.    1.      1.", "field 2, columns 9-16: the start 3.000E+02 lies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExampleRun run = runexample(kHarm, {replaced("FREQ    1.", c.line)});
        EXPECT_EQ(run.status, 1) << run.screen;
        EXPECT_TRUE(has(run.report, " **Error: FREQ on deck line " + std::to_string(run.lineof(c.line)) + ", " + c.head))
            << run.report;
        EXPECT_TRUE(has(run.screen, "input errors")) << run.screen;
    }
}

}  // namespace
}  // namespace marvex::testing
