// Test helper: a fresh temporary folder per test, removed afterwards. With MARVEX_TEST_KEEP
// set in the environment the folders are kept, so that tools/keepoutputs.sh can collect the
// files every test run wrote and tools/compareoutputs.py can set two builds side by side.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>

namespace marvex::testing {

struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = std::string("marvex_") + info->test_suite_name() + "_" + info->name();
        if (!kept()) leaf += "_" + std::to_string(::getpid());
        for (char& c : leaf) {
            if (c == '/') c = '_';
        }
        path = std::filesystem::temp_directory_path() / leaf;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir()
    {
        if (kept()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Kept folders are named without the process number, so that the files of two runs
    // (and the paths written into them) compare equal.
    static bool kept()
    {
        const char* keep = std::getenv("MARVEX_TEST_KEEP");
        return keep != nullptr && *keep != '\0';
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

}  // namespace marvex::testing
