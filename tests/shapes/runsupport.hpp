// Test support for the shape routines that write files: a channel opened on a file of the
// test's temporary folder, and the lines such a file holds afterwards.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "run/runcontext.hpp"

namespace marvex::testing {

inline std::vector<std::string> filelines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Opens `unit` on a fresh file of the temporary folder and returns its path.
inline std::string openfile(RunContext& ctx, const TempDir& tmp, int unit, const std::string& name)
{
    std::string path = tmp.file(name);
    EXPECT_TRUE(ctx.io.open(unit, path, FileStatus::Replace));
    return path;
}

}  // namespace marvex::testing
