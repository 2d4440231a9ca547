// End to end: the SLOAD2D solution on the example mirror with a fluence map of the optics
// program laid over it. The run ends with status 0 after the heat loads; the SLOAD cards
// add up to the load the report gives, the map's flux is the report's input, the samples
// beside the round mirror are counted, and the plot is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::e2e::card;

const fs::path kSloadExamples = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";

double sload2de2e_after(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return -1.0;
    const std::size_t end = text.find('\n', at);
    double v = -1.0;
    readreal(std::string_view(text).substr(at + label.size(), end - at - label.size()), 0, v);
    return v;
}

TEST(Sload2dRun, FluenceMapOnTheExampleMirror)
{
    testing::TempDir dir;
    for (const char* f : {"example.bdf", "example.pch"}) fs::copy_file(kSloadExamples / f, dir.path / f);
    std::string deck = testing::readfile(kSloadExamples / "example.dat");
    deck = std::regex_replace(deck, std::regex("SOL     FIT     "), "SOL     SLOAD2D ");
    deck += card({"QMAP2D", "21", "1", "1.", "2.", "0.8"}) + "\n" + card({"", "ZEMAX", "PNG", "", "", "FLAT"}) + "\n" +
            "%       map.txt\n";
    std::ofstream(dir.path / "example.dat") << deck;

    // 30 x 30 pixels of 10 mm over the mirror of radius 150, value 1 + 0.01 (i + j).
    std::ofstream map(dir.path / "map.txt");
    map << "Listing of Incoherent Irradiance Data\nDetector 1, NSCG Surface 1:\n"
        << "Size 300.000 W X 300.000 H Millimeters, Pixels 30 W X 30 H, Total Hits = 1000000\n"
        << "Total Power     :  1.0000E+00 Watts\nUnits           :  Watts/Millimeters^2\n\nRow   Values\n";
    double flux = 0.0;
    for (int i = 1; i <= 30; ++i) {
        map << i;
        for (int j = 1; j <= 30; ++j) {
            const double v = 1.0 + 0.01 * (i + j);
            map << ' ' << fmt_e(v, 12, 5, 0, 1);
            flux += v * 100.0;
        }
        map << '\n';
    }
    map.close();

    const auto r = testing::runbinary(dir.path, {"example.dat"});
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find("  Begin Read 2D Qmaps"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("\n  End-of-Job\n"), std::string::npos) << r.screen;
    const std::string rep = testing::readfile(dir.path / "example.fit");
    const double qin = sload2de2e_after(rep, "  Input*scale*absorption    =");
    const double qfe = sload2de2e_after(rep, "  Total FE surface load     =");
    const double miss = sload2de2e_after(rep, "  Points not found in FE    =");
    EXPECT_NEAR(qin, 2.0 * 0.8 * flux, 1e-5 * qin);
    EXPECT_GT(qfe, 0.5 * qin);
    EXPECT_LT(qfe, qin);
    EXPECT_GT(miss, 100.0);  // the corners of the square map
    EXPECT_LT(miss, 400.0);

    const fs::path bdf = dir.path / "example_sload_s001_c001.bdf";
    ASSERT_TRUE(fs::exists(bdf));
    ASSERT_TRUE(fs::exists(dir.path / "example_sload_s001_c001.nod"));
    double sum = 0.0;
    int ncards = 0;
    for (const std::string& l : testing::splitlines(testing::readfile(bdf))) {
        if (l.rfind("SLOAD   ", 0) != 0) continue;
        double v = 0.0;
        EXPECT_TRUE(readreal(column(l, 25, 8), 0, v)) << l;
        EXPECT_EQ(column(l, 9, 8), "      21");
        sum += v, ++ncards;
    }
    EXPECT_GT(ncards, 100);
    EXPECT_NEAR(sum, qfe, 1e-5 * qfe);
    EXPECT_TRUE(fs::exists(dir.path / "example_sload2d_s001_c001_hit_qmap2d.png"));
    EXPECT_FALSE(fs::exists(dir.path / "example_mpc.bdf"));
}

}  // namespace
}  // namespace marvex
