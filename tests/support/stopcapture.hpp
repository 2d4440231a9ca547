// Test support: runs a call that is expected to stop the run and returns what it wrote to
// the screen; the stop must carry exit status 1.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex::testing {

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

inline std::vector<std::string> splitlines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace marvex::testing
