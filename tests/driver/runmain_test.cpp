// The main program in-process: from a deck file to the exit status, with conditions that
// a deck cannot express yet set between the option checks and the driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/invariant.hpp"
#include "common/textwindow.hpp"
#include "run/runcontext.hpp"
#include "driver/runmain.hpp"
#include "../support/e2edeck.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex {
namespace {

using testing::countof;
using testing::filesin;
using testing::TempDir;
using testing::writelines;

// A deck in the folder that names its job and a model file there by their full paths.
struct MainDeckRun {
    // Declared first, so the folder exists before the constructor's body writes the deck into it,
    // and it outlives the context, whose arguments are paths in that folder.
    TempDir dir;
    RunContext ctx;
    // The context keeps the address of this string and writes to it during the run, so a
    // MainDeckRun must stay where it was built; a copy's context would still write to the first
    // object's string.
    std::string screen;

    MainDeckRun()
    {
        // No file missing.bdf is written here. A run that gets as far as looking for its model
        // therefore stops there, unless the test supplies the file first.
        writelines(dir.path / "job.dat", {"$ In-process run", "OUTNAME%" + dir.file("job"), "SOL     FIT",
                                          "FEAPROG NASTRAN", "MODFILE%" + dir.file("missing.bdf"), "DIAGPRT STD"});
        ctx.args = {dir.file("job.dat")};
        ctx.io.capturescreen(&screen);
    }
    std::string report() const
    {
        // A report that can't be opened reads as an empty string. A check that some text is absent
        // would then pass too, so it needs a check beside it for text that must be there.
        std::ifstream in(dir.path / "job.fit");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST(Runmain, AnInputErrorGivesHeaderAndEndOfJobOnly)
{
    MainDeckRun run;
    int status = runmain(run.ctx, [](RunContext& ctx) {
        // The model file is missing as well, so the absence of a NOT found message below shows
        // that this count ends the run before the model is looked for.
        ctx.cardcounts.inputerror = 1;
        ctx.outopts.cof1 = 1;
    });
    EXPECT_EQ(status, 1);  // the run has failed, though it ends at End-of-Job
    std::string rep = run.report();
    EXPECT_NE(rep.find("come without warranty"), std::string::npos);
    EXPECT_NE(rep.find("  *End-of-Job*"), std::string::npos);
    EXPECT_EQ(rep.find("NOT found"), std::string::npos);  // nothing was opened
    EXPECT_NE(run.screen.find("  End-of-Job"), std::string::npos);
    // The whole folder is compared, so one extra file fails the test.
    EXPECT_EQ(filesin(run.dir.path), (std::vector<std::string>{"job.dat", "job.fit"}));
}

TEST(Runmain, AnUnforeseenFailureEndsWithStatusOne)
{
    MainDeckRun run;
    // The exception has to be turned into a status inside runmain; if it came out, the check below
    // would never be reached.
    int status = runmain(run.ctx, [](RunContext&) { throw std::runtime_error("file vanished"); });
    EXPECT_EQ(status, 1);
}

TEST(Runmain, AFailedInvariantEndsAsAnInternalFault)
{
    MainDeckRun run;
    ::testing::internal::CaptureStderr();
    int status = runmain(run.ctx, [](RunContext&) { invariantfailed("slot inside 1..999"); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    // A reverse search from position 0 can match only at the very start, so nothing may come
    // before this message on stderr.
    EXPECT_EQ(err.rfind(" **Error: run stopped: invariant failed: slot inside 1..999 (", 0), 0u) << err;
    // The message names the place of the call, not of the handler. The line number is left open,
    // so that edits to this file don't break the test.
    EXPECT_NE(err.find("runmain_test.cpp:"), std::string::npos) << err;
}

TEST(Runmain, AFailedLineReadStopsTheRunNamingTheFile)
{
    MainDeckRun run;
    int status = runmain(run.ctx, [](RunContext&) { throw TextReadError{"/data/lens.pch", "Input/output error"}; });
    EXPECT_EQ(status, 1);
    EXPECT_NE(run.screen.find(" **Error: Read error in file /data/lens.pch\n   Input/output error"), std::string::npos)
        << run.screen;
    EXPECT_NE(run.report().find(" **Error: Read error in file /data/lens.pch"), std::string::npos);
}

TEST(Runmain, TwoMissingFilesGiveBothErrorBlocksAndOneStop)
{
    MainDeckRun run;
    int status = runmain(run.ctx, [&](RunContext& ctx) {
        ctx.grdfile.given = 1;
        ctx.grdfile.name = run.dir.file("missing.grd");
        // The name is filled with blanks to a fixed 492 characters. The searches below end with
        // the path itself, so this padding doesn't affect them.
        ctx.grdfile.name.resize(492, ' ');
        ctx.outopts.cof1 = 1;
        ctx.outopts.sum1 = 1;
    });
    EXPECT_EQ(status, 1);
    std::string rep = run.report();
    EXPECT_NE(rep.find("\n\n  **Error: MODFILE Model file NOT found:\n " + run.dir.file("missing.bdf")),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("\n\n  **Error: GRDFILE file NOT found:\n " + run.dir.file("missing.grd")),
              std::string::npos)
        << rep;
    // The first missing file doesn't stop the run at once: both are reported, then a single stop
    // line follows on the report and on the screen.
    EXPECT_EQ(countof(rep, " **Program stopped due to missing files"), 1);
    EXPECT_EQ(rep.find("End-of-Job"), std::string::npos);
    EXPECT_EQ(countof(run.screen, " **Program stopped due to missing files"), 1);
    EXPECT_EQ(filesin(run.dir.path), (std::vector<std::string>{"job.dat", "job.fit"}));  // no output files
}

TEST(Runmain, RunsOneAfterAnotherInOneProcess)
{
    for (int i = 0; i < 2; ++i) {
        // Each pass has its own folder and context, so only state that outlives them in the
        // process could make the second pass differ from the first.
        MainDeckRun run;
        // A deck with work: the quad surface of the model file and its punch cases.
        writelines(run.dir.path / "missing.bdf", testing::e2e::quadbdf());
        writelines(run.dir.path / "cases.pch", testing::e2e::quadpch());
        // Must be written before runmain, which gets the same job.dat path from the constructor;
        // this deck adds the DFFILE line and the surface cards.
        writelines(run.dir.path / "job.dat", {"$ In-process run", "OUTNAME%" + run.dir.file("job"), "SOL     FIT",
                                              "FEAPROG NASTRAN", "MODFILE%" + run.dir.file("missing.bdf"),
                                              "DFFILE%" + run.dir.file("cases.pch"), "DIAGPRT STD",
                                              testing::e2e::card({"SURFACE", "1", "QUAD", "PROP", "7"}),
                                              testing::e2e::card({"SURDEF", "1", "1"})});
        EXPECT_EQ(runmain(run.ctx), 0) << run.screen;
        EXPECT_EQ(countof(run.report(), "  *End-of-Job*"), 1);
    }
}

}  // namespace
}  // namespace marvex
