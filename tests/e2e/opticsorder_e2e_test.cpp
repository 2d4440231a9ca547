// End to end through the engine binary: the cards that name a material or a lens act on
// it wherever its MAT or LENS card stands. The thermo-optic example run as written and with
// its MAT and LENS cards moved to the end of the deck, after the cards that name them,
// writes the same path differences; and the example's window, given a stress-optic form
// its cards do not give values to, stops at the deck instead of ending with every
// birefringence value 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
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
using testing::writefile;

const fs::path kOpticsorderExamples = fs::path(MARVEX_SOURCE_DIR) / "examples";

// The lines of a text, without the comment lines that carry the date and time of the run.
std::string opticsorder_data(const std::string& text)
{
    std::stringstream in(text);
    std::string out;
    for (std::string l; std::getline(in, l);)
        if (l.rfind("$", 0) != 0) out += l + "\n";
    return out;
}

// The deck with the lines that begin with one of `heads` moved to its end, in their order.
std::string opticsorder_moved(const std::string& deck, const std::vector<std::string>& heads)
{
    std::stringstream in(deck);
    std::string kept, moved;
    for (std::string l; std::getline(in, l);) {
        bool move = false;
        for (const std::string& h : heads) move = move || l.rfind(h, 0) == 0;
        (move ? moved : kept) += l + "\n";
    }
    return kept + moved;
}

TEST(OpticsOrder, MaterialAndLensCardsActWhereverTheirDefiningCardStands)
{
    std::string first, last;
    for (int pass = 0; pass < 2; ++pass) {
        TempDir dir;
        fs::copy(kOpticsorderExamples / "dndt", dir.path, fs::copy_options::recursive);
        if (pass == 1) {
            const std::string deck = readfile(dir.path / "slab.dat");
            const std::string moved = opticsorder_moved(deck, {"MAT     5", "LENS    1"});
            ASSERT_NE(moved, deck);
            writefile(dir.path / "slab.dat", moved);
        }
        const auto r = runbinary(dir.path, {"slab.dat"});
        ASSERT_EQ(r.status, 0) << r.screen;
        (pass == 0 ? first : last) = opticsorder_data(readfile(dir.path / "slab_data_01.csv")) +
                                     opticsorder_data(readfile(dir.path / "slab_cof1.csv"));
        EXPECT_EQ(readfile(dir.path / "slab.fit").find("ignored"), std::string::npos);
    }
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, last);
}

TEST(OpticsOrder, ACubicWindowWithoutItsStressOpticCardStopsAtTheDeck)
{
    TempDir dir;
    fs::copy(kOpticsorderExamples / "bire", dir.path, fs::copy_options::recursive);
    const std::string deck = readfile(dir.path / "window.dat");
    const std::string from = "MAT     5       GLASS   ISO     ISO     NONE    NONE    NONE";
    const std::size_t at = deck.find(from);
    ASSERT_NE(at, std::string::npos);
    std::string changed = deck;
    changed.replace(at, from.size(), "MAT     5       GLASS   ISO     CUBIC2  NONE    NONE    NONE");
    writefile(dir.path / "window.dat", changed);
    const auto r = runbinary(dir.path, {"window.dat"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(" **The deck has input errors: the analysis was not run."), std::string::npos) << r.screen;
    const std::string rep = readfile(dir.path / "window.fit");
    EXPECT_NE(rep.find(" **Error: MAT on deck line 12, field 5, columns 33-40: CUBIC2 without MATSO2"), std::string::npos)
        << rep;
    EXPECT_NE(rep.find("   no MATSO2 card gives material 5 its stress-optic coefficients:"), std::string::npos) << rep;
    // The window's MATSO1 card is of another form: said so, naming the form it takes.
    EXPECT_NE(rep.find(" **Warning: MATSO1 card on deck line 14 ignored:"), std::string::npos) << rep;
    EXPECT_NE(rep.find("   material 5 is CUBIC2 in MAT field 5, which takes MATSO2"), std::string::npos) << rep;
    EXPECT_FALSE(fs::exists(dir.path / "window_sumbire.csv"));
}

}  // namespace
}  // namespace marvex
