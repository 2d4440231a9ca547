// End to end through the engine binary: the example fitting run with OUTNOD and OUTNODX
// writes the nodal and the extra nodal result files of its case, and the extra files'
// input column is the fit's input that the nodal file carries in its column 3.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;

const fs::path kNodalExamples = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";

// A final newline adds no empty last line, but blank lines in between are kept: "a\n\nb\n" gives
// "a", "" and "b". The fixed header and record positions used below depend on that.
std::vector<std::string> nodal_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::vector<double> nodal_numbers(const std::string& line)
{
    std::vector<double> out;
    const char* p = line.c_str();
    char* end = nullptr;
    // strtod leaves end at p when it finds no number, which ends the loop; a line is therefore
    // read up to its first non-numeric word.
    for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
        out.push_back(v);
        p = end;
    }
    return out;
}

// Grid id -> values of a PATRAN file whose grids take `per` lines.
std::map<int, std::vector<double>> patranrows(const std::vector<std::string>& lines, std::size_t per)
{
    std::map<int, std::vector<double>> rows;
    // Records start after four header lines, and an incomplete one at the end is dropped. With 10
    // lines and per = 3, they start at 4 and 7.
    for (std::size_t i = 4; i + per <= lines.size(); i += per) {
        std::vector<double> n;
        for (std::size_t k = 0; k < per; ++k) {
            const auto more = nodal_numbers(lines[i + k]);
            n.insert(n.end(), more.begin(), more.end());
        }
        if (n.empty()) continue;
        // The id is taken off the front, so index k holds the column the file header numbers k +
        // 1. A repeated id would replace the earlier record.
        rows[static_cast<int>(n[0])] = std::vector<double>(n.begin() + 1, n.end());
    }
    return rows;
}

TEST(NodalEndToEnd, ExampleRunWritesNodalAndExtraNodalFiles)
{
    TempDir dir;
    for (const char* f : {"example.bdf", "example.pch"}) fs::copy_file(kNodalExamples / f, dir.path / f);
    std::string deck = readfile(kNodalExamples / "example.dat");
    // No newline is put in front, so the example deck has to end with one for OUTNOD to start its
    // own line.
    deck += "OUTNOD  YES\nOUTNODX YES\n";
    // The temporary stream closes at the end of this statement, so the deck is complete on disk
    // before the engine starts.
    std::ofstream(dir.path / "example.dat") << deck;
    auto r = runbinary(dir.path, {"example.dat"});
    ASSERT_EQ(r.status, 0) << r.screen;

    ASSERT_TRUE(fs::exists(dir.path / "example_sur_c001.nod"));
    ASSERT_TRUE(fs::exists(dir.path / "example_surx_c001.nod"));
    const auto nod = nodal_lines(readfile(dir.path / "example_sur_c001.nod"));
    const auto nodx = nodal_lines(readfile(dir.path / "example_surx_c001.nod"));
    ASSERT_GT(nod.size(), 4u);
    EXPECT_EQ(nod[0].rfind("! Marvex: example_sur_c001.nod", 0), 0u);
    EXPECT_EQ(nod[2], "! 0=id,1-6=Input Surf, 7-11=Corrected Surf, 12=Wt 13=ErrP");
    EXPECT_EQ(nodx[2], "! 0=id,1=input, 2+=after each poly removed");
    // Three lines hold an id and 13 values, five lines an id and 25 values; the size checks in the
    // loop confirm both.
    const auto a = patranrows(nod, 3);
    const auto b = patranrows(nodx, 5);
    ASSERT_FALSE(a.empty());
    // Equal counts, together with the lookup of each id below, mean that both files list the same
    // grids.
    EXPECT_EQ(a.size(), b.size());
    int compared = 0;
    for (const auto& [id, v] : a) {
        const auto it = b.find(id);
        ASSERT_NE(it, b.end()) << id;
        ASSERT_EQ(v.size(), 13u);
        ASSERT_EQ(it->second.size(), 25u);
        // Index 2 is column 3. The tolerance is absolute up to 1 and relative above: a value of 20
        // allows 2e-4.
        EXPECT_NEAR(it->second[0], v[2], 1e-5 * std::max(1.0, std::fabs(v[2]))) << id;
        EXPECT_GT(v[11], 0.0);  // the area weight
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

}  // namespace
}  // namespace marvex
