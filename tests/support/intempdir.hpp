// Test helper: a fixture whose working directory, for the test's duration, is a fresh
// temporary folder (for code that writes files named by a job name, relative to the
// working directory). The previous directory is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tempdir.hpp"

namespace marvex::testing {

class InTempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::filesystem::current_path();
        std::filesystem::current_path(tmp.path);
        dir = std::filesystem::current_path();
    }
    void TearDown() override { std::filesystem::current_path(home); }

    static std::string slurp(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Names of the entries of the folder, sorted.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir tmp;
    std::filesystem::path dir, home;
};

}  // namespace marvex::testing
