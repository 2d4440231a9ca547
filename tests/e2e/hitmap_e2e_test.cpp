// End to end through the engine binary: the strain-optic run of a lens of two stacked
// CHEXA between a CQUAD4 entrance face (z = 0) and a CQUAD4 exit face (z = 2), one case of
// uniform element strains, with a HITOUT request on the entrance surface, one LENXO layer
// and both summary tables: the integrator's rows reach the hit maps of the surface and of
// the layer, and the summary lines reach the report and the tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "common/fortran_format.hpp"

namespace marvex::testing::e2e {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writelines;

// Builds the model as three layers of four grids, and the deck cards depend on its property
// numbers: SURDEF picks shells 1 and 3, LENDEF picks solid 2, and the exit SURFACE names
// coordinate system 10. Renumber here and in both decks together.
std::vector<std::string> hitmape2e_bdf()
{
    // CORD2R 10 has its origin at z = 2, its z axis through z = 3 and its x direction through (1,
    // 0, 2), so it is the basic frame shifted onto the exit face. MAT1 uses the Nastran short
    // exponent form, in which 7.+4 reads as 70000.
    std::vector<std::string> l = {card({"PSHELL", "1", "1", "1."}), card({"PSHELL", "3", "1", "1."}),
                                  card({"PSOLID", "2", "1"}), card({"MAT1", "1", "7.+4", "", ".17"}),
                                  card({"CORD2R", "10", "0", "0.", "0.", "2.", "0.", "0.", "3."}) + "+C10",
                                  card({"+C10", "1.", "0.", "2."})};
    const double sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Grid numbers run 1 + 4 * layer + c, with z equal to the layer. Layer 2, corner 0 gives 1 + 8
    // + 0 = grid 9 at (0, 0, 2), the first corner of the exit quad.
    for (int layer = 0; layer < 3; ++layer)
        for (int c = 0; c < 4; ++c)
            l.push_back(card({"GRID", std::to_string(1 + 4 * layer + c), "", fmt("(F8.3)", {sq[c][0]}),
                              fmt("(F8.3)", {sq[c][1]}), fmt("(F8.3)", {static_cast<double>(layer)})}));
    l.push_back(card({"CQUAD4", "1", "1", "1", "2", "3", "4"}));
    l.push_back(card({"CQUAD4", "2", "3", "9", "10", "11", "12"}));
    // The two solids share grids 5 to 8, which makes the lens continuous through z = 1. A CHEXA
    // has eight corners but only six fit on the first card, so the +H1 and +H2 continuations carry
    // the last two.
    l.push_back(card({"CHEXA", "101", "2", "1", "2", "3", "4", "5", "6"}) + "+H1");
    l.push_back(card({"+H1", "7", "8"}));
    l.push_back(card({"CHEXA", "102", "2", "5", "6", "7", "8", "9", "10"}) + "+H2");
    l.push_back(card({"+H2", "11", "12"}));
    l.push_back("ENDDATA");
    return l;
}

// Writes one punch block for both CHEXA in which each data value is e, so the field has no
// gradient for the path integration to pick up. The value serves as a strain or as a stress
// depending on the block title.
std::vector<std::string> hitmape2e_pch(double e)
{
    // The block title must stay at index 3, because the birefringence test overwrites that entry
    // to turn the strains into stresses.
    std::vector<std::string> pch = {"$TITLE   =LOAD", "$SUBTITLE=", "$LABEL   =", "$ELEMENT STRAINS", "$REAL OUTPUT",
                                    "$SUBCASE ID =           1", fmt("(A,I12)", {"$ELEMENT TYPE =", 67})};
    for (int eid : {101, 102}) {
        pch.push_back(fmt("(I10,10X,I8,A)", {eid, 0, "GRID CS  8 GP"}));
        for (int L = 1; L <= 7 * 9; ++L)
            pch.push_back((L - 1) % 7 == 0 ? fmt("(A6,35X,1PE13.6,5X,E13.6)", {"-CONT-", e, e})
                                           : fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", e, e, e}));
    }
    return pch;
}

// The integers of an interferogram file after its "GRD" line.
std::vector<long long> hitmape2e_ints(const std::string& text, std::string& grd)
{
    std::vector<long long> v;
    std::istringstream in(text);
    bool after = false;
    for (std::string l; std::getline(in, l);) {
        // Nothing before the GRD line is parsed, so digits in the titles cannot enter the result.
        // Without such a line the vector comes back empty and grd keeps the caller's value.
        if (after) {
            std::istringstream row(l);
            for (long long x; row >> x;) v.push_back(x);
        } else if (l.rfind("GRD ", 0) == 0) {
            grd = l, after = true;
        }
    }
    return v;
}

TEST(HitMapEndToEnd, StrainOpticRunMapsTheSurfaceAndItsLayerAndSummarises)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", hitmape2e_bdf());
    writelines(dir.path / "lens.pch", hitmape2e_pch(0.001));
    // The HITOUT continuation asks for 5 by 5 points between 0.1 and 0.9 in both directions, all
    // inside the unit square of the face. That gives the 25 integers expected below. The cards
    // with a blank first field must directly follow their HITOUT.
    const std::vector<std::string> deck = {
        "OUTNAME%lens",
        card({"SOL", "DNDE", "0.0005", "SAG", "LIN"}),
        card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
        "MODFILE%lens.bdf",
        "DFFILE% lens.pch",
        card({"DIAGPRT", "STD"}),
        card({"DISTYP", "NO", "ALL"}),
        card({"MAT", "5", "GLASS", "ISO", "NONE", "NONE", "NONE", "ISO"}),
        card({"MATN1", "5", "1.5"}),
        card({"MATEO1", "5", "0.3"}),
        card({"SURFACE", "1", "FACE", "PROP", "0", "", "", "5"}),
        card({"SURDEF", "1", "1"}),
        card({"FITPOLY", "1", "ZFR", "1"}),
        card({"SURFACE", "2", "EXIT", "PROP", "10"}),
        card({"SURDEF", "2", "3"}),
        card({"LENS", "1", "LENS1", "PROP", "1", "2"}),
        card({"LENDEF", "1", "2"}),
        card({"LENXO", "1", "1"}),
        card({"HITOUT", "1", "OPD", "SAG", "GRDINT"}),
        card({"", "5", "5", "0.1", "0.9", "0.9", "0.1"}),
        card({"", "LINEAR"}),
        card({"OUTSUM1", "YES"}),
        card({"OUTSUM2", "YES"})};
    writelines(dir.path / "lens.dat", deck);
    auto run = runbinary(dir.path, {"lens.dat"});
    // The report is read before the status is asserted so that a failed run prints it along with
    // the screen output.
    const std::string rep = readfile(dir.path / "lens.fit");
    ASSERT_EQ(run.status, 0) << run.screen << rep;
    EXPECT_NE(rep.find("  OPD data summary"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Array Interpolation on OPD"), std::string::npos) << rep;

    std::string surf, layer;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
        const std::string n = e.path().filename().string();
        // The part of the name between this prefix and the case suffix is left open, so the files
        // are found by scanning the folder, in whatever order it lists them.
        if (n.rfind("lens_opd_grd_s", 0) != 0) continue;
        // The layer's file ends in _c001_xo001.int, whose last nine characters differ from
        // _c001.int, so it cannot be taken for the surface file. The size tests keep the unsigned
        // subtraction from wrapping on a short name.
        if (n.size() > 9 && n.compare(n.size() - 9, 9, "_c001.int") == 0) surf = n;
        if (n.size() > 15 && n.compare(n.size() - 15, 15, "_c001_xo001.int") == 0) layer = n;
    }
    ASSERT_FALSE(surf.empty()) << run.screen;
    ASSERT_FALSE(layer.empty()) << run.screen;
    // A uniform strain gives a uniform path difference: every point the largest value.
    for (const std::string& name : {surf, layer}) {
        std::string grd;
        const std::vector<long long> v = hitmape2e_ints(readfile(dir.path / name), grd);
        SCOPED_TRACE(name);
        EXPECT_NE(grd.find(" WFR WVL "), std::string::npos) << grd;
        ASSERT_EQ(v.size(), 25u);
        // Only the magnitude is checked, so a map that is uniformly negative passes as well.
        for (long long x : v) EXPECT_EQ(std::abs(x), 10000) << x;
    }
    for (const char* table : {"lens_sum1.csv", "lens_sum2.csv"}) {
        const std::string text = readfile(dir.path / table);
        EXPECT_NE(text.find("$ OPD data summary (units=waves)"), std::string::npos) << table << text;
        // The leading newline ties the match to the start of a table row.
        EXPECT_NE(text.find("\n    1,       1,"), std::string::npos) << table << text;
    }
}

// The strain-optic deck with the cards of one test.
std::vector<std::string> hitmape2e_deck(const std::string& sol, const std::vector<std::string>& extra)
{
    // Holds what the strain-optic and birefringence runs share. The material cards are left to the
    // caller, since one needs MATEO1 and the other MATSO1.
    std::vector<std::string> deck = {
        "OUTNAME%lens",
        card({"SOL", sol, "0.0005", "SAG", "LIN"}),
        card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
        "MODFILE%lens.bdf",
        "DFFILE% lens.pch",
        card({"DIAGPRT", "STD"}),
        card({"DISTYP", "NO", "ALL"}),
        card({"SURFACE", "1", "FACE", "PROP", "0", "", "", "5"}),
        card({"SURDEF", "1", "1"}),
        card({"FITPOLY", "1", "ZFR", "1"}),
        card({"SURFACE", "2", "EXIT", "PROP", "10"}),
        card({"SURDEF", "2", "3"}),
        card({"LENS", "1", "LENS1", "PROP", "1", "2"}),
        card({"LENDEF", "1", "2"}),
        card({"LENXO", "1", "1"})};
    // The extra cards keep their order, which holds each HITOUT together with its continuation
    // cards.
    deck.insert(deck.end(), extra.begin(), extra.end());
    return deck;
}

// The numbers of a line, commas read as blanks.
std::vector<double> hitmape2e_numbers(std::string line)
{
    for (char& c : line)
        if (c == ',') c = ' ';
    std::vector<double> v;
    std::istringstream in(line);
    // Reading stops at the first token that is not a number, and empty fields vanish: "901, 0.5,"
    // gives 901 and 0.5, while a line of text gives an empty vector.
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// A HITOUT request of format FEM with a grid file: the path difference of the lens surface
// and of its extra-output layer reach the grid-file points, with the values the hit maps of
// the same data give at the same points (the hit maps in waves, the nodal files in FE
// lengths).
TEST(HitMapEndToEnd, GridFileOutputOfTheLensSurfaceAndItsLayer)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", hitmape2e_bdf());
    writelines(dir.path / "lens.pch", hitmape2e_pch(0.001));
    // Both points lie exactly on sampling points of the hit map, so its values can be compared
    // directly without interpolating between pixels.
    writelines(dir.path / "points.bdf", {card({"GRID", "901", "", "0.3", "0.7", "0."}), card({"GRID", "902", "", "0.5", "0.5", "0."})});
    // Both HITOUT requests use the same sampling and fit, so the CSV map serves as the reference
    // for the FEM output. Steps of 0.2 from x = 0.1 and down from y = 0.9 put 0.3 and 0.7 at index
    // 1, and 0.5 at index 2.
    const std::vector<std::string> deck = hitmape2e_deck(
        "DNDE", {card({"MAT", "5", "GLASS", "ISO", "NONE", "NONE", "NONE", "ISO"}), card({"MATN1", "5", "1.5"}),
                 card({"MATEO1", "5", "0.3"}), "GRDFILE%points.bdf", card({"HITOUT", "1", "OPD", "SAG", "CSV"}),
                 card({"", "5", "5", "0.1", "0.9", "0.9", "0.1"}), card({"", "LINEAR"}),
                 card({"HITOUT", "1", "OPD", "SAG", "FEM"}), card({"", "5", "5", "0.1", "0.9", "0.9", "0.1"}),
                 card({"", "LINEAR"})});
    writelines(dir.path / "lens.dat", deck);
    auto run = runbinary(dir.path, {"lens.dat"});
    const std::string rep = readfile(dir.path / "lens.fit");
    ASSERT_EQ(run.status, 0) << run.screen << rep;
    for (const char* layer : {"", "_xo001"}) {
        SCOPED_TRACE(layer);
        EXPECT_TRUE(std::filesystem::exists(dir.path / ("lens_fe6" + std::string(layer) + ".pch")));
        const std::string nod = readfile(dir.path / ("lens_fe6_c001" + std::string(layer) + ".nod"));
        std::string csvname;
        for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
            const std::string n = e.path().filename().string();
            // With the empty suffix this looks for _c001.csv, which the layer's _c001_xo001.csv
            // does not contain, so each pass finds its own map.
            if (n.rfind("lens_opd_grd_s", 0) == 0 && n.find("_c001" + std::string(layer) + ".csv") != std::string::npos) csvname = n;
        }
        ASSERT_FALSE(csvname.empty());
        std::vector<std::vector<double>> rows;
        std::istringstream csv(readfile(dir.path / csvname));
        for (std::string l; std::getline(csv, l);)
            if (!l.empty() && l[0] != '$') rows.push_back(hitmape2e_numbers(l));
        ASSERT_EQ(rows.size(), 5u);
        // Points 901 (0.3, 0.7) and 902 (0.5, 0.5): columns 2 and 3, rows 2 and 3 of the map.
        const double map901 = rows[1][1], map902 = rows[2][2];
        std::map<int, double> values;
        std::istringstream in(nod);
        for (std::string l; std::getline(in, l);) {
            if (l.empty() || l[0] == '!') continue;
            const std::vector<double> v = hitmape2e_numbers(l);
            // Requiring exactly two numbers and a known grid number passes over any other line of
            // the nodal file.
            if (v.size() == 2 && (v[0] == 901 || v[0] == 902)) values[static_cast<int>(v[0])] = v[1];
        }
        // This must hold before the lookups below, because operator[] on the map would quietly
        // insert 0 for a missing point.
        ASSERT_EQ(values.size(), 2u) << nod;
        // The tolerance below is relative, so two zeros would agree; this makes sure there is a
        // real path difference to compare.
        EXPECT_NE(map901, 0.0);
        // 0.0005 is the wavelength on the SOL card. Dividing by it turns a length into waves:
        // 0.001 would be 2 waves.
        EXPECT_NEAR(values[901] / 0.0005, map901, 1e-5 * std::abs(map901));
        EXPECT_NEAR(values[902] / 0.0005, map902, 1e-5 * std::abs(map902));
    }
}

// A birefringence run has no path-difference table for OUTDATA OPD: the warnings say so.
TEST(HitMapEndToEnd, BirefringenceRunSaysItHasNoOpdTable)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", hitmape2e_bdf());
    std::vector<std::string> pch = hitmape2e_pch(100.0);
    // Only the title changes; the element type and line layout are the same for stresses, and the
    // 100.0 is now read as a stress.
    pch[3] = "$ELEMENT STRESSES";
    writelines(dir.path / "lens.pch", pch);
    writelines(dir.path / "lens.dat",
               hitmape2e_deck("BIRE", {card({"MAT", "5", "GLASS", "ISO", "NONE", "ISO", "NONE", "NONE"}),
                                       card({"MATN1", "5", "1.5"}), card({"MATSO1", "5", "1.-6", "2.-6"}),
                                       card({"OUTDATA", "OPD"})}));
    auto run = runbinary(dir.path, {"lens.dat"});
    const std::string rep = readfile(dir.path / "lens.fit");
    EXPECT_NE(rep.find(" **Warning: OUTDATA OPD gives no table in a BIRE run"), std::string::npos) << run.screen << rep;
}

}  // namespace
}  // namespace marvex::testing::e2e
