// End to end: the thread setting of a run. The worked example examples/fit run with
// OMP_NUM_THREADS at 1, 2 and 3 and unset writes the same report and files; a value that is
// no thread count is ignored with a warning in the report, and the run is otherwise the
// same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;

// The files of a run of examples/fit at OMP_NUM_THREADS = `threads` (unset: null), the
// date and time of the banners masked.
struct ThreadsRun {
    int status = -1;
    std::string report, punch;
};

ThreadsRun threadse2e_run(const TempDir& top, const char* threads, const std::string& name)
{
    const fs::path dir = top.path / name;
    fs::create_directories(dir);
    fs::copy(fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit", dir, fs::copy_options::recursive);
    const char* had = std::getenv("OMP_NUM_THREADS");
    const std::optional<std::string> saved = had ? std::optional<std::string>(had) : std::nullopt;
    if (threads) {
        ::setenv("OMP_NUM_THREADS", threads, 1);
    } else {
        ::unsetenv("OMP_NUM_THREADS");
    }
    ThreadsRun r;
    r.status = runbinary(dir, {"example.dat"}).status;
    if (saved) {
        ::setenv("OMP_NUM_THREADS", saved->c_str(), 1);
    } else {
        ::unsetenv("OMP_NUM_THREADS");
    }
    const std::regex clock(R"(\d{1,2}-[A-Z]{3}-\d{2,4} +\d\d:\d\d:\d\d)");
    r.report = std::regex_replace(readfile(dir / "example.fit"), clock, "DATE TIME");
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".pch" || e.path().extension() == ".csv") r.punch += readfile(e.path());
    return r;
}

TEST(ThreadSettingRun, EveryThreadCountWritesTheSameRun)
{
    TempDir top;
    const ThreadsRun one = threadse2e_run(top, "1", "one");
    ASSERT_EQ(one.status, 0);
    ASSERT_NE(one.report.find("Power (Defocus)"), std::string::npos);
    const char* counts[] = {"2", "3", "4,2", nullptr};
    for (const char* t : counts) {
        const ThreadsRun many = threadse2e_run(top, t, t ? std::string("t") + t : "unset");
        EXPECT_EQ(many.status, 0) << (t ? t : "unset");
        EXPECT_EQ(many.report, one.report) << (t ? t : "unset");
        EXPECT_EQ(many.punch, one.punch) << (t ? t : "unset");
        EXPECT_EQ(many.report.find("OMP_NUM_THREADS"), std::string::npos);
    }
}

// The lines of a text, blanks at their ends cut (the warnings come in records of 80).
std::vector<std::string> threadse2e_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find('\n', from);
        if (to == std::string::npos) to = text.size();
        std::string l = text.substr(from, to - from);
        l.erase(l.find_last_not_of(' ') + 1);
        lines.push_back(l);
        from = to + 1;
    }
    return lines;
}

TEST(ThreadSettingRun, AValueThatIsNoThreadCountIsIgnoredWithAWarning)
{
    TempDir top;
    const ThreadsRun plain = threadse2e_run(top, nullptr, "unset");
    const ThreadsRun bad = threadse2e_run(top, "many", "bad");
    ASSERT_EQ(bad.status, 0);
    std::vector<std::string> lines = threadse2e_lines(bad.report);
    const auto at = std::find(lines.begin(), lines.end(), " **Warning: OMP_NUM_THREADS is not a positive whole number: it is ignored");
    ASSERT_NE(at, lines.end()) << bad.report;
    ASSERT_GT(at - lines.begin(), 0);
    ASSERT_GT(lines.end() - at, 2);
    EXPECT_EQ(*(at - 1), "");
    EXPECT_EQ(*(at + 1), "   OMP_NUM_THREADS=many");
    EXPECT_EQ((at + 2)->rfind("   The run uses the ", 0), 0u) << *(at + 2);
    // Without its lines (a blank line, the warning, the value, the cores used) the report is
    // that of a run without the variable.
    lines.erase(at - 1, at + 3);
    EXPECT_EQ(lines, threadse2e_lines(plain.report));
    EXPECT_EQ(bad.punch, plain.punch);
}

}  // namespace
}  // namespace marvex
