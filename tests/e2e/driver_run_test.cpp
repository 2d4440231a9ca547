// End to end through the engine binary: a run from the deck to End-of-Job, print levels,
// missing files, the FE-interface set-up of ABAQUS models, and a report that grows run by
// run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::countof;
using testing::filesin;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writelines;

// Unlike the constant of the same kind in the reference tests, this one points straight at the fit
// example, the one example used here.
const fs::path kDriverrunExamples = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";

// The README's example in a scratch folder, its print level changed when asked.
struct ExampleRun {
    // Belongs to the object, so repeated calls of run() work in the same folder and find the
    // report of the run before.
    TempDir dir;
    // Null keeps the deck as it is; otherwise the word takes the place of STD.
    explicit ExampleRun(const char* diagprt = nullptr)
    {
        // Just these three files are copied, so that a test can list the folder afterwards and
        // tell what the run added.
        for (const char* f : {"example.dat", "example.bdf", "example.pch"})
            fs::copy_file(kDriverrunExamples / f, dir.path / f);
        if (diagprt) {
            std::string deck = readfile(dir.path / "example.dat");
            // The word starts in column 9, where STD stood. If the deck had no such card the text
            // would stay unchanged, without an error.
            deck = std::regex_replace(deck, std::regex("DIAGPRT STD"), std::string("DIAGPRT ") + diagprt);
            // The temporary stream is closed at the end of this statement, so the deck is
            // completely written before run() starts the engine.
            std::ofstream(dir.path / "example.dat") << deck;
        }
    }
    // Checks nothing itself; callers test the status.
    testing::BinaryRun run() { return runbinary(dir.path, {"example.dat"}); }
    std::string report() { return readfile(dir.path / "example.fit"); }
};

// Pins the fixed texts of screen and report and the form of the closing time stamp, whose value
// changes from run to run.
TEST(DriverRun, ExampleDeckRunsToEndOfJob)
{
    ExampleRun ex;
    auto r = ex.run();
    EXPECT_EQ(r.status, 0) << r.screen;
    // rfind with position 0 asks that the screen begins with this line, not merely contains it.
    EXPECT_EQ(r.screen.rfind("  Marvex started 2020R1e\n", 0), 0u);
    EXPECT_NE(r.screen.find("\n  End-of-Job\n"), std::string::npos) << r.screen;
    std::string rep = ex.report();
    EXPECT_NE(rep.find("  Kortelund, Inc.       Marvex  Version = 2020R1e"), std::string::npos);
    EXPECT_NE(rep.find("  *          WARNINGS          *"), std::string::npos);
    EXPECT_NE(rep.find("  *End-of-Job*\n   Marvex  Version = 2020R1e   \n   Start="), std::string::npos);
    // The day may be padded with a blank, as in " 5-MAR-2020  09:07:01". The newline and `$` at
    // the end require this to be the last line of the report.
    EXPECT_TRUE(std::regex_search(rep, std::regex("   End  =[ 0-9]{2}-[A-Z]{3}-[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}\n$")))
        << rep;
    // Nothing but the report is left beside the inputs.
    EXPECT_EQ(filesin(ex.dir.path),
              (std::vector<std::string>{"example.bdf", "example.dat", "example.fit", "example.pch"}));
}

// The levels build on each other: STD adds header and closing to NONE, MED adds the echo, HIGH
// adds the lines on opening files.
TEST(DriverRun, PrintLevels)
{
    struct Case {
        const char* word;
        // What the level is expected to print. The checks compare each flag with whether the text
        // was found, so an unwanted text fails as well as a missing one.
        bool header, closing, openlines, echo;
    } cases[] = {{"NONE", false, false, false, false},
                 {"STD", true, true, false, false},
                 {"MED", true, true, false, true},
                 {"HIGH", true, true, true, true}};
    for (const Case& c : cases) {
        // A new folder per level is necessary: reports grow run by run, and text from an earlier
        // level would count for the next.
        ExampleRun ex(c.word);
        auto r = ex.run();
        EXPECT_EQ(r.status, 0) << c.word << r.screen;
        std::string rep = ex.report();
        EXPECT_EQ(rep.find("  Kortelund, Inc.") != std::string::npos, c.header) << c.word;
        EXPECT_EQ(rep.find("come without warranty") != std::string::npos, c.header) << c.word;
        EXPECT_EQ(rep.find("*End-of-Job*") != std::string::npos, c.closing) << c.word;
        EXPECT_EQ(rep.find("WARNINGS") != std::string::npos, c.closing) << c.word;
        EXPECT_EQ(r.screen.find("Marvex started") != std::string::npos, c.header) << c.word;
        EXPECT_EQ(r.screen.find("  End-of-Job") != std::string::npos, c.closing) << c.word;
        EXPECT_EQ(r.screen.find(" Open input files\n") != std::string::npos, c.openlines) << c.word;
        EXPECT_EQ(r.screen.find("  Open output files\n") != std::string::npos, c.openlines) << c.word;
        EXPECT_EQ(rep.find("ECHO OF INPUT DATA") != std::string::npos, c.echo) << c.word;
        // With NONE the report must be empty, which also excludes texts that the checks above do
        // not look for.
        if (!c.header) {
            EXPECT_EQ(rep, "") << c.word;
        }
    }
}

TEST(DriverRun, ADeckWithAnInputErrorGivesHeaderEchoAndEndOfJobOnly)
{
    // A grazing-incidence surface fitted with Zernike polynomials cannot be run. The model
    // and results files are absent: the run must not try to open them.
    TempDir dir;
    std::string deck = readfile(kDriverrunExamples / "example.dat");
    // Both card names fill the same 8 columns, so -2000. and the fields after it stay in place and
    // only the surface type changes.
    deck = std::regex_replace(deck, std::regex("CONIC   -2000\\."), "GRCONIC -2000.");
    // The example's STD level prints no echo; MED does, and the echo is one of the parts looked
    // for below.
    deck = std::regex_replace(deck, std::regex("DIAGPRT STD"), "DIAGPRT MED");
    std::ofstream(dir.path / "example.dat") << deck;
    auto r = runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(r.status, 1) << r.screen;
    std::string rep = readfile(dir.path / "example.fit");
    const std::string parts[] = {"  Kortelund, Inc.", "come without warranty", "ECHO OF INPUT DATA",
                                 "  *          WARNINGS          *",
                                 " **Warning: GRCONIC surfaces can only", "   be fit with FLG or GRLEG poly",
                                 "  *End-of-Job*"};
    // Each search starts where the previous part was found, so a part that comes too early in the
    // report counts as missing.
    std::size_t at = 0;
    for (const std::string& p : parts) {
        std::size_t next = rep.find(p, at);
        EXPECT_NE(next, std::string::npos) << "in order: " << p << "\n" << rep;
        // After a missing part the position stays at the last one found, and the other parts are
        // still checked.
        if (next != std::string::npos) at = next;
    }
    // The model and results files are absent, so any attempt to open them would leave this
    // message.
    EXPECT_EQ(rep.find("NOT found"), std::string::npos);
    EXPECT_EQ(r.screen.find("Begin Read"), std::string::npos) << r.screen;
    // An input error still ends with End-of-Job, though with status 1; a stop on missing files
    // does not.
    EXPECT_NE(r.screen.find("\n  End-of-Job\n"), std::string::npos) << r.screen;
    EXPECT_EQ(filesin(dir.path), (std::vector<std::string>{"example.dat", "example.fit"}));
}

// Both runs share one folder. The second must leave the first report untouched at the start of the
// file and add a complete one after it.
TEST(DriverRun, AReRunAppendsToTheReport)
{
    ExampleRun ex;
    ASSERT_EQ(ex.run().status, 0);
    std::string first = ex.report();
    ASSERT_EQ(ex.run().status, 0);
    std::string both = ex.report();
    // Compares character by character; a report that was rewritten or shortened fails here.
    EXPECT_EQ(both.substr(0, first.size()), first);
    EXPECT_EQ(countof(both, "  *End-of-Job*"), 2);
    EXPECT_EQ(countof(both, "come without warranty"), 2);
}

TEST(DriverRun, MissingModelAndResultsFilesStopOnceWithExitOne)
{
    TempDir dir;
    fs::copy_file(kDriverrunExamples / "example.dat", dir.path / "example.dat");
    auto r = runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(r.status, 1);
    // Both files are named ahead of a single stop message: the run does not end at the first
    // missing one.
    EXPECT_NE(r.screen.find("  **Error: MODFILE Model file NOT found:\n example.bdf\n   No such file or directory\n"
                            "  **Error: DFFILE FEA Dist file NOT found:\n example.pch\n   No such file or directory\n"
                            " **Program stopped due to missing files\n"),
              std::string::npos)
        << r.screen;
    std::string rep = readfile(dir.path / "example.fit");
    // The report names each missing file below its message, as the screen does, and the
    // system's reason below the name.
    EXPECT_NE(rep.find("\n\n  **Error: MODFILE Model file NOT found:\n example.bdf\n   No such file or directory\n"),
              std::string::npos)
        << rep;
    // The report writes "FEA dist" where the screen writes "FEA Dist"; the two expected texts
    // differ on purpose and cannot be shared.
    EXPECT_NE(rep.find("\n\n  **Error: DFFILE FEA dist file NOT found:\n example.pch\n   No such file or directory\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("\n\n **Program stopped due to missing files\n"), std::string::npos) << rep;
    EXPECT_EQ(countof(rep, " **Program stopped due to missing files"), 1);
    // A stop on missing files leaves the report without its closing part.
    EXPECT_EQ(rep.find("End-of-Job"), std::string::npos);
    EXPECT_EQ(filesin(dir.path), (std::vector<std::string>{"example.dat", "example.fit"}));
}

TEST(DriverRun, WithoutADeckTheUsageIsShown)
{
    TempDir dir;
    auto r = runbinary(dir.path, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.screen.find("No input file specified."), std::string::npos) << r.screen;
}

// An ABAQUS deck whose model and results come in wing.odb.
std::vector<std::string> abaqusdeck()
{
    // OUTNAME% makes the report wing.fit. No DFFILE% card is included; a test that needs one
    // passes it as an extra card.
    return {"$ ABAQUS wing", "OUTNAME%wing", "SOL     FIT", "FEAPROG ABAQUS  MM", "MODFILE%wing.odb",
            "DIAGPRT STD"};
}

// Runs the ABAQUS deck, with further cards, beside a model exchange file of the version given.
testing::BinaryRun abaqusrun(const TempDir& dir, const char* version, const std::vector<std::string>& extra = {})
{
    std::vector<std::string> deck = abaqusdeck();
    // Extra cards go to the end, so a test can put a second SOL card after the SOL FIT of the base
    // deck.
    deck.insert(deck.end(), extra.begin(), extra.end());
    writelines(dir.path / "wing.dat", deck);
    // The exchange file consists of its version line alone. No wing.odb is written, and the tests
    // that use this helper do without it.
    writelines(dir.path / "wing.amvx", {std::string(" VERSION ") + version});
    return runbinary(dir.path, {"wing.dat"});
}

TEST(DriverRun, AbaqusWithoutExchangeFilesIsCancelled)
{
    TempDir dir;
    writelines(dir.path / "wing.dat", abaqusdeck());
    // The model file is present, so the missing exchange file is what cancels the run.
    writelines(dir.path / "wing.odb", {"not read"});
    auto r = runbinary(dir.path, {"wing.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.screen.find("Interfacing with FEA ...\n*** EXECUTION CANCELLED ***\n\n **Error: Exchange file not "
                            "found: wing.amvx. ABAQUS and SolidWorks Simulation files must be supplied as exchange "
                            "files (.amvx) on this platform.\n"),
              std::string::npos)
        << r.screen;
    std::string rep = readfile(dir.path / "wing.fit");
    EXPECT_NE(rep.find("*** EXECUTION CANCELLED ***\n\n **Error: Exchange file not found: wing.amvx."),
              std::string::npos)
        << rep;
    EXPECT_EQ(rep.find("End-of-Job"), std::string::npos);
    // Nothing was written except the report: the set-up creates no exchange file from wing.odb.
    EXPECT_EQ(filesin(dir.path), (std::vector<std::string>{"wing.dat", "wing.fit", "wing.odb"}));
}

TEST(DriverRun, AbaqusResultsWithoutTheirExchangeFileAreCancelledAfterTheModel)
{
    // The model's exchange file is there, the results' is not: the second call of the set-up
    // names only the missing one.
    TempDir dir;
    // loads.fil leads to loads.amvx: the exchange file has the name of the results file with its
    // extension replaced.
    auto r = abaqusrun(dir, "2020R1e", {"DFFILE% loads.fil"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.screen.find("*** EXECUTION CANCELLED ***\n\n **Error: Exchange file not found: loads.amvx. ABAQUS"),
              std::string::npos)
        << r.screen;
    // Since wing.amvx was found, naming it here would mean that the message lists files that are
    // not missing.
    EXPECT_EQ(r.screen.find("wing.amvx"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("NOT found"), std::string::npos) << r.screen;  // no input file was opened
    EXPECT_EQ(filesin(dir.path), (std::vector<std::string>{"wing.amvx", "wing.dat", "wing.fit"}));
}

TEST(DriverRun, AbaqusWithExchangeFilesPassesTheSetUp)
{
    // The exchange file holds no node: the run meshes a surface of its own, so that it has
    // work without one and goes on to End-of-Job.
    TempDir dir;
    // SOL MESH with its SURFACE and SURMESH cards supplies the surface that the empty exchange
    // file cannot.
    auto r = abaqusrun(dir, "2020R1e",
                       {"SOL     MESH", "SURFACE 1       M1      MESH    0",
                        "SURMESH 1       POLARQR 1001    6       24      150.    150."});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find("   Interfacing with FEA ...\n"), std::string::npos);
    EXPECT_NE(r.screen.find("  End-of-Job"), std::string::npos) << r.screen;
}

TEST(DriverRun, AnExchangeFileOfAnotherVersionCountsAsMissing)
{
    TempDir dir;
    // The file exists and differs from the one in the passing test only by its version, so the
    // version alone decides the outcome.
    auto r = abaqusrun(dir, "2009R1");
    EXPECT_EQ(r.status, 1);
    // The stop line must follow the version message directly; it is the same one that ends a run
    // whose input files are absent.
    EXPECT_NE(r.screen.find(" **Error: AMVX file is NOT version 2020R1e\n **Program stopped due to missing files"),
              std::string::npos)
        << r.screen;
}

}  // namespace
}  // namespace marvex
