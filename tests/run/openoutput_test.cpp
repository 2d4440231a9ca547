// The stop of an output file that cannot be created names the file and the system's reason,
// whichever phase opens it; a file that can be created is opened for writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/openoutput.hpp"
#include "run/runcontext.hpp"
#include "../support/intempdir.hpp"
#include "../support/stopcapture.hpp"

namespace marvex {
namespace {

using testing::screenofstop;
using testing::splitlines;

class OpenOutput : public testing::InTempDir {
protected:
    RunContext ctx;
};

TEST_F(OpenOutput, AFileThatCannotBeCreatedStopsWithItsReason)
{
    std::filesystem::create_directory("job_sum_wfe.csv");  // a folder holds the name
    const std::string screen = screenofstop(ctx, [&] { openoutput(ctx, 66, "job_sum_wfe.csv"); });
    EXPECT_EQ(splitlines(screen), (std::vector<std::string>{" **Error: output file cannot be created:",
                                                             " job_sum_wfe.csv", "   Is a directory"}));
    EXPECT_FALSE(ctx.io.isopen(66));
}

TEST_F(OpenOutput, AFileThatCanBeCreatedIsOpenForWriting)
{
    openoutput(ctx, 66, "job_sum_wfe.csv");
    ASSERT_TRUE(ctx.io.isopen(66));
    ctx.io.write(66, "a,b");
    ctx.io.close(66);
    EXPECT_EQ(slurp("job_sum_wfe.csv"), "a,b\n");
}

}  // namespace
}  // namespace marvex
