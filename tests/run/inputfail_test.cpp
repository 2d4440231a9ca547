// The message of an input file that cannot be opened: "NOT found" only for a file that is
// not there, the name without the blanks of its field in the report as on the screen, and
// the system's reason below it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "records/rec_table.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "../support/intempdir.hpp"
#include "../support/stopcapture.hpp"

namespace marvex {
namespace {

using testing::screenofstop;
using testing::splitlines;

TEST(InputFail, TheFirstLineSaysNotFoundOnlyForAMissingFile)
{
    struct Case {
        const char* reason;
        const char* head;
    } cases[] = {
        {"No such file or directory", " **Error: DFFILE FEA Dist file NOT found:"},
        {"Permission denied", " **Error: DFFILE FEA Dist file cannot be read:"},
        {"Is a directory", " **Error: DFFILE FEA Dist file cannot be read:"},
        {"Not a directory", " **Error: DFFILE FEA Dist file cannot be read:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inputfailhead(" **Error: DFFILE FEA Dist file NOT found:", c.reason), c.head) << c.reason;
    }
    EXPECT_EQ(inputfailhead(" File a.dat not found.", "Is a directory"), " File a.dat cannot be read.");
    EXPECT_EQ(inputfailreason("Is a directory"), "   Is a directory");
}

class InputFailRun : public testing::InTempDir {
protected:
    RunContext ctx;
};

TEST_F(InputFailRun, ReportAndScreenNameTheFileAndTheReason)
{
    ASSERT_TRUE(ctx.io.open(ctx.units.report, "job.fit", FileStatus::Replace));
    const std::string name = padto("disc.pch", kFileLen);  // a deck name in its whole field
    const std::string screen = screenofstop(ctx, [&] {
        stopinputfail(ctx, " **Error: DFFILE FEA dist file NOT found:", " **Error: DFFILE FEA Dist file NOT found:",
                      name, "Is a directory", {"   named by the DFFILE% card"});
    });
    EXPECT_EQ(splitlines(screen), (std::vector<std::string>{"  **Error: DFFILE FEA Dist file cannot be read:",
                                                             " disc.pch", "   Is a directory",
                                                             "   named by the DFFILE% card"}));
    EXPECT_EQ(splitlines(slurp("job.fit")), (std::vector<std::string>{"", "  **Error: DFFILE FEA dist file cannot be read:",
                                                                       " disc.pch", "   Is a directory",
                                                                       "   named by the DFFILE% card"}));
}

TEST_F(InputFailRun, ADeckThatCannotBeReadIsNotCalledMissing)
{
    const std::string missing = screenofstop(ctx, [&] { stopdeckfail(ctx, "a.dat", "No such file or directory"); });
    EXPECT_EQ(missing, " File a.dat not found.\n   No such file or directory\n usage: marvexengine filename\n");
    // A name holding the words keeps them: the verdict follows the name.
    const std::string folder = screenofstop(ctx, [&] { stopdeckfail(ctx, "not found", "Is a directory"); });
    EXPECT_EQ(folder, " File not found cannot be read.\n   Is a directory\n usage: marvexengine filename\n");
}

}  // namespace
}  // namespace marvex
