// End to end through the engine binary on copies of the worked examples: a value of the fit
// example's punch file with a tab typed into it stops the run (exit status 1) naming the
// file and line, as a letter there does; a mode-shape record of the harmonic example given
// twice leaves the response as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex::testing {
namespace {

namespace fs = std::filesystem;

// A copy of examples/<name> in the folder.
void copyexample(const TempDir& dir, const std::string& name)
{
    fs::copy(fs::path(MARVEX_SOURCE_DIR) / "examples" / name, dir.path, fs::copy_options::recursive);
}

std::vector<std::string> filelines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(PunchValuesEndToEnd, ATabInAPunchValueStopsTheFitExample)
{
    // Grid 501's T3, -6.328000E-05 (line 201): with a tab before its exponent, the exponent
    // stands past column 72; read as a blank, the tab gave -6.328 and 30 waves of power.
    for (const std::string in : {"\t", "X"}) {
        SCOPED_TRACE(in == "\t" ? "tab" : in);
        TempDir dir;
        copyexample(dir, "fit");
        std::vector<std::string> lines = filelines(dir.path / "example.pch");
        ASSERT_GE(lines.size(), 201u);
        std::string& line = lines[200];
        const std::size_t at = line.find("-6.328000E-05");
        ASSERT_NE(at, std::string::npos) << line;
        line.insert(at + 9, in);
        writelines(dir.path / "example.pch", lines);
        const BinaryRun run = runbinary(dir.path, {"example.dat"});
        EXPECT_EQ(run.status, 1) << run.screen;
        EXPECT_NE(run.screen.find(" **Format Error while reading displacements"), std::string::npos) << run.screen;
        EXPECT_NE(run.screen.find("example.pch, line 201\n"), std::string::npos) << run.screen;
    }
}

// The third number after "Peak," in the harmonic response table.
double harmpeak(const fs::path& csv)
{
    for (const std::string& line : filelines(csv)) {
        const std::size_t at = line.find("Peak,");
        if (at == std::string::npos) continue;
        std::stringstream rest(line.substr(at + 5));
        std::string item;
        for (int n = 0; n < 3 && std::getline(rest, item, ','); ++n) {}
        return std::stod(item);
    }
    ADD_FAILURE() << "no Peak line in " << csv;
    return 0.0;
}

TEST(PunchValuesEndToEnd, AModeShapeRecordGivenTwiceLeavesTheResponse)
{
    // Grid 1 carries the force: its record twice in the eigenvector block added its share of
    // the modal force twice and doubled the response (5.0E-3 instead of 2.5E-3).
    for (int grid : {1, 101}) {
        SCOPED_TRACE(grid);
        TempDir dir;
        copyexample(dir, "harm");
        std::vector<std::string> lines = filelines(dir.path / "modes.pch");
        std::size_t at = 0;
        while (at < lines.size() && lines[at].substr(0, 10) != std::string(10 - std::to_string(grid).size(), ' ') + std::to_string(grid))
            ++at;
        ASSERT_LT(at + 1, lines.size());
        const std::vector<std::string> record = {lines[at], lines[at + 1]};
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at + 2), record.begin(), record.end());
        writelines(dir.path / "modes.pch", lines);
        const BinaryRun run = runbinary(dir.path, {"harm.dat"});
        ASSERT_EQ(run.status, 0) << run.screen;
        EXPECT_NEAR(harmpeak(dir.path / "harm_dyn_harm.csv"), 2.5E-3, 1.0E-8);
    }
}

}  // namespace
}  // namespace marvex::testing
