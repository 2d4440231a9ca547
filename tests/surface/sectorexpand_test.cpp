// Mapping of sector-1 results to the other sectors of a symmetric model, and the angle fix
// of (z, theta) faces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "surface/anglefix.hpp"
#include "surface/sectorexpand.hpp"

namespace marvex {
namespace {

// With both angles 0 the split is the identity (Tr = Tx, Tt = Ty, Rr = Rx, Rt = Ry), so
// the result shows the factor on (Tr, Tz, Rt) and the factor on (Tt, Rr, Rz).
struct SignRow {
    SymmType symm;
    int sign, k;
    double f1, f2;
};
const SignRow kSigns[] = {
    {SymmType::SS, 1, 2, 1, 1},   {SymmType::SS, -1, 2, 1, -1},  {SymmType::SS, -1, 3, 1, -1},
    {SymmType::SA, 1, 2, 1, 1},   {SymmType::SA, -1, 2, -1, 1},  {SymmType::SA, 1, 3, -1, -1}, {SymmType::SA, -1, 4, 1, -1}, {SymmType::SA, 1, 5, 1, 1},
    {SymmType::AA, 1, 2, 1, 1},   {SymmType::AA, -1, 2, -1, 1},  {SymmType::AA, -1, 3, -1, 1},
    {SymmType::AS, 1, 2, 1, 1},   {SymmType::AS, -1, 2, 1, -1},  {SymmType::AS, 1, 3, -1, -1}, {SymmType::AS, -1, 4, -1, 1}, {SymmType::AS, -1, 6, 1, -1},
    {SymmType::Axi, -1, 3, 1, 1},  {static_cast<SymmType>(7), -1, 3, 1, 1},
};

TEST(SectorExpand, SignTables)
{
    const std::array<double, 6> v0{1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    for (const SignRow& r : kSigns) {
        SCOPED_TRACE(::testing::Message() << "symm " << codeof(r.symm) << " sign " << r.sign << " k " << r.k);
        std::array<double, 6> v = v0;
        sectorexpand(r.sign, 0.0, 0.0, v.data(), r.k, r.symm);
        EXPECT_DOUBLE_EQ(v[0], r.f1 * 1.0);
        EXPECT_DOUBLE_EQ(v[1], r.f2 * 2.0);
        EXPECT_DOUBLE_EQ(v[2], r.f1 * 3.0);
        EXPECT_DOUBLE_EQ(v[3], r.f2 * 4.0);
        EXPECT_DOUBLE_EQ(v[4], r.f1 * 5.0);
        EXPECT_DOUBLE_EQ(v[5], r.f2 * 6.0);
    }
}

TEST(SectorExpand, FirstSectorUntouchedOthersRotated)
{
    std::array<double, 6> v{1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    sectorexpand(-1, 90.0, 10.0, v.data(), 1, SymmType::SA);
    EXPECT_EQ(v, (std::array<double, 6>{1.0, 2.0, 3.0, 4.0, 5.0, 6.0}));
    // Full symmetry, sign +1: a rotation of the in-plane components by phi2 - phi1.
    sectorexpand(1, 100.0, 30.0, v.data(), 2, SymmType::SS);
    double a = 70.0 * 0.017453292519943295;
    EXPECT_NEAR(v[0], std::cos(a) * 1.0 - std::sin(a) * 2.0, 1e-12);
    EXPECT_NEAR(v[1], std::sin(a) * 1.0 + std::cos(a) * 2.0, 1e-12);
    EXPECT_NEAR(v[3], std::cos(a) * 4.0 - std::sin(a) * 5.0, 1e-12);
    EXPECT_NEAR(v[4], std::sin(a) * 4.0 + std::cos(a) * 5.0, 1e-12);
    EXPECT_DOUBLE_EQ(v[2], 3.0);
    EXPECT_DOUBLE_EQ(v[5], 6.0);
}

TEST(AngleFix, LiftsOnlyAcrossTheWrap)
{
    struct Row {
        std::array<double, 3> in, out;
        int flag;
    };
    const Row rows[] = {
        {{170, -170, 175}, {170, 190, 175}, 1},
        {{-170, 170, -175}, {190, 170, 185}, 1},
        {{10, -170, 20}, {10, -170, 20}, 0},
        {{95, -95, -80}, {95, 265, -80}, 1},
        {{89, -170, 100}, {89, -170, 100}, 0},
    };
    for (const Row& r : rows) {
        std::array<double, 3> t = r.in;
        EXPECT_EQ(anglefix(t.data(), 3), r.flag);
        EXPECT_EQ(t, r.out);
    }
    // The table form: column 2 of a column-major table with leading dimension 8.
    double tab[16] = {};
    tab[8] = 170, tab[9] = -170;
    int flag = 0;
    anglefix(8, tab, 2, 2, flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(tab[9], 190.0);
}

}  // namespace
}  // namespace marvex
