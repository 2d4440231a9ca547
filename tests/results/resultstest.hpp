// Shared pieces of the OP2/OP4 conversion tests: a run context with a captured screen,
// the lines of a channel, the real NASTRAN files beside the project and their reference
// tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "results/op2records.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "op2writer.hpp"

namespace marvex::testing {

// The lines written so far on a channel, read from its start.
inline std::vector<std::string> channellines(RunContext& ctx, int unit)
{
    ctx.io.rewind(unit);
    std::vector<std::string> lines;
    for (std::string line; ctx.io.read(unit, line);) lines.push_back(line);
    return lines;
}

// The real NASTRAN files (a worktree sits one folder deeper than the project).
inline std::string nastrandir()
{
    std::string dir = std::string(MARVEX_SOURCE_DIR) + "/../shared/fixtures/nastran";
    std::string deeper = std::string(MARVEX_SOURCE_DIR) + "/../../shared/fixtures/nastran";
    return !std::filesystem::exists(dir) && std::filesystem::exists(deeper) ? deeper : dir;
}

#define MARVEX_NEED_FIXTURES()                                                                    \
    if (!std::filesystem::exists(::marvex::testing::nastrandir()))                                \
    GTEST_SKIP() << "real NASTRAN files not found beside the project: " << ::marvex::testing::nastrandir()

// Rows of a reference table, split at commas (header dropped).
inline std::vector<std::vector<std::string>> csvrows(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
        rows.push_back(cells);
    }
    return rows;
}

// Runs a call that must stop; returns the screen lines.
template <class Call>
std::vector<std::string> stoplines(RunContext& ctx, Call&& call)
{
    return splitlines(screenofstop(ctx, std::forward<Call>(call)));
}

inline bool anyline(const std::vector<std::string>& lines, const std::string& part)
{
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace marvex::testing
