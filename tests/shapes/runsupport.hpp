// Test support for the shape routines that write files or stop the run: a run context
// whose report (and any other channel) goes to a file in the test's temporary folder,
// the lines of such a file, and the screen text of a call that must stop with status 1.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/runcontext.hpp"
#include "common/stop.hpp"

namespace marvex::testing {

// A path in the temporary folder, unique per test.
inline std::string temppath(const std::string& name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                (std::string("shapes_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

inline std::vector<std::string> filelines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Opens `unit` on a fresh file of the temporary folder and returns its path.
inline std::string openfile(RunContext& ctx, int unit, const std::string& name)
{
    std::string path = temppath(name);
    EXPECT_TRUE(ctx.io.open(unit, path, FileStatus::Replace));
    return path;
}

inline std::vector<std::string> splitlines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

template <class Call>
std::string screenofstop(RunContext& ctx, Call&& call)
{
    std::string screen;
    ctx.io.capturescreen(&screen);
    try {
        call();
        ADD_FAILURE() << "the run did not stop";
    } catch (const RunStop& stop) {
        EXPECT_EQ(stop.code, 1);
    }
    ctx.io.capturescreen(nullptr);
    return screen;
}

}  // namespace marvex::testing
