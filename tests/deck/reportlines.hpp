// Test helpers for report text: runs of consecutive lines, and echo lines whose word or
// comment starts in column 48.
#pragma once

#include <string>
#include <vector>

#include "common/fortran_format.hpp"

namespace marvex::testing {

// True when `lines` holds `want` as a run of consecutive lines.
inline bool hasrun(const std::vector<std::string>& lines, const std::vector<std::string>& want)
{
    if (want.empty()) return true;
    for (std::size_t i = 0; i + want.size() <= lines.size(); ++i) {
        bool all = true;
        for (std::size_t j = 0; j < want.size() && all; ++j) all = lines[i + j] == want[j];
        if (all) return true;
    }
    return false;
}

inline bool hasline(const std::vector<std::string>& lines, const std::string& want)
{
    return hasrun(lines, {want});
}

// An echo line: `head`, then `word` from column 48.
inline std::string at48(const std::string& head, const std::string& word)
{
    return padto(head, 47) + word;
}

}  // namespace marvex::testing
