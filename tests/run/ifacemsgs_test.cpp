// Reporting the interface libraries' messages.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/ifacemsgs.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

using testing::splitlines;
using testing::TempDir;

// Checks what ifacemsgs does with a library's messages for each status: 1 reports them as
// warnings, 2 cancels the run, and the other values tried write nothing. MsgRun collects the three
// outputs: screen text in a string, warnings in a scratch file and the report on disk. A test puts
// messages into ctx.iface, calls ifacemsgs and compares the outputs. warnings() must be read
// before report(), which closes the units.
struct MsgRun {
    TempDir dir;
    RunContext ctx;
    std::string screen;

    MsgRun()
    {
        ctx.io.capturescreen(&screen);
        ctx.io.open(ctx.units.warn, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.report, dir.file("job.fit"), FileStatus::Append);
    }
    // The warnings collected so far (the warnings file stays open).
    std::vector<std::string> warnings()
    {
        std::vector<std::string> out;
        // The file stands at its end after writing, so it is read again from the start.
        ctx.io.rewind(ctx.units.warn);
        for (std::string line; ctx.io.read(ctx.units.warn, line);) out.push_back(line);
        return out;
    }
    std::vector<std::string> report()
    {
        // Closing comes first so that the report is complete when it is read through a separate
        // stream.
        ctx.io.closeall();
        std::ifstream in(dir.file("job.fit"));
        std::stringstream s;
        s << in.rdbuf();
        return splitlines(s.str());
    }
};

TEST(Ifacemsgs, OtherStatusesWriteNothing)
{
    for (int status : {0, 3, -1}) {
        // A fresh run per status, because report() has closed the units of the one before.
        MsgRun run;
        run.ctx.iface.fea.messages.msgs = {{1, "not reported"}};
        ifacemsgs(run.ctx, status, 50, 31, "FEA");
        EXPECT_EQ(run.screen, "");
        EXPECT_TRUE(run.warnings().empty());
        EXPECT_TRUE(run.report().empty());
    }
}

TEST(Ifacemsgs, WarningsStatusReportsEveryMessageAsAWarning)
{
    MsgRun run;
    // The codes differ, 1 and 0, yet under status 1 both come out as warnings.
    run.ctx.iface.fea.messages.msgs = {{1, "first"}, {0, "second"}};
    ifacemsgs(run.ctx, 1, 50, 31, "FEA");
    EXPECT_EQ(splitlines(run.screen), (std::vector<std::string>{" **Warning: first", " **Warning: second"}));
    EXPECT_EQ(run.warnings(), (std::vector<std::string>{" **Warning: first", " **Warning: second"}));
    EXPECT_TRUE(run.report().empty());
}

TEST(Ifacemsgs, WarningsStatusWithoutMessagesWritesNothing)
{
    MsgRun run;
    ifacemsgs(run.ctx, 1, 50, 31, "FEA");
    EXPECT_EQ(run.screen, "");
    EXPECT_TRUE(run.warnings().empty());
}

TEST(Ifacemsgs, FatalStatusWithoutMessagesCancelsTheRun)
{
    MsgRun run;
    // Status 2 stops the run even with nothing to report, so the call has to be wrapped to catch
    // the stop.
    std::string screen = testing::screenofstop(run.ctx, [&] { ifacemsgs(run.ctx, 2, 50, 31, "FEA"); });
    EXPECT_EQ(screen, "*** EXECUTION CANCELLED ***\n");
    EXPECT_EQ(run.report(), (std::vector<std::string>{"*** EXECUTION CANCELLED ***"}));
}

TEST(Ifacemsgs, FatalStatusWritesErrorsToTheReportAndWarningsToTheWarningsFile)
{
    MsgRun run;
    // Under status 2 the code decides: 0 is a warning, 1 an error, and 7 is written nowhere.
    run.ctx.iface.fea.messages.msgs = {{0, "a warning"}, {1, "an error"}, {7, "not shown"}};
    std::string screen;
    try {
        // Sends the screen text to the local string, so run.screen is not the one to check here.
        run.ctx.io.capturescreen(&screen);
        ifacemsgs(run.ctx, 2, 50, 31, "FEA");
        // Reached only if ifacemsgs returns instead of throwing.
        ADD_FAILURE() << "no stop";
    } catch (const RunStop& stop) {
        EXPECT_EQ(stop.code, 1);
    }
    EXPECT_EQ(splitlines(screen), (std::vector<std::string>{"*** EXECUTION CANCELLED ***", "",
                                                             " **Warning: a warning", "", " **Error: an error", ""}));
    // The screen shows both messages, the report only the error.
    EXPECT_EQ(run.report(),
              (std::vector<std::string>{"*** EXECUTION CANCELLED ***", "", "", " **Error: an error", ""}));
}

TEST(Ifacemsgs, TheChannelSelectsTheLibrary)
{
    MsgRun run;
    run.ctx.iface.fea.messages.msgs = {{0, "from the FE library"}};
    run.ctx.iface.opt.messages.msgs = {{0, "from the optical library"}};
    // The optical channel is called first although its messages were set second, so the screen
    // order shows that each call prints its own library's messages only.
    ifacemsgs(run.ctx, 1, 50, 31, "OPT");
    ifacemsgs(run.ctx, 1, 50, 31, "FEA");
    EXPECT_EQ(splitlines(run.screen), (std::vector<std::string>{" **Warning: from the optical library",
                                                                 " **Warning: from the FE library"}));
}

}  // namespace
}  // namespace marvex
