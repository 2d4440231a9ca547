// End to end through the engine binary: the strain-optic run of a lens of two stacked
// CHEXA between a CQUAD4 entrance face (z = 0) and a CQUAD4 exit face (z = 2), one case of
// uniform element strains, with a HITOUT request on the entrance surface, one LENXO layer
// and both summary tables: the integrator's rows reach the hit maps of the surface and of
// the layer, and the summary lines reach the report and the tables.
#include <gtest/gtest.h>

#include <filesystem>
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

std::vector<std::string> hitmape2e_bdf()
{
    std::vector<std::string> l = {card({"PSHELL", "1", "1", "1."}), card({"PSHELL", "3", "1", "1."}),
                                  card({"PSOLID", "2", "1"}), card({"MAT1", "1", "7.+4", "", ".17"}),
                                  card({"CORD2R", "10", "0", "0.", "0.", "2.", "0.", "0.", "3."}) + "+C10",
                                  card({"+C10", "1.", "0.", "2."})};
    const double sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int layer = 0; layer < 3; ++layer)
        for (int c = 0; c < 4; ++c)
            l.push_back(card({"GRID", std::to_string(1 + 4 * layer + c), "", fmt("(F8.3)", {sq[c][0]}),
                              fmt("(F8.3)", {sq[c][1]}), fmt("(F8.3)", {static_cast<double>(layer)})}));
    l.push_back(card({"CQUAD4", "1", "1", "1", "2", "3", "4"}));
    l.push_back(card({"CQUAD4", "2", "3", "9", "10", "11", "12"}));
    l.push_back(card({"CHEXA", "101", "2", "1", "2", "3", "4", "5", "6"}) + "+H1");
    l.push_back(card({"+H1", "7", "8"}));
    l.push_back(card({"CHEXA", "102", "2", "5", "6", "7", "8", "9", "10"}) + "+H2");
    l.push_back(card({"+H2", "11", "12"}));
    l.push_back("ENDDATA");
    return l;
}

std::vector<std::string> hitmape2e_pch(double e)
{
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
    const std::string rep = readfile(dir.path / "lens.fit");
    ASSERT_EQ(run.status, 0) << run.screen << rep;
    EXPECT_NE(rep.find("  OPD data summary"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Array Interpolation on OPD"), std::string::npos) << rep;

    std::string surf, layer;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("lens_opd_grd_s", 0) != 0) continue;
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
        for (long long x : v) EXPECT_EQ(std::abs(x), 10000) << x;
    }
    for (const char* table : {"lens_sum1.csv", "lens_sum2.csv"}) {
        const std::string text = readfile(dir.path / table);
        EXPECT_NE(text.find("$ OPD data summary (units=waves)"), std::string::npos) << table << text;
        EXPECT_NE(text.find("\n    1,       1,"), std::string::npos) << table << text;
    }
}

}  // namespace
}  // namespace marvex::testing::e2e
