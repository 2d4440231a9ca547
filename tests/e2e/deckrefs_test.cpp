// End to end through the engine binary: the worked examples, each with one name of its
// deck changed so that it names nothing (or one input file cut so that it lacks what the
// deck names). Every such run stops with exit status 1 and a message naming the card, the
// field and the id, or, for a card whose id no surface or lens has, ends with the "Card
// ignored" warning; none ends with status 0 having dropped what the deck asked for.
#include <gtest/gtest.h>

#include <filesystem>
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

// MARVEX_SOURCE_DIR is set by the build. The tests copy an example folder from here into a TempDir
// and edit the copy, so neither an edit nor a run's output touches the source tree.
const fs::path kDeckrefsExamples = fs::path(MARVEX_SOURCE_DIR) / "examples";

// One change of a deck line: the line that begins with `from` becomes `to` (removed when
// `to` is empty); with `from` empty, `to` is added at the end of the deck.
struct DeckrefsEdit {
    // `from` is compared as literal text with the start of a line, blanks included, so it has to
    // keep the card's column spacing. `to` is the complete new line, not a substitute for the
    // prefix: fields of the old card that `to` leaves out are gone.
    std::string from, to;
};

// Where the expected text is: on the screen, or in the report <job>.fit.
enum class DeckrefsWhere { Screen, Report };

// One row of the table below. The two last members default to null, so a row that only edits the
// deck can leave them out.
struct DeckrefsCase {
    const char* what;
    // Folder under examples; `deck` is a file name inside it, and its part before the dot must
    // equal the deck's job name wherever the report is read.
    const char* example;
    const char* deck;
    // May be empty when the row cuts an input file instead; otherwise the edits have to change the
    // deck, which the loop asserts.
    std::vector<DeckrefsEdit> edits;
    int status;
    DeckrefsWhere where;
    // Must occur verbatim, line breaks and blanks included, so wording, deck line and column range
    // are all pinned.
    std::string says;
    // Set together with `cutat`, which is read only when `cutfile` is not null.
    const char* cutfile = nullptr;  // an input file cut at the line that begins with `cutat`
    const char* cutat = nullptr;
};

std::string deckrefs_apply(const std::string& deck, const std::vector<DeckrefsEdit>& edits)
{
    std::string out;
    std::vector<bool> used(edits.size(), false);
    for (std::size_t at = 0; at < deck.size();) {
        std::size_t end = deck.find('\n', at);
        // A last line without a newline runs to the end of the text; `at` then passes the size and
        // the loop ends. The output gives that line a newline all the same, so an added card
        // starts on a line of its own.
        if (end == std::string::npos) end = deck.size();
        std::string line = deck.substr(at, end - at);
        // Steps over the newline. When the deck ends with one, `at` equals the size here and no
        // extra empty line is produced.
        at = end + 1;
        bool drop = false;
        for (std::size_t k = 0; k < edits.size(); ++k) {
            // rfind with position 0 can match only at the start of the line, which makes it a
            // prefix test. An empty `from` would match any line, so those edits are left for the
            // loop below.
            if (used[k] || edits[k].from.empty() || line.rfind(edits[k].from, 0) != 0) continue;
            used[k] = true;
            // A removed line needs the flag: writing the empty `to` would leave a blank line and
            // keep the later cards at their old line numbers.
            drop = edits[k].to.empty();
            line = edits[k].to;
            // Stops at the first match, so that a later edit cannot match the text just put in.
            break;
        }
        if (!drop) out += line + "\n";
    }
    for (std::size_t k = 0; k < edits.size(); ++k) {
        if (edits[k].from.empty()) out += edits[k].to + "\n";
        // An edit that found no line is reported here, since the run would otherwise test a deck
        // without the intended change. EXPECT is used because a fatal ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(edits[k].from.empty() || used[k]) << "no line begins with \"" << edits[k].from << "\"";
    }
    return out;
}

// Table-driven: each row gets a fresh copy of its example, one change, one engine run, and a check
// of status and message. Line numbers in the expected texts count the deck after its edits, so
// adding or removing a line in an example deck shifts them.
TEST(DeckReferences, EveryNameThatNamesNothingStopsOrIsWarned)
{
    using W = DeckrefsWhere;
    // The full card serves as `from`, so the rows that use it differ from it only in the case id
    // or its source. Fields are 8 columns wide and field n starts at column 8(n-1)+1: the case id
    // 3 is field 8, columns 57-64, and the source FEA is field 9.
    const std::string mcvar2 = "MCVAR   2       COMA    0.0     1.0     NORM    0.5     3       FEA";
    // Put in ahead of the DATSUR card in both datum rows, so that one row goes wrong in field 2
    // (set 3) and the other in field 3 (surface 7).
    const std::string datum = "DATUM   PROP    0", datdef = "DATDEF  1";
    const std::string aceprm = "ACEPRM  DATA", aceqn = "ACEQN   1       LT      0.005";
    // A row with status 0 expects a warning in the report, while one with status 1 may expect
    // either an error or, as for LENDEF, a warning that precedes the stop. The row that cuts
    // mirror.pch has no edits: there the deck stays as it is and the results file loses the case.
    const std::vector<DeckrefsCase> cases = {
        // The run-control cards.
        {"a solution type no table lists", "fit", "example.dat", {{"SOL     FIT", "SOL     FITT    .6328E-3SAG     LIN"}}, 1,
         W::Screen, " **Error: deck example.dat, line 4, SOL field 2, columns 9-16: unknown solution type \"FITT\"\n"},
        {"a surface calculation no table lists", "fit", "example.dat",
         {{"SOL     FIT", "SOL     FIT     .6328E-3SAG     LINEAR"}}, 1, W::Screen,
         " **Error: deck example.dat, line 4, SOL field 5, columns 33-40: unknown surface calculation \"LINEAR\"\n"
         "   SOL takes NONE, LIN, NL, NLTP or NLTG\n"},
        {"no OUTNAME% card", "fit", "example.dat", {{"OUTNAME%", ""}}, 1, W::Screen,
         " **Error: no OUTNAME% card gives the job name\n"},
        {"an OUTNAME% card without a name", "fit", "example.dat", {{"OUTNAME%", "OUTNAME%"}}, 1, W::Screen,
         " **Error: the OUTNAME% card on deck line 3 gives no job name\n"},
        {"no DFFILE% card in a fitting run", "fit", "example.dat", {{"DFFILE%", ""}}, 1, W::Screen,
         " **Error: no DFFILE% card gives the FE results file\n"
         "   SOL FIT reads its disturbance cases from it (DISTYP field 3 is not NONE)\n"},
        {"a surface id given twice", "fit", "example.dat", {{"", "SURFACE 1       SECOND  PROP    0"}}, 1, W::Screen,
         " **Error: SURFACE 1 on deck line 19: its id is taken\n   by SURFACE 1 on deck line 12;"},
        {"a segment id that a surface has", "fit", "example.dat", {{"", "SEGMENT 1       1       SEG1"}}, 1, W::Screen,
         " **Error: SEGMENT 1 on deck line 19: its id is taken\n   by SURFACE 1 on deck line 12;"},
        // Monte Carlo references.
        {"an MCVAR case no source gives", "montecarlo", "mirror.dat",
         {{mcvar2, "MCVAR   2       COMA    0.0     1.0     NORM    0.5     43      FEA"}}, 1, W::Screen,
         " **Error: MCVAR on deck line 23, field 8, columns 57-64:\n   subcase 43 is not defined\n"
         "   no case of the run has it;\n   the variable would be left out of every trial (field 9 gives the case's kind)\n"},
        {"an MCVAR case the results file does not hold", "montecarlo", "mirror.dat", {}, 1, W::Screen,
         " **Error: MCVAR on deck line 23, field 8, columns 57-64:\n   subcase 3 is not defined", "mirror.pch", "$TITLE   = COMA"},
        {"an MCVAR vector case", "montecarlo", "mirror.dat",
         {{mcvar2, "MCVAR   2       COMA    0.0     1.0     NORM    0.5     3       VEC"}}, 1, W::Screen,
         " **Error: MCVAR on deck line 23, field 8, columns 57-64:\n   subcase 3 is not defined"},
        {"an MCVAR polynomial case", "montecarlo", "mirror.dat",
         {{mcvar2, "MCVAR   2       COMA    0.0     1.0     NORM    0.5     3       POL"}}, 1, W::Screen,
         " **Error: MCVAR on deck line 23, field 8, columns 57-64:\n   subcase 3 is not defined"},
        {"an MCVAR combination case", "montecarlo", "mirror.dat",
         {{mcvar2, "MCVAR   2       COMA    0.0     1.0     NORM    0.5     3       COMB"}}, 1, W::Screen,
         " **Error: MCVAR on deck line 23, field 8, columns 57-64:\n   subcase 3 is not defined"},
        {"an MCVAR actuator case in a fitting run", "montecarlo", "mirror.dat",
         {{mcvar2, "MCVAR   2       COMA    0.0     1.0     NORM    0.5     3       FEAACT"}}, 0, W::Report,
         " **Warning: MCVAR on deck line 23, field 8, columns 57-64:"},
        {"a MONTE nominal case that names nothing", "montecarlo", "mirror.dat",
         {{"MONTE   YES", "MONTE   YES     200     7       FEA             YES     NO      YES"}}, 1, W::Screen,
         " **Error: MONTE on deck line 18, field 4, columns 25-32:\n   subcase 7 is not defined\n"},
        {"an MCCON term on no variable", "montecarlo", "mirror.dat",
         {{"", "MCCON   1               1."}, {"", "        1       1.      5       1."}}, 1, W::Report,
         " **Error: MCCON on deck line 25, line 2 field 4, columns 25-32:"},
        // Forces, tables, sets and terms.
        {"a force at a grid the model lacks", "harm", "harm.dat",
         {{"VECTOR  5", "VECTOR  5       9999    0.      0.      1."}}, 1, W::Screen,
         " **Error: VECTOR on deck line 16, field 3, columns 17-24:\n   grid 9999 is not defined\n"
         "   the model has no such grid; the force acts at it\n"},
        {"a damping table no TABLE defines", "harm", "harm.dat", {{"DMPTYP", "DMPTYP  DATA    LINLIN  7"}}, 1, W::Report,
         " **Error: DMPTYP on deck line 23, field 4, columns 25-32: table 7 is not defined"},
        {"a datum set no DATUMS defines", "fit", "example.dat", {{"", datum}, {"", datdef}, {"", "DATSUR  3       1"}}, 1,
         W::Report, " **Error: DATSUR on deck line 21, field 2, columns 9-16:"},
        {"a DATSUR surface no SURFACE defines", "fit", "example.dat", {{"", datum}, {"", datdef}, {"", "DATSUR  0       7"}},
         1, W::Report, " **Error: DATSUR on deck line 21, field 3, columns 17-24:"},
        {"an ACEQN term on no actuator case", "act", "dm.dat",
         {{"", aceprm}, {"", aceqn}, {"", "        99              1.0     FEA"}}, 1, W::Screen,
         " **Error: ACEQN on deck line 22, line 2 field 2, columns 9-16:\n   subcase 99 is not defined\n"
         "   no actuator case of the run has it; the term would constrain nothing\n"},
        {"an ACEQN term of the wrong source", "act", "dm.dat",
         {{"", aceprm}, {"", aceqn}, {"", "        101     107     1.0     VEC"}}, 1, W::Screen,
         " **Error: ACEQN on deck line 22, line 2 field 2, columns 9-16:\n"
         "   a subcase in 101 to 107 is not defined\n"},
        {"a dragged system no system defines", "slump", "slump.dat",
         {{"SLUMP   1", "SLUMP   1       USEZ                            YES     77"}}, 1, W::Screen,
         " **Error: SLUMP on deck line 13, field 8, columns 57-64:\n   coordinate system 77 is not defined\n"},
        // Cards on an id nothing defines.
        {"a HITOUT surface no SURFACE defines", "zmap", "fold.dat", {{"HITOUT  1       INPUT", "HITOUT  9       INPUT   SAG     CSV"}},
         0, W::Report, " **Warning: HITOUT card on deck line 19 ignored:"},
        {"a HITOUT surface of a path run", "bire", "window.dat",
         {{"HITOUT  1       BIRCAO", "HITOUT  9       BIRCAO  SAG     CSV"}}, 0, W::Report,
         " **Warning: HITOUT card on deck line 33 ignored:"},
        {"a LENDEF lens no LENS defines", "dndt", "slab.dat", {{"LENDEF  1", "LENDEF  9       2"}}, 1, W::Report,
         " **Warning: LENDEF card on deck line 28 ignored:"},
        // Stops that name the card and what it lacks.
        {"VECFILE weights without VECFILE%", "fit", "example.dat", {{"", "SURWT   1       VECFILE 1"}}, 1, W::Screen,
         " **Error: VECFILE weights are asked for on SURWT/SEGWT (surface 1),\n   but the deck names no VECFILE% file\n"},
        {"a SURRB range with no model node", "fit", "example.dat",
         {{"", "SURWT   1                       NODE"}, {"", "SURRB   1       90000   90100"}}, 1, W::Screen,
         " **Error: SURRB on deck line 20, field 3, columns 17-24:\n   a grid in 90000 to 90100 is not defined\n"},
        {"a SEGRB range of no element of its segment", "rack", "seg.dat",
         {{"", "SEGWT   11                      PROP"}, {"", "SEGRB   11      2"}}, 1, W::Screen,
         " **Error: surface 11 has no rigid-body node (SURWT field 5 PROP)\n"
         "   no element of the surface has a property in the range 2-2 of SURRB 11 on deck line 18\n"},
        {"SURWT CALC of a property no element of the model has", "fit", "example.dat",
         {{"", "SURWT   1       CALC            CALC    57"}}, 1, W::Screen,
         " **Error: SURWT on deck line 19, field 6, columns 41-48:\n   property 57 is not defined\n"
         "   no element of the model has that property;\n"},
        {"SEGWT CALC of a property no element of the segment has", "rack", "seg.dat",
         {{"", "SEGWT   11      CALC            CALC    2"}}, 1, W::Screen,
         " **Error: SEGWT on deck line 17, field 6, columns 41-48:\n"
         "   no element of surface 11 (inside its aperture) has property 2\n"},
    };
    // The folder is made inside the loop, so no report or output of one row can satisfy the check
    // of the next.
    for (const DeckrefsCase& c : cases) {
        SCOPED_TRACE(std::string(c.example) + ": " + c.what);
        TempDir dir;
        // Copies the contents of the example folder, subfolders included, so the deck finds its
        // input files beside it.
        fs::copy(kDeckrefsExamples / c.example, dir.path, fs::copy_options::recursive);
        const std::string deck = readfile(dir.path / c.deck);
        const std::string changed = deckrefs_apply(deck, c.edits);
        // A deck left unchanged would run the plain example and prove nothing. Rows that cut a
        // file are exempt, as they may have no edits.
        if (c.cutfile == nullptr) {
            ASSERT_NE(changed, deck);
        }
        writefile(dir.path / c.deck, changed);
        if (c.cutfile != nullptr) {
            const std::string text = readfile(dir.path / c.cutfile);
            // The leading newline ties the match to the start of a line; the first line of the
            // file can therefore not be the cut point.
            const std::size_t at = text.find(std::string("\n") + c.cutat);
            // Needed before the cut: with npos, `at + 1` wraps to 0 and the file would be written
            // empty, a different failure from the one the row is about.
            ASSERT_NE(at, std::string::npos);
            // Keeps the newline before the cut, so the file ends with a whole line; the matched
            // line and all that follows it are dropped.
            writefile(dir.path / c.cutfile, text.substr(0, at + 1));
        }
        const auto r = runbinary(dir.path, {c.deck});
        // EXPECT rather than ASSERT lets the remaining rows run after a failure; the trace above
        // names the row.
        EXPECT_EQ(r.status, c.status) << r.screen;
        // The job name is taken as the deck name up to its first dot: mirror.dat gives mirror and
        // the report mirror.fit.
        const std::string job = std::string(c.deck).substr(0, std::string(c.deck).find('.'));
        // The report is read for Report rows only, because some of the Screen rows stop without a
        // job name and so have no report.
        const std::string text = c.where == W::Screen ? r.screen : readfile(dir.path / (job + ".fit"));
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        // A run without its job name writes no report, not even a hidden ".fit".
        EXPECT_FALSE(fs::exists(dir.path / ".fit"));
    }
}

// A lens whose only LENDEF card is ignored has no element: the run stops before any
// path is integrated, with the warning that says why among the input errors.
TEST(DeckReferences, ALensWhoseLendefIsIgnoredStopsBeforeItsPaths)
{
    TempDir dir;
    fs::copy(kDeckrefsExamples / "dndt", dir.path, fs::copy_options::recursive);
    writefile(dir.path / "slab.dat", deckrefs_apply(readfile(dir.path / "slab.dat"), {{"LENDEF  1", "LENDEF  9       2"}}));
    const auto r = runbinary(dir.path, {"slab.dat"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(" **The deck has input errors: the analysis was not run."), std::string::npos) << r.screen;
    // This text would show that the run had gone on to the path integration.
    EXPECT_EQ(r.screen.find("integ pnts NOT found"), std::string::npos) << r.screen;
    const std::string rep = readfile(dir.path / "slab.fit");
    // The warning alone would not explain the stop. The checks below also want the reason, lens 9,
    // and the error on LENS 1 that follows from it.
    EXPECT_NE(rep.find(" **Warning: LENDEF card on deck line 28 ignored:"), std::string::npos) << rep;
    EXPECT_NE(rep.find("   no lens 9 is defined in the deck "), std::string::npos) << rep;
    // The blanks before the line breaks are part of the expected text.
    EXPECT_NE(rep.find(" **Error: LENS on deck line 27, field 4, columns 25-32: PROP selects no element \n"
                       "   no LENDEF card gives lens 1 its id ranges "),
              std::string::npos)
        << rep;
}

}  // namespace
}  // namespace marvex
