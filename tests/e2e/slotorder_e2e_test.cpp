// The cards that name a surface by its SID act on it wherever its SURFACE card stands: the
// worked fitting example run with its SURFACE card first and with it last gives the same
// report and the same files, dates and times aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::runbinary;
using testing::TempDir;

std::string slotorder_read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The example's folder after a run of its deck with `lines`: every file but the deck, by name.
std::map<std::string, std::string> slotorder_run(const std::vector<std::string>& lines)
{
    TempDir dir;
    fs::copy(fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit", dir.path, fs::copy_options::recursive);
    {
        std::ofstream deck(dir.path / "example.dat");
        for (const std::string& l : lines) deck << l << "\n";
    }
    const auto r = runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(r.status, 0) << r.screen;
    std::map<std::string, std::string> files;
    const std::regex clock("[0-9]{1,2}-[A-Z]{3}-[0-9]{2,4} +[0-9]{2}:[0-9]{2}:[0-9]{2}");
    for (const auto& e : fs::directory_iterator(dir.path)) {
        const std::string name = e.path().filename().string();
        if (name == "example.dat") continue;
        // The report and the files other programs load carry the run's date and time.
        files[name] = std::regex_replace(slotorder_read(e.path()), clock, "DATE TIME");
    }
    return files;
}

TEST(SlotOrder, SurfaceCardLastGivesTheOutputsOfSurfaceCardFirst)
{
    std::ifstream in(fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit" / "example.dat");
    std::vector<std::string> first;
    for (std::string l; std::getline(in, l);) first.push_back(l);
    // The optics program's files, the coefficients and the summaries too.
    for (const char* extra : {"OUTOPT  YES", "OUTCOF1 YES", "OUTSUM1 YES"}) first.emplace_back(extra);
    std::vector<std::string> last;
    std::string surface;
    for (const std::string& l : first) {
        if (l.rfind("SURFACE", 0) == 0) surface = l;
        else last.push_back(l);
    }
    ASSERT_FALSE(surface.empty());
    last.push_back(surface);
    const auto a = slotorder_run(first), b = slotorder_run(last);
    ASSERT_GT(a.size(), 2u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, text] : a) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(b.count(name));
        EXPECT_EQ(text, b.at(name));
    }
}

}  // namespace
}  // namespace marvex
