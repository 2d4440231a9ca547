// The symmetry of a sector model: the letters of each type, and the one rule of the
// rigid-body components it can carry in its three variants of the axisymmetric flag.
#include <gtest/gtest.h>

#include <array>

#include "records/symmetry.hpp"

namespace marvex {
namespace {

using Dofs = std::array<bool, 6>;
constexpr Dofs kAll{true, true, true, true, true, true};
constexpr Dofs kTz{false, false, true, false, false, false};
constexpr Dofs kNone{};

TEST(Symmetry, TheLettersSayHowEachCutPlaneActs)
{
    EXPECT_TRUE(firstsymmetric(SymmType::SS) && firstsymmetric(SymmType::SA));
    EXPECT_TRUE(firstantisymmetric(SymmType::AA) && firstantisymmetric(SymmType::AS));
    EXPECT_TRUE(secondsymmetric(SymmType::SS) && secondsymmetric(SymmType::AS));
    EXPECT_TRUE(secondantisymmetric(SymmType::SA) && secondantisymmetric(SymmType::AA));
    // A model of revolution has no cut planes.
    EXPECT_FALSE(firstsymmetric(SymmType::Axi) || firstantisymmetric(SymmType::Axi));
    EXPECT_FALSE(secondsymmetric(SymmType::Axi) || secondantisymmetric(SymmType::Axi));
}

TEST(Symmetry, SectionsDecideTheComponentsWithoutTheFlag)
{
    struct Row {
        int nseg;
        SymmType symm;
        Dofs dofs;
    } rows[] = {
        {0, SymmType::AA, kAll},
        {2, SymmType::SA, {true, false, true, false, true, false}},
        {2, SymmType::AS, {false, true, false, true, false, true}},
        {4, SymmType::SS, kTz},
        {4, SymmType::SA, {true, false, false, false, true, false}},
        {4, SymmType::AA, {false, false, false, false, false, true}},
        {4, SymmType::AS, {false, true, false, true, false, false}},
        {4, SymmType::Axi, kAll},
        {8, SymmType::SA, kTz},
        {3, SymmType::SS, kAll},
        {-2, SymmType::SS, kAll},
    };
    for (const Row& r : rows)
        for (AxiRow row : {AxiRow::Without, AxiRow::Alone, AxiRow::Narrows})
            EXPECT_EQ(sectordofs(r.nseg, r.symm, false, row), r.dofs) << r.nseg << " " << codeof(r.symm);
}

TEST(Symmetry, TheAxisymmetricFlagAloneNarrowsOrIsNotLookedAt)
{
    struct Row {
        int nseg;
        SymmType symm;
        Dofs without, alone, narrows;
    } rows[] = {
        // SYMM AXI: one section, the flag set.
        {1, SymmType::Axi, kAll, kTz, kTz},
        // A later SYMM card keeps the flag: the sections narrow Tz further in the equation rows.
        {2, SymmType::SA, {true, false, true, false, true, false}, kTz, kTz},
        {2, SymmType::AA, {false, true, false, true, false, true}, kTz, kNone},
        {4, SymmType::SA, {true, false, false, false, true, false}, kTz, kNone},
        {0, SymmType::SS, kAll, kAll, kAll},
        {-2, SymmType::SS, kAll, kTz, kAll},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(sectordofs(r.nseg, r.symm, true, AxiRow::Without), r.without) << r.nseg;
        EXPECT_EQ(sectordofs(r.nseg, r.symm, true, AxiRow::Alone), r.alone) << r.nseg;
        EXPECT_EQ(sectordofs(r.nseg, r.symm, true, AxiRow::Narrows), r.narrows) << r.nseg;
    }
}

}  // namespace
}  // namespace marvex
