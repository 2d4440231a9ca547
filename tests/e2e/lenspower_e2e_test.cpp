// End to end through the engine binary: a thermo-optic plate lens of 8 x 8 x 2 hexahedra,
// x and y from -2 to 2 and 2 thick, heated to T = 25 + 4 r^2 (Tref 20). The temperature is
// constant along every path, so each entrance grid carries dn/dT (5 + 4 r^2) t, and the
// Zernike fit of the stored path differences holds exactly a piston and a power term whose
// values follow from the normalisation radius.
#include <gtest/gtest.h>

#include <cmath>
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

constexpr int kPowerN = 8;  // elements along x and y

int lenspower_node(int i, int j, int k) { return 1 + i + (kPowerN + 1) * (j + (kPowerN + 1) * k); }

double lenspower_coord(int i) { return -2.0 + 4.0 * i / kPowerN; }

std::vector<std::string> lenspower_bdf()
{
    std::vector<std::string> l = {card({"PSHELL", "1", "1", "1."}), card({"PSHELL", "3", "1", "1."}),
                                  card({"PSOLID", "2", "1"}), card({"MAT1", "1", "7.+4", "", ".17"}),
                                  card({"CORD2R", "10", "0", "0.", "0.", "2.", "0.", "0.", "3."}) + "+C10",
                                  card({"+C10", "1.", "0.", "2."})};
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= kPowerN; ++j)
            for (int i = 0; i <= kPowerN; ++i)
                l.push_back(card({"GRID", std::to_string(lenspower_node(i, j, k)), "", num(lenspower_coord(i)),
                                  num(lenspower_coord(j)), num(k)}));
    int eid = 1;
    for (int face = 0; face < 2; ++face) {
        const int k = face == 0 ? 0 : 2;
        for (int j = 0; j < kPowerN; ++j)
            for (int i = 0; i < kPowerN; ++i)
                l.push_back(card({"CQUAD4", std::to_string(eid++), face == 0 ? "1" : "3",
                                  std::to_string(lenspower_node(i, j, k)), std::to_string(lenspower_node(i + 1, j, k)),
                                  std::to_string(lenspower_node(i + 1, j + 1, k)),
                                  std::to_string(lenspower_node(i, j + 1, k))}));
    }
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < kPowerN; ++j)
            for (int i = 0; i < kPowerN; ++i) {
                const std::string cont = "+H" + std::to_string(eid);
                l.push_back(card({"CHEXA", std::to_string(1000 + eid), "2", std::to_string(lenspower_node(i, j, k)),
                                  std::to_string(lenspower_node(i + 1, j, k)), std::to_string(lenspower_node(i + 1, j + 1, k)),
                                  std::to_string(lenspower_node(i, j + 1, k)), std::to_string(lenspower_node(i, j, k + 1)),
                                  std::to_string(lenspower_node(i + 1, j, k + 1))}) +
                            cont);
                l.push_back(card({cont, std::to_string(lenspower_node(i + 1, j + 1, k + 1)),
                                  std::to_string(lenspower_node(i, j + 1, k + 1))}));
                ++eid;
            }
    l.push_back("ENDDATA");
    return l;
}

std::vector<std::string> lenspower_temps()
{
    std::vector<std::string> temps = {"$TITLE   =HOT", "$SUBTITLE=", "$LABEL   =", "$TEMPERATURE", "$REAL OUTPUT",
                                      "$SUBCASE ID =           1"};
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= kPowerN; ++j)
            for (int i = 0; i <= kPowerN; ++i) {
                const double x = lenspower_coord(i), y = lenspower_coord(j);
                temps.push_back("TEMP    " + fmt("(I8,I8,F8.4)", {1, lenspower_node(i, j, k), 25.0 + 4.0 * (x * x + y * y)}));
            }
    return temps;
}

std::vector<std::string> lenspower_deck()
{
    return {"OUTNAME%plate",
            card({"SOL", "DNDT", "0.0005", "SAG", "LIN"}),
            card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
            "MODFILE%plate.bdf",
            "DFFILE% plate.pch",
            card({"DIAGPRT", "STD"}),
            card({"DISTYP", "NO", "ALL"}),
            card({"MAT", "5", "GLASS", "ISO", "NONE", "ISO", "NONE", "NONE"}),
            card({"MATN1", "5", "1.5"}),
            card({"MATTO1", "5", "2.-6"}),
            card({"SURFACE", "1", "FACE", "PROP", "0", "", "", "5"}),
            card({"SURDEF", "1", "1"}),
            card({"FITPOLY", "1", "ZFR", "2"}),
            card({"SURFACE", "2", "EXIT", "PROP", "10"}),
            card({"SURDEF", "2", "3"}),
            card({"LENS", "1", "LENS1", "PROP", "1", "2", "", "20."}),
            card({"LENDEF", "1", "2"})};
}

TEST(LensPowerEndToEnd, HeatedPlateFitsItsPowerTerm)
{
    TempDir dir;
    writelines(dir.path / "plate.bdf", lenspower_bdf());
    writelines(dir.path / "plate.pch", lenspower_temps());
    writelines(dir.path / "plate.dat", lenspower_deck());
    auto run = runbinary(dir.path, {"plate.dat"});
    const std::string rep = readfile(dir.path / "plate.fit");
    ASSERT_EQ(run.status, 0) << run.screen << rep;
    // dn/dT t (5 + 4 r^2) = 2e-5 + 1.6e-5 r^2 mm. With rho = r / R, R = 2 sqrt 2 at the
    // corners, r^2 = R^2 (Z4 + 1) / 2 with Z4 = 2 rho^2 - 1: power 1.6e-5 x 4 = 6.4e-5 mm,
    // piston 2e-5 + 6.4e-5 mm; in waves of 0.0005 mm, 0.128 and 0.168.
    EXPECT_NE(rep.find("     RNORM: Normalizing Radius (FE units) =  2.8284E+00"), std::string::npos) << rep;
    EXPECT_NE(rep.find("     1  0  0   Bias/Piston         0.16800     0.0      0.0704      0.2560"), std::string::npos) << rep;
    EXPECT_NE(rep.find("     3  2  0   Power (Defocus)     0.12800     0.0      0.0000      0.0000"), std::string::npos) << rep;
    EXPECT_NE(rep.find("               Percent NOT fit by polynomials           0.0000%     0.0000%"), std::string::npos) << rep;
}

}  // namespace
}  // namespace marvex::testing::e2e
