// The one place where the faults of the lower floors become the run's stop: each fault
// gives its message on the screen and in the report, its exit status, and the outputs the
// run had not completed are deleted and named last while an older file of each name stays
// as it was and the report is kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "../support/envvar.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "common/fileioerror.hpp"
#include "common/interrupt.hpp"
#include "common/textwindow.hpp"
#include "run/runcontext.hpp"
#include "run/runguard.hpp"
#include "run/stop.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;

struct GuardCase {
    const char* what;
    std::function<void(RunContext&)> fault;
    int status;
    std::string lines;  // the stop's own lines, before the list of outputs
};

TEST(RunGuard, EachFaultBecomesItsStop)
{
    const UnitTable u;
    const GuardCase cases[] = {
        {"stop", [](RunContext& ctx) { stoprun(ctx, {" **Error: a stop"}); }, 1, " **Error: a stop\n"},
        {"read", [](RunContext&) { throw TextReadError{"model.bdf", "Input/output error"}; }, 1,
         " **Error: Read error in file model.bdf\n   Input/output error\n"},
        {"write", [](RunContext&) { throw FileIoError{false, "job_geom.csv", 69, "", "File too large"}; }, 1,
         " **Error: output file could not be written: job_geom.csv\n   File too large\n"},
        {"scratch write",
         [u](RunContext&) { throw FileIoError{false, "", u.scr1, "/scratch/me", "No space left on device"}; }, 1,
         " **Error: scratch file could not be written: channel 51 (node and case records)\n"
         "   in the temporary folder /scratch/me\n   No space left on device\n"},
        {"scratch read",
         [](RunContext&) { throw FileIoError{true, "", 600, "/tmp", "the file ends before the records written to it"}; },
         1,
         " **Error: scratch file could not be read: channel 600\n   in the temporary folder /tmp\n"
         "   the file ends before the records written to it\n"},
        {"interrupt", [](RunContext&) { throw RunInterrupted{SIGTERM}; }, 128 + SIGTERM,
         " **Run interrupted by signal SIGTERM\n"},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        std::ofstream(dir.file("job_cof2.csv")) << "older\n";
        RunContext ctx;
        std::string screen;
        ctx.io.capturescreen(&screen);
        ASSERT_TRUE(ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Append));
        ASSERT_TRUE(ctx.io.open(ctx.units.cof2, dir.file("job_cof2.csv"), FileStatus::Unknown));
        ASSERT_TRUE(ctx.io.open(ctx.units.sum1, dir.file("job_sum1.csv"), FileStatus::Unknown));
        ctx.io.write(ctx.units.cof2, "half");
        ctx.io.write(ctx.units.report, "report line");
        const int status = guardedrun(ctx, [&] {
            c.fault(ctx);
            return 0;
        });
        EXPECT_EQ(status, c.status);
        const std::string lost = " **Output files not completed by this run:\n   " + dir.file("job_cof2.csv") + "\n   " +
                                 dir.file("job_sum1.csv") + "\n";
        EXPECT_EQ(screen, c.lines + lost);
        EXPECT_EQ(testing::readfile(dir.file("job.fit")), "report line\n" + c.lines + lost);
        EXPECT_EQ(testing::readfile(dir.file("job_cof2.csv")), "older\n");
        EXPECT_FALSE(fs::exists(dir.file("job_sum1.csv")));
        for (int unit : {ctx.units.report, ctx.units.cof2, ctx.units.sum1}) EXPECT_FALSE(ctx.io.isopen(unit));
    }
}

// A failure no reader foresaw still abandons the outputs; a run that returns keeps them.
TEST(RunGuard, AnyOtherFailureAbandonsTheOutputsAReturnKeepsThem)
{
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails);
        testing::TempDir dir;
        RunContext ctx;
        std::string screen;
        ctx.io.capturescreen(&screen);
        ASSERT_TRUE(ctx.io.open(ctx.units.cof1, dir.file("job_cof1.csv"), FileStatus::Unknown));
        ctx.io.write(ctx.units.cof1, "row");
        const int status = guardedrun(ctx, [&] {
            if (fails) throw std::runtime_error("memory refused");
            ctx.io.closeall();
            return 0;
        });
        EXPECT_EQ(status, fails ? 1 : 0);
        EXPECT_EQ(fs::exists(dir.file("job_cof1.csv")), !fails);
        EXPECT_EQ(screen, fails ? " **Output files not completed by this run:\n   " + dir.file("job_cof1.csv") + "\n"
                                : std::string());
    }
}

// A TMPDIR that cannot hold a file stops the run, naming it and the system's reason.
TEST(RunGuard, ATemporaryFolderThatCannotBeUsedStops)
{
    testing::TempDir dir;
    testing::EnvVar tmp("TMPDIR", dir.file("missing").c_str());
    RunContext ctx;
    std::string screen;
    ctx.io.capturescreen(&screen);
    const int status = guardedrun(ctx, [&] {
        checktempfolder(ctx);
        return 0;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(screen, " **Error: the temporary folder cannot hold the run's scratch files\n   TMPDIR=" + dir.file("missing") +
                          "\n   No such file or directory\n");
}

}  // namespace
}  // namespace marvex
